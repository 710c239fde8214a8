// Metafiles as other programs read them: a page drawn through the metafile
// canvas is converted by Inkscape (the program people on Linux paste our
// metafiles into) and compared with the same page drawn by the printer
// canvas at the same resolution.

#include "output/metacanvas2d.h"
#include "output/prncanvas2d.h"

#include "geometry/records.h"
#include "output/pagemetrics.h"
#include "platform/encoding.h"
#include "platform/pngimage.h"
#include "render/mixstream.h"
#include "render/palette.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kDpi = 254;  // 10 page pixels per mm
constexpr int kPageW = 1200;
constexpr int kPageH = 900;

XYZ Corner(double x, double y)
{
    XYZ c;
    c.x = x;
    c.y = y;
    return c;
}

std::string PngOf(const DrawingSurface& picture)
{
    TPNGObject png;
    png.Assign(picture);
    return png.SaveToMemory();
}

// The document's pictures: 0 a 4 x 4 picture of coloured quarters, 1 a
// 3 x 2 picture of six colours, 2 a 4 x 4 picture white but for its top
// row and left column.
TMixStream Images()
{
    TMixStream images;
    DrawingSurface quarters(4, 4);
    const ColorValue q[2][2] = {{0x0000FF, 0x00A000}, {0xFF0000, 0x00C0C0}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            quarters.SetPixel(x, y, q[y / 2][x / 2]);
    images.AddEntryFromMemory("quarters", ".png", PngOf(quarters));
    DrawingSurface six(3, 2);
    const ColorValue s[2][3] = {{0x0000C0, 0x00C000, 0xC00000}, {0x00C0C0, 0xC000C0, 0xC0C000}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            six.SetPixel(x, y, s[y][x]);
    images.AddEntryFromMemory("six", ".png", PngOf(six));
    DrawingSurface rings(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            rings.SetPixel(x, y, (x == 0 || y == 0) ? 0x00A0A0 : clWhite);
    images.AddEntryFromMemory("rings", ".png", PngOf(rings));
    return images;
}

// The page, 120 x 90 mm, world y up: nine line types, arcs, a filled
// pentagon with a dashed outline, a gradient, a hatch, a texture-filled
// triangle, a rectangle picture and two turned Japanese texts.
template <class Canvas>
void DrawPage(Canvas& c)
{
    c.SetPenWidth(0.35);
    for (int type = 1; type <= 9; ++type) {
        c.SetPenColor(999, type % 2 ? clBlack : 0x800000);
        c.SetPenStyle(type);
        const double y = 84 - 5 * type;
        c.DrawLine(5, y, 45, y);
    }

    c.SetPenColor(999, 0x008000);
    c.SetPenStyle(5);  // chain
    c.DrawArc(62, 70, 12, 1, 0, 2 * kPi, 0);
    c.SetPenStyle(1);
    c.SetPenColor(999, clBlack);
    c.DrawArc(62, 70, 7, 1, 0.2, 2.5, 0);
    c.SetPenStyle(3);
    c.DrawArc(62, 70, 9, 0.5, kPi, 1.8 * kPi, 0.4);

    // Pentagon: filled, then its dashed outline.
    std::vector<XYZ> pentagon;
    for (int i = 0; i < 5; ++i) {
        const double a = kPi / 2 + i * 2 * kPi / 5;
        pentagon.push_back(Corner(95 + 12 * std::cos(a), 70 + 12 * std::sin(a)));
    }
    c.SetBrushStyle(1);
    c.SetBrushRGB(0x80E0FF);
    c.FillPolygon(pentagon.data(), 5);
    c.SetPenColor(999, 0x0000C0);
    c.SetPenStyle(3);
    c.SetPenWidth(0.5);
    c.DrawClosedPolyline(pentagon.data(), 5);

    // Gradient over a quadrilateral.
    const XYZ gradient[4] = {Corner(5, 10), Corner(35, 10), Corner(35, 30), Corner(5, 35)};
    c.FillPolygonGradient(gradient, 4, 0x0000FF, 0xFF0000, 2);

    // Hatched square.
    const XYZ hatch[4] = {Corner(40, 10), Corner(60, 10), Corner(60, 30), Corner(40, 30)};
    c.SetBrushRGB(0x000080);
    c.SetBrushStyle(4);
    c.FillPolygon(hatch, 4);
    c.SetBrushStyle(1);

    // Texture-filled triangle: picture 0 in 4 mm tiles over the triangle's frame.
    const XY triangle[3] = {MakeXY(65, 8), MakeXY(90, 8), MakeXY(65, 33)};
    TFillAttributes fill;
    fill.ImageIndex = 0;
    fill.TextureWidth = 4;
    fill.TextureHeight = 4;
    fill.Frame[0] = MakeXY(65, 33);
    fill.Frame[1] = MakeXY(90, 33);
    fill.Frame[2] = MakeXY(90, 8);
    fill.Frame[3] = MakeXY(65, 8);
    c.FillPolygonStyled(triangle, 3, fill);

    // A square filled with picture 2, its white left transparent, over a line.
    c.SetPenColor(999, clBlack);
    c.SetPenStyle(1);
    c.SetPenWidth(0.5);
    c.DrawLine(89, 48, 109, 48);
    const XY square[4] = {MakeXY(92, 42), MakeXY(106, 42), MakeXY(106, 54), MakeXY(92, 54)};
    TFillAttributes clear;
    clear.ImageIndex = 2;
    clear.TextureWidth = 4;
    clear.TextureHeight = 4;
    clear.WhiteTransparent = true;
    clear.Frame[0] = MakeXY(92, 54);
    clear.Frame[1] = MakeXY(106, 54);
    clear.Frame[2] = MakeXY(106, 42);
    clear.Frame[3] = MakeXY(92, 42);
    c.FillPolygonStyled(square, 4, clear);

    // Rectangle picture: picture 1 on a turned rectangle, corner 0 its upper left.
    XYZ quad[4];
    const double a = 20 * kPi / 180;
    const double cx = 103, cy = 22, hw = 12, hh = 8;
    const double dx[4] = {-hw, hw, hw, -hw}, dy[4] = {hh, hh, -hh, -hh};
    for (int i = 0; i < 4; ++i)
        quad[i] = Corner(cx + dx[i] * std::cos(a) - dy[i] * std::sin(a), cy + dx[i] * std::sin(a) + dy[i] * std::cos(a));
    c.DrawImageQuad(1, quad, 4, 255, 1, 1);

    // Texts turned by 30 and 90 degrees.
    c.SetTextColor(clBlack);
    c.SetFont(false, false, false, false, Sjis(u8"ＭＳ ゴシック"));
    c.SetTextMetrics(6, 6, 0.5, 30);
    c.DrawText(Sjis(u8"角度30横"), nullptr, 60, 40, 0);
    c.SetTextMetrics(6, 6, 0.5, 90);
    c.DrawText(Sjis(u8"縦90度"), nullptr, 112, 40, 0);
}

// A canvas over the whole page on the device, with the page picture below
// and the document's pictures, that has drawn the page.
template <class Canvas, class Device>
std::unique_ptr<Canvas> PageCanvas(TDPalette& palette, PrinterPageInfo& info, Device& device, DrawingSurface& below,
                                   TMixStream* images)
{
    info.dpiX = info.dpiY = kDpi;
    auto canvas = std::make_unique<Canvas>(kPageW, kPageH, &palette, &info);
    canvas->Target = &device;
    canvas->TileBitmap = &below;
    canvas->TileRect = QRect(0, 0, kPageW, kPageH);
    canvas->AreaRect = QRect(0, 0, kPageW, kPageH);
    canvas->Images = images;
    DrawPage(*canvas);
    return canvas;
}

// The page on a printer tile as large as the page, mapped as the page
// output maps it.
struct PrinterPage {
    TDPalette palette;
    PrinterPageInfo info;
    DrawingSurface pixels{kPageW, kPageH};
    MappedSurface device{pixels};
    std::unique_ptr<TDPrnCanvas2d> canvas;

    explicit PrinterPage(TMixStream* images)
    {
        device.SetMapMode(MapMode::Isotropic);
        device.SetWindowExt(5000, 5000);
        device.SetViewportExt(5000, -5000);
        device.SetViewportOrg(0, kPageH);
        canvas = PageCanvas<TDPrnCanvas2d>(palette, info, device, pixels, images);
    }
};

// The page in a metafile of the page's frame, mapped as the page output
// maps it.
struct MetafilePage {
    TDPalette palette;
    PrinterPageInfo info;
    EmfRecorder recorder{EmfDevice::AtResolution(kPageW, kPageH, kDpi), QSize(kPageW * 10, kPageH * 10)};
    DrawingSurface below{kPageW, kPageH};
    std::unique_ptr<TDMetaCanvas2d> canvas;

    explicit MetafilePage(TMixStream* images)
    {
        recorder.SetMapMode(MapMode::Anisotropic);
        recorder.SetWindowExt(kPageW, kPageH);
        recorder.SetViewportExt(kPageW, -kPageH);
        recorder.SetViewportOrg(0, kPageH);
        canvas = PageCanvas<TDMetaCanvas2d>(palette, info, recorder, below, images);
    }
};

// Ink: a pixel clearly darker or more coloured than white paper.
std::vector<std::uint8_t> InkOf(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<std::uint8_t> ink(std::size_t(rgb.width()) * std::size_t(rgb.height()), 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ink[std::size_t(y) * std::size_t(rgb.width()) + std::size_t(x)] =
                (255 - qRed(row[x])) + (255 - qGreen(row[x])) + (255 - qBlue(row[x])) > 120;
    }
    return ink;
}

// A part of the page and how closely the reader's picture must follow the
// printer's there.
struct Region {
    const char* name;
    QRect box;      // page pixels, y down
    int reach;      // pixels an edge may move
    double share;   // of the ink of each picture that must lie near ink of the other
};

struct Match {
    double found = 0;   // the printer's ink near the reader's
    double inside = 0;  // the reader's ink near the printer's
    QRect paperBox, readerBox;
};

Match Compare(const std::vector<std::uint8_t>& paper, const std::vector<std::uint8_t>& reader, int w, int h,
              const Region& r)
{
    const auto at = [w](const std::vector<std::uint8_t>& ink, int x, int y) {
        return ink[std::size_t(y) * std::size_t(w) + std::size_t(x)] != 0;
    };
    const auto near = [&](const std::vector<std::uint8_t>& ink, int x, int y) {
        for (int dy = -r.reach; dy <= r.reach; ++dy)
            for (int dx = -r.reach; dx <= r.reach; ++dx) {
                const int u = x + dx, v = y + dy;
                if (u >= 0 && v >= 0 && u < w && v < h && at(ink, u, v))
                    return true;
            }
        return false;
    };
    Match m;
    int paperInk = 0, readerInk = 0, found = 0, inside = 0;
    const QRect box = r.box.intersected(QRect(0, 0, w, h));
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            if (at(paper, x, y)) {
                ++paperInk;
                found += near(reader, x, y);
                m.paperBox |= QRect(x, y, 1, 1);
            }
            if (at(reader, x, y)) {
                ++readerInk;
                inside += near(paper, x, y);
                m.readerBox |= QRect(x, y, 1, 1);
            }
        }
    m.found = paperInk > 0 ? double(found) / paperInk : 0;
    m.inside = readerInk > 0 ? double(inside) / readerInk : 0;
    return m;
}

// Runs Inkscape on the metafile with settings, cache and runtime folders of
// its own; false when it fails or takes longer than a minute.
bool ConvertWithInkscape(const QString& inkscape, const QString& emf, const QString& png, const QString& home,
                         QString& log)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* sub : {"config", "cache", "data", "runtime"})
        QDir(home).mkpath(sub);
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(inkscape, {emf, "--export-type=png", "--export-filename=" + png,
                             "--export-dpi=" + QString::number(kDpi), "--export-background=white",
                             "--export-background-opacity=1"});
    const bool finished = process.waitForFinished(60000);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    log = QString::fromLocal8Bit(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

// Every stroke is there, fills and pictures lie inside their outlines and
// the texts turn as on paper: within each part of the page, nearly all the
// ink of either picture lies within a few pixels of ink of the other. Texts
// are drawn with the fonts each program finds for the face, so they are
// held to less; a text whose glyphs turn the other way keeps about 0.6 of
// its ink near the printed one, against 0.8 and more when they turn alike.
TEST(MetafileReaders, InkscapeDrawsThePageAsThePrinterDoes)
{
    const QString inkscape = QStandardPaths::findExecutable("inkscape");
    if (inkscape.isEmpty())
        GTEST_SKIP() << "inkscape is not installed (scripts/install-deps installs it): metafiles not checked";

    TMixStream images = Images();
    PrinterPage paper(&images);
    MetafilePage meta(&images);
    const std::string& bytes = meta.recorder.Finish();
    ASSERT_FALSE(bytes.empty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString emf = dir.filePath("page.emf"), png = dir.filePath("page.png");
    {
        QFile file(emf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
    }
    QString log;
    ASSERT_TRUE(ConvertWithInkscape(inkscape, emf, png, dir.filePath("home"), log)) << log.toStdString();
    const QImage read(png);
    ASSERT_FALSE(read.isNull()) << log.toStdString();
    ASSERT_EQ(read.size(), QSize(kPageW, kPageH));

    const std::vector<std::uint8_t> paperInk = InkOf(paper.pixels.Image());
    const std::vector<std::uint8_t> readerInk = InkOf(read);
    // Page pixel rows of a world y (mm).
    const auto row = [](double y) { return kPageH - int(std::lround(y * 10)); };
    std::vector<Region> regions;
    for (int type = 1; type <= 9; ++type) {
        static const char* names[] = {"", "line type 1", "line type 2", "line type 3", "line type 4", "line type 5",
                                      "line type 6", "line type 7", "line type 8", "line type 9"};
        regions.push_back({names[type], QRect(40, row(84 - 5 * type) - 8, 430, 17), 3, 0.9});
    }
    regions.push_back({"arcs", QRect(480, row(84), 280, 260), 3, 0.9});
    regions.push_back({"pentagon", QRect(810, row(84), 270, 260), 3, 0.95});
    regions.push_back({"gradient", QRect(40, row(37), 320, 270), 3, 0.95});
    regions.push_back({"texture-filled triangle", QRect(640, row(35), 270, 290), 3, 0.95});
    regions.push_back({"rectangle picture", QRect(880, row(40), 310, 270), 3, 0.95});
    regions.push_back({"text at 30 degrees", QRect(550, row(61), 330, 260), 3, 0.7});
    regions.push_back({"picture with transparent white over a line", QRect(880, row(55), 230, 150), 3, 0.95});
    regions.push_back({"text at 90 degrees", QRect(1095, row(70), 100, 320), 3, 0.7});
    for (const Region& r : regions) {
        const Match m = Compare(paperInk, readerInk, kPageW, kPageH, r);
        const auto where = [](const QRect& b) {
            return std::to_string(b.x()) + "," + std::to_string(b.y()) + " " + std::to_string(b.width()) + "x" +
                   std::to_string(b.height());
        };
        EXPECT_GE(m.found, r.share) << r.name << ": printed ink missing in Inkscape's picture (printer's ink at "
                                    << where(m.paperBox) << ", Inkscape's at " << where(m.readerBox) << ")";
        EXPECT_GE(m.inside, r.share) << r.name << ": Inkscape's ink where the printer has none (printer's ink at "
                                     << where(m.paperBox) << ", Inkscape's at " << where(m.readerBox) << ")";
    }
}
