#pragma once
// Records of the figures as the tests write and read them back, the
// comparison of the attributes that every figure carries, path nodes.

#include "figures/zukei.h"
#include "platform/recordwriter.h"
#include "platform/stringlist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

// How a failed comparison of the plain point records shows them.
inline void PrintTo(const XY& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << " mark " << p.markKind << " " << p.markAngle << " " << p.markSize
        << (p.selected ? " selected)" : ")");
}

namespace kuvo_test {

// The lines of a list, for comparing a written record with its text.
inline std::vector<std::string> Lines(const TStringList& list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list[i]);
    return lines;
}

// The lines of a written record.
inline std::vector<std::string> Lines(const TRecordWriter& record)
{
    return Lines(record.Lines());
}

// Feeds the key lines of a written record to the figure as the document
// parser does: leading TABs removed, key and value split at the first "="
// and trimmed; the tag line and other lines are passed over.
inline void ReadBack(TZukei& figure, const TStringList& record)
{
    for (int i = 0; i < record.Count(); ++i) {
        std::string line = record[i];
        line.erase(0, line.find_first_not_of('\t'));
        if (line.empty() || line[0] != '.')
            continue;
        const std::size_t eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        figure.ReadProperty(Trim(line.substr(1, eq - 1)), Trim(line.substr(eq + 1)));
    }
}

inline void ReadBack(TZukei& figure, const TRecordWriter& record)
{
    ReadBack(figure, record.Lines());
}

// Feeds the key lines of a written record to the figure's import reader, as
// the figure-file reader does: leading TABs removed, the tag line skipped,
// key and value split at the first "=" and not trimmed. imageBase shifts a
// picture index read.
inline void ImportBack(TZukei& figure, const TStringList& record, int imageBase)
{
    for (int i = 1; i < record.Count(); ++i) {
        std::string line = record[i];
        line.erase(0, line.find_first_not_of('\t'));
        const std::size_t eq = line.find('=');
        figure.ReadImportProperty(line.substr(1, eq - 1), line.substr(eq + 1), imageBase);
    }
}

inline void ImportBack(TZukei& figure, const TRecordWriter& record, int imageBase)
{
    ImportBack(figure, record.Lines(), imageBase);
}

// The drawing attributes every figure carries (native keys "name", "pw",
// "ps", "pc", "bc", "bc2", "gm", "sp", "fc").
inline void ExpectSameAttributes(const TZukei& a, const TZukei& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.penWidth, b.penWidth);
    EXPECT_EQ(a.lineType, b.lineType);
    EXPECT_EQ(a.penColor, b.penColor);
    EXPECT_EQ(a.brushColor, b.brushColor);
    EXPECT_EQ(a.brushColor2, b.brushColor2);
    EXPECT_EQ(a.gradationMode, b.gradationMode);
    EXPECT_EQ(a.labelMode, b.labelMode);
    EXPECT_EQ(a.fontColor, b.fontColor);
}

// Bezier path nodes from (x, y, kind, close flag), every other field 0.
inline std::vector<TDPointInfo> Nodes(std::initializer_list<std::tuple<double, double, int, int>> list)
{
    std::vector<TDPointInfo> nodes;
    for (const auto& [x, y, kind, close] : list) {
        TDPointInfo n;
        n.x = x;
        n.y = y;
        n.kind = std::uint8_t(kind);
        n.closeFlag = std::uint8_t(close);
        nodes.push_back(n);
    }
    return nodes;
}

// The bounding boxes, to the bit.
inline void ExpectSameBounds(const TZukei& a, const TZukei& b)
{
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
}

}  // namespace kuvo_test
