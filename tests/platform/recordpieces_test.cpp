#include "platform/bandworkers.h"
#include "platform/recordpieces.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

// A text of lines and pieces, as a document's writer gives it: a few lines,
// then runs of pieces of different lengths, some back to back, some empty,
// some with a line of their own between them.
void WriteSample(TRecordWriter& out, int pieces, int linesPerPiece)
{
    out.AddLine("# head");
    out.AddLine("\n");
    for (int p = 0; p < pieces; ++p) {
        if (p % 3 == 0)
            out.AddLine("/between " + std::to_string(p));
        const int lines = p % 7 == 6 ? 0 : linesPerPiece + p % 5;
        out.AddPiece([p, lines](TRecordWriter& piece) {
            for (int i = 0; i < lines; ++i)
                piece.AddLine("\t", "piece " + std::to_string(p) + " line " + std::to_string(i));
            piece.AddEmptyLine();
        });
    }
    out.AddLine("}");
}

std::string Alone(int pieces, int linesPerPiece)
{
    TRecordWriter out;
    WriteSample(out, pieces, linesPerPiece);
    return std::string(out.Bytes());
}

}  // namespace

// The bytes handed on are those of the writer alone, for every count of
// pieces, one thread or several.
TEST(RecordPieces, HandsOnTheBytesOfTheWriterAloneInOrder)
{
    for (const int threads : {1, 0}) {
        SetPartThreadLimit(threads);
        for (const auto& [pieces, lines] : {std::pair{0, 0}, {1, 3}, {2, 0}, {5, 1}, {40, 20}, {300, 2}}) {
            std::string got;
            EXPECT_TRUE(WriteRecordTextInPieces([&](TRecordWriter& out) { WriteSample(out, pieces, lines); },
                                                [&](std::string_view bytes) {
                                                    got.append(bytes);
                                                    return true;
                                                }));
            EXPECT_EQ(got, Alone(pieces, lines)) << pieces << " pieces on " << threads;
        }
    }
    SetPartThreadLimit(0);
}

// A receiver that refuses (a full disk) stops the writing: nothing more
// is handed on and the writing reports the failure.
TEST(RecordPieces, ARefusedRunStopsTheWriting)
{
    for (const int refuseAt : {0, 1, 5, 60}) {
        int runs = 0;
        const bool ok = WriteRecordTextInPieces([](TRecordWriter& out) { WriteSample(out, 100, 10); },
                                                [&](std::string_view) { return runs++ < refuseAt; });
        EXPECT_FALSE(ok);
        EXPECT_EQ(runs, refuseAt + 1) << refuseAt;
    }
}

// Memory running out while a piece or the text around the pieces is written
// gives false, not an exception.
TEST(RecordPieces, MemoryRunningOutGivesFalse)
{
    const auto write = [](int failingPiece) {
        return [failingPiece](TRecordWriter& out) {
            out.AddLine("/page");
            for (int p = 0; p < 50; ++p)
                out.AddPiece([p, failingPiece](TRecordWriter& piece) {
                    if (p == failingPiece)
                        throw std::bad_alloc();
                    piece.AddLine("row");
                });
            if (failingPiece < 0)
                throw std::bad_alloc();
        };
    };
    for (const int failing : {-1, 0, 17, 49}) {
        std::string got;
        EXPECT_FALSE(WriteRecordTextInPieces(write(failing), [&](std::string_view bytes) {
            got.append(bytes);
            return true;
        })) << failing;
        // Never the whole text: "/page" and 50 rows.
        EXPECT_LT(got.size(), std::size_t(7 + 50 * 5)) << failing;
    }
}
