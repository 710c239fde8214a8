#include "platform/recordwriter.h"

#include "tests/common/string_items.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using string_items::Items;
using string_items::ListOf;

}  // namespace

// The writer holds the lines as the file does, and gives the same lines
// back: the lone LF line of a document, lone CRs, empty lines and long lines
// included.
TEST(RecordWriter, LinesAndBytesAgreeWithTheStringList)
{
    const std::vector<std::vector<AnsiString>> cases = {
        {},
        {""},
        {"/line"},
        {"\n"},
        {"a", "", "", "b"},
        {"\r", "x\r", "\ry", "\n\n"},
        {"\t\t.x1=10", "\t\t.name=" + std::string(5000, 'n'), "}"},
        {std::string(3 << 20, 'z'), "tail"},
    };
    for (const auto& lines : cases) {
        TRecordWriter out;
        for (const AnsiString& line : lines)
            out.AddLine(line);
        EXPECT_EQ(out.Bytes(), ListOf(lines).Text()) << lines.size();
        EXPECT_EQ(Items(out.Lines()), lines) << lines.size();

        TRecordWriter fromList;
        fromList.AddLines(ListOf(lines));
        EXPECT_EQ(fromList.Bytes(), out.Bytes());
    }
}

TEST(RecordWriter, LinesBuiltInPlaceIndentedAndEmpty)
{
    TRecordWriter out;
    char* p = out.BeginLine(40);
    p = TRecordWriter::Put(p, "\t.x=");
    *p++ = '5';
    out.EndLine(p);
    out.AddEmptyLine();
    out.AddLine("\t\t", "/dot");
    EXPECT_EQ(out.Bytes(), "\t.x=5\r\n\r\n\t\t/dot\r\n");

    // Moved whole; the source is left empty and usable.
    TRecordWriter moved = std::move(out);
    EXPECT_EQ(moved.Size(), 17u);
    EXPECT_TRUE(out.Empty());  // NOLINT(bugprone-use-after-move)
    out.AddLine("again");
    EXPECT_EQ(out.Bytes(), "again\r\n");
    moved.Clear();
    EXPECT_TRUE(moved.Empty());
    moved.AddLine("x");
    EXPECT_EQ(moved.Bytes(), "x\r\n");
}

// Short pieces are copied as overlapping words: every length copies exactly
// its bytes and writes nothing past them.
TEST(RecordWriter, PutCopiesEveryLengthExactly)
{
    const std::string source = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGH";
    for (std::size_t n = 0; n <= 40; ++n) {
        std::string target(64, '#');
        char* end = TRecordWriter::Put(target.data() + 3, std::string_view(source).substr(1, n));
        EXPECT_EQ(end, target.data() + 3 + n);
        EXPECT_EQ(target.substr(0, 3), "###") << n;
        EXPECT_EQ(target.substr(3, n), source.substr(1, n)) << n;
        EXPECT_EQ(target.substr(3 + n), std::string(64 - 3 - n, '#')) << n;
    }
}
