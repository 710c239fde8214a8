// The file browser's thumbnails made by our readers from files on disk:
// where pictures land, which world window a drawing is shown in, the pixels
// that show it, and files that are broken or hostile, which give no
// thumbnail and never crash.

#include "dialogs/filethumbnails.h"

#include "dialogs/viewform.h"
#include "document/figurefile.h"
#include "figures/block.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "formats/jwcio.h"
#include "platform/emf.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/scriptedprompter.h"
#include "render/mixstream.h"
#include "tests/common/figure_file_lines.h"
#include "../common/pictures.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <random>
#include <tuple>
#include <string>
#include <vector>

namespace {

class ThumbnailsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp_.isValid()); }
    AnsiString Path(const char* name) const { return FromFileSystemPath(temp_.path().toStdString()) + "/" + Sjis(name); }
    void Write(const char* name, const std::string& bytes) { ASSERT_TRUE(SafeSaveFile(Path(name), bytes)) << name; }
    void WritePicture(const char* name, int w, int h, QColor color, const char* format)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(temp_.path() + "/" + name, format));
    }
    // A JWC/JWK file of lines (the appending reader takes both).
    void WriteJwk(const char* name, const std::vector<std::array<double, 4>>& lines)
    {
        TJwcIO io;
        for (const auto& l : lines)
            ASSERT_EQ(io.AddLine(1, 1, 0, 0, 0, l[0], l[1], l[2], l[3]), 0);
        io.UpdateCounts();
        ASSERT_EQ(io.WriteFile(Path(name)), 0);
    }
    void WriteFigureFile(const char* name, const std::vector<std::array<double, 4>>& lines)
    {
        ASSERT_TRUE(kuvo_test::SaveLinesAsFigureFile(Path(name), lines));
    }
    // Whether anything but white shows within a pixel of the point.
    static bool InkNear(const QImage& image, double x, double y)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint p(int(std::lround(x)) + dx, int(std::lround(y)) + dy);
                if (image.rect().contains(p) && image.pixel(p) != qRgb(255, 255, 255))
                    return true;
            }
        return false;
    }
    static bool Reddish(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }

    QTemporaryDir temp_;
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
};

TEST(ThumbnailPlaces, PicturesKeepTheirProportionsFromTheTopLeftCorner)
{
    const struct {
        int w, h;
        QRect expected;
    } cases[] = {
        {200, 100, QRect(0, 0, 100, 50)}, {100, 200, QRect(0, 0, 50, 100)}, {100, 100, QRect(0, 0, 100, 100)},
        {1, 1, QRect(0, 0, 100, 100)},    {0, 0, QRect(0, 0, 100, 100)},    {100000, 1, QRect(0, 0, 100, 1)},
        {1, 100000, QRect(0, 0, 1, 100)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureThumbnailRect(c.w, c.h), c.expected) << c.w << " x " << c.h;
}

TEST(ThumbnailPlaces, DrawingsAreShownInTheirWindows)
{
    EXPECT_EQ(JwkThumbnailWindow(5, 5, 35, 12), (TThumbWindow{2, 2, 43, 43}));
    EXPECT_EQ(FigureFileThumbnailWindow(5, 5, 35, 12), (TThumbWindow{2, 2, 43, 43}));
    // A square of the larger side, taller ones too, with a tenth of it
    // around: whole millimetres from 10 mm up, a tenth of a smaller one.
    EXPECT_EQ(FigureFileThumbnailWindow(0, 0, 5, 20), (TThumbWindow{-2, -2, 22, 22}));
    EXPECT_EQ(JwkThumbnailWindow(0, 0, 5, 20), (TThumbWindow{-2, -2, 22, 22}));
    EXPECT_EQ(FigureFileThumbnailWindow(0, 0, 4, 5), (TThumbWindow{-0.5, -0.5, 5.5, 5.5}));
    // No size: 1 mm.
    EXPECT_EQ(FigureFileThumbnailWindow(3, 4, 0, 0), (TThumbWindow{2.9, 3.9, 4.1, 5.1}));
    // Bounds far beyond any integer stay numbers.
    for (const TThumbWindow w : {JwkThumbnailWindow(-1e30, -1e30, 2e30, 1e30),
                                 FigureFileThumbnailWindow(-1e30, -1e30, 2e30, 1e30)}) {
        EXPECT_TRUE(std::isfinite(w.x1) && std::isfinite(w.y1) && std::isfinite(w.x2) && std::isfinite(w.y2));
        EXPECT_LT(w.x1, w.x2);
        EXPECT_LT(w.y1, w.y2);
    }
}

TEST(ThumbnailKinds, ExtensionsMatchWithoutCase)
{
    EXPECT_EQ(BrowsedKindOf(".PDZ"), TBrowsedKind::Pdz);
    EXPECT_EQ(BrowsedKindOf(".vpt"), TBrowsedKind::Vpt);
    EXPECT_EQ(BrowsedKindOf(".Jpg"), TBrowsedKind::Jpg);
    EXPECT_EQ(BrowsedKindOf(".bak"), std::nullopt);
    EXPECT_EQ(BrowsedKindOf(".jpeg"), std::nullopt);
    EXPECT_EQ(BrowsedKindOf(""), std::nullopt);
}

TEST_F(ThumbnailsTest, APictureFillsTheTopOrTheLeftHalf)
{
    const struct {
        const char* name;
        int w, h;
        const char* format;
        TBrowsedKind kind;
        QPoint inside, outside;
    } cases[] = {
        {"wide.bmp", 200, 100, "BMP", TBrowsedKind::Bmp, QPoint(50, 25), QPoint(50, 75)},
        {"tall.bmp", 100, 200, "BMP", TBrowsedKind::Bmp, QPoint(25, 50), QPoint(75, 50)},
        {"wide.jpg", 1600, 800, "JPG", TBrowsedKind::Jpg, QPoint(50, 25), QPoint(50, 75)},
        {"tall.jpg", 800, 1600, "JPG", TBrowsedKind::Jpg, QPoint(25, 50), QPoint(75, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WritePicture(c.name, c.w, c.h, Qt::red, c.format);
        const QImage thumb = MakeThumbnail(Path(c.name), c.kind);
        ASSERT_EQ(thumb.size(), QSize(kThumbSize, kThumbSize));
        EXPECT_TRUE(Reddish(thumb.pixel(c.inside)));
        EXPECT_EQ(thumb.pixel(c.outside), qRgb(255, 255, 255));
        // The plain reader gives the same.
        EXPECT_EQ(PlainThumbnailReader().Read(Path(c.name), c.kind, {}), thumb);
    }
}

TEST_F(ThumbnailsTest, AMetafileShowsAtItsOwnProportions)
{
    EmfRecorder rec(EmfDevice::AtResolution(400, 200, 96));
    rec.FillRect(0, 0, 400, 200, ColorValue(0x0000FF));
    ASSERT_TRUE(rec.SaveToFile(Path("wide.emf")));
    const QImage thumb = MakeThumbnail(Path("wide.emf"), TBrowsedKind::Emf);
    ASSERT_FALSE(thumb.isNull());
    EXPECT_TRUE(Reddish(thumb.pixel(50, 25)));
    EXPECT_EQ(thumb.pixel(50, 80), qRgb(255, 255, 255));

    // Its header claiming 100,000 x 100,000 pixels: drawn at thumbnail size
    // all the same, square now.
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(Path("wide.emf"), bytes));
    for (int field : {16, 20})
        for (int i = 0; i < 4; ++i)
            bytes[std::size_t(field + i)] = char((99999 >> (8 * i)) & 0xFF);
    Write("huge.emf", bytes);
    const QImage huge = MakeThumbnail(Path("huge.emf"), TBrowsedKind::Emf);
    if (!huge.isNull()) {
        EXPECT_EQ(huge.size(), QSize(kThumbSize, kThumbSize));
        EXPECT_EQ(huge.pixel(50, 50), qRgb(255, 255, 255));
    }
}

TEST_F(ThumbnailsTest, AJwkFigureIsSquareFittedWithItsOriginMarkedRed)
{
    // 35 x 12 at (5, 5): the window (2, 2) - (43, 43).
    WriteJwk("box.jwk", {{5, 5, 40, 5}, {5, 17, 40, 17}});
    const QImage thumb = MakeThumbnail(Path("box.jwk"), TBrowsedKind::Jwk);
    ASSERT_EQ(thumb.size(), QSize(kThumbSize, kThumbSize));
    const double scale = kThumbSize / 41.0;
    const auto px = [&](double x) { return (x - 2) * scale; };
    const auto py = [&](double y) { return kThumbSize - (y - 2) * scale; };
    EXPECT_TRUE(InkNear(thumb, px(22), py(5)));
    EXPECT_TRUE(InkNear(thumb, px(22), py(17)));
    EXPECT_FALSE(InkNear(thumb, px(22), py(11)));
    EXPECT_FALSE(InkNear(thumb, px(22), py(30)));

    // A figure around its origin shows the red dot there.
    WriteJwk("cross.jwk", {{-10, 0, 10, 0}, {0, -10, 0, 10}});
    const QImage cross = MakeThumbnail(Path("cross.jwk"), TBrowsedKind::Jwk);
    ASSERT_FALSE(cross.isNull());
    // Where the two lines cross, found from the thumbnail's edges.
    int lineX = -1, lineY = -1;
    for (int x = 0; x < kThumbSize && lineX < 0; ++x)
        if (cross.pixel(x, 20) != qRgb(255, 255, 255))
            lineX = x;
    for (int y = 0; y < kThumbSize && lineY < 0; ++y)
        if (cross.pixel(20, y) != qRgb(255, 255, 255))
            lineY = y;
    ASSERT_NEAR(lineX, 50, 3);
    ASSERT_NEAR(lineY, 50, 3);
    EXPECT_TRUE(Reddish(cross.pixel(lineX, lineY)));
    EXPECT_FALSE(Reddish(cross.pixel(lineX, 20)));
}

TEST_F(ThumbnailsTest, AFigureFileIsFittedWithoutAnOriginMark)
{
    WriteFigureFile("box.pdz", {{5, 5, 40, 5}, {5, 17, 40, 17}});
    const QImage thumb = MakeThumbnail(Path("box.pdz"), TBrowsedKind::Pdz);
    ASSERT_EQ(thumb.size(), QSize(kThumbSize, kThumbSize));
    const double scale = kThumbSize / 41.0;
    EXPECT_TRUE(InkNear(thumb, (22 - 2) * scale, kThumbSize - (5 - 2) * scale));
    EXPECT_TRUE(InkNear(thumb, (22 - 2) * scale, kThumbSize - (17 - 2) * scale));
    EXPECT_FALSE(InkNear(thumb, (22 - 2) * scale, kThumbSize - (11 - 2) * scale));

    WriteFigureFile("cross.pdz", {{-10, 0, 10, 0}, {0, -10, 0, 10}});
    const QImage cross = MakeThumbnail(Path("cross.pdz"), TBrowsedKind::Pdz);
    ASSERT_FALSE(cross.isNull());
    for (int y = 45; y <= 55; ++y)
        for (int x = 45; x <= 55; ++x)
            EXPECT_FALSE(Reddish(cross.pixel(x, y))) << x << ", " << y;

    // 5 x 20 at (0, 0): the window (-2, -2) - (22, 22), whose height fills
    // the thumbnail.
    WriteFigureFile("tall.pdz", {{0, 0, 0, 20}, {5, 0, 5, 20}});
    const QImage tall = MakeThumbnail(Path("tall.pdz"), TBrowsedKind::Pdz);
    const double k = kThumbSize / 24.0;
    EXPECT_TRUE(InkNear(tall, 2 * k, 50));
    EXPECT_TRUE(InkNear(tall, 7 * k, 50));
    EXPECT_FALSE(InkNear(tall, 60, 50));
}

TEST_F(ThumbnailsTest, AFigureFilesPicturesShowInItsFills)
{
    TMixStream pictures;
    ASSERT_EQ(pictures.AddEntryFromMemory("blue", ".png", kuvo_test::EncodedPicture(8, 8, Qt::blue, "PNG")), 0);
    TPolygon square;
    for (XY p : {XY{0, 0}, XY{0, 10}, XY{10, 10}, XY{10, 0}})
        square.AddVertex(p.x, p.y);
    square.imageIndex = 0;
    square.UpdateBounds(nullptr);
    ASSERT_TRUE(SaveFigureFile(Path("picture.pdz"), TList{&square}, XY{}, nullptr, &pictures));
    const QImage thumb = MakeThumbnail(Path("picture.pdz"), TBrowsedKind::Pdz);
    ASSERT_FALSE(thumb.isNull());
    const QRgb centre = thumb.pixel(50, 50);
    EXPECT_TRUE(qBlue(centre) > 200 && qRed(centre) < 80 && qGreen(centre) < 80) << std::hex << centre;
}

// Broken, random and hostile files give no thumbnail (the standard icon)
// and show no box.
TEST_F(ThumbnailsTest, BrokenAndHostileFilesGiveNoThumbnail)
{
    std::mt19937 random(65);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = char(random());
    // A BMP header claiming 100,000 x 100,000 pixels over a few bytes.
    std::string hugeBmp = "BM";
    const auto u32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s += char((v >> (8 * i)) & 0xFF);
    };
    const auto u16 = [](std::string& s, std::uint16_t v) {
        s += char(v & 0xFF);
        s += char(v >> 8);
    };
    u32(hugeBmp, 70), u32(hugeBmp, 0), u32(hugeBmp, 54);
    u32(hugeBmp, 40), u32(hugeBmp, 100000), u32(hugeBmp, 100000), u16(hugeBmp, 1), u16(hugeBmp, 24);
    u32(hugeBmp, 0), u32(hugeBmp, 0), u32(hugeBmp, 0), u32(hugeBmp, 0), u32(hugeBmp, 0), u32(hugeBmp, 0);
    hugeBmp += std::string(16, '\x7F');
    std::string hugeRle = hugeBmp;
    hugeRle[30] = 1;  // RLE8
    hugeRle[28] = 8;
    const struct {
        const char* name;
        TBrowsedKind kind;
        std::string bytes;
    } cases[] = {
        {"empty.pdz", TBrowsedKind::Pdz, ""},
        {"noise.pdz", TBrowsedKind::Pdz, noise},
        {"noise.jwk", TBrowsedKind::Jwk, noise},
        {"noise.bmp", TBrowsedKind::Bmp, noise},
        {"noise.jpg", TBrowsedKind::Jpg, noise},
        {"noise.emf", TBrowsedKind::Emf, noise},
        {"huge.bmp", TBrowsedKind::Bmp, hugeBmp},
        {"hugerle.bmp", TBrowsedKind::Bmp, hugeRle},
        {"cut.bmp", TBrowsedKind::Bmp, hugeBmp.substr(0, 20)},
        {"cut.jpg", TBrowsedKind::Jpg, std::string("\xFF\xD8\xFF\xE0", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, c.bytes);
        EXPECT_TRUE(MakeThumbnail(Path(c.name), c.kind).isNull());
    }
    // A tag text the reader gives up on (after its warning beep) gives none
    // either: the reader took nothing of it.
    for (const auto& [name, kind, bytes] : {std::tuple{"gaveup.qul", TBrowsedKind::Qul, "<LINE>\r\nx\r\n</LINE>\r\n"},
                                            std::tuple{"empty.Vpt", TBrowsedKind::Vpt, ""},
                                            std::tuple{"palette.qul", TBrowsedKind::Qul, "<PALETTE>\r\n1,2,3\r\n</PALETTE>\r\n"}}) {
        SCOPED_TRACE(name);
        Write(name, bytes);
        EXPECT_TRUE(MakeThumbnail(Path(name), kind).isNull());
    }
    Write("noise.qul", noise);
    MakeThumbnail(Path("noise.qul"), TBrowsedKind::Qul);
    // Cuts of a good figure file and a good JWK.
    const std::string figureFile = [&] {
        WriteFigureFile("good.pdz", {{0, 0, 10, 10}});
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(Path("good.pdz"), bytes));
        return bytes;
    }();
    for (std::size_t cut = 0; cut < figureFile.size(); cut += 13) {
        Write("cut.pdz", figureFile.substr(0, cut));
        EXPECT_TRUE(MakeThumbnail(Path("cut.pdz"), TBrowsedKind::Pdz).isNull()) << cut;
    }
    // Not regular files: a FIFO and a link to a device.
    ASSERT_EQ(mkfifo(FileSystemPath(Path("fifo.pdz")).c_str(), 0600), 0);
    EXPECT_TRUE(MakeThumbnail(Path("fifo.pdz"), TBrowsedKind::Pdz).isNull());
    ASSERT_EQ(symlink("/dev/zero", FileSystemPath(Path("zero.jpg")).c_str()), 0);
    EXPECT_TRUE(MakeThumbnail(Path("zero.jpg"), TBrowsedKind::Jpg).isNull());
    EXPECT_TRUE(prompter_.Texts().empty());
}

// A tag text whose textures name a device and a FIFO is drawn without them.
TEST_F(ThumbnailsTest, ATagTextNamingDevicesAsTexturesStillShows)
{
    ASSERT_EQ(mkfifo(FileSystemPath(Path("pipe.bmp")).c_str(), 0600), 0);
    for (const char* texture : {"/dev/zero", "./pipe.bmp", "./missing.bmp"}) {
        SCOPED_TRACE(texture);
        Write("t.qul", std::string("<IMAGE>\r\n0,0,10,10,0,0,1,1,") + texture + ",0,-1\r\n</IMAGE>\r\n");
        EXPECT_FALSE(MakeThumbnail(Path("t.qul"), TBrowsedKind::Qul).isNull());
    }
    EXPECT_TRUE(prompter_.Texts().empty());
}

}  // namespace

namespace {

// Each tag text is read into a document of its own: its picture shows the
// same whatever was read before it.
TEST_F(ThumbnailsTest, ATagTextsPictureShowsTheSameAfterOtherFiles)
{
    WritePicture("red.bmp", 8, 8, Qt::red, "BMP");
    WritePicture("blue.bmp", 8, 8, Qt::blue, "BMP");
    Write("t.qul", "<IMAGE>\r\n0,0,10,10,0,0,1,1,./red.bmp,0,-1\r\n</IMAGE>\r\n");
    Write("u.qul", "<IMAGE>\r\n0,0,10,10,0,0,1,1,./blue.bmp,0,-1\r\n</IMAGE>\r\n");
    const QImage alone = MakeThumbnail(Path("t.qul"), TBrowsedKind::Qul);
    ASSERT_FALSE(alone.isNull());
    EXPECT_TRUE(Reddish(alone.pixel(50, 50))) << std::hex << alone.pixel(50, 50);
    for (int i = 0; i < 3; ++i)
        MakeThumbnail(Path("u.qul"), TBrowsedKind::Qul);
    EXPECT_EQ(MakeThumbnail(Path("t.qul"), TBrowsedKind::Qul), alone);
}

}  // namespace


namespace {

// The box around what a thumbnail shows: x1, y1, x2, y2 of the pixels that
// are not white (x1 > x2 when there are none).
QRect InkBox(const QImage& image)
{
    int x1 = image.width(), y1 = image.height(), x2 = -1, y2 = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                x1 = std::min(x1, x), y1 = std::min(y1, y);
                x2 = std::max(x2, x), y2 = std::max(y2, y);
            }
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// Ink along a row or a column of the picture between two places.
int InkAlong(const QImage& image, bool row, int at, int from, int to)
{
    int n = 0;
    for (int i = from; i <= to; ++i)
        n += image.pixel(row ? i : at, row ? at : i) != qRgb(255, 255, 255);
    return n;
}

// A box of every shape, drawn as its four sides, wherever it lies: its
// thumbnail shows it whole, inside the cell with a margin on every side,
// as large as that margin leaves it (or as the closest scale a drawing is
// shown at makes it) and in its own proportions.
TEST_F(ThumbnailsTest, FiguresOfEveryShapeFitInsideTheirCellWithAMargin)
{
    const struct {
        const char* name;
        double x, y, w, h;
        bool fills = true;
    } boxes[] = {
        {"tall.pdz", 0, 0, 10, 30},
        {"tall by a hair less.pdz", 0, -30.04, 9.9, 30.04},
        {"wide.pdz", 0, 0, 30, 10},
        {"square.pdz", 0, 0, 10, 10},
        {"square by a hair less.pdz", -5, -5, 9.9, 9.9},
        {"tiny.pdz", 0, 0, 1, 2},
        {"tinier.pdz", 500, -300, 0.05, 0.02, false},
        {"large and far.pdz", 1e5, 2e5, 3000, 4000},
        {"a line up.pdz", 3, 4, 0, 20},
    };
    constexpr int kMargin = 3;  // pixels at least, all round
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        const double x2 = b.x + b.w, y2 = b.y + b.h;
        WriteFigureFile(b.name, {{b.x, b.y, x2, b.y}, {x2, b.y, x2, y2}, {x2, y2, b.x, y2}, {b.x, y2, b.x, b.y}});
        const QImage thumb = MakeThumbnail(Path(b.name), TBrowsedKind::Pdz);
        ASSERT_EQ(thumb.size(), QSize(kThumbSize, kThumbSize));
        const QRect ink = InkBox(thumb);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left(), kMargin);
        EXPECT_GE(ink.top(), kMargin);
        EXPECT_LE(ink.right(), kThumbSize - 1 - kMargin);
        EXPECT_LE(ink.bottom(), kThumbSize - 1 - kMargin);
        // Fitted: the longer side spans most of the cell.
        const double longer = std::max(b.w, b.h);
        if (b.fills)
            EXPECT_GE(std::max(ink.width(), ink.height()), 75);
        // In proportion, within a pixel or two of the lines' width.
        EXPECT_NEAR(ink.width(), std::max(1.0, b.w / longer * (std::max(ink.width(), ink.height()) - 1) + 1), 2.5);
        EXPECT_NEAR(ink.height(), std::max(1.0, b.h / longer * (std::max(ink.width(), ink.height()) - 1) + 1), 2.5);
        // Whole: every side drawn all along (the bottom one too).
        if (b.w > 0 && b.h > 0) {
            EXPECT_GE(InkAlong(thumb, true, ink.top(), ink.left(), ink.right()), ink.width() - 2);
            EXPECT_GE(InkAlong(thumb, true, ink.bottom(), ink.left(), ink.right()), ink.width() - 2);
            EXPECT_GE(InkAlong(thumb, false, ink.left(), ink.top(), ink.bottom()), ink.height() - 2);
            EXPECT_GE(InkAlong(thumb, false, ink.right(), ink.top(), ink.bottom()), ink.height() - 2);
        }
    }
}

}  // namespace

namespace {

// An insert whose definition holds a line and, at (100, 100), an insert
// that draws nothing (of an empty definition, or of a number no definition
// has): the thumbnail is fitted to the line alone.
TEST_F(ThumbnailsTest, AnInsertIsFittedToWhatItDraws)
{
    for (const int nothing : {1, 7}) {
        SCOPED_TRACE(nothing);
        TGReference library;
        auto* zero = new TGroup();
        zero->no = 0;
        zero->AddChild(new TSen(210, 320, 240, 330));
        auto* inner = new TBlock();
        inner->no = nothing;
        inner->dx = inner->dy = 100;
        zero->AddChild(inner);
        library.AddChild(zero);
        auto* empty = new TGroup();
        empty->no = 1;
        library.AddChild(empty);
        library.UpdateBounds(&library);
        TBlock insert;
        insert.no = 0;
        insert.UpdateBounds(&library);
        ASSERT_TRUE(SaveFigureFile(Path("insert.pdz"), TList{&insert}, XY{}, &library, nullptr));
        const QImage thumb = MakeThumbnail(Path("insert.pdz"), TBrowsedKind::Pdz);
        ASSERT_FALSE(thumb.isNull());
        const QRect ink = InkBox(thumb);
        EXPECT_GE(ink.width(), 75);
        EXPECT_GE(ink.left(), 3);
        EXPECT_LE(ink.right(), kThumbSize - 4);
    }
}

}  // namespace
