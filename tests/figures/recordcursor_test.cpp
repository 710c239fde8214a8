#include "figures/recordcursor.h"

#include "figures/enko.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "figures/records.h"
#include "figures/shaperecords.h"
#include "geometry/calculator.h"
#include "platform/recordwriter.h"
#include "platform/numtext.h"
#include "platform/releasabletext.h"

#include "tests/common/child_process.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <unistd.h>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> CursorLines(RecordCursor& cursor)
{
    std::vector<std::string> out;
    std::string_view line;
    while (cursor.Next(line))
        out.emplace_back(line);
    return out;
}

// The lines of the text as a string list holds them, TABs stripped as the
// record reader strips them.
std::vector<std::string> ListLines(std::string_view text)
{
    TStringList list;
    list.SetText(text);
    std::vector<std::string> out;
    AnsiString line;
    int index = 0;
    while (FetchRecordLine(&list, line, index, nullptr))
        out.push_back(line);
    return out;
}

TEST(RecordCursor, TextLinesAreTheLinesOfTheStringList)
{
    const char* const texts[] = {
        "",
        "a",
        "a\r\nb\r\n",
        "a\nb\rc\r\nd",
        "\n\r\n",           // a line of one LF saved with CR LF: two empty lines
        "\r\r\n\n",
        "\t\t/line\r\n\t.x1=1\r\n\t\t\r\n",
        "\t\t\t",
        "x\r",
        "\x82\xa0\r\n.string=  padded  \r\n",
    };
    for (const char* text : texts) {
        RecordCursor cursor{std::string_view(text)};
        EXPECT_EQ(CursorLines(cursor), ListLines(text)) << text;
    }
}

// Line ends are found many bytes at a time: long lines, line ends at every
// place of a block, and the low bytes that are no line ends (TAB, NUL, VT,
// FF) or high ones (lead bytes) beside them.
TEST(RecordCursor, LongAndOddLinesAreTheLinesOfTheStringList)
{
    const char alphabet[] = {'a', '\t', '\0', '\x0b', '\x0c', '\x0e', '\r', '\n', '\x80', '\xff', '}', '/'};
    std::mt19937 random(5);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int length = int(random() % 300);
        const unsigned odd = 2 + random() % 40;  // one byte in odd is not a letter
        for (int i = 0; i < length; ++i)
            text += random() % odd == 0 ? alphabet[random() % sizeof alphabet] : char('a' + random() % 26);
        RecordCursor cursor{std::string_view(text)};
        EXPECT_EQ(CursorLines(cursor), ListLines(text)) << round;
    }
}

TEST(RecordCursor, SeekReturnsToALineAndProgressCountsLines)
{
    std::string text;
    for (int i = 0; i < 120; ++i)
        text += "line" + std::to_string(i) + "\r\n";
    std::vector<int> told;
    const RecordProgress progress = [&told](int index) { told.push_back(index); };
    RecordCursor cursor(text, &progress);
    std::string_view line;
    ASSERT_TRUE(cursor.Next(line));
    const RecordCursor::Position second = cursor.Tell();
    ASSERT_TRUE(cursor.Next(line));
    EXPECT_EQ(line, "line1");
    cursor.Seek(second);
    ASSERT_TRUE(cursor.Next(line));
    EXPECT_EQ(line, "line1");
    EXPECT_EQ(cursor.Index(), 2);
    while (cursor.Next(line)) {
    }
    EXPECT_EQ(told, (std::vector<int>{0, 50, 100}));

    TStringList list;
    list.SetText(text);
    RecordCursor overList(list, 118);
    ASSERT_TRUE(overList.Next(line));
    EXPECT_EQ(line, "line118");
    ASSERT_TRUE(overList.Next(line));
    EXPECT_FALSE(overList.Next(line));
    EXPECT_EQ(overList.Index(), 120);
}

// A page pass read from the bytes and from a string list gives the same
// tree, and every box is the one a fresh bounding of the tree gives.
TEST(RecordCursor, ThePageReadFromTheBytesIsThePageReadFromTheList)
{
    const std::string text =
        "# header\r\n/page\r\n.write-glay=0\r\n.shapes {\r\n"
        "\t/layar\r\n\t.name=one\r\n\t.shapes {\r\n"
        "\t\t/ellipse\r\n\t\t.x=10\r\n\t\t.y=5\r\n\t\t.r=4\r\n\t\t.sa=0.3\r\n\t\t.aa=2\r\n\t\t.ta=0.7\r\n\t\t.flg=0\r\n"
        "\t\t/group\r\n\t\t.shapes {\r\n\t\t\t/line\r\n\t\t\t.x1=-3\r\n\t\t\t.y1=2\r\n\t\t\t.x2=1E-5\r\n\t\t\t.y2=-2,000\r\n\t\t}\r\n"
        "\t\t/text\r\n\t\t.string=  padded  \r\n\t\t.strings {\r\n\t\t\tsecond\r\n\r\n\t\t}\r\n"
        "\t}\r\n"
        "\t/layar\r\n\t.shapes {\r\n\t\t/ellipse\r\n\t\t.x=-7\r\n\t\t.r=2\r\n\t\t.ta=1.1\r\n\t\t.hr=0.5\r\n\t\t.flg=1\r\n\t\t.aa=6.3\r\n\t}\r\n"
        "}\r\n\n\r\n/reference\r\n.shapes {\r\n}\r\n";
    TStringList list;
    list.SetText(text);

    TGPage fromList, fromBytes;
    int index = 0;
    ASSERT_EQ(ParseShapeRecords(list, index, nullptr, 0, &fromList, nullptr), &fromList);
    RecordCursor cursor{std::string_view(text)};
    ASSERT_EQ(ParseShapeRecords(cursor, nullptr, 0, &fromBytes), &fromBytes);
    EXPECT_EQ(cursor.Index(), index) << "both stop on the reference line";

    TRecordWriter a, b;
    fromList.Write(&a, "");
    fromBytes.Write(&b, "");
    EXPECT_EQ(a.Bytes(), b.Bytes());

    // Boxes and the arcs' end points as a full bounding gives them.
    TRecordWriter before;
    fromBytes.Write(&before, "");
    std::vector<double> boxes;
    const auto collect = [&boxes](TGroup& g, auto&& self) -> void {
        for (int i = 0; i < g.GetCount(); ++i) {
            TZukei* z = g.GetChild(i);
            boxes.insert(boxes.end(), {z->left, z->top, z->width, z->height});
            if (auto* arc = dynamic_cast<TEnko*>(z))
                boxes.insert(boxes.end(), {arc->startPoint.x, arc->endPoint.y});
            if (auto* inner = dynamic_cast<TGroup*>(z))
                self(*inner, self);
        }
    };
    collect(fromBytes, collect);
    const std::vector<double> read = boxes;
    boxes.clear();
    fromBytes.UpdateBounds(nullptr);
    collect(fromBytes, collect);
    EXPECT_EQ(read, boxes);
    ASSERT_EQ(fromBytes.GetCount(), 2);
    auto* last = dynamic_cast<TGroup*>(fromBytes.GetChild(1));
    ASSERT_TRUE(last != nullptr && last->GetCount() == 1);
    EXPECT_NE(last->GetChild(0)->width, 0.0) << "the last layer is bounded too";
}

// A cursor over pages gives back what it has passed but the line before
// the last it handed out; going back over bytes given back finds the text
// lost and the cursor at its end.
TEST(RecordCursor, PagesPassedAreGivenBackAndNeverReadAgain)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    std::string text;
    for (int i = 0; text.size() < 20 * page; ++i)
        text += "\t\t.key" + std::to_string(i) + "=" + std::string(std::size_t(i % 300), 'v') + "\r\n";
    ReleasableText pages(text.size(), 0, page, true);
    ASSERT_NE(pages.Data(), nullptr);
    std::memcpy(pages.Data(), text.data(), text.size());
    RecordCursor cursor(std::string_view(pages.Data(), text.size()), nullptr, &pages);
    const std::vector<std::string> expected = ListLines(text);
    std::vector<std::string> read;
    std::string_view line, before;
    RecordCursor::Position last{};
    while (true) {
        const RecordCursor::Position at = cursor.Tell();
        if (!cursor.Next(line))
            break;
        // The line before is still there to be looked at.
        if (!before.empty()) {
            ASSERT_EQ(std::string(before), read.back());
        }
        read.emplace_back(line);
        before = line;
        last = at;
    }
    EXPECT_EQ(read, expected);
    EXPECT_GT(pages.ReleasedBytes(), text.size() - 4 * page);
    EXPECT_FALSE(pages.Lost());

    // Back to the last line: still there.
    cursor.Seek(last);
    ASSERT_TRUE(cursor.Next(line));
    EXPECT_EQ(std::string(line), expected.back());
    EXPECT_FALSE(pages.Lost());
    // Back to the start: gone.
    cursor.Seek({0, 0});
    EXPECT_TRUE(pages.Lost());
    EXPECT_FALSE(cursor.Next(line));
}

// A big text, whose layers are read in pieces on several threads, gives
// the tree the plain reading of its lines gives: also when rows of a text
// look like records at the layer's indent (the cuts then fall inside
// records), when a group's own list is big, and when the layer is not the
// last record of the page.
TEST(RecordCursor, BigListsReadInPiecesGiveThePlainTree)
{
    const auto layer = [](int figures, bool trickyRows, bool bigGroup, int braceRowAt = -1, int unboxedEvery = 0,
                          bool groupAtLayerIndent = false) {
        std::string t = "\t/layar\r\n\t.shapes {\r\n";
        for (int i = 0; i < figures; ++i) {
            const std::string n = std::to_string(i);
            // An arc too big for a finite box: its sides are NaN. Every
            // unboxedEvery figures; before each but the first when -1.
            if ((unboxedEvery > 0 && i % unboxedEvery == 0) || (unboxedEvery < 0 && i > 0))
                t += "\t\t/ellipse\r\n\t\t.x=" + n + "\r\n\t\t.r=1E300\r\n\t\t.ta=0\r\n\t\t.flg=1\r\n";
            switch (i % 4) {
            case 0:
                t += "\t\t/line\r\n\t\t.x1=" + n + "\r\n\t\t.y1=-" + n + ".5\r\n\t\t.x2=1E-5\r\n\t\t.pc=" +
                     n + "\r\n";
                break;
            case 1:
                t += "\t\t/ellipse\r\n\t\t.x=" + n + "\r\n\t\t.r=2\r\n\t\t.ta=0." + n + "\r\n";
                break;
            case 2:
                t += "\t\t/text\r\n\t\t.string= t" + n + " \r\n\t\t.strings {\r\n";
                for (int k = 0; k < (trickyRows ? 20 : 1); ++k)
                    t += trickyRows ? "\t\t/line\r\n\t\t.x1=9\r\n" : "\t\t\trow\r\n";
                // The rows' end may stand where the layer's end would.
                t += i == braceRowAt ? "\t}\r\n" : "\t\t}\r\n";
                break;
            default:
                t += "\t\t/group\r\n\t\t.name=g" + n + "\r\n\t\t.shapes {\r\n";
                for (int k = 0; k < (bigGroup && i == 3 ? 60000 : 2); ++k) {
                    const char* indent = groupAtLayerIndent ? "\t\t" : "\t\t\t";
                    t += indent + std::string("/dot\r\n") + indent + ".x=" + std::to_string(k) + "\r\n";
                }
                t += "\t\t}\r\n";
                break;
            }
        }
        return t + "\t}\r\n";
    };
    struct Case {
        const char* what;
        std::string text;
        bool boundedWhole = true;  // every figure bounded when the text ends
        // A list is read again (the pieces' cuts fell inside records, or the
        // figures are read again without bounds): from pages given back as
        // the reading goes, the text is then lost.
        bool readAgain = false;
    };
    const Case cases[] = {
        {"plain", "/page\r\n.shapes {\r\n" + layer(40000, false, false) + "}\r\n/reference\r\n"},
        {"tricky rows", "/page\r\n.shapes {\r\n" + layer(40000, true, false) + "}\r\n/reference\r\n", true, true},
        {"big group", "/page\r\n.shapes {\r\n" + layer(40000, false, true) + "}\r\n/reference\r\n"},
        // Cuts fall inside the group: the piece that holds its start runs
        // over the stops of the next ones.
        {"big group at the layer's indent",
         "/page\r\n.shapes {\r\n" + layer(40000, false, true, -1, 0, true) + "}\r\n/reference\r\n", true, true},
        {"two layers", "/page\r\n.shapes {\r\n" + layer(40000, false, false) + layer(30, false, false) +
                           "}\r\n.write-glay=1\r\n/reference\r\n"},
        {"no end", "/page\r\n.shapes {\r\n" + layer(40000, false, false).substr(0, 1500000)},
        {"brace line early", "/page\r\n.shapes {\r\n" + layer(40000, false, false, 30002) + "}\r\n/reference\r\n"},
        // The page's record is not the last at the top: the page is not
        // bounded, and its layers stay as read but the last.
        {"a record after the page",
         "/page\r\n.shapes {\r\n" + layer(40000, false, false) + layer(30, false, false) + "}\r\n/line\r\n.x1=1\r\n",
         false, true},
        {"arcs without a box", "/page\r\n.shapes {\r\n" + layer(40000, false, false, -1, 1201) + "}\r\n/reference\r\n"},
        {"arcs without a box after the first figure",
         "/page\r\n.shapes {\r\n" + layer(30000, false, false, -1, -1) + "}\r\n/reference\r\n"},
        {"brace line late", "/page\r\n.shapes {\r\n" + layer(40000, false, false, 39998) + layer(30, false, false) +
                                "}\r\n/reference\r\n"},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetText(c.text);
        TGPage fromList, fromBytes;
        int index = 0;
        bool deepList = false, deepBytes = false;
        TZukei* const a = ParseShapeRecords(list, index, nullptr, 0, &fromList, nullptr, &deepList);
        RecordCursor cursor{std::string_view(c.text)};
        TZukei* const b = ParseShapeRecords(cursor, nullptr, 0, &fromBytes, &deepBytes);
        EXPECT_EQ(a == &fromList, b == &fromBytes) << c.what;
        EXPECT_EQ(cursor.Index(), index) << c.what;
        EXPECT_EQ(deepList, deepBytes) << c.what;
        TRecordWriter written1, written2;
        fromList.Write(&written1, "");
        fromBytes.Write(&written2, "");
        EXPECT_EQ(written1.Lines().Count(), written2.Lines().Count()) << c.what;
        EXPECT_TRUE(written1.Bytes() == written2.Bytes()) << c.what;
        ASSERT_GT(fromBytes.GetCount(), 0) << c.what;

        // The boxes taken on several threads are those of a bounding on one.
        const auto boxes = [](TGPage& page) {
            std::vector<double> out;
            for (int l = 0; l < page.GetCount(); ++l) {
                auto* layer = dynamic_cast<TGroup*>(page.GetChild(l));
                out.insert(out.end(), {layer->left, layer->top, layer->width, layer->height});
                for (int i = 0; i < layer->GetCount(); ++i) {
                    const TZukei* z = layer->GetChild(i);
                    out.insert(out.end(), {z->left, z->top, z->width, z->height});
                }
            }
            return out;
        };
        // To the bit: NaN sides too.
        const auto sameBits = [](const std::vector<double>& a, const std::vector<double>& b) {
            return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
        };
        const std::vector<double> read = boxes(fromBytes);
        EXPECT_TRUE(sameBits(read, boxes(fromList))) << c.what;

        // Read from pages given back a few at a time as the reading goes,
        // each made unreadable, so that a touch of one faults: the same
        // tree, unless a list had to be read again.
        ReleasableText pages(c.text.size(), 0, 4 * std::size_t(sysconf(_SC_PAGESIZE)), true);
        ASSERT_NE(pages.Data(), nullptr);
        std::memcpy(pages.Data(), c.text.data(), c.text.size());
        TGPage fromPages;
        bool deepPages = false;
        RecordCursor paged(std::string_view(pages.Data(), c.text.size()), nullptr, &pages);
        TZukei* const p = ParseShapeRecords(paged, nullptr, 0, &fromPages, &deepPages);
        EXPECT_GT(pages.ReleasedBytes(), c.readAgain ? 0 : c.text.size() / 2) << c.what;
        EXPECT_EQ(pages.Lost(), c.readAgain) << c.what;
        if (!pages.Lost()) {
            EXPECT_EQ(p == &fromPages, b == &fromBytes) << c.what;
            EXPECT_EQ(paged.Index(), index) << c.what;
            EXPECT_EQ(deepPages, deepBytes) << c.what;
            TRecordWriter written3;
            fromPages.Write(&written3, "");
            EXPECT_TRUE(written1.Bytes() == written3.Bytes()) << c.what;
            EXPECT_TRUE(sameBits(read, boxes(fromPages))) << c.what;
        }
        fromBytes.UpdateBounds(nullptr);
        EXPECT_EQ(sameBits(read, boxes(fromBytes)), c.boundedWhole) << c.what;
    }
}

// A long list's rows cut into runs for reading side by side are the rows
// the cursor hands out one by one, and passing them leaves the cursor where
// handing them out would: with every kind of line end, rows that are no
// vertex, a "}" inside a row, TABs before the list's end.
TEST(RecordCursor, RowRunsHoldTheRowsThatNextHandsOut)
{
    const auto rows = [](int n, const char* end) {
        std::string t;
        for (int i = 0; i < n; ++i) {
            t += "\t\t\t" + std::to_string(i) + "," + std::to_string(-i) + ".5" + end;
            if (i % 997 == 0)
                t += std::string("\t\t\t1,2}") + end + end + "no comma" + end;
        }
        return t;
    };
    const std::string tail = "\t\t.cflg=1\r\n\t\t/line\r\n";
    const std::vector<std::string> texts = {
        rows(40000, "\r\n") + "\t\t}\r\n" + tail,
        rows(40000, "\n") + "\t\t}\n" + tail,
        rows(40000, "\r") + "}\r" + tail,
        rows(40000, "\r\n") + "\t\t}",  // the text ends with the list
    };
    for (const std::string& text : texts) {
        RecordCursor plain{std::string_view(text)};
        std::vector<std::string> expected;
        std::string_view line;
        while (plain.Next(line) && !(!line.empty() && line[0] == '}'))
            expected.emplace_back(line);
        RecordCursor cursor{std::string_view(text)};
        const std::vector<std::string_view> runs = cursor.RowRuns(64u << 10, 8);
        ASSERT_GE(runs.size(), 2u);
        EXPECT_LE(runs.size(), 8u);
        std::vector<std::string> read;
        int lines = 0;
        for (const std::string_view run : runs) {
            RecordCursor part(run);
            while (part.Next(line))
                read.emplace_back(line);
            lines += part.Index();
        }
        EXPECT_EQ(read, expected);
        cursor.PassRows(runs, lines);
        EXPECT_EQ(cursor.Tell().offset, plain.Tell().offset);
        EXPECT_EQ(cursor.Index(), plain.Index());
        EXPECT_EQ(cursor.Next(line), plain.Next(line));
    }
    // Short lists, and lists that do not end in the text, are read line by
    // line.
    const std::string open = rows(40000, "\r\n");
    EXPECT_TRUE(RecordCursor{std::string_view(open)}.RowRuns(64u << 10, 8).empty());
    const std::string shortList = rows(100, "\r\n") + "\t\t}\r\n";
    EXPECT_TRUE(RecordCursor{std::string_view(shortList)}.RowRuns(64u << 10, 8).empty());
    EXPECT_TRUE(RecordCursor{std::string_view(texts[0])}.RowRuns(64u << 10, 1).empty());
}

// A polygon of many vertices, whose list is read in runs side by side (and
// its corner angles worked out in parts), comes out as the plain reading of
// its lines leaves it, to the bit; so does what follows it, also when the
// text's pages are given back as the reading goes.
TEST(RecordCursor, LongVertexListsReadInRunsGiveThePlainPolygon)
{
    const auto page = [](int n, const char* end, bool tricky) {
        std::string t = std::string("/page") + end + ".shapes {" + end + "\t/layar" + end + "\t.shapes {" + end +
                        "\t\t/polygon" + end + "\t\t.ta=12" + end + "\t\t.xy {" + end;
        std::mt19937_64 random(5);
        for (int i = 0; i < n; ++i) {
            const double a = 0.0001 * double(i), r = 100.0 + double(random() % 1000) / 7.0;
            char row[96];
            std::snprintf(row, sizeof row, "%.17g,%.17g", r * std::cos(a), r * std::sin(a));
            t += std::string("\t\t\t") + row + end;
            if (tricky && i % 1009 == 0)
                t += std::string("\t\t\t 3 , 4e-3 ") + end + "\t\t\tx,7" + end + end + "\t\t\t5,5}" + end;
            if (tricky && i % 2003 == 0)
                t += std::string("\t\t\t1,1") + "\n";
        }
        return t + "\t\t}" + end + "\t\t.cflg=1" + end + "\t\t/line" + end + "\t\t.x1=3" + end + "\t}" + end + "}" +
               end + "/reference" + end;
    };
    const std::vector<std::string> texts = {page(120000, "\r\n", false), page(120000, "\n", true),
                                            page(120000, "\r", true)};
    const auto bits = [](double v) {
        std::uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    const auto same = [&](TGPage& a, TGPage& b) {
        auto* pa = dynamic_cast<TPolygon*>(dynamic_cast<TGroup*>(a.GetChild(0))->GetChild(0));
        auto* pb = dynamic_cast<TPolygon*>(dynamic_cast<TGroup*>(b.GetChild(0))->GetChild(0));
        if (pa == nullptr || pb == nullptr || pa->vertices.size() != pb->vertices.size() ||
            bits(pa->turnSum) != bits(pb->turnSum))
            return false;
        for (std::size_t i = 0; i < pa->vertices.size(); ++i) {
            const XY &u = pa->vertices[i], &v = pb->vertices[i];
            if (bits(u.x) != bits(v.x) || bits(u.y) != bits(v.y) || bits(u.markAngle) != bits(v.markAngle) ||
                u.markKind != v.markKind)
                return false;
        }
        TRecordWriter wa, wb;
        a.Write(&wa, "");
        b.Write(&wb, "");
        return wa.Bytes() == wb.Bytes();
    };
    for (const std::string& text : texts) {
        TStringList list;
        list.SetText(text);
        TGPage fromList, fromBytes, fromPages;
        int index = 0;
        ASSERT_EQ(ParseShapeRecords(list, index, nullptr, 0, &fromList, nullptr), &fromList);
        RecordCursor cursor{std::string_view(text)};
        ASSERT_EQ(ParseShapeRecords(cursor, nullptr, 0, &fromBytes), &fromBytes);
        EXPECT_EQ(cursor.Index(), index);
        EXPECT_GT(dynamic_cast<TGroup*>(fromBytes.GetChild(0))->GetCount(), 1);
        EXPECT_TRUE(same(fromList, fromBytes));

        ReleasableText pages(text.size(), 0, 4 * std::size_t(sysconf(_SC_PAGESIZE)), true);
        ASSERT_NE(pages.Data(), nullptr);
        std::memcpy(pages.Data(), text.data(), text.size());
        RecordCursor paged(std::string_view(pages.Data(), text.size()), nullptr, &pages);
        ASSERT_EQ(ParseShapeRecords(paged, nullptr, 0, &fromPages), &fromPages);
        EXPECT_FALSE(pages.Lost());
        EXPECT_GT(pages.ReleasedBytes(), text.size() / 2);
        EXPECT_EQ(paged.Index(), index);
        EXPECT_TRUE(same(fromList, fromPages));
    }
}

// A number value longer than any number reads as its reader's failure
// value, without a look at what lies past its start: here the text past
// its first page cannot be read at all. In a child process: a look faults.
TEST(RecordNumbers, AValueLongerThanAnyNumberIsNotLookedAt)
{
    KUVO_IN_CHILD_PROCESS(30000);
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t size = 64 * page;
    char* memory = static_cast<char*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(memory, MAP_FAILED);
    std::memset(memory, '0', size);
    memory[0] = '7';
    ASSERT_EQ(mprotect(memory + page, size - page, PROT_NONE), 0);
    const std::string_view huge(memory, size);
    EXPECT_EQ(ReadExpression(huge), 0.0);
    EXPECT_EQ(ReadReal(huge, -3.0), -3.0);
    EXPECT_EQ(ReadInt(huge, -4), -4);
    EXPECT_EQ(ReadByte(huge, 5), 5);
    EXPECT_EQ(ReadTruncated(huge, -6.0), -6);
    EXPECT_EQ(StrToFloatDef(huge, -7.0), -7.0);
    EXPECT_EQ(StrToIntDef(huge, -8), -8);
    // At the longest a number may be, it is still read.
    EXPECT_EQ(ReadReal(std::string(kLongestNumberText - 1, '0') + "2", -1.0), 2.0);
    EXPECT_EQ(ReadInt(std::string(kLongestNumberText - 1, '0') + "2", -1), 2);
    EXPECT_EQ(ReadExpression("1+" + std::string(kLongestNumberText - 2, '0')), 1.0);
    EXPECT_EQ(ReadExpression("1+" + std::string(kLongestNumberText - 1, '0')), 0.0);
    munmap(memory, size);
}

// The double whose bits these are; false for infinities and NaNs.
bool FiniteOfBits(std::uint64_t bits, double& v)
{
    std::memcpy(&v, &bits, sizeof v);
    return std::isfinite(v);
}

// The writer's numbers are read without the calculator; the value must be
// the calculator's to the bit, and texts that are more than a plain number
// must still reach it.
TEST(RecordNumbers, PlainNumbersReadAsTheCalculatorReadsThem)
{
    std::vector<std::string> texts = {
        "0", "-0", "0.0", "-0.000", "420", "-1", "0.15", "1E-5", "1e-5", "-2.5E+3", "1E400", "-1E400",
        "1E-400", "12345678901234567890123456789", "1234567890123456789012345678901",
        "12345678901234567890123456789012", "-1234567890123456789012345678901", "1.", ".5", "+5",
        "1,000", "50%", "1.e5", "1e5.5", "2-1", " 3", "3 ", "1d2", "0x10", "--1", "-", "e5", "1e",
        "1e+", "4.9406564584124654E-324", "1.7976931348623157E308", "1.7976931348623159E308",
    };
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        double v = 0.0;
        if (!FiniteOfBits(bits, v))
            continue;
        texts.push_back(RealText(v));
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", v);
        texts.push_back(buffer);
        std::snprintf(buffer, sizeof buffer, "%.3f", std::fmod(v, 1e6));
        texts.push_back(buffer);
    }
    for (const std::string& text : texts) {
        const double fast = ReadExpression(text);
        const double calc = EvaluateExpression(text, kCalcGuard);
        EXPECT_EQ(std::memcmp(&fast, &calc, sizeof fast), 0) << text << " " << fast << " " << calc;
    }
}

// The record reader's short way for plain decimals gives what the general
// reader gives, to the bit, and leaves every other text to it.
TEST(RecordNumbers, ReadRealIsTheGeneralReaderToTheBit)
{
    std::vector<std::string> texts = {
        "0", "-0", "0.0", "-0.000", "00012", "1.", ".5", "+5", " 7", "7 ", "1e", "1e+", "1E22", "1E23",
        "1E-22", "1E-23", "9007199254740992", "9007199254740993", "-9007199254740993.5",
        "1234567890123456789", "12345678901234567890", "0.0000000000000000000001234", "1E00005",
        "1e0001", "5E-324", "2.5E-3", "123.456e+2", "-1.5E-7", "0e999", "1.7976931348623157E308",
        "", "-", "1-", "1..2", "1e5.5", "0x10", "1,5",
    };
    std::mt19937_64 random(13);
    for (int i = 0; i < 30000; ++i) {
        const std::uint64_t bits = random();
        double v = 0.0;
        if (!FiniteOfBits(bits, v))
            continue;
        const double near = std::ldexp(double(bits >> 11), int(bits % 80) - 100);
        texts.push_back(RealText(v));
        texts.push_back(RealText(near));
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", near);
        texts.push_back(buffer);
        std::snprintf(buffer, sizeof buffer, "%.*f", int(bits % 12), std::fmod(near, 1e7));
        texts.push_back(buffer);
    }
    for (const std::string& text : texts) {
        const double read = ReadReal(text, 42.0);
        const double general = StrToFloatDef(text, 42.0);
        EXPECT_EQ(std::memcmp(&read, &general, sizeof read), 0) << text;
    }
}

TEST(RecordNumbers, ReadIntIsTheGeneralReader)
{
    std::vector<std::string> texts = {
        "0", "-0", "7", "123456789", "-123456789", "1234567890", "2147483647", "-2147483648",
        "2147483648", "-2147483649", "000000001", "-000000300", "0000000001", "+5", " 5", "5 ", "$FF",
        "0x10", "-", "", "1.5", "12a", "--1", "4294967295",
    };
    std::mt19937 random(17);
    for (int i = 0; i < 5000; ++i) {
        const std::int64_t v = std::int64_t(random()) - (std::int64_t(1) << 31);
        texts.push_back(std::to_string(v >> (random() % 32)));
    }
    for (const std::string& text : texts) {
        EXPECT_EQ(ReadInt(text, 77), StrToIntDef(text, 77)) << text;
        std::int32_t general = 0;
        const std::uint8_t byte = TryStrToInt(text, general) ? std::uint8_t(std::uint32_t(general) & 0xFF) : 9;
        EXPECT_EQ(ReadByte(text, 9), byte) << text;
    }
}

TEST(RecordNumbers, RealsReadAsStrtodReadsThem)
{
    std::mt19937_64 random(11);
    std::vector<std::string> texts = {"1e-400", "+2.5", "-0", "1.", "4.9406564584124654E-324", " 7 "};
    for (int i = 0; i < 20000; ++i) {
        double v = 0.0;
        std::uint64_t bits = random();
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v))
            continue;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, i % 2 ? "%.17g" : "%.15g", v);
        texts.push_back(buffer);
    }
    for (const std::string& text : texts) {
        double read = 0.0;
        ASSERT_TRUE(TryStrToFloat(text, read)) << text;
        static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
        const double expected = strtod_l(text.c_str(), nullptr, c);
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text;
    }
}

}  // namespace
