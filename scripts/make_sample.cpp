// Builds the sample drawing of samples/ through the document's own API and
// saves it in the native format: three layers with lines, arcs, circles,
// Japanese texts, a dimension, a block insert and a filled polygon that
// carries a picture. Usage: kuvo_make_sample <path.vp3>

#include "document/pagedata.h"
#include "figures/block.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sunpou.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "render/mixstream.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// The red part sits in the low byte and the blue part in the third, so 0x0000C0 is the red and
// 0xC00000 the blue.
constexpr int kRed = 0x0000C0;
constexpr int kBlue = 0xC00000;
constexpr int kGreen = 0x008000;

// Returns a new line that belongs to no one yet; each call below hands it straight to AddChild.
// The bounds are worked out last, after colour and width are set. A null is enough there, while
// block inserts pass the document's reference list.
TSen* Line(double x1, double y1, double x2, double y2, int color = 0, double width = 0.35)
{
    auto* line = new TSen(x1, y1, x2, y2);
    line->penColor = color;
    line->penWidth = width;
    line->UpdateBounds(nullptr);
    return line;
}

// Takes degrees and stores radians: a start of 270 and a sweep of 90 become about 4.712 and 1.571.
// A sweep of 360 or more also sets the full circle flag, which is how the bore and the bolt
// circles are made.
TEnko* Arc(double x, double y, double r, double startDeg, double sweepDeg, int color)
{
    auto* arc = new TEnko();
    arc->SetX(x);
    arc->SetY(y);
    arc->SetRadius(r);
    arc->SetStartAngle(startDeg * std::numbers::pi / 180.0);
    arc->SetArcAngle(sweepDeg * std::numbers::pi / 180.0);
    arc->SetFullCircle(sweepDeg >= 360.0 ? 1 : 0);
    arc->penColor = color;
    arc->penWidth = 0.35;
    arc->UpdateBounds(nullptr);
    return arc;
}

// The UTF-8 literal goes through Sjis before it is stored, as the font name does. The one height
// given also serves as the character width.
TMoji* Text(double x, double y, const char8_t* text, double height, int color = 0)
{
    auto* moji = new TMoji();
    moji->SetX1(x);
    moji->SetY1(y);
    moji->SetCharHeight(height);
    moji->SetCharWidth(height);
    moji->SetFontName(Sjis(u8"ＭＳ ゴシック"));
    moji->SetText(Sjis(text));
    moji->fontColor = color;
    moji->UpdateBounds(nullptr);
    return moji;
}

// Paints a small landscape and returns it as PNG bytes held in memory, so no picture file is
// needed. Here y points down, so the hills stand on y = 100, the lower edge.
std::string PictureBytes()
{
    QImage image(160, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 100);
    sky.setColorAt(0, QColor(90, 150, 230));
    sky.setColorAt(1, QColor(220, 240, 255));
    // A new QImage of this size has undefined pixels; the gradient covers the whole rectangle, so
    // none of them reaches the PNG.
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(250, 200, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(120, 28), 16, 16);
    painter.setBrush(QColor(60, 140, 70));
    painter.drawPolygon(QPolygon({QPoint(0, 100), QPoint(50, 45), QPoint(95, 100)}));
    painter.setBrush(QColor(40, 110, 60));
    painter.drawPolygon(QPolygon({QPoint(60, 100), QPoint(115, 55), QPoint(160, 100)}));
    // Painting has to be finished before the image is read by save.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Fills the document in an order that matters: layers before the figures put on them, the block
// definition before its inserts, the picture entry before the polygon that stores its index, and
// bounds and thumbnails at the end.
void Build(TPageData& doc)
{
    doc.Page->width = 420;  // A3 landscape
    doc.Page->height = 297;
    for (const char8_t* name : {u8"外形", u8"注記", u8"部品"})
        doc.CreateLayer(doc.Page->GetCount(), Sjis(name), true, true, true, true, true, 1.0);
    doc.Page->writeLayer = 0;
    // Layers is read by index right below, so the table is rebuilt once all three layers exist.
    doc.RebuildLayerTable();
    TGLayar* outline = doc.Layers[0];
    TGLayar* notes = doc.Layers[1];
    TGLayar* parts = doc.Layers[2];

    // A frame and a plate with rounded corners, a bore and bolt circles.
    outline->AddChild(Line(10, 10, 410, 10, 0, 0.5));
    outline->AddChild(Line(410, 10, 410, 287, 0, 0.5));
    outline->AddChild(Line(410, 287, 10, 287, 0, 0.5));
    outline->AddChild(Line(10, 287, 10, 10, 0, 0.5));
    // Left, bottom, right and top of the plate and its corner radius: 180 wide, 140 high, centred
    // on (150, 160), where the bore lies. The straight sides stop 20 short of each corner, the
    // lower one running from x = 80 to 220.
    const double l = 60, b = 90, r = 240, t = 230, c = 20;
    outline->AddChild(Line(l + c, b, r - c, b));
    outline->AddChild(Line(r, b + c, r, t - c));
    outline->AddChild(Line(r - c, t, l + c, t));
    outline->AddChild(Line(l, t - c, l, b + c));
    // Each corner arc is centred 20 inside both edges and sweeps a quarter turn from one side's
    // end to the next. This one, centred on (220, 110), starts at (220, 90) and ends at (240,
    // 110), where the right side begins.
    outline->AddChild(Arc(r - c, b + c, c, 270, 90, 0));
    outline->AddChild(Arc(r - c, t - c, c, 0, 90, 0));
    outline->AddChild(Arc(l + c, t - c, c, 90, 90, 0));
    outline->AddChild(Arc(l + c, b + c, c, 180, 90, 0));
    outline->AddChild(Arc(150, 160, 40, 0, 360, kBlue));
    outline->AddChild(Arc(150, 160, 25, 0, 360, kBlue));
    for (int i = 0; i < 6; ++i) {
        // Six steps of 60 degrees on a radius of 55: i = 0 gives (205, 160), i = 1 about (177.5,
        // 207.6).
        const double a = i * std::numbers::pi / 3.0;
        outline->AddChild(Arc(150 + 55 * std::cos(a), 160 + 55 * std::sin(a), 5, 0, 360, kRed));
    }
    outline->AddChild(Line(100, 160, 200, 160, kGreen, 0.18));
    outline->AddChild(Line(150, 110, 150, 210, kGreen, 0.18));

    // Titles and a dimension of the plate's width.
    notes->AddChild(Text(60, 260, u8"取付板　サンプル図面", 10));
    notes->AddChild(Text(60, 245, u8"材質：SS400　板厚 6mm", 5, kBlue));
    notes->AddChild(Text(270, 40, u8"kuvo で作図・保存", 6, kRed));
    auto* dimension = new TSunpou();
    // The line the dimension came with is fetched before SetLine replaces it, since it could not
    // be reached through the dimension afterwards, and is then deleted here.
    TSen* old = dimension->GetLine();
    dimension->SetLine(new TSen(l, b, r, b));
    delete old;
    XY p0{};
    p0.x = l;
    p0.y = b;
    XY p4{};
    p4.x = r;
    p4.y = b;
    dimension->lineData = SunpouLineData(p0, p4, 2.0, -20.0, -22.0, 90.0, 90.0);
    // Both ends drop from the plate's lower edge, y = 90, to y = 70, in step with the -20 given to
    // the line data above. The text is set at (142, 72), a little above the line and 8 left of its
    // middle.
    dimension->GetLine()->SetY1(b - 20);
    dimension->GetLine()->SetY2(b - 20);
    dimension->GetTextFigure()->SetCharHeight(5);
    dimension->GetTextFigure()->SetCharWidth(5);
    dimension->SetFixedText("#,##0.");
    dimension->GetTextFigure()->SetX1((l + r) / 2 - 8);
    dimension->GetTextFigure()->SetY1(b - 18);
    dimension->UpdateBounds(nullptr);
    notes->AddChild(dimension);

    // A block (a small title mark) inserted twice, and a filled polygon
    // carrying a picture.
    auto* def = new TGroup();
    def->SetNo(0);
    def->SetRefName(Sjis(u8"方位記号"));
    def->AddChild(Arc(0, 0, 10, 0, 360, 0));
    def->AddChild(Line(0, -10, 0, 12));
    def->AddChild(Line(-4, 6, 0, 12));
    def->AddChild(Line(4, 6, 0, 12));
    doc.Reference->AddChild(def);
    for (double x : {300.0, 340.0}) {
        auto* insert = new TBlock();
        insert->SetBlockNo(0);
        insert->SetDx(x);
        insert->SetDy(250);
        // Needs the definition to be in the reference list already, as the insert holds only a
        // number and an offset.
        insert->UpdateBounds(doc.Reference.get());
        parts->AddChild(insert);
    }
    // The extension has to match the bytes, which are PNG. The index returned ties the polygon to
    // this entry.
    const int picture = doc.Images->AddEntryFromMemory(Sjis(u8"風景"), ".png", PictureBytes());
    auto* polygon = new TPolygon();
    // The picture is tiled from the origin: the polygon lies on whole cells.
    for (const auto& [x, y] : {std::pair{260.0, 80.0}, {390.0, 80.0}, {390.0, 160.0}, {260.0, 160.0}})
        polygon->AddVertex(x, y);
    polygon->imageIndex = picture;
    // A cell is as large as the polygon, 130 x 80, and the corner (260, 80) is 2 cells across and
    // 1 up from the origin, so exactly one whole copy shows. Other sizes or corners would cut the
    // picture at a cell border.
    polygon->textureWidth = 130;
    polygon->textureHeight = 80;
    polygon->filled = 1;
    polygon->outlined = 1;
    polygon->fullPicture = 1;
    polygon->opaquePicture = 1;
    polygon->UpdateBounds(nullptr);
    parts->AddChild(polygon);
    parts->AddChild(Text(260, 167, u8"写真入りの多角形", 5, kGreen));

    // Layer bounds come after the last AddChild, and take the reference list because the third
    // layer holds block inserts.
    for (int i = 0; i < 3; ++i)
        doc.Layers[std::size_t(i)]->UpdateBounds(doc.Reference.get());
    doc.RebuildThumbnails();
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt removes the options it knows from argc and argv here, so the count checked below covers
    // only what is left. Exit codes: 2 for wrong usage, 1 when saving fails, 0 when the drawing
    // was written.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <path.vp3>\n", argv[0]);
        return 2;
    }
    TPageData doc;
    Build(doc);
    const AnsiString path = FromFileSystemPath(argv[1]);
    if (!doc.SaveToFile(path)) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
