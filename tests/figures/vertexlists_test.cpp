// The vertex lists of polygons (".xy") and paths (".d") read from a record
// text: the figure comes out as adding the rows one by one leaves it, while
// the reading bounds it once, not once per row (a hostile list of a million
// rows would otherwise take hours).

#include "figures/dpath.h"
#include "figures/figurekinds.h"
#include "figures/polygon.h"
#include "figures/recordcursor.h"
#include "figures/records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The rows as a list's lines, closed by "}".
std::string ListText(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += "\t\t\t" + row + "\r\n";
    return text + "\t\t}\r\n";
}

void ExpectSameFigure(const TZukei& a, const TZukei& b)
{
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(a.frame[i] == b.frame[i]) << "frame corner " << i;
}

TEST(VertexListTest, PolygonRowsReadAsAddedOneByOne)
{
    const std::vector<std::vector<std::string>> lists = {
        {},
        {"5,5"},
        {"0,0", "10,0"},
        {"0,0", "10,0", "10,10", "0,10"},
        {"0,0", " 10 , 3 ", "no comma", "7,x", "-2.5,8", "3,3"},
        {"1e300,1", "-1e300,2", "0,0"},
    };
    for (const double textureAngle : {0.0, 33.0}) {
        for (const auto& rows : lists) {
            SCOPED_TRACE(testing::Message() << rows.size() << " rows, texture at " << textureAngle);
            TPolygon read, added;
            read.textureAngle = added.textureAngle = textureAngle;
            const std::string text = ListText(rows);
            RecordCursor lines{std::string_view(text)};
            ASSERT_TRUE(ReadFigureList(&read, "xy", lines, RecordPass::Page));
            for (const std::string& row : rows) {
                const std::size_t comma = row.find(',');
                if (comma != std::string::npos)
                    added.AddVertex(ReadReal(Trim(row.substr(0, comma)), 0.0), ReadReal(Trim(row.substr(comma + 1)), 0.0));
            }
            EXPECT_EQ(read.vertices, added.vertices);  // corner angles and turn marks included
            EXPECT_EQ(read.turnSum, added.turnSum);
            ExpectSameFigure(read, added);
            EXPECT_EQ(read.vertices.capacity(), read.vertices.size());
        }
    }
}

TEST(VertexListTest, PathRowsReadAsAddedOneByOne)
{
    // Paths that begin with a curve point link their first node from the
    // role an earlier bounding gave it: one node and several differ.
    const std::vector<std::vector<std::string>> lists = {
        {},
        {"C,1,1"},
        {"M,1,1"},
        {"C,1,1", "C,2,2"},
        {"C,0,0", "C,1,2", "C,3,4", "L,5,5,Z"},
        {"M,0,0", "C,10,0", "C,10,10", "C,0,10", "C,0,0", "C,5,5", "L,0,0,z"},
        {"M,0,0", "bad row", "L,4,4", "c,x,4", "Z"},
    };
    for (const bool earlierNode : {false, true}) {
        for (const auto& rows : lists) {
            SCOPED_TRACE(testing::Message() << rows.size() << " rows" << (earlierNode ? " after a node" : ""));
            TDPath read, added;
            read.textureAngle = added.textureAngle = 20.0;
            if (earlierNode) {
                read.AddNodeRow("C,-1,-1");
                added.AddNodeRow("C,-1,-1");
            }
            const std::string text = ListText(rows);
            RecordCursor lines{std::string_view(text)};
            ASSERT_TRUE(ReadFigureList(&read, "d", lines, RecordPass::Page));
            for (const std::string& row : rows)
                added.AddNodeRow(Trim(row));
            EXPECT_EQ(read.nodes, added.nodes);
            ExpectSameFigure(read, added);
        }
    }
}

TEST(VertexListTest, ListOfManyRowsIsReadWhole)
{
    std::vector<std::string> rows;
    for (int i = 0; i < 50000; ++i)
        rows.push_back(std::to_string(i % 1000) + "," + std::to_string(i / 1000));
    const std::string text = ListText(rows) + "\t\t.after=1\r\n";
    RecordCursor lines{std::string_view(text)};
    TPolygon polygon;
    ASSERT_TRUE(ReadFigureList(&polygon, "xy", lines, RecordPass::Page));
    EXPECT_EQ(polygon.VertexCount(), 50000);
    EXPECT_EQ(polygon.width, 999.0);
    EXPECT_EQ(polygon.height, 49.0);
    std::string_view next;
    ASSERT_TRUE(lines.Next(next));
    EXPECT_EQ(next, ".after=1");
}

}  // namespace
