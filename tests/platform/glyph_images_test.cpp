// The glyph images of the text painter against QPainter's own drawing of
// the same glyphs: random texts drawn twice, with the images on and off,
// over the same busy background, must leave the same pixels.
#include "platform/font_measures.h"
#include "platform/surface.h"
#include "platform/surface_font.h"
#include <QString>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 180;

struct RandomText {
    SurfaceFont font;
    QString text;
    QPoint at;
    unsigned align = 0;
    ColorValue color = 0;
    bool clipped = false;
};

// Fonts of every kind the drawings use (sizes below and above the largest
// glyph drawn from images, stretched, bold, slanted, vertical, a face that
// falls back), turned by any angle or by plain quarter turns (drawn without
// antialiasing), at positions on, across and off the picture's edges.
std::vector<RandomText> RandomTexts(unsigned batch, int count)
{
    std::mt19937 random(batch);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const char* faces[] = {"ＭＳ ゴシック", "ＭＳ 明朝", "@ＭＳ ゴシック", "ＭＳ Ｐゴシック", "DejaVu Sans", "No Such Face"};
    const char* texts[] = {"A", "g", "W", "1", ".", "@", "日", "本", "寸", "ｱ", "、", "é", "😀", "①", "×",
                           "Ag", "日A", "寸法", "A-12", " "};
    const int quarterTurns[] = {0, 900, 1800, 2700, -900, 3600};
    const unsigned aligns[] = {TextAlignLeft | TextAlignTop, TextAlignCenter | TextAlignTop,
                               TextAlignRight | TextAlignBaseline, TextAlignCenter | TextAlignBottom};
    std::vector<RandomText> out;
    for (int i = 0; i < count; ++i) {
        RandomText t;
        const int size = 4 + pick(60);
        t.font.height = pick(3) == 0 ? size : -size;
        t.font.width = pick(3) == 0 ? 2 + pick(30) : 0;
        t.font.escapement = pick(3) == 0 ? quarterTurns[pick(6)] : pick(7201) - 3600;
        t.font.weight = pick(4) == 0 ? 700 : 0;
        t.font.italic = pick(6) == 0;
        t.font.charSet = 128;
        t.font.faceName = QString::fromUtf8(faces[pick(int(std::size(faces)))]);
        t.text = QString::fromUtf8(texts[pick(int(std::size(texts)))]);
        t.at = QPoint(pick(kWidth + 80) - 40, pick(kHeight + 80) - 40);
        t.align = aligns[pick(4)];
        t.color = ColorValue(random() & 0xFFFFFF);
        t.clipped = pick(8) == 0;
        out.push_back(t);
    }
    return out;
}

// A background of stripes in many colours, so that a pixel set where it
// should not be, or left where it should be set, shows.
void PaintBackground(DrawingSurface& s)
{
    for (int y = 0; y < kHeight; y += 3)
        s.FillRect(0, y, kWidth, y + 3, ColorValue((y * 2654435761u) & 0xFFFFFF));
    for (int x = 0; x < kWidth; x += 17)
        s.FillRect(x, 0, x + 5, kHeight, ColorValue((x * 40503u + 0x123456) & 0xFFFFFF));
}

void Draw(DrawingSurface& s, const RandomText& t)
{
    s.SetFont(t.font);
    s.SetTextAlign(t.align);
    s.SetTextColor(t.color);
    s.SetBackgroundMode(BackgroundMode::Transparent);
    if (t.clipped)
        s.SetClipRegion(QRegion(10, 10, 100, 70) + QRegion(80, 60, 140, 110));
    else
        s.ClearClip();
    s.TextOut(t.at.x(), t.at.y(), t.text);
}

// The pictures of the texts drawn with the images on or off, in batches
// drawn one by one or gathered.
DrawingSurface Drawn(const std::vector<RandomText>& texts, PixelLayout layout, bool images)
{
    SetGlyphImagesEnabled(images);
    DrawingSurface s(kWidth, kHeight, layout);
    PaintBackground(s);
    for (std::size_t start = 0; start < texts.size(); start += 40) {
        const bool gather = (start / 40) % 2 == 1;
        s.GatherTexts(gather);
        for (std::size_t i = start; i < std::min(texts.size(), start + 40); ++i)
            Draw(s, texts[i]);
        s.GatherTexts(false);
    }
    SetGlyphImagesEnabled(true);
    return s;
}

std::string FirstDifference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return std::to_string(x) + "," + std::to_string(y);
    return "none";
}

}  // namespace

TEST(GlyphImages, DrawEveryPixelAsQPainterDoes)
{
    ClearGlyphImages();
    for (PixelLayout layout : {PixelLayout::Bgr24, PixelLayout::Rgb32}) {
        for (unsigned batch : {1u, 2u, 3u}) {
            const std::vector<RandomText> texts = RandomTexts(batch, 400);
            const DrawingSurface painted = Drawn(texts, layout, false);
            const DrawingSurface cached = Drawn(texts, layout, true);
            // Drawn again: every glyph image now found, none made.
            const DrawingSurface warm = Drawn(texts, layout, true);
            EXPECT_TRUE(cached.Image() == painted.Image())
                << "batch " << batch << ", first difference at " << FirstDifference(cached.Image(), painted.Image());
            EXPECT_TRUE(warm.Image() == painted.Image()) << "batch " << batch;
        }
    }
    const GlyphImageCacheStatus status = GlyphImageCacheStatusOfThread();
    // Most glyphs were drawn from images, and most images made can be drawn.
    EXPECT_GT(status.found, 3000u);
    EXPECT_GT(status.made, 500u);
    EXPECT_LT(status.refused * 4, status.made);
}

TEST(GlyphImages, TextsOnlyPartlyOnThePictureOrAtFractionsNearZero)
{
    // Positions just below and above whole pixels on either side of zero,
    // where Qt cuts the fraction toward zero rather than down.
    ClearGlyphImages();
    std::vector<RandomText> texts;
    for (int escapement : {0, 1, 300, 900, 1799, 2250, 2700, 3599}) {
        for (int x : {-9, -5, -1, 0, 1, kWidth - 3, kWidth}) {
            for (int y : {-12, -3, 0, 2, kHeight - 2, kHeight + 4}) {
                RandomText t;
                t.font.height = -(9 + (x & 7) + (y & 3));
                t.font.escapement = escapement;
                t.font.faceName = QString::fromUtf8("ＭＳ ゴシック");
                t.text = QString::fromUtf8(escapement % 2 ? "W" : "寸");
                t.at = QPoint(x, y);
                t.align = TextAlignCenter | TextAlignTop;
                t.color = ColorValue(0x102030 * unsigned(x + 20) & 0xFFFFFF);
                texts.push_back(t);
            }
        }
    }
    // Turned by a tenth of a degree or two either way, a glyph whose text
    // starts at x = 0 lands within 1/64 pixel left or right of it.
    for (int escapement : {-3, -2, -1, 1, 2, 3}) {
        for (int height = 6; height <= 14; ++height) {
            RandomText t;
            t.font.height = -height;
            t.font.escapement = escapement;
            t.font.faceName = QString::fromUtf8("ＭＳ ゴシック");
            t.text = "H";
            t.at = QPoint(0, 10 * height - 50);
            t.align = TextAlignLeft | TextAlignTop;
            texts.push_back(t);
        }
    }
    for (PixelLayout layout : {PixelLayout::Bgr24, PixelLayout::Rgb32}) {
        // Alone on the picture, so that nothing covers where they went.
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::vector<RandomText> one{texts[i]};
            const DrawingSurface painted = Drawn(one, layout, false);
            const DrawingSurface cached = Drawn(one, layout, true);
            EXPECT_TRUE(cached.Image() == painted.Image())
                << "text " << i << ", first difference at " << FirstDifference(cached.Image(), painted.Image());
        }
    }
    EXPECT_GT(GlyphImageCacheStatusOfThread().found, 300u);
}

TEST(GlyphImages, KeepWithinTheirBudgetAndDropTheLeastRecentlyUsed)
{
    const std::vector<RandomText> texts = RandomTexts(9, 300);
    const DrawingSurface painted = Drawn(texts, PixelLayout::Bgr24, false);
    struct Case {
        std::size_t budget;
        bool keepsSome;
    };
    for (const Case c : {Case{0, false}, Case{6000, true}, Case{std::size_t(1) << 20, true}}) {
        ClearGlyphImages();
        SetGlyphImageBudget(c.budget);
        const DrawingSurface cached = Drawn(texts, PixelLayout::Bgr24, true);
        const GlyphImageCacheStatus status = GlyphImageCacheStatusOfThread();
        EXPECT_TRUE(cached.Image() == painted.Image()) << "budget " << c.budget;
        EXPECT_LE(status.bytes, c.budget);
        EXPECT_EQ(status.images > 0, c.keepsSome) << "budget " << c.budget;
    }
    // A smaller budget drops images at once.
    SetGlyphImageBudget(2000);
    EXPECT_LE(GlyphImageCacheStatusOfThread().bytes, 2000u);
    SetGlyphImageBudget(kDefaultGlyphImageBudget);
    ClearGlyphImages();
}

TEST(GlyphImages, GlyphsTooWideForTheScratchPictureGoToQPainter)
{
    // Small glyphs stretched a hundredfold: drawn from the glyph cache of
    // Qt, but wider than the scratch picture the images are read from.
    std::vector<RandomText> texts;
    for (int escapement : {0, 50, 900, 1800, 3000}) {
        RandomText t;
        t.font.height = -4;
        t.font.width = 1000;
        t.font.escapement = escapement;
        t.font.faceName = QString::fromUtf8("ＭＳ ゴシック");
        t.text = QString::fromUtf8("■");
        t.at = QPoint(20, 90);
        t.align = TextAlignLeft | TextAlignBaseline;
        t.color = ColorValue(0x204080 + unsigned(escapement));
        texts.push_back(t);
    }
    ClearGlyphImages();
    const DrawingSurface painted = Drawn(texts, PixelLayout::Rgb32, false);
    const DrawingSurface cached = Drawn(texts, PixelLayout::Rgb32, true);
    EXPECT_TRUE(cached.Image() == painted.Image())
        << "first difference at " << FirstDifference(cached.Image(), painted.Image());
    EXPECT_GT(GlyphImageCacheStatusOfThread().refused, 0u);
}

TEST(GlyphImages, HoldOnlySoManyFonts)
{
    // Every size is a font of its own; the images of the fonts dropped are
    // made again when their texts come back.
    std::vector<RandomText> texts;
    for (int round = 0; round < 2; ++round) {
        for (int size = 5; size < 45; ++size) {
            RandomText t;
            t.font.height = -size;
            t.font.escapement = 450;
            t.font.faceName = QString::fromUtf8("ＭＳ ゴシック");
            t.text = QString::fromUtf8(size % 2 ? "寸" : "A");
            t.at = QPoint(size * 5, size * 3);
            t.align = TextAlignLeft | TextAlignTop;
            t.color = ColorValue(0x010203 * unsigned(size));
            texts.push_back(t);
        }
    }
    ClearGlyphImages();
    const DrawingSurface painted = Drawn(texts, PixelLayout::Bgr24, false);
    const DrawingSurface cached = Drawn(texts, PixelLayout::Bgr24, true);
    EXPECT_TRUE(cached.Image() == painted.Image());
    const GlyphImageCacheStatus status = GlyphImageCacheStatusOfThread();
    EXPECT_LE(status.fonts, 32u);
    EXPECT_GT(status.fonts, 0u);
    EXPECT_GE(status.made, 80u);  // the second round made its images again
    EXPECT_EQ(status.found, 80u);
}

TEST(GlyphImages, EveryThreadKeepsItsOwn)
{
    const std::vector<RandomText> texts = RandomTexts(21, 200);
    const DrawingSurface painted = Drawn(texts, PixelLayout::Rgb32, false);
    ClearGlyphImages();
    bool same[3] = {};
    std::size_t found[3] = {};
    std::vector<std::thread> threads;
    for (int k = 0; k < 3; ++k) {
        threads.emplace_back([&, k] {
            const DrawingSurface cached = Drawn(texts, PixelLayout::Rgb32, true);
            same[k] = cached.Image() == painted.Image();
            found[k] = GlyphImageCacheStatusOfThread().found;
            ClearGlyphImages();
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(same[k]) << "thread " << k;
        EXPECT_GT(found[k], 100u) << "thread " << k;
    }
    // This thread's images were left alone.
    EXPECT_EQ(GlyphImageCacheStatusOfThread().made, 0u);
}

namespace {

// The texts drawn into the rows top .. bottom - 1 only, each inside its
// own clip as well, the way a band of a picture drawn in bands is.
void DrawInRows(DrawingSurface& s, const std::vector<RandomText>& texts, int top, int bottom)
{
    const QRegion rows(0, top, kWidth, bottom - top);
    for (std::size_t start = 0; start < texts.size(); start += 40) {
        s.GatherTexts((start / 40) % 2 == 1);
        for (std::size_t i = start; i < std::min(texts.size(), start + 40); ++i) {
            const RandomText& t = texts[i];
            s.SetFont(t.font);
            s.SetTextAlign(t.align);
            s.SetTextColor(t.color);
            s.SetBackgroundMode(BackgroundMode::Transparent);
            s.SetClipRegion(t.clipped ? rows.intersected(QRegion(10, 10, 100, 70) + QRegion(80, 60, 140, 110)) : rows);
            s.TextOut(t.at.x(), t.at.y(), t.text);
        }
        s.GatherTexts(false);
    }
}

}  // namespace

TEST(GlyphImages, SurfacesOverOnePictureShareTheirTextsBetweenThreads)
{
    // Many threads at once, each drawing every text into rows of its own
    // through a surface over the same picture: the texts one thread drew
    // first, the others draw from what it left. Twice: the second time
    // every text is found left.
    constexpr int kThreads = 6;
    for (PixelLayout layout : {PixelLayout::Rgb32, PixelLayout::Bgr24}) {
        const std::vector<RandomText> texts = RandomTexts(31, 400);
        const DrawingSurface painted = Drawn(texts, layout, false);
        ClearGlyphImages();
        for (int round = 0; round < 2; ++round) {
            DrawingSurface owner(kWidth, kHeight, layout);
            PaintBackground(owner);
            std::vector<std::unique_ptr<DrawingSurface>> bands;
            for (int k = 0; k < kThreads; ++k)
                bands.push_back(DrawingSurface::OverPixelsOf(owner));
            std::size_t shared[kThreads] = {};
            std::vector<std::thread> threads;
            for (int k = 0; k < kThreads; ++k) {
                threads.emplace_back([&, k] {
                    const std::size_t before = GlyphImageCacheStatusOfThread().shared;
                    DrawInRows(*bands[std::size_t(k)], texts, kHeight * k / kThreads, kHeight * (k + 1) / kThreads);
                    shared[k] = GlyphImageCacheStatusOfThread().shared - before;
                });
            }
            for (std::thread& t : threads)
                t.join();
            EXPECT_TRUE(owner.Image() == painted.Image())
                << "round " << round << ", first difference at " << FirstDifference(owner.Image(), painted.Image());
            std::size_t sharedAll = 0;
            for (std::size_t n : shared)
                sharedAll += n;
            // The first round shares as far as the threads' timing lets
            // one lead the others (a busy machine or the race checks run
            // them nearly in step); the second finds every text left.
            EXPECT_GT(sharedAll, round == 0 ? 0u : 1000u) << "round " << round;
        }
        EXPECT_GT(SharedTextStampCount(), 0u);
        // A surface of its own draws its texts the usual way.
        const std::size_t before = GlyphImageCacheStatusOfThread().shared;
        const DrawingSurface alone = Drawn(texts, layout, true);
        EXPECT_TRUE(alone.Image() == painted.Image());
        EXPECT_EQ(GlyphImageCacheStatusOfThread().shared, before);
        ClearGlyphImages();
        EXPECT_EQ(SharedTextStampCount(), 0u);
    }
}

// Many threads preparing the same fonts at once, as the threads drawing the
// bands of one picture do: one measures a font while the others wait for
// its answer or take what it left, and every font comes out measured as a
// thread measuring alone measures it.
TEST(GlyphImages, FontsMeasuredForAllThreadsMeasureAsOneThreadAlone)
{
    std::vector<SurfaceFont> fonts;
    for (const RandomText& t : RandomTexts(41, 150))
        fonts.push_back(t.font);
    auto measureAll = [&fonts] {
        std::vector<FontMeasures> out;
        for (const SurfaceFont& font : fonts) {
            const PreparedFont prepared(font);
            out.push_back(FontMeasures{prepared.Font().pixelSize(), prepared.Ascent(), prepared.Descent(),
                                       prepared.Stretch()});
        }
        return out;
    };
    SetFontMeasuresShared(false);
    const std::vector<FontMeasures> alone = measureAll();
    SetFontMeasuresShared(true);
    for (int round = 0; round < 2; ++round) {
        // The first round finds nothing measured, the second everything.
        if (round == 0)
            ClearGlyphImages();
        constexpr int kThreads = 6;
        std::vector<FontMeasures> shared[kThreads];
        std::vector<std::thread> threads;
        for (int k = 0; k < kThreads; ++k)
            threads.emplace_back([&, k] { shared[k] = measureAll(); });
        for (std::thread& t : threads)
            t.join();
        for (int k = 0; k < kThreads; ++k) {
            ASSERT_EQ(shared[k].size(), alone.size());
            for (std::size_t i = 0; i < alone.size(); ++i)
                EXPECT_TRUE(shared[k][i] == alone[i]) << "round " << round << ", thread " << k << ", font " << i;
        }
    }
    ClearGlyphImages();
}

// The store of shared texts holds a bounded number of them however many
// different texts the threads draw; past the bound it drops what it held
// and keeps taking new ones.
TEST(GlyphImages, SharedTextsStayWithinTheirBound)
{
    constexpr std::size_t kBound = 16384;  // the store's most
    ClearGlyphImages();
    DrawingSurface owner(kWidth, kHeight, PixelLayout::Rgb32);
    const std::unique_ptr<DrawingSurface> band = DrawingSurface::OverPixelsOf(owner);
    band->SetTextAlign(TextAlignLeft | TextAlignTop);
    band->SetBackgroundMode(BackgroundMode::Transparent);
    // Letters turned by every tenth of a degree: each a text of its own.
    const QString letters[] = {QStringLiteral("A"), QStringLiteral("g"), QStringLiteral("W")};
    std::size_t most = 0;
    int drawn = 0;
    for (int turn = 0; turn < 7200; ++turn) {
        SurfaceFont font;
        font.height = -12;
        font.escapement = turn - 3600;
        font.faceName = QStringLiteral("DejaVu Sans");
        band->SetFont(font);
        for (const QString& letter : letters) {
            band->TextOut(20 + drawn % 200, 20 + (drawn / 200) % 140, letter);
            ++drawn;
        }
        if (turn % 500 == 499)
            most = std::max(most, SharedTextStampCount());
    }
    most = std::max(most, SharedTextStampCount());
    EXPECT_LE(most, kBound);
    EXPECT_GT(SharedTextStampCount(), 0u);
    ClearGlyphImages();
}
