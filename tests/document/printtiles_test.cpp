// The page printed in tiles that each print only the figures reaching them,
// against the plain road where every tile prints every figure: random pages
// of every kind of figure with random pens up to 3 mm, end marks, labels,
// framed, filled and raised texts, in several layers (one hidden), written
// as BMP files at several resolutions, zooms and origins, and printed with
// several tile sizes: the same bytes and the same printed pages.
// KUVO_PRINT_TILES_PAGES sets how many pages (the suite runs a few).
#include "document_fixture.h"
#include "../common/printed_pages.h"
#include "document/pageoutput.h"
#include "figures/block.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/printtiles.h"
#include "figures/sen.h"
#include "output/pagemetrics.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/scriptedprompter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QPicture>
#include <QTemporaryDir>

#include <random>

#include <string>
#include <vector>

using namespace doctest;

namespace {

int PageCount() { return random_pages::PagesToRun("KUVO_PRINT_TILES_PAGES", 3); }

// Takes the plain road for the guard's lifetime.
class PlainRoad {
public:
    PlainRoad() { TPrintTilesSettings::plain = true; }
    ~PlainRoad() { TPrintTilesSettings::plain = false; }
    PlainRoad(const PlainRoad&) = delete;
    PlainRoad& operator=(const PlainRoad&) = delete;
};

class PrintTilesTest : public ::testing::Test {
protected:
    void SetUp() override { GetPrinterPageInfo(&info_); }

    // Three layers of random figures, the second hidden; more figures than
    // the sheet's tiles have room for apart, so that many lie across the
    // tiles' edges.
    void FillPage(unsigned pageNo)
    {
        AddLayers(doc_, {"a", "b", "c"});
        for (int n = 0; n < 3; ++n)
            printed_pages::Fill(*doc_.Layers[std::size_t(n)], *doc_.Reference, pageNo * 3 + unsigned(n), 160);
        doc_.Layers[1]->show = 0;
    }

    // Printed at every output (kOutputs) as on the plain road.
    void ExpectPrintedAsPlain(int page);

    std::string Bitmap(const TPageOutputSettings& s)
    {
        const AnsiString bmp = FromFileSystemPath(temp_.filePath("page.bmp").toStdString());
        const std::optional<QSize> picture = OutputPictureSize(s.dpi, info_);
        std::string bytes;
        if (!picture || ExportPageBitmap(doc_, bmp, *picture, s, info_, nullptr) != TOutputResult::Done ||
            !ReadWholeFile(bmp, bytes))
            ADD_FAILURE() << "no bitmap";
        return bytes;
    }

    // The printed page as recorded: the tiles' pictures and places.
    QByteArray Printed(const TPageOutputSettings& s)
    {
        if (PrintPage(doc_, s, info_, nullptr) != TOutputResult::Done || printer_.Pages().empty()) {
            ADD_FAILURE() << "nothing printed";
            return {};
        }
        return QByteArray(printer_.Pages().front().data(), qsizetype(printer_.Pages().front().size()));
    }

    TPageData doc_;
    FixedPrinterService printer_;
    ScopedPrinterService installedPrinter_{printer_};
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
    PrinterPageInfo info_;
    QTemporaryDir temp_;
};

struct Output {
    int dpi;
    double zoom, originX, originY;
    int tileLimit;  // of printing
};

TPageOutputSettings SettingsOf(const Output& o)
{
    TPageOutputSettings s;
    s.dpi = o.dpi;
    s.zoom = o.zoom;
    s.originX = o.originX;
    s.originY = o.originY;
    s.tileLimit = o.tileLimit;
    return s;
}

const Output kOutputs[] = {
    {150, 0.5, -10.0, -10.0, 256}, {300, 1.0, 100.0, 0.0, 1024}, {200, 0.7, 0.0, 0.0, 300}, {96, 0.5, 0.0, 0.0, 512}};

void PrintTilesTest::ExpectPrintedAsPlain(int page)
{
    for (const Output& o : kOutputs) {
        SCOPED_TRACE(testing::Message() << "page " << page << ", tiles of " << o.tileLimit << ", zoom " << o.zoom);
        const TPageOutputSettings s = SettingsOf(o);
        QByteArray plain;
        {
            PlainRoad road;
            plain = Printed(s);
        }
        ASSERT_FALSE(plain.isEmpty());
        ASSERT_TRUE(Printed(s) == plain);
    }
}

TEST_F(PrintTilesTest, BitmapsHoldTheBytesOfEveryFigureOnEveryTile)
{
    for (int page = 0; page < PageCount(); ++page) {
        FillPage(unsigned(page) + 1);
        for (const Output& o : kOutputs) {
            SCOPED_TRACE(testing::Message() << "page " << page << ", " << o.dpi << " dpi, zoom " << o.zoom);
            const TPageOutputSettings s = SettingsOf(o);
            std::string plain;
            {
                PlainRoad road;
                plain = Bitmap(s);
            }
            ASSERT_FALSE(plain.empty());
            ASSERT_TRUE(Bitmap(s) == plain);
        }
        doc_.Clear();
    }
}

TEST_F(PrintTilesTest, PrintedPagesAreThoseOfEveryFigureOnEveryTile)
{
    for (int page = 0; page < PageCount(); ++page) {
        FillPage(unsigned(page) + 11);
        ASSERT_NO_FATAL_FAILURE(ExpectPrintedAsPlain(page));
        doc_.Clear();
    }
}

// Groups and inserts are printed on the tiles their members reach: pages
// of inserts (nested, turned, scaled, naming no definition) of definitions
// of dressed figures, and groups of them, print as on the plain road.
TEST_F(PrintTilesTest, PagesOfGroupsAndInsertsPrintAsEveryFigureOnEveryTile)
{
    for (int page = 0; page < PageCount(); ++page) {
        const unsigned variant = unsigned(page) + 21;
        random_pages::Builder builder(variant);
        std::mt19937 random(variant);
        AddLayers(doc_, {"a", "b"});
        TGroup& library = *doc_.Reference;
        random_pages::Builder::FillLibrary(library);
        // Definitions of dressed figures about their origin, the second
        // inserting the first.
        for (int d = 0; d < 2; ++d) {
            auto* definition = new TGroup();
            for (int i = 0; i < 6; ++i) {
                TZukei* f = printed_pages::DressedFigure(builder, random, variant + unsigned(d), builder.Pick(11), library);
                f->SelectAllVertices(true);
                f->Transform(0.0, 0.0, -f->left, -f->top, 1.0, 1.0, 0.0, 0, &library);
                definition->AddChild(f);
            }
            if (d == 1)
                definition->AddChild(random_pages::Builder::Insert(int(library.GetCount()) - 1, 5.0, 5.0, 0.3, 0.5, library));
            library.AddChild(definition);
            definition->UpdateBounds(&library);
        }
        const int count = int(library.GetCount());
        for (int n = 0; n < 2; ++n) {
            TGLayar& layer = *doc_.Layers[std::size_t(n)];
            builder.FillWithInserts(layer, library, 60);
            for (int i = 0; i < 40; ++i) {
                const double x = builder.X(), y = builder.Y();
                layer.AddChild(random_pages::Builder::Insert(builder.Pick(count + 1), x, y, builder.Turn(),
                                                             builder.Pick(2) == 0 ? 1.0 : 2.5, library));
                auto* group = new TGroup();
                for (int m = 0; m < 3; ++m)
                    group->AddChild(printed_pages::DressedFigure(builder, random, variant, builder.Pick(13), library));
                group->UpdateBounds(&library);
                layer.AddChild(group);
            }
        }
        ASSERT_NO_FATAL_FAILURE(ExpectPrintedAsPlain(page));
        doc_.Clear();
    }
}

// A framed text in a dashed line type before any line takes the dashes that
// the last figure setting the pen on the tile before left: on each tile, as
// after the whole page, whose last line lies on the first tile only.
TEST_F(PrintTilesTest, AFigureBeforeAnyPenTakesWhatTheWholePageLeft)
{
    AddLayers(doc_, {"a"});
    TGLayar& layer = *doc_.Layers[0];
    auto* text = new TMoji();
    text->SetX1(150);
    text->SetY1(250);
    text->SetCharHeight(10);
    text->SetCharWidth(8);
    text->SetText("ABCDEFG");
    text->frameFlag = 1;
    text->lineType = 3;
    text->UpdateBounds(nullptr);
    layer.AddChild(text);
    for (int n = 0; n < 40; ++n) {
        auto* line = new TSen(20 + 4 * n, 150, 30 + 4 * n, 280);
        line->penWidth = 0.1 + 0.05 * (n % 5);
        layer.AddChild(line);
    }
    auto* last = new TSen(10, 10, 20, 12);
    last->penWidth = 2.0;
    layer.AddChild(last);
    for (const Output& o : kOutputs) {
        SCOPED_TRACE(testing::Message() << o.dpi << " dpi, zoom " << o.zoom);
        TPageOutputSettings s = SettingsOf(o);
        s.originX = s.originY = 0.0;
        std::string plain;
        {
            PlainRoad road;
            plain = Bitmap(s);
        }
        ASSERT_TRUE(Bitmap(s) == plain);
    }
}

}  // namespace
