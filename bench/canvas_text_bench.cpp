// Texts on the screen canvas: a full-HD view with 10,000 short texts, as a
// drawing full of labels, drawn through the canvas's text operations; and
// the texts of the sample Jw_cad drawings (read through the JWW reader, with
// their own characters, faces, sizes and angles) beside QPainter drawing the
// same strings, warm and cold.
#include "bench_main.h"
#include "document/pagedata.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "formats/jwwdocument.h"
#include "formats/jwwreader.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/surface.h"
#include "platform/surface_font.h"
#include "render/canvas2d.h"
#include "render/palette.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kTexts = 10000;

struct Label {
    AnsiString text;
    double x = 0;
    double y = 0;
    double angle = 0;
};

// Six characters each, in world mm on a 1920 x 1080 view of 420 mm height.
std::vector<Label> Labels(const std::vector<AnsiString>& words, int count = kTexts)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, 700);
    std::uniform_real_distribution<double> y(10, 410);
    const double angles[] = {0, 0, 30, 90, -45};
    std::vector<Label> labels;
    labels.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        labels.push_back(Label{words[i % words.size()], x(random), y(random), angles[i % 5]});
    return labels;
}

// The whole sheet (420 mm high) in view, or a tenth of it zoomed in.
void DrawLabels(benchmark::State& state, const std::vector<AnsiString>& words, bool zoomedIn = false,
                int count = kTexts)
{
    EnsureApplication();
    TDPalette palette;
    TDCanvas2d canvas(kWidth, kHeight, &palette);
    if (zoomedIn)
        canvas.SetWindow(300, 200, 300, 242);
    else
        canvas.SetWindow(0, 0, 0, 420);
    const std::vector<Label> labels = Labels(words, count);
    const TAQuad corners{};
    for (auto _ : state) {
        canvas.Clear();
        for (const Label& l : labels) {
            canvas.SetTextColor(clBlack);
            canvas.SetFont(false, false, false, false, "");
            canvas.SetTextMetrics(3, 3, 0.5, l.angle);
            canvas.DrawTextRun(l.text, corners, l.x, l.y, 0);
        }
        benchmark::DoNotOptimize(canvas.Bitmap->ScanLine(0));
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_TextRuns_Mixed(benchmark::State& state)
{
    DrawLabels(state, {Sjis(u8"図面A-12"), Sjis(u8"B3寸法線L"), Sjis(u8"部品No.5"), Sjis(u8"x^u2+y壁柱")});
}
BENCHMARK(BM_TextRuns_Mixed)->Unit(benchmark::kMillisecond);

void BM_TextRuns_Ascii(benchmark::State& state)
{
    DrawLabels(state, {"A-1234", "B3-XYZ", "No.5.6", "x^u2+yzw"});
}
BENCHMARK(BM_TextRuns_Ascii)->Unit(benchmark::kMillisecond);

void BM_TextRuns_Japanese(benchmark::State& state)
{
    DrawLabels(state, {Sjis(u8"図面寸法線部"), Sjis(u8"品番号壁柱梁"), Sjis(u8"窓扉床天井階")});
}
BENCHMARK(BM_TextRuns_Japanese)->Unit(benchmark::kMillisecond);

void BM_TextRuns_MixedZoomedIn(benchmark::State& state)
{
    DrawLabels(state, {Sjis(u8"図面A-12"), Sjis(u8"B3寸法線L"), Sjis(u8"部品No.5"), Sjis(u8"x^u2+y壁柱")}, true);
}
BENCHMARK(BM_TextRuns_MixedZoomedIn)->Unit(benchmark::kMillisecond);

// The redraw of a drawing of that many figures of which a third are short
// texts (Japanese and ASCII, several angles), beside its floor: QPainter
// drawing the same strings with the same font and turns on a picture of the
// same layout.
const std::vector<AnsiString>& MixedWords()
{
    static const std::vector<AnsiString> words = {Sjis(u8"図面A-12"), Sjis(u8"B3寸法線L"), "A-1234",
                                                  Sjis(u8"部品No.5"), "No.5.6", Sjis(u8"窓扉床天井")};
    return words;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

void BM_TextsCanvas(benchmark::State& state)
{
    DrawLabels(state, MixedWords(), false, int(state.range(0) / 3));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextsCanvas)->Apply(Sizes);

// The same with every glyph drawn by QPainter, as before the glyph images.
void BM_TextsCanvasWithoutGlyphImages(benchmark::State& state)
{
    SetGlyphImagesEnabled(false);
    DrawLabels(state, MixedWords(), false, int(state.range(0) / 3));
    SetGlyphImagesEnabled(true);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextsCanvasWithoutGlyphImages)->Apply(Sizes);

void BM_TextsQPainterFloor(benchmark::State& state)
{
    EnsureApplication();
    QImage image(kWidth, kHeight, QImage::Format_BGR888);
    // The canvas's 3 mm characters on its view of 420 mm height.
    constexpr double kPixelsPerMm = kHeight / 420.0;
    QFont font(Cp932ToQString(Sjis(u8"ＭＳ ゴシック")));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    font.setKerning(false);
    font.setPixelSize(int(std::floor(3.0 * kPixelsPerMm)));
    struct Placed {
        QString text;
        QPointF at;
        double angle;
    };
    std::vector<Placed> placed;
    for (const Label& l : Labels(MixedWords(), int(state.range(0) / 3)))
        placed.push_back(Placed{Cp932ToQString(l.text),
                                QPointF(std::floor(l.x * kPixelsPerMm + 0.5), std::floor((420.0 - l.y) * kPixelsPerMm + 0.5)),
                                l.angle});
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (const Placed& p : placed) {
            painter.setPen(Qt::black);
            painter.setFont(font);
            QTransform t;
            t.translate(p.at.x(), p.at.y());
            t.rotate(-p.angle);
            painter.setTransform(t);
            painter.drawText(QPointF(0, 0), p.text);
        }
        painter.end();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(placed.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TextsQPainterFloor)->Apply(Sizes);

// ------------------------------------------------- texts of real drawings

std::string SamplesDir()
{
    const char* dir = std::getenv("KUVO_SAMPLES_DIR");
    return dir && *dir ? dir : KUVO_SAMPLES_DIR;
}

// A text of a sample drawing as the figure draws it.
struct SampleText {
    AnsiString text;
    AnsiString face;
    bool bold = false;
    bool italic = false;
    double width = 3, height = 3, spacing = 0, angle = 0;
};

void CollectTexts(const TGroup& group, std::vector<SampleText>& texts)
{
    for (const TZukei* child : group.children) {
        if (const auto* text = dynamic_cast<const TMoji*>(child)) {
            if (!text->text.empty())
                texts.push_back(SampleText{text->text, text->fontName, std::uint32_t(text->styleCode) > 0,
                                           std::uint32_t(text->styleCode) > 10000, text->charWidth,
                                           text->charHeight, text->spacing, text->angle});
        } else if (const auto* inner = dynamic_cast<const TGroup*>(child)) {
            CollectTexts(*inner, texts);
        }
    }
}

// The texts of every sample drawing, in file order.
const std::vector<SampleText>& SampleTexts()
{
    static const std::vector<SampleText> texts = [] {
        std::vector<SampleText> all;
        QDir dir(QString::fromStdString(SamplesDir() + "/jww"));
        QStringList names = dir.entryList({QStringLiteral("*.jww")}, QDir::Files, QDir::Name);
        for (const QString& name : names) {
            std::string bytes;
            ReadWholeFile(FromFileSystemPath(dir.filePath(name).toStdString()), bytes);
            // The samples are of later versions whose header has the layout
            // of version 420, which the reader reads (as the reading
            // benchmark does).
            std::uint32_t version = 0;
            if (bytes.size() >= 12)
                std::memcpy(&version, &bytes[8], 4);
            if (bytes.size() >= 12 && !IsReadableJwwVersion(version)) {
                version = 420;
                std::memcpy(&bytes[8], &version, 4);
            }
            TPageData doc;
            if (!LoadJwwBytes(doc, bytes))
                continue;
            doc.ForEachLayer([&](TGLayar* layer, int) { CollectTexts(*layer, all); });
        }
        return all;
    }();
    return texts;
}

// The sample texts again and again up to count, each at a place of the view
// (420 mm high), at its own size, face and angle.
struct PlacedText {
    const SampleText* text;
    double x, y;
};

std::vector<PlacedText> PlaceSampleTexts(int count)
{
    const std::vector<SampleText>& texts = SampleTexts();
    std::vector<PlacedText> placed;
    if (texts.empty())
        return placed;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(0, 700);
    std::uniform_real_distribution<double> y(10, 410);
    placed.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        placed.push_back(PlacedText{&texts[std::size_t(i) % texts.size()], x(random), y(random)});
    return placed;
}

// Ours: each text through the canvas as a text figure sets it up.
class SampleTextsOurs {
public:
    explicit SampleTextsOurs(int count) : canvas_(kWidth, kHeight, &palette_), placed_(PlaceSampleTexts(count))
    {
        canvas_.SetWindow(0, 0, 0, 420);
    }
    bool Empty() const { return placed_.empty(); }
    void Draw()
    {
        canvas_.Clear();
        const TAQuad corners{};
        for (const PlacedText& p : placed_) {
            const SampleText& t = *p.text;
            canvas_.SetTextColor(clBlack);
            canvas_.SetFont(t.bold, t.italic, false, false, t.face);
            canvas_.SetTextMetrics(t.width, t.height, t.spacing, t.angle);
            canvas_.DrawTextRun(t.text, corners, p.x, p.y, 0);
        }
    }
    const void* Pixels() { return canvas_.Bitmap->ScanLine(0); }

private:
    TDPalette palette_;
    TDCanvas2d canvas_;
    std::vector<PlacedText> placed_;
};

// The floor: QPainter drawing each whole string with one drawText call, in
// the font the canvas prepares for the text's full-width characters (the
// same face, pixel size, weight, slant and stretch), turned by its angle,
// spaced by its spacing, on a picture of the same layout; the fonts and
// strings are made before the clock runs.
class SampleTextsFloor {
public:
    explicit SampleTextsFloor(int count) : image_(kWidth, kHeight, QImage::Format_BGR888)
    {
        constexpr double kPixelsPerMm = kHeight / 420.0;
        for (const PlacedText& p : PlaceSampleTexts(count)) {
            const SampleText& t = *p.text;
            const int height = std::max(1, int(std::floor(t.height * kPixelsPerMm)));
            const int width = std::max(1, int(std::floor(t.width * 0.5 * kPixelsPerMm)));
            const double spacing = std::floor(t.spacing * kPixelsPerMm);
            const auto key = std::make_tuple(t.face, t.bold, t.italic, height, width, spacing);
            auto found = fonts_.find(key);
            if (found == fonts_.end()) {
                SurfaceFont description;
                description.height = height;
                description.width = width;
                description.weight = t.bold ? 700 : 0;
                description.italic = t.italic;
                description.faceName = Cp932ToQString(t.face);
                const PreparedFont prepared(description);
                Font font{prepared.Font(), prepared.Stretch(), prepared.Ascent()};
                font.font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
                found = fonts_.emplace(key, font).first;
            }
            QTransform at;
            at.translate(std::floor(p.x * kPixelsPerMm + 0.5), std::floor((420.0 - p.y) * kPixelsPerMm + 0.5));
            at.rotate(-t.angle);
            at.scale(found->second.stretch, 1);
            texts_.push_back(Text{&found->second, Cp932ToQString(t.text), at});
        }
    }
    bool Empty() const { return texts_.empty(); }
    void Draw()
    {
        image_.fill(Qt::white);
        QPainter painter(&image_);
        painter.setPen(Qt::black);
        for (const Text& t : texts_) {
            painter.setFont(t.font->font);
            painter.setTransform(t.at);
            painter.drawText(QPointF(0, t.font->ascent), t.string);
        }
        painter.end();
    }
    const void* Pixels() { return image_.constBits(); }

private:
    struct Font {
        QFont font;
        double stretch, ascent;
    };
    struct Text {
        const Font* font;
        QString string;
        QTransform at;
    };
    QImage image_;
    std::map<std::tuple<AnsiString, bool, bool, int, int, double>, Font> fonts_;
    std::vector<Text> texts_;
};

// Warm: the same texts drawn again and again (fonts and glyphs kept).
template <class Drawing>
void DrawSampleTextsWarm(benchmark::State& state)
{
    EnsureApplication();
    Drawing drawing(int(state.range(0) / 3));
    if (drawing.Empty()) {
        state.SkipWithError("no sample texts");
        return;
    }
    for (auto _ : state) {
        drawing.Draw();
        benchmark::DoNotOptimize(drawing.Pixels());
    }
    state.counters["texts"] = double(state.range(0) / 3);
    state.counters["distinct"] = double(SampleTexts().size());
}

// A drawing of that many figures, a third of them texts: every text of the
// sample drawings, again and again.
// No growth line: the benchmark library cannot fit one to runs that all
// stopped for want of the samples, and ends the process trying.
void SampleSizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
}

void BM_SampleTextsCanvas(benchmark::State& state) { DrawSampleTextsWarm<SampleTextsOurs>(state); }
BENCHMARK(BM_SampleTextsCanvas)->Apply(SampleSizes)->MeasureProcessCPUTime()->UseRealTime();

void BM_SampleTextsQPainterFloor(benchmark::State& state) { DrawSampleTextsWarm<SampleTextsFloor>(state); }
BENCHMARK(BM_SampleTextsQPainterFloor)->Apply(SampleSizes)->MeasureProcessCPUTime()->UseRealTime();

// Cold: the first drawing in a fresh process (the texts read and placed, the
// font database read, and the floor's fonts and strings made, before the
// clock runs).
std::string gSelf;

template <class Drawing>
int DrawSampleTextsOnce(int count, const char* timesFile)
{
    EnsureApplication();
    Drawing drawing(count);
    if (drawing.Empty())
        return 1;
    // The font database is read once per process, before any window shows
    // a text (the floor has read it making its fonts).
    benchmark::DoNotOptimize(QFontMetrics(QFont(QStringLiteral("IPAGothic"))).height());
    const WorkTimes times = TimeWork([&] { drawing.Draw(); });
    return WriteWorkTimes(timesFile, times) ? 0 : 1;
}

void DrawSampleTextsCold(benchmark::State& state, const char* what)
{
    static QTemporaryDir dir;
    MeasureTimedColdRuns(state, gSelf, {"--sample-texts-once", what, std::to_string(state.range(0) / 3)},
                         dir.filePath(QStringLiteral("times.txt")).toStdString());
}

void ColdSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
    b->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
}

void BM_SampleTextsCanvasCold(benchmark::State& state) { DrawSampleTextsCold(state, "ours"); }
BENCHMARK(BM_SampleTextsCanvasCold)->Apply(ColdSizes);

void BM_SampleTextsQPainterFloorCold(benchmark::State& state) { DrawSampleTextsCold(state, "floor"); }
BENCHMARK(BM_SampleTextsQPainterFloorCold)->Apply(ColdSizes);

}  // namespace

int main(int argc, char** argv)
{
    StartAsTheProgram();
    if (argc >= 5 && std::strcmp(argv[1], "--sample-texts-once") == 0) {
        const int count = std::atoi(argv[3]);
        return std::strcmp(argv[2], "floor") == 0 ? DrawSampleTextsOnce<SampleTextsFloor>(count, argv[4])
                                                  : DrawSampleTextsOnce<SampleTextsOurs>(count, argv[4]);
    }
    gSelf = SelfProgram(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
