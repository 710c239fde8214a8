// The rectangles of the box tools, as lines or as one polygon, and the
// polygon builder that the offset and area tools share with them.

#include "editor/childform.h"

#include "document/containerfile.h"
#include "document/pagedata.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "geometry/measures.h"
#include "geometry/rounded.h"
#include "geometry/textbox.h"
#include "platform/encoding.h"
#include "render/canvas2d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;
// Points on each rounded corner of a polygon.
constexpr int kRoundCornerPoints = 10;

constexpr const char8_t* kCaptionRoundLines = u8"角丸四角形";
constexpr const char8_t* kCaptionRoundPolygon = u8"角丸四角ポリゴン";
constexpr const char8_t* kCaptionBox = u8"多角形";

TEnko* ArcFigure(const TAArc& arc, double toRadians)
{
    auto* enko = new TEnko();
    enko->SetX(arc.cx);
    enko->SetY(arc.cy);
    enko->SetRadius(arc.r);
    enko->SetStartAngle(arc.start * toRadians);
    enko->SetArcAngle((arc.end - arc.start) * toRadians);
    enko->SetRatio(arc.ratio);
    enko->SetTiltAngle(arc.rotation * toRadians);
    enko->SetFullCircle(0);
    return enko;
}

std::array<XY, 4> QuadCorners(const TAQuad& q)
{
    return {XY{q.x1, q.y1}, XY{q.x2, q.y2}, XY{q.x3, q.y3}, XY{q.x4, q.y4}};
}

}  // namespace

double TChildForm::BoxCornerRadius(double d1, double d2) const
{
    const double r = OptionValues().boxEdgeR / WriteLayerScale();
    return std::min({r, d1 * 0.5 - 0.1, d2 * 0.5 - 0.1});
}

namespace {

// A closed polygon through the points with the page's attributes and the
// polygon strip's fill, outline and texture.
std::unique_ptr<TPolygon> NewToolPolygon(TChildForm& form, const XY* points, int count)
{
    auto p = std::make_unique<TPolygon>();
    for (int i = 0; i < count; ++i)
        p->AddVertex(points[i].x, points[i].y);
    const TOptionValues& o = form.OptionValues();
    // A layer of no scale (0 or less) cannot divide the texture size: the
    // size stands as typed rather than growing to infinity or turning over.
    const double layerScale = form.WriteLayerScale();
    const double s = layerScale > 0.0 ? layerScale : 1.0;
    TPageData& doc = *form.PageData;
    const int picture = doc.Page->imageIndex;
    const bool textured =
        o.textureOn && picture >= 0 && doc.Images != nullptr && picture < doc.Images->Count();
    p->CopyAttributes(doc.Page.get());
    p->alpha = 255;
    if (textured) {
        p->imageIndex = picture;
        // The picture's entry name: the picture command holds it after "画像".
        const AnsiString prefix = Sjis(u8"画像");
        const AnsiString& name = form.PendingImageFile;
        p->fileName = name.starts_with(prefix) ? name.substr(prefix.size()) : name;
        p->textureWidth = o.texWidth / s;
        p->textureHeight = o.texHeight / s;
        p->textureAngle = o.texAngle;
    } else {
        p->imageIndex = -1;
        p->fileName = "";
        p->textureWidth = p->textureHeight = p->textureAngle = 0.0;
    }
    p->closed = 1;
    p->filled = o.fillOn ? 1 : 0;
    p->outlined = o.outlineOn ? 1 : 0;
    form.Canvas2d->OverrideColor = kNoOverrideColor;
    return p;
}

XY BoxCentre(const TZukei& f) { return XY{f.left + f.width / 2.0, f.top + f.height / 2.0}; }

// The corner radius of a four-cornered box: the box strip's radius, kept
// within half of the sides from the first corner to the third.
double QuadCornerRadius(const TChildForm& form, const XY corners[4])
{
    return form.BoxCornerRadius(PointDistanceRaw(corners[0].x, corners[0].y, corners[1].x, corners[1].y),
                                PointDistanceRaw(corners[1].x, corners[1].y, corners[2].x, corners[2].y));
}

// A figure of a rectangle drawn as lines, and whether it takes the line
// ends.
struct TBoxPiece {
    std::unique_ptr<TZukei> figure;
    bool line;
};

// The four sides as lines and, when rounded, each followed by its corner
// arc.
std::vector<TBoxPiece> SidesAndArcs(const TALine sides[4], const TAArc arcs[4], bool rounded, double toRadians)
{
    std::vector<TBoxPiece> pieces;
    for (int k = 0; k < 4; ++k) {
        pieces.push_back({std::make_unique<TSen>(sides[k].x1, sides[k].y1, sides[k].x2, sides[k].y2), true});
        if (rounded)
            pieces.push_back({std::unique_ptr<TZukei>(ArcFigure(arcs[k], toRadians)), false});
    }
    return pieces;
}

// A rectangle's figures join the drawing under one snapshot: all of them,
// or none (and the failure said) when one of them has coordinates or a box
// that are not finite, as a size typed too large gives.
bool PlaceBoxPieces(TChildForm& form, std::vector<TBoxPiece> pieces, const char8_t* caption)
{
    for (const TBoxPiece& piece : pieces) {
        if (!form.ToolFigureIsFinite(piece.figure.get())) {
            form.ReportToolFailure();
            return false;
        }
    }
    form.PushUndo(Sjis(caption));
    for (TBoxPiece& piece : pieces)
        form.PlaceToolFigure(piece.figure.release(), piece.line);
    return true;
}

// The same for a rectangle drawn as one polygon.
bool PlaceBoxPolygon(TChildForm& form, std::unique_ptr<TPolygon> polygon, const char8_t* caption, bool trueWidth)
{
    if (!form.ToolFigureIsFinite(polygon.get())) {
        form.ReportToolFailure();
        return false;
    }
    form.PushUndo(Sjis(caption));
    return form.EnterToolFigure(polygon.release(), trueWidth);
}

// The corners of a rectangle of the box strip's size, angle and placement
// at the point.
std::array<XY, 4> BoxStripCorners(const TChildForm& form, double x, double y)
{
    const TOptionValues& o = form.OptionValues();
    const double s = form.WriteLayerScale();
    TAQuad quad;
    TextBoxQuadRad(o.boxPosition, quad, x, y, o.boxWidth / s, o.boxHeight / s, o.boxAngle * kDegree);
    return QuadCorners(quad);
}

}  // namespace

TPolygon* TChildForm::AddPolygonFromPoints(const XY* points, int count)
{
    if (points == nullptr || count <= 0 || PageData->CurrentLayer() == nullptr)
        return nullptr;
    std::unique_ptr<TPolygon> polygon = NewToolPolygon(*this, points, count);
    TPolygon* p = polygon.get();
    if (!EnterToolFigure(polygon.release(), false))
        return nullptr;
    const XY centre = BoxCentre(*p);
    SetBasePointTo(centre.x, centre.y);
    InputBufferCount = 0;
    RedrawView(false);
    return p;
}

void TChildForm::AddRoundBoxLines(const XY corners[4])
{
    if (PageData->CurrentLayer() == nullptr)
        return;
    const double r = QuadCornerRadius(*this, corners);
    TALine sides[4];
    TAArc arcs[4];
    const bool rounded = r > 0.0 && FilletRectCorners(corners, sides, arcs, r) == 1;
    if (!rounded)
        for (int k = 0; k < 4; ++k)
            sides[k] = MakeTALine(corners[k].x, corners[k].y, corners[(k + 1) % 4].x, corners[(k + 1) % 4].y);
    if (PlaceBoxPieces(*this, SidesAndArcs(sides, arcs, rounded, kDegree), kCaptionRoundLines))
        SetBasePointTo(corners[0].x, corners[0].y);
}

void TChildForm::AddRoundBoxPolygon(const XY corners[4])
{
    if (PageData->CurrentLayer() == nullptr)
        return;
    const double r = QuadCornerRadius(*this, corners);
    const std::vector<XY> outline = RoundedQuadOutline(corners, r, kRoundCornerPoints);
    if (PlaceBoxPolygon(*this, NewToolPolygon(*this, outline.data(), int(outline.size())), kCaptionRoundPolygon, true))
        SetBasePointTo(corners[0].x, corners[0].y);
}

void TChildForm::AddBoxLinesAt(double x, double y)
{
    if (PageData->CurrentLayer() == nullptr)
        return;
    const std::array<XY, 4> q = BoxStripCorners(*this, x, y);
    // One snapshot before the first line enters the document, so that
    // Undo takes the whole rectangle back.
    std::vector<TBoxPiece> pieces;
    for (int k = 0; k < 4; ++k)
        pieces.push_back({std::make_unique<TSen>(q[k].x, q[k].y, q[(k + 1) % 4].x, q[(k + 1) % 4].y), true});
    if (PlaceBoxPieces(*this, std::move(pieces), kCaptionBox))
        SetBasePointTo(x, y);
}

void TChildForm::AddRoundBoxLinesAt(double x, double y)
{
    if (PageData->CurrentLayer() == nullptr)
        return;
    const TOptionValues& o = OptionValues();
    const double s = WriteLayerScale();
    const double w = o.boxWidth / s, h = o.boxHeight / s;
    const double r = BoxCornerRadius(w, h);
    const bool rounded = r > 0.0;
    TALine sides[4];
    TAArc arcs[4];
    TAQuad quad;
    MakeRoundedRect(o.boxPosition, sides, arcs, x, y, rounded ? r : 0.0, w, h, o.boxAngle * kDegree, quad);
    if (PlaceBoxPieces(*this, SidesAndArcs(sides, arcs, rounded, 1.0), kCaptionRoundLines))
        SetBasePointTo(x, y);
}

void TChildForm::AddBoxPolygonAt(double x, double y)
{
    if (PageData->CurrentLayer() == nullptr)
        return;
    const std::array<XY, 4> q = BoxStripCorners(*this, x, y);
    std::unique_ptr<TPolygon> polygon = NewToolPolygon(*this, q.data(), 4);
    polygon->UpdateBounds(PageData->Reference.get());
    const XY centre = BoxCentre(*polygon);
    if (!PlaceBoxPolygon(*this, std::move(polygon), kCaptionBox, false))
        return;
    SetBasePointTo(centre.x, centre.y);
    InputBufferCount = 0;
    RedrawView(false);
}

void TChildForm::AddRoundBoxPolygonAt(double x, double y)
{
    if (PageData->CurrentLayer() == nullptr)
        return;
    const TOptionValues& o = OptionValues();
    const double s = WriteLayerScale();
    const double w = o.boxWidth / s, h = o.boxHeight / s;
    TALine sides[4];
    TAArc arcs[4];
    TAQuad quad;
    MakeRoundedRect(o.boxPosition, sides, arcs, x, y, 0.0, w, h, o.boxAngle * kDegree, quad);
    const std::array<XY, 4> q = QuadCorners(quad);
    const std::vector<XY> outline = RoundedQuadOutline(q.data(), BoxCornerRadius(w, h), kRoundCornerPoints);
    if (PlaceBoxPolygon(*this, NewToolPolygon(*this, outline.data(), int(outline.size())), kCaptionRoundPolygon, true))
        SetBasePointTo(x, y);
}
