#pragma once
// The body shared by the two output canvases: the printer canvas
// TDPrnCanvas2d (output/prncanvas2d.h), which draws on a tile of the page
// through a MappedSurface, and the metafile canvas TDMetaCanvas2d
// (output/metacanvas2d.h), which records on an EmfRecorder. Both are
// instantiations of TOutputCanvas2d over their target device; the steps in
// which the two targets differ are chosen with `if constexpr (kMetafile)`.
//
// World coordinates are millimetres, y up. A world point (x, y) becomes the
// page pixel (x k, y k) with k = PixelsPerMm (after the drawing factor),
// rounded to the nearest pixel, halves away from zero; there is no offset and
// no flip: the target's own mapping (window and viewport) places page pixels
// on the tile or in the metafile.
//
// The members are defined in several files, one per section, and each file
// instantiates what it defines for both targets:
//   core            output/outputcanvas_core.cpp
//   shapes          output/outputcanvas_shapes.cpp
//   text            output/outputcanvas_text.cpp
//   pictures/fills  output/outputcanvas_pictures.cpp

#include "render/canvasrecords.h"
#include "geometry/records.h"
#include "output/prnstyleline.h"
#include "platform/ansistring.h"
#include "platform/colortext.h"
#include "platform/surface_tools.h"

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <type_traits>
#include <vector>

class DrawingSurface;
class EmfRecorder;
class MappedSurface;
class TDPalette;
class TImageList;
class TMixStream;
struct PrinterPageInfo;

// ------------------------------------------------------------------ core

// How a fill's opacity (0..255 as stored; 255, any negative value and
// anything above 255 mean opaque) is drawn. Opacity 0 draws nothing on either
// canvas: a fully transparent fill leaves the output as it was on paper and
// in a metafile alike. Every picture, texture and colour fill of both
// canvases decides through this one function.
enum class FillOpacity { Invisible, Translucent, Opaque };
FillOpacity ClassifyFillOpacity(int opacity);

// ------------------------------------------------------- pictures/fills

// The picture or texture fill of a polygon or path figure.
struct TFillAttributes {
    int ImageIndex = -1;        // entry of the image container; below 0 none
    double TextureWidth = 1.0;  // mm covered by one copy of the picture
    double TextureHeight = 1.0;
    double TextureAngle = 0.0;  // degrees
    double OffsetX = 0.0;       // texture offset, mm
    double OffsetY = 0.0;
    int Opacity = 255;          // see ClassifyFillOpacity
    bool WhiteTransparent = false;
    XY Frame[4];                // the figure's frame: its box turned by the texture angle
};

// The device points of path nodes: x k and y k rounded half up, with the
// path point types 6 move, 2 line, 4 curve (+1 when the node closes its
// figure). Returns the count (the sizes of points and types).
int PathNodesToDevice(const TDPointInfo* nodes, int count, double k, std::vector<QPoint>& points,
                      std::vector<std::uint8_t>& types);

// ------------------------------------------------------------------ core

template <class Device>
class TOutputCanvas2d {
public:
    // True for the metafile canvas: the target-specific steps test it.
    static constexpr bool kMetafile = std::is_same_v<Device, EmfRecorder>;

    // ---------------------------------------------------------------- core
    // Viewport and window (width, height) in page pixels; the palette and the
    // page metrics are not owned. k starts at the metrics' horizontal dpi /
    // 25.4 (the page output sets PixelsPerMm itself for every job).
    TOutputCanvas2d(int width, int height, TDPalette* palette, PrinterPageInfo* info);
    ~TOutputCanvas2d();
    TOutputCanvas2d(const TOutputCanvas2d&) = delete;
    TOutputCanvas2d& operator=(const TOutputCanvas2d&) = delete;

    // Raster mode of the target's pen by the TPenMode numbers (4 copy, 14
    // xor, 15 not-xor; any other draws as copy).
    void SetPenMode(int mode);
    // Colours as (index, rgb): index < 0 the background colour,
    // kLiteralColorIndex (999) the literal rgb, else palette colour index mod
    // count; grey mode and black-line mode applied.
    void SetPenColor(int index, TColor rgb);
    void SetBrushColor(int index, TColor rgb);
    // Literal colours: no grey or black conversion.
    void SetPenRGB(TColor color);
    void SetBrushRGB(TColor color);
    // lineType < 0: pen clear; else solid, and the type goes to StyleLine.
    void SetPenStyle(int lineType);
    // Pen width in mm: trunc(mm k factor), at least 1 pixel; the dash
    // lengths follow it and the pattern restarts.
    void SetPenWidth(double widthMm);
    // < 0 clear, else by index mod 8: clear, solid, backward diagonal,
    // forward diagonal, cross, diagonal cross, horizontal, vertical. Ignored
    // while no target is set.
    void SetBrushStyle(int index);
    void SetViewport(int left, int top, int width, int height);
    // Refused with the "表示倍率" message when |scale| leaves 0.001..500.
    void SetWindow(double x1, double y1, double x2, double y2);
    // The world point from which LineTo draws.
    void SetCurrentPoint(double x, double y);

    // World millimetres to whole page pixels (drawing factor, k, rounding
    // halves away from zero; NaN and huge values clamped).
    int ToDevice(double v) const;
    QPoint DevicePoint(double x, double y) const;
    // The colour that (index, rgb) means for a pen or a brush, grey and
    // black-line modes applied; PaletteColor without them.
    TColor PenColorOf(int index, TColor rgb) const;
    TColor BrushColorOf(int index, TColor rgb) const;
    TColor PaletteColor(int index, TColor rgb) const;

    // ------------------------------------------------------------ patterns
    // (TDPrnStyleLine in output/prnstyleline.h; the canvas owns StyleLine.)

    // -------------------------------------------------------------- shapes
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    // A patterned segment; the current point becomes (x2, y2).
    void DrawLine(double x1, double y1, double x2, double y2);
    // Patterned elliptic arc counterclockwise from start to end (radians;
    // end taken a turn further when start > end), turned by rotation.
    void DrawArc(double cx, double cy, double r, double ratio, double start, double end, double rotation);
    // The device pixel of a world point, which also becomes the current point.
    void CurvePoint(double x, double y, QPoint& out);
    void FillEllipse(double cx, double cy, double r, double ratio, double rotation);
    // The sector between the centre and the arc of DrawArc (at most one turn).
    void FillArc(double cx, double cy, double r, double ratio, double start, double end, double rotation);
    // Filled in the corner order 1, 3, 4, 2.
    void FillQuad(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    // Filled white, then edge A-B, B-C, C-D, D-A in literal colour ci and
    // line type ti.
    void DrawFace(const XY& a, const XY& b, const XY& c, const XY& d, TColor c1, TColor c2, TColor c3, TColor c4,
                  int t1, int t2, int t3, int t4);
    // Unpatterned polyline; nothing below 2 points.
    void DrawPolyline(const XYZ* points, int count);
    // Patterned edges and the closing edge; nothing below 2 points.
    void DrawClosedPolyline(const XYZ* points, int count);
    // Filled without outline; leaves the pen solid.
    void FillPolygon(const XYZ* points, int count);
    void DrawVertexPolyline(const XY* vertices, int count);
    void DrawClosedCorners(const XY* corners, int count);
    // Filled as one closed figure with the brush.
    void FillPathPoints(const XY* points, int count);
    // The path (lines and curves by node kind) filled with the brush.
    void DrawPathPoints(const TDPointInfo* nodes, int count);
    // Patterned outline; false (what was drawn stays) when a curve lacks nodes.
    bool DrawPathOutline(const TDPointInfo* nodes, int count, double steps);
    // One cubic Bezier as steps chords.
    void DrawBezierSegment(const XY& p0, const XY& p1, const XY& p2, const XY& p3, double steps);
    // A disc of 1.2 mm in the pen colour.
    void DrawPointMark(double x, double y);
    // Decorations of kind 1..11 at a line or arc end (C, size and angle from
    // the end record; direction in degrees); other kinds draw nothing.
    void DrawLineEndMark(int kind, const LineEndStyle& end, double directionDeg);
    void DrawArcEndMark(int kind, const LineEndStyle& end, double directionDeg);

    // ---------------------------------------------------------------- text
    void SetTextMetrics(double width, double height, double pitch, double angleDeg);
    void SetTextColor(TColor color);
    // An empty face gives "ＭＳ ゴシック".
    void SetFont(bool bold, bool italic, bool underline, bool strikeOut, const AnsiString& face);
    // (x, y): top left of the first character cell; box: the text's four
    // corners (underline and strike-out); fitWidth: the span in fit mode.
    void DrawText(const AnsiString& text, const TAQuad* box, double x, double y, double fitWidth);
    void DrawTextRun(const AnsiString& text, const TAQuad* box, double x, double y, double fitWidth);
    void DrawTextPiece(const AnsiString& character, const AnsiString& face, double angleDeg, double height,
                       double width, double y, double x);
    void DrawTextBoxFrame(int anchor, double angleRad, double height, double width, double x, double y);
    void FillTextBox(int anchor, double angleRad, double height, double width, double x, double y);
    // Characters before the trailing run of "・"/"･".
    int TrimmedLength(const AnsiString& text) const;
    // The text without its trailing dots; length gets its character count.
    AnsiString StripTrailingDots(const AnsiString& text, int& length) const;

    // ------------------------------------------------------ pictures/fills
    // Where the metafile canvas differs (kMetafile): DrawImageQuad maps the
    // picture bilinearly straight onto the target, pixel by pixel, without
    // blending; the gradient fills clip and fill on the target; the styled
    // polygon fill composes its picture with MetaFillPolygonPicture and
    // MetaFillPolygonPictureBlend (translucent only for opacity 1..254,
    // ignoring speed priority); the path fills make their region on the
    // target and the opaque path picture is composed by
    // MetaComposeBandedPicture (output/texturecompose.h). Opacity always goes
    // through ClassifyFillOpacity.
    //
    // The picture of a rectangle figure on four corners, repeated width x
    // height times (repeat counts, not pixel sizes: 1 and 1 fill it once).
    void DrawImageQuad(int imageIndex, const XYZ* corners, int count, int opacity, double width, double height);
    // Two-colour gradient of the kind (1..4) clipped to the polygon or path.
    void FillCornersGradient(const XY* corners, int count, TColor first, TColor second, int kind);
    void FillPolygonGradient(const XYZ* points, int count, TColor first, TColor second, int kind);
    void FillPathGradient(const TDPointInfo* nodes, int count, TColor first, TColor second, int kind);
    // Brush, picture or texture fill of a polygon or path figure.
    void FillPolygonStyled(const XY* vertices, int count, const TFillAttributes& fill);
    void FillPathStyled(const TDPointInfo* nodes, int count, const TFillAttributes& fill);
    // Opaque and translucent picture fills of a path region; frame in page pixels.
    void FillPathTexture(const TDPointInfo* nodes, int count, const QRect& frame, const TFillAttributes& fill);
    void FillPathTexture2(const TDPointInfo* nodes, int count, const QRect& frame, const TFillAttributes& fill);

    // ----------------------------------------------------------- core data
    double LayerScale = 1.0;  // for the figures; not read by the canvas
    int ViewportLeft = 0;
    int ViewportTop = 0;
    int ViewportWidth = 0;
    int ViewportHeight = 0;
    double ScaleY = 1.0;
    double ScaleX = 1.0;
    double WindowX1 = 0.0, WindowY1 = 0.0, WindowX2 = 0.0, WindowY2 = 0.0;
    double ViewX1 = 0.0, ViewY1 = 0.0, ViewX2 = 0.0, ViewY2 = 0.0;
    bool YUp = true;     // texts advance toward growing y
    bool InCurve = true;  // a curve is being drawn (see DrawLine)
    double PixelsPerMm = 600.0 / 25.4;  // k
    double DrawingFactor = 1.0;
    QRect TileRect;  // page pixels of the current tile
    QRect AreaRect;  // page pixels of the whole printed area
    bool GreyMode = false;
    bool BlackLineMode = false;
    bool SpeedPriority = true;
    AnsiString DocumentFolder;
    TImageList* Thumbnails = nullptr;  // not owned
    TMixStream* Images = nullptr;      // not owned
    bool EmbedImages = false;
    PrinterPageInfo* PageInfo = nullptr;  // not owned
    TFontAttributes TextAttributes;
    TDPalette* Palette = nullptr;  // not owned
    Device* Target = nullptr;      // not owned; set by the page output
    // The page-area picture behind the target (the tile on paper, the
    // picture below translucent fills in a metafile); not owned.
    DrawingSurface* TileBitmap = nullptr;
    TDPrnStyleLine<Device> StyleLine;
    int SegmentCount = 157;
    TColor BackgroundColor = clWhite;
    double TileWorldX1 = 0.0, TileWorldY1 = 0.0, TileWorldX2 = 0.0, TileWorldY2 = 0.0;

private:
    // ---------------------------------------------------------------- core
    void ApplyViewportScales();
    static TColor Grey(TColor color);

    // -------------------------------------------------------------- shapes
    // One piece of a line in page pixels through StyleLine, walked only as
    // far as it can show on the target.
    void DrawVisiblePiece(QPoint a, QPoint b);
    // Point of parameter t of the ellipse.
    static void EllipsePoint(double cx, double cy, double r, double ratio, double rotation, double t, double& x,
                             double& y);
    // The polygon through the points with the current pen and brush.
    void DrawDevicePolygon(const std::vector<QPoint>& points);
    // Fills the device path (points with path point types) with the brush.
    void FillDevicePath(const std::vector<QPoint>& points, const std::vector<std::uint8_t>& types);
    void DrawEndMark(int kind, const LineEndStyle& end, double directionDeg, bool lineEnd);
    std::vector<QPoint> curvePoints_;  // reused point buffer of the fills
    std::vector<std::uint8_t> curveTypes_;

    // ---------------------------------------------------------------- text

    // ------------------------------------------------------ pictures/fills
};

// Instantiates what a body file defines for both targets: each body file
// lists its members in a macro M(Device) of member instantiations
// (`template void TOutputCanvas2d<D>::DrawLine(double, double, double,
// double);`) and ends with KUVO_FOR_EACH_OUTPUT_TARGET(M). Only the core
// file instantiates the whole class (what it defines); no other file may.
#define KUVO_FOR_EACH_OUTPUT_TARGET(M) \
    M(MappedSurface)                   \
    M(EmfRecorder)
