#include "figures/polygon.h"
#include "figures/rarefields.h"
#include "figures/sen.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace {

// The parameter type makes a FigureName argument convert implicitly; what arrived is handed back
// through seen for the caller to compare.
void TakesAnsiString(const AnsiString& s, AnsiString& seen) { seen = s; }

TEST(FigureNameTest, ReadsAndWritesAsAString)
{
    FigureName name;
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(name.size(), 0u);
    EXPECT_STREQ(name.c_str(), "");
    EXPECT_TRUE(name == "");

    name = "door";
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.size(), 4u);
    EXPECT_TRUE(name == "door");
    EXPECT_TRUE(name == AnsiString("door"));
    EXPECT_TRUE(name == std::string_view("door"));
    AnsiString seen;
    TakesAnsiString(name, seen);
    EXPECT_EQ(seen, "door");
    const AnsiString copied = name;
    EXPECT_EQ(copied, "door");
    EXPECT_EQ(name.length(), 4u);
    EXPECT_EQ(std::string_view(name.data(), name.size()), "door");
    EXPECT_EQ("front " + name, "front door");
    EXPECT_EQ(name + AnsiString(" 1"), "door 1");

    name = AnsiString();
    EXPECT_TRUE(name.empty());
    EXPECT_TRUE(name == "");
}

TEST(FigureNameTest, CopiesAreIndependent)
{
    FigureName a = "wall";
    FigureName b = a;
    b = "window";
    EXPECT_TRUE(a == "wall");
    EXPECT_TRUE(b == "window");
    a = b;
    EXPECT_TRUE(a == b);
    b.clear();
    EXPECT_TRUE(a == "window");
    EXPECT_TRUE(b.empty());
    FigureName moved = std::move(a);
    EXPECT_TRUE(moved == "window");
}

TEST(FigureFrameTest, AnUnwrittenFrameReadsZeroWithoutTakingMemory)
{
    // Allocated() is asked only after every corner has been read, so a read that took memory would
    // be caught.
    const FigureFrame frame;
    for (std::size_t i = 0; i < FigureFrame::size(); ++i) {
        EXPECT_EQ(frame[i].x, 0.0);
        EXPECT_EQ(frame[i].y, 0.0);
        EXPECT_EQ(frame[i].markKind, 0);
    }
    EXPECT_FALSE(frame.Allocated());
}

TEST(FigureFrameTest, WrittenCornersStayAndCopiesStartZero)
{
    FigureFrame frame;
    frame[2].x = 7.0;
    frame[3].y = -1.5;
    EXPECT_TRUE(frame.Allocated());
    EXPECT_EQ(frame[2].x, 7.0);
    EXPECT_EQ(frame[3].y, -1.5);
    EXPECT_EQ(frame[0].x, 0.0);

    const FigureFrame copy(frame);
    EXPECT_FALSE(copy.Allocated());
    EXPECT_EQ(copy[2].x, 0.0);

    FigureFrame assigned;
    assigned[1].x = 4.0;
    assigned = frame;
    EXPECT_EQ(assigned[1].x, 4.0);  // assignment leaves the target's own frame alone
    // The source holds 7.0 in this corner, so zero shows that nothing was carried across.
    EXPECT_EQ(assigned[2].x, 0.0);
}

TEST(FigureFrameTest, FiguresReadTheirNameAndFrameAsFields)
{
    TSen line(0, 0, 1, 1);
    EXPECT_TRUE(line.name.empty());
    EXPECT_FALSE(line.frame.Allocated());
    line.name = "axis A";
    line.frame[1].x = 3.0;
    TSen copy(line);
    EXPECT_TRUE(copy.name == "axis A");
    // The name travels with the copy but the corners do not: 3.0 stays with the original line.
    EXPECT_EQ(copy.frame[1].x, 0.0);
    EXPECT_EQ(line.frame[1].x, 3.0);
}

TEST(FigureFrameTest, APolygonTakesCornersOnlyWithVertices)
{
    TPolygon empty;
    EXPECT_FALSE(empty.frame.Allocated());
    EXPECT_FALSE(TPolygon(empty).frame.Allocated());

    TPolygon square;
    // Only the first element names std::pair; the list's element type is deduced from it, and the
    // bare braces convert to it.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 2.0}, {0.0, 2.0}})
        square.vertices.push_back(MakeXY(x, y));
    square.UpdateBounds(nullptr);
    EXPECT_EQ(square.frame[2].x, 4.0);
    EXPECT_EQ(square.frame[2].y, 2.0);
    // Emptied again, its frame reads zero as a new polygon's does.
    square.vertices.clear();
    // Clearing the vertices does not touch the frame by itself; this second call has to replace
    // corners such as (4, 2).
    square.UpdateBounds(nullptr);
    for (const XY& corner : square.frame) {
        EXPECT_EQ(corner.x, 0.0);
        EXPECT_EQ(corner.y, 0.0);
    }
}

}  // namespace
