// Every piece of work that is cut into parts for several threads asks one
// thread count: with the limit at one, none of them starts a part on
// another thread, and what each makes equals what it makes on many.
#include "document_fixture.h"
#include "figures/layers.h"
#include "figures/figurebox.h"
#include "platform/bandworkers.h"
#include "platform/recordpieces.h"
#include "platform/recordwriter.h"
#include "render/canvas2d.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

using namespace doctest;

namespace {

// A page big enough for every mechanism to cut it up: a long layer of
// lines and texts (its list read in pieces and bounded in parts) and a
// polygon of many vertices (its vertex rows read in runs, its turns worked
// out in parts).
void FillBigPage(TPageData& doc)
{
    AddLayers(doc, {"a"});
    for (int i = 0; i < 40000; ++i) {
        const double x = (i % 200) * 2.0, y = (i / 200) * 1.5;
        if (i % 4 == 3)
            doc.AddText(x, y, "T" + std::to_string(i), 1.2, 1.5, 0, 0, "IPAGothic", 0);
        else
            doc.AddLine(x, y, x + 1.7, y + 1.1, i % 16, std::uint8_t(i % 3));
    }
    auto* polygon = new TPolygon;
    constexpr int kVertices = 60000;
    for (int k = 0; k < kVertices; ++k) {
        const double a = 6.283185307179586 * k / kVertices, r = 100.0 + (k % 7);
        XY v;
        v.x = 200.0 + r * std::cos(a);
        v.y = 150.0 + r * std::sin(a);
        polygon->vertices.push_back(v);
    }
    polygon->closed = 1;
    polygon->outlined = 1;
    polygon->UpdateBounds(nullptr);
    doc.CurrentLayer()->AddChild(polygon);
}

// The record text without its second line, the time it was made.
std::string DocumentTextWithoutDate(const TPageData& doc)
{
    TRecordWriter out;
    doc.BuildDocumentText(out);
    std::string text(out.Bytes());
    const std::size_t first = text.find('\n');
    const std::size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
    if (second != std::string::npos)
        text.erase(first, second - first);
    return text;
}

// Every figure's bounds and, for the polygon, its turn sum, as text.
std::string BoundsOf(const TPageData& doc)
{
    std::ostringstream out;
    out.precision(17);
    for (TZukei* layer : doc.Page->children) {
        const auto* group = dynamic_cast<const TGroup*>(layer);
        if (group == nullptr)
            continue;
        for (const TZukei* figure : group->children) {
            double box[4] = {};
            BoundsRectOf(*figure, box);
            out << box[0] << ' ' << box[1] << ' ' << box[2] << ' ' << box[3] << '\n';
            if (const auto* polygon = dynamic_cast<const TPolygon*>(figure))
                out << "turns " << polygon->turnSum << '\n';
        }
    }
    return out.str();
}

struct Job {
    const char* what;
    std::function<std::string()> run;
};

}  // namespace

TEST(ThreadCount, OneThreadLimitKeepsEveryJobOnTheCallingThread)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TPageData big;
    FillBigPage(big);
    const AnsiString saved = PathIn(dir, "big.vp3");
    ASSERT_TRUE(big.SaveToFile(saved));
    std::string rawBytes(12u << 20, '\0');
    for (std::size_t i = 0; i < rawBytes.size(); ++i)
        rawBytes[i] = char((i * 2654435761u) >> 13);
    const AnsiString raw = PathIn(dir, "raw.bin");
    WriteBytes(raw, rawBytes);

    const Job jobs[] = {
        {"reading a big file", [&] { return ReadBytes(raw); }},
        {"writing records in pieces",
         [] {
             std::string got;
             WriteRecordTextInPieces(
                 [](TRecordWriter& out) {
                     for (int piece = 0; piece < 200; ++piece)
                         out.AddPiece([piece](TRecordWriter& lines) {
                             for (int line = 0; line < 50; ++line)
                                 lines.AddLine("\t", "piece " + std::to_string(piece) + " line " +
                                                          std::to_string(line));
                         });
                 },
                 [&](std::string_view bytes) {
                     got.append(bytes);
                     return true;
                 });
             return got;
         }},
        {"loading a big document",
         [&] {
             TPageData doc;
             if (!doc.LoadFromFile(saved))
                 return std::string("not loaded");
             return DocumentTextWithoutDate(doc) + BoundsOf(doc);
         }},
        {"working out a long polygon's turns",
         [] {
             TPageData doc;
             FillBigPage(doc);
             return BoundsOf(doc);
         }},
        {"drawing a big page in bands",
         [&] {
             TDCanvas2d canvas(900, 700, big.Palette.get());
             canvas.SetViewport(0, 0, 900, 700);
             canvas.SetWindow(0, 0, 420.0, 300.0);
             canvas.Clear();
             big.DrawPage(&canvas, false);
             const QImage image = canvas.Bitmap->Image();
             return std::string(reinterpret_cast<const char*>(image.constBits()), std::size_t(image.sizeInBytes()));
         }},
    };
    for (const Job& job : jobs) {
        SetPartThreadLimit(1);
        const std::uint64_t beforeOne = PartsRunAside();
        const std::string one = job.run();
        EXPECT_EQ(PartsRunAside(), beforeOne) << job.what;
        SetPartThreadLimit(0);
        const std::uint64_t beforeMany = PartsRunAside();
        const std::string many = job.run();
        // Work that never went wide would prove nothing about the limit.
        if (MostPartThreads() >= 2) {
            EXPECT_GT(PartsRunAside(), beforeMany) << job.what;
        }
        EXPECT_FALSE(one.empty()) << job.what;
        EXPECT_TRUE(one == many) << job.what;
    }
}
