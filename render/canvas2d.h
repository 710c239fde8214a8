#pragma once
// The screen canvas of a document view: an offscreen picture into which the
// whole document is rendered, the mapping of world millimetres (y up) to its
// pixels, the colour rules of the figures, the pen, brush, dash-pattern and
// text state of the drawing operations, and the overlay operations that draw
// selection marks and rubber bands on another surface over the finished
// picture.
//
// World coordinates are millimetres on the paper, y pointing up; angles are
// radians unless a name or comment says degrees. Mapped pixel coordinates are
// rounded as floor(v + 0.5).

#include "render/canvasrecords.h"
#include "geometry/records.h"
#include "platform/ansistring.h"
#include "platform/colortext.h"
#include "platform/surface.h"
#include "render/styleline.h"
#include "render/texmap.h"

#include <QPoint>
#include <QRegion>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class DrawingSurface;
class TDPalette;
class TMixStream;
class TImageList;
struct PixelRect;
struct KnownAngleTurns;

// Raster operations of a pen, by the numbers stored settings and figures use.
// The surfaces draw copy, xor and not-xor; any other mode draws as copy.
enum TPenMode : int {
    pmBlack = 0,
    pmWhite = 1,
    pmNop = 2,
    pmNot = 3,
    pmCopy = 4,
    pmNotCopy = 5,
    pmMergePenNot = 6,
    pmMaskPenNot = 7,
    pmMergeNotPen = 8,
    pmMaskNotPen = 9,
    pmMerge = 10,
    pmNotMerge = 11,
    pmMask = 12,
    pmNotMask = 13,
    pmXor = 14,
    pmNotXor = 15,
};

// The colour meaning "no override colour".
inline constexpr TColor kNoOverrideColor = 0x1FFFFFFF;

// Angular step (radians) with which the screen canvas traces an arc whose
// radius is rho pixels.
double ArcStepAt(double rho);

class TDCanvas2d {
public:
    // ---------------------------------------------------------------- core
    struct DeviceOriginRec {
        int left = 0;
        int top = 0;
    };
    struct DeviceSizeRec {
        int width = 0;
        int height = 0;
    };
    // A sheet rectangle: lower left corner, then height, then width (mm).
    struct SheetRect {
        double x = 0.0;
        double y = 0.0;
        double height = 0.0;
        double width = 0.0;
    };
    struct RectD {
        double left = 0.0;
        double top = 0.0;
        double right = 0.0;
        double bottom = 0.0;
    };
    struct PointD {
        double x = 0.0;
        double y = 0.0;
    };

    // A canvas of width x height pixels drawing with the palette's colours
    // (the palette is not owned). It shows the world from (0, 0) up to 420 mm
    // high, and its picture is painted in the palette's current brush colour.
    TDCanvas2d(int width, int height, TDPalette* palette);
    // Whether the picture is made with the canvas or at the first render.
    enum class PictureMade { Now, WhenDue };
    // The same canvas, whose picture may wait (PictureMade::WhenDue) until
    // MakePictureIfDue: a window's canvas made before the window stands at
    // its size is made again before it is ever drawn on, and its picture of
    // millions of pixels would only be filled to be thrown away. Until then
    // the picture is 1 x 1 with the same tools.
    TDCanvas2d(int width, int height, TDPalette* palette, PictureMade made);
    ~TDCanvas2d();
    TDCanvas2d(const TDCanvas2d&) = delete;
    TDCanvas2d& operator=(const TDCanvas2d&) = delete;

    // A new picture of that size painted in palette colour 0; ignored unless
    // both are above 0. The mapping is left as it is.
    void Resize(int width, int height);
    // Paints the whole picture in palette colour 0; pen and brush are kept.
    void Clear();
    // A picture left waiting by the constructor is made now, at the size the
    // canvas was made with, painted in the brush colour it was made with and
    // with the tools set on it since: as it would have stood all along had
    // it been made at once. True when it was made now.
    bool MakePictureIfDue();
    bool PictureDue() const { return pictureDue_; }

    // Twin number index (kept from call to call, so that what it keeps, as
    // its prepared fonts, stays): a canvas drawing into this one's picture
    // with its mapping, colours, styles and settings, whose drawing reaches
    // only the picture rows top up to (not including) bottom within the
    // present clip region. Twins of disjoint rows may draw the same figures
    // on different threads at the same time while this canvas is left
    // alone; the picture is then the one this canvas would draw. Null when
    // there is no picture, while its path is open or for an index outside
    // 0..63.
    TDCanvas2d* BandTwin(int index, int top, int bottom);
    // Starts the twin over again for the part of the picture in the rows top
    // up to (not including) bottom and the columns left up to (not
    // including) right, from owner's settings, tools and state, as BandTwin
    // would, keeping what the twin keeps. Only reads owner: twins on
    // different threads may restart at the same time.
    void RestartBand(const TDCanvas2d& owner, int left, int top, int right, int bottom);
    // Takes the settings, tools and state a twin's drawing has left, as if
    // this canvas had drawn what the twin drew.
    void TakeStateOf(const TDCanvas2d& twin);

    // Mapping.
    void SetViewport(int left, int top, int width, int height);
    // Shows the height |y2 - y1| from the lower left corner; the width
    // follows the view's aspect. Refused (nothing changes) outside
    // kLeastPixelsPerMm <= pixels per mm < kMostPixelsPerMm.
    void SetWindow(double x1, double y1, double x2, double y2);
    static constexpr double kLeastPixelsPerMm = 0.01;
    static constexpr double kMostPixelsPerMm = 300.0;
    void WorldToScreen(double& x, double& y) const;
    // The pixel a mark drawn at the world point lands on (mapped and rounded).
    QPoint PixelOf(double x, double y) const;
    void ScreenToWorld(double& x, double& y) const;

    // Colours and styles of the picture's pen and brush. A colour index
    // below 0 means BackgroundColor, kLiteralColorIndex (999) the literal
    // rgb, any other the palette colour at index modulo the palette size.
    void SetPenColor(int index, TColor rgb);
    void SetBrushColor(int index, TColor rgb);
    void SetPenRGB(TColor color);
    void SetBrushRGB(TColor color);
    void SetPenMode(int mode);
    // Line type: resets the pen to 1 pixel (2 for the colour-coded types)
    // and hands the type to StyleLine. Set the width after the style.
    void SetPenStyle(int lineType);
    // Width in pixels: truncated for the pen; the dash lengths scale with
    // the real value. Negative: a 1-pixel pen, dash lengths kept.
    void SetPenWidth(double pixels);
    // Below 0 clear; else entry i mod 8 of clear, solid, backward diagonal,
    // forward diagonal, cross, diagonal cross, horizontal, vertical.
    void SetBrushStyle(int index);

    // Overlay setters: literal values on OverlayCanvas, no palette.
    void SetOverlayPenMode(int mode);
    void SetOverlayPenRGB(TColor color);
    void SetOverlayBrushRGB(TColor color);
    // The ordinals of BrushStyle: 0 solid, 1 clear, 2 horizontal, 3 vertical,
    // 4 forward diagonal, 5 backward diagonal, 6 cross, 7 diagonal cross.
    void SetOverlayBrushStyle(int style);
    // Below 0 clear, 999 dotted, anything else solid.
    void SetOverlayPenStyle(int style);
    // Width in pixels; 0 and below draw 1 pixel wide.
    void SetOverlayPenWidth(int pixels);

    // The colour a figure's (index, rgb) pair means, without the override.
    TColor ResolveColor(int index, TColor rgb) const;

    // -------------------------------------------------------------- shapes
    // Lines, arcs, ellipses and quadrilaterals on the picture, in world mm.
    void SetCurrentPoint(double x, double y);
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    // A patterned segment clipped to the window; the current point becomes
    // (x2, y2).
    void DrawLine(double x1, double y1, double x2, double y2);
    // Whether a point lies in the window, its edges included, as DrawLine
    // tests a segment's ends.
    bool InWindow(double x, double y) const
    {
        return x >= Window.left && x <= Window.right && y >= Window.bottom && y <= Window.top;
    }
    // DrawLine of a segment whose ends lie in the window (InWindow: a caller
    // that has made the test), without making it again.
    void DrawLineInWindow(double x1, double y1, double x2, double y2);
    // A disc of radius 2 pixels in the pen colour (nothing below 0.1 px/mm).
    void DrawPointMark(double x, double y);
    // Moves the current point along a curve; the pixel of the point.
    QPoint CurvePointTo(double x, double y);
    // Elliptic arc counterclockwise from start to end (end taken a turn
    // further when start > end); a full ellipse is start 0, end 2 pi.
    void DrawArc(double cx, double cy, double r, double ratio, double start, double end, double rotation)
    {
        DrawArcKnowing(cx, cy, r, ratio, start, end, rotation, nullptr);
    }
    // The same, taking the cosine and sine of start or end from `known`
    // where it holds them (the same pixels: they are the values DrawArc
    // works out).
    void DrawArc(double cx, double cy, double r, double ratio, double start, double end, double rotation,
                 const KnownAngleTurns& known)
    {
        DrawArcKnowing(cx, cy, r, ratio, start, end, rotation, &known);
    }
    void FillEllipse(double cx, double cy, double r, double ratio, double rotation);
    // The sector between the centre and the arc of DrawArc.
    void FillArc(double cx, double cy, double r, double ratio, double start, double end, double rotation);
    // Filled in the corner order P1, P3, P4, P2.
    void FillQuad(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    // Edge k from Pk to the next corner in literal colour ck and line type
    // tk; nothing is filled.
    void DrawFace(const XY& p1, const XY& p2, const XY& p3, const XY& p4, TColor c1, TColor c2, TColor c3,
                  TColor c4, int t1, int t2, int t3, int t4);
    // Patterned edges between successive vertices and back to the first;
    // the pattern restarts at every edge. Nothing below 2 vertices.
    void DrawClosedVertexPolyline(const XY* vertices, int count);

    // ---------------------------------------------------------------- text
    void SetTextMetrics(double width, double height, double spacing, double angleDeg);
    void SetTextColor(TColor color);
    void SetFont(bool bold, bool italic, bool underline, bool strikeOut, const AnsiString& face);
    // (x0, y0) is the top left corner of the text's box; length is the
    // text's length along its baseline (for spread texts); corners unused.
    void DrawTextRun(const AnsiString& text, const TAQuad& corners, double x0, double y0, double length);
    void DrawTextPiece(const AnsiString& piece, const AnsiString& face, double height, double width,
                       double angleDeg, double x, double y);
    void DrawTextBoxFrame(int anchor, double x, double y, double w, double h, double angleRad);
    void FillTextBox(int anchor, double x, double y, double w, double h, double angleRad);
    void DrawTextAt(const AnsiString& text, double x, double y);
    // A name at a point (a graph's): left and top at its pixel, in black
    // in the label font (LabelFont), whatever the figures drawn before
    // left, so that it lights the same pixels wherever a drawing starts.
    void DrawLabelAt(const AnsiString& text, double x, double y);
    // The pixels (not rounded) DrawLabelAt may light for the text at the
    // point, with room to spare: every byte of its text counted a glyph
    // of the font's full width.
    void LabelReach(const AnsiString& text, double x, double y, double& left, double& top, double& right,
                    double& bottom) const;
    // Twins of DrawTextRun and DrawTextPiece that draw on OverlayCanvas
    // (whose path is open) for the conversion of texts to outlines.
    void DrawOutlineTextRun(const AnsiString& text, const TAQuad& corners, double x0, double y0, double length);
    void DrawOutlineTextPiece(const AnsiString& piece, const AnsiString& face, double height, double width,
                              double angleDeg, double x, double y);

    // ----------------------------------------------------------- line ends
    void DrawLineEndMark(int kind, const LineEndStyle& end, double directionDeg);
    void DrawArcEndMark(int kind, const LineEndStyle& end, double directionDeg);
    void DrawOverlayArrowHead(const LineEndStyle& end, double directionDeg);

    // --------------------------------------------------------------- sheet
    // The view's decorations, drawn after the figures.
    void DrawGrid();
    void DrawPaperOutline();
    void DrawPageFrame(double x1, double y1, double x2, double y2);
    void DrawRulers();
    // Whether the rulers cover a pixel of the rectangle from (left, top)
    // to (right, bottom), those two excluded.
    bool RulersReach(int left, int top, int right, int bottom) const;
    // A + of size pixels at a world point, with the current pen.
    void DrawCrossMark(int size, double x, double y);

    // ------------------------------------------------------------- overlay
    void DrawHandle(int size, double x, double y);
    void DrawOverlayPointMark(double x, double y);
    void DrawOverlayCircleMark(int size, double x, double y);
    void OverlayMoveTo(double x, double y);
    void OverlayLineTo(double x, double y);
    // Style 5 patterned with the current line type; any other value a
    // PenStyle ordinal for one plain line.
    void DrawOverlayLine(int style, double x1, double y1, double x2, double y2);
    void DrawOverlayArrowLine(int style, double x1, double y1, double x2, double y2);
    void DrawOverlayRotatedBox(double x1, double y1, double x2, double y2, double angleDeg);
    void DrawOverlayArc(double cx, double cy, double r, double ratio, double start, double end, double rotation);
    void FillOverlayEllipse(double cx, double cy, double r, double ratio, double rotation);
    void FillOverlayArc(double cx, double cy, double r, double ratio, double start, double end, double rotation);
    // Corners in the argument order p0, p3, p1, p2; filled as p0, p1, p2, p3.
    void FillOverlayQuad(const XY& p0, const XY& p3, const XY& p1, const XY& p2);
    void DrawOverlayFace(TColor colour0, TColor colour1, const XY& p0, const XY& p1, const XY& p2, const XY& p3,
                         TColor colour2, TColor colour3, int style0, int style1, int style2, int style3);
    void DrawOverlayPolygon(const XY* vertices, int count);
    void DrawOverlayBezier(const XY* points, int count);
    // Outlines the box placed by its anchor and turned by angleRad about
    // (x, y); its corners go to quad.
    void DrawOverlayBoxFrame(int anchor, TAQuad& quad, double x, double y, double width, double height,
                             double angleRad);
    void DrawOverlayPath(const TDPointInfo* nodes, int count);

    // --------------------------------------------------------------- paths
    // False when n is 0 or a curve lacks its points.
    bool DrawPathOutline(const TDPointInfo* nodes, int count, double n);
    void DrawBezierSegment(const XY& p0, const XY& p1, const XY& p2, const XY& p3, double n);
    // Traces the nodes into the open path of canvas, mapped by this canvas.
    void AddPathToGdiPath(DrawingSurface* canvas, const TDPointInfo* nodes, int count);
    void DrawPathNodeMarks(const TDPointInfo* nodes, int count);

    // ------------------------------------------------------------ pictures
    // Picture n of the document mapped into the quadrilateral of the first
    // four vertices (world x, y; the rest of each record is the caller's):
    // ImageStore's entry n when UseStoredImage is set, else TextureList's
    // thumbnail n. A parallelogram on the screen takes the affine mapping
    // with the picture spanning W x H texture units from its corners, any
    // other quadrilateral the bilinear mapping with W x H repetitions.
    // Opacity 255 is opaque, less blends. White texels stay transparent.
    // Leaves the picture's pen white and clear and its brush white and
    // solid. A picture that cannot be had draws nothing; so do fewer than
    // four vertices.
    void DrawImageQuad(int n, const TexVertex64* vertices, int count, unsigned char opacity, double W, double H);

    // ------------------------------------------------------- polygon fills
    // Vertex lists (XY, the polygon figure's) and corner lists (XYZ, the
    // rectangle figure's); x and y in world mm are read. Every operation
    // draws nothing below 2 vertices.
    //
    // Fill of the polygon, no outline of its own beyond the pen of an opaque
    // brush fill. Without a picture (imageIndex below 0, or no entry in
    // ImageStore): the current brush (silver while OverrideColor is set),
    // opaque for alpha outside 0..254, else washed at alpha within the
    // frame's box. With a picture: picture imageIndex (UseStoredImage picks
    // ImageStore over TextureList) tiled in tiles of tileWidth x tileHeight
    // mm centred on the frame's box, shifted by the offset (mm), turned by
    // textureAngleDeg, grey while OverrideColor is set, white transparent
    // when transparent is 1, blended for alpha 0..254. frame: the four
    // corners of the figure's texture frame.
    void FillVertexPolygon(const XY* vertices, int count, const XY* frame, int imageIndex, double tileWidth,
                           double tileHeight, double textureAngleDeg, int alpha, int transparent, double offsetX,
                           double offsetY);
    // Two-colour gradient of kind 1..4 (see FillGradientRect) over the box
    // of the vertices, clipped to the polygon; any other kind fills nothing.
    // While OverrideColor is set: a silver fill with the current pen instead.
    void FillVertexPolygonGradient(const XY* vertices, int count, TColor color1, TColor color2, int kind);
    void FillPolygonGradient(const XYZ* corners, int count, TColor color1, TColor color2, int kind);
    // Brush fill without outline; leaves the pen style solid.
    void FillPolygon(const XYZ* corners, int count);
    // Open polyline with the current pen, no dash pattern.
    void DrawVertexPolyline(const XY* vertices, int count);
    void DrawPolyline(const XYZ* corners, int count);
    // DrawClosedVertexPolyline (shapes) for corner lists.
    void DrawClosedPolyline(const XYZ* corners, int count);

    // ---------------------------------------------------------- path fills
    // Fills of Bezier path figures, clipped to the area the nodes trace
    // (AddPathToGdiPath, alternate rule). Nothing below 2 nodes.
    //
    // The values of FillVertexPolygon with the path's nodes. Image index
    // below 0: the current brush, opaque for alpha outside 0..254 (not
    // silvered by OverrideColor), else washed at alpha within the visible
    // part of the frame's box (silver while OverrideColor is set). Image
    // index 0 or more: the picture fill, whatever ImageStore holds; a
    // picture that cannot be had, or a frame outside the view, draws
    // nothing.
    void FillPathPicture(const TDPointInfo* nodes, int count, const XY* frame, int imageIndex, double tileWidth,
                         double tileHeight, double textureAngleDeg, int alpha, int transparent, double offsetX,
                         double offsetY);
    // Two-colour gradient of kind 1..4 over the box of all nodes (control
    // points included), clipped to the path; OverrideColor does not apply.
    void FillPathGradient(const TDPointInfo* nodes, int count, TColor color1, TColor color2, int kind);
    // The path's interior with the current brush, no outline.
    void FillPathBrush(const TDPointInfo* nodes, int count);
    // Washes the path's interior within the rectangle (pixels, inclusive)
    // with the colour at alpha: old * (256 - alpha) / 256 + colour * alpha /
    // 256 per byte. Silver in place of the colour while OverrideColor is set.
    void FillPathBMPP(const TDPointInfo* nodes, int count, int alpha, TColor color, int left, int top, int right,
                      int bottom);
    // The tiled picture fills (see render/tiledfill.h) clipped to the path:
    // picture imageIndex from TextureList (Texture) or ImageStore (Image),
    // grey when asked, in the target rectangle, centred on the reference
    // rectangle, white transparent when transparent is set. The translucent
    // forms stretch the picture to one tile first and always compose with
    // the rotating composer (angle 0 too).
    void FillPathTileTexture(const TDPointInfo* nodes, int count, int ox, int oy, bool grey, const PixelRect& target,
                             bool transparent, const PixelRect& tile, int imageIndex, float angle,
                             const PixelRect& reference);
    void FillPathTileImage(const TDPointInfo* nodes, int count, int ox, int oy, bool grey, const PixelRect& target,
                           bool transparent, const PixelRect& tile, int imageIndex, float angle,
                           const PixelRect& reference);
    void FillPathTileTextureBlend(const TDPointInfo* nodes, int count, int ox, int oy, bool grey,
                                  const PixelRect& target, bool transparent, const PixelRect& tile, int imageIndex,
                                  float angle, const PixelRect& reference, std::uint8_t alpha);
    void FillPathTileImageBlend(const TDPointInfo* nodes, int count, int ox, int oy, bool grey,
                                const PixelRect& target, bool transparent, const PixelRect& tile, int imageIndex,
                                float angle, const PixelRect& reference, std::uint8_t alpha);

    // ---------------------------------------------------------- core data
    double LayerScale = 1.0;
    DeviceOriginRec DeviceOrigin;
    DeviceSizeRec DeviceSize;
    SheetRect PaperRect{0.0, 0.0, 420.0, 584.0};
    SheetRect PageFrameRect;
    double ScaleX = 1.0;   // pixels per mm
    double ScaleY = -1.0;  // minus the pixels per mm
    RectD Window;          // top is the largest y
    RectD Viewport;
    bool InCurve = false;
    bool PreviewMode = false;
    bool ShowPaper = true;
    bool ColorCodedLines = false;
    bool ShowPageFrame = false;
    PointD GridOrigin;
    PointD GridPitch{10.0, 10.0};
    TColor GridMajorColor = 0xDDDDDD;
    TColor GridMinorColor = 0xEEEEEE;
    TColor PaperColor = clActiveCaption;
    TColor PageFrameColor = clHotLight;
    AnsiString DocumentFolder;
    TImageList* TextureList = nullptr;  // not owned
    TMixStream* ImageStore = nullptr;   // not owned
    bool UseStoredImage = false;
    bool ShowGrid = false;
    int NodeMarkLevel = 3;
    int GridMajorEvery = 5;
    TFontAttributes TextAttributes;
    TFontAttributes Fonts[11];  // font sets of the text kinds, handed over by the page
    TDPalette* Palette = nullptr;  // not owned
    std::unique_ptr<DrawingSurface> Bitmap;
    DrawingSurface* OverlayCanvas = nullptr;  // not owned
    TDStyleLine StyleLine;
    PointD CurrentPoint;
    int SegmentCount = 157;
    TColor OverrideColor = kNoOverrideColor;
    TColor BackgroundColor = clWhite;

private:
    // ---------------------------------------------------------- core
    // Copies every setting and state field (not the picture or palette).
    static void CopyState(const TDCanvas2d& from, TDCanvas2d& to);
    // ScaleX and ScaleY from the heights of Window and Viewport.
    void ApplyScaleRule();
    // A new picture of the device size, painted with brush and pen.
    void CreateBitmap(TColor brush, TColor pen);
    // floor(v + 0.5), kept within 2^30 pixels (NaN gives 0).
    static int RoundPixel(double v);

    // -------------------------------------------------------- shapes
    // Point at parameter a of the ellipse.
    static void EllipsePoint(double cx, double cy, double r, double ratio, double rotation, double a, double& x,
                             double& y);
    // The same with the cosine ct and sine st of the rotation given.
    static void EllipsePointTurned(double cx, double cy, double r, double ratio, double ct, double st, double a,
                                   double& x, double& y)
    {
        const double ca = std::cos(a), sa = std::sin(a);
        x = cx + r * ca * ct - ratio * r * sa * st;
        y = cy + ratio * r * sa * ct + r * ca * st;
    }
    std::vector<QPoint> curvePoints_;  // reused point buffer of the fills
    std::vector<QPoint> arcLine_;      // reused pixel points of a solid arc in view
    void DrawArcKnowing(double cx, double cy, double r, double ratio, double start, double end, double rotation,
                        const KnownAngleTurns* known);
    // Empties arcLine_ and makes room for count points; false when it cannot.
    bool ReserveArcLine(int count);
    // The segment between two points of the window on the picture.
    void DrawShownSegment(double x1, double y1, double x2, double y2);
    // A solid segment between two pixels, as StyleLine draws a solid type
    // without its calls: the pen's position ends at b.
    void DrawSolidPixels(QPoint a, QPoint b)
    {
        Bitmap->SetPenStyle(PenStyle::Solid);
        Bitmap->MoveTo(a.x(), a.y());
        Bitmap->LineTo(b.x(), b.y());
        StyleLine.PenPos.x = b.x();
        StyleLine.PenPos.y = b.y();
    }

    // ---------------------------------------------------------- text
    AnsiString runBuffer_;    // reused: a spread text without its codes
    AnsiString pieceBuffer_;  // reused: the character being drawn
    // Whether a character whose cell (that wide) starts its top edge at
    // pixel p can reach the picture.
    bool GlyphMayReach(const DrawingSurface& s, QPoint p, double cellWidth) const;

    // ----------------------------------------------------- line ends
    // Draws the mark of the kind on the picture (the shaft of arrowheads
    // only on line ends).
    void DrawEndMark(int kind, const LineEndStyle& end, double directionDeg, bool withShaft);

    // --------------------------------------------------------- sheet

    // ------------------------------------------------------- overlay
    // DrawOverlayLine, with an arrowhead at the second end when arrow is set.
    void OverlaySegment(int style, double x1, double y1, double x2, double y2, bool arrow);
    // Appends to overlayPoints_ the pixels of the ellipse points from start
    // to end (the last one at end exactly), through CurvePointTo.
    void AppendOverlayCurve(double cx, double cy, double r, double ratio, double rotation, double start,
                            double end, double step);
    std::vector<QPoint> overlayPoints_;  // reused pixel points of the overlay's shapes
    std::vector<QPoint> arcPoints_;      // reused pixel points of DrawOverlayArc

    // ------------------------------------------------------ pictures
    // Picture n into picture (24 bits): ImageStore's entry decoded by its
    // extension (".bmp", ".jpg", ".png", any case) when stored is set, else
    // TextureList's thumbnail. False, picture untouched, when there is no
    // such picture, its extension is another one or its bytes do not
    // decode.
    bool FetchPicture(int n, bool stored, DrawingSurface& picture) const;

    // ------------------------------------------------- polygon fills
    // Mapped and rounded pixels of the vertices into polygonPoints_; false
    // when they cannot be held.
    template <class Vertex>
    bool MapVertices(const Vertex* vertices, int count);
    template <class Vertex>
    void FillGradientPolygon(const Vertex* vertices, int count, TColor color1, TColor color2, int kind);
    // The box of the four frame corners in pixels: (X of min x, Y of max y,
    // X of max x, Y of min y), rounded. False for no frame.
    bool FramePixelRect(const XY* frame, PixelRect& rect) const;
    // The part of rect inside the picture's clip box; false (target empty)
    // when they do not meet.
    bool VisiblePart(const PixelRect& rect, PixelRect& target) const;
    // The values of a picture fill in pixels: the tile (tile sizes rounded),
    // the texture offset (truncated), the angle as a float (taken within
    // one turn, so that a float can hold it; 0 for one that is not finite).
    void PictureFillValues(double tileWidth, double tileHeight, double offsetX, double offsetY,
                           double textureAngleDeg, PixelRect& tile, int& ox, int& oy, float& angle) const;
    // Runs draw with the picture's clip region narrowed to region, then puts
    // the clip region back as it was.
    void DrawClipped(const QRegion& region, const std::function<void()>& draw);
    std::vector<QPoint> polygonPoints_;  // reused pixel points of the polygon fills

    // ---------------------------------------------------- path fills
    // The region the nodes trace on the picture (alternate rule).
    QRegion PathRegion(const TDPointInfo* nodes, int count);
    void FillPathTile(const TDPointInfo* nodes, int count, int ox, int oy, bool grey, const PixelRect& target,
                      bool transparent, const PixelRect& tile, int imageIndex, bool stored, float angle,
                      const PixelRect& reference);
    void FillPathTileBlend(const TDPointInfo* nodes, int count, int ox, int oy, bool grey, const PixelRect& target,
                           bool transparent, const PixelRect& tile, int imageIndex, bool stored, float angle,
                           const PixelRect& reference, std::uint8_t alpha);

    // --------------------------------------------------------- paths
    std::vector<QPoint> tracePoints_;        // reused pixel points of AddPathToGdiPath
    std::vector<std::uint8_t> traceTypes_;  // and their path point types

    std::vector<std::unique_ptr<TDCanvas2d>> bandTwins_;
    // A picture waiting to be made (PictureMade::WhenDue): its size and
    // colour.
    bool pictureDue_ = false;
    DeviceSizeRec dueSize_;
    TColor dueBrush_ = clWhite;
    // On a band twin, the clip box of the canvas it draws for: washes and
    // picture fills choose their area from it, as that canvas would, and
    // only then are cut to the twin's rows. Empty on other canvases.
    QRect ownerClipBox_;
};

namespace canvas2d_tools {

// The surfaces take plain colours; system colours become their plain look.
// A plain colour, what nearly every figure gives, is not looked up.
inline ColorValue Plain(TColor c)
{
    return ColorValue(((c & clSystemColor) != clSystemColor ? c : ColorToRGB(c)) & 0xFFFFFF);
}

inline RasterMode RasterModeOf(int mode)
{
    switch (mode) {
    case pmXor:
        return RasterMode::Xor;
    case pmNotXor:
        return RasterMode::NotXor;
    default:
        return RasterMode::Copy;
    }
}

// A canvas paints the gaps of a hatch transparently and keeps the opaque
// background for solid brushes, so that a hatched fill never hides what lies
// beneath its lines.
inline void SetSurfaceBrushStyle(DrawingSurface& surface, BrushStyle style)
{
    surface.SetBrushStyle(style);
    surface.SetBackgroundMode(style == BrushStyle::Solid ? BackgroundMode::Opaque : BackgroundMode::Transparent);
}

}  // namespace canvas2d_tools

// The tools' setters are inline: every figure drawn sets its pen and brush,
// and in a small picture of a big drawing the calls cost more than the few
// pixels a figure paints.
inline void TDCanvas2d::SetPenColor(int index, TColor rgb)
{
    if (!Bitmap)
        return;
    // A literal colour, what nearly every figure gives, needs no palette.
    const TColor c = OverrideColor != kNoOverrideColor ? OverrideColor
                     : index == kLiteralColorIndex      ? rgb
                     : index < 0                        ? BackgroundColor
                                                        : ResolveColor(index, rgb);
    Bitmap->SetPenColor(canvas2d_tools::Plain(c));
}

inline void TDCanvas2d::SetBrushColor(int index, TColor rgb)
{
    if (Bitmap)
        Bitmap->SetBrushColor(canvas2d_tools::Plain(index == kLiteralColorIndex ? rgb
                                                    : index < 0                 ? BackgroundColor
                                                                                : ResolveColor(index, rgb)));
}

inline void TDCanvas2d::SetPenMode(int mode)
{
    if (Bitmap)
        Bitmap->SetRasterMode(canvas2d_tools::RasterModeOf(mode));
}

inline void TDCanvas2d::SetPenStyle(int lineType)
{
    if (ColorCodedLines) {
        switch (lineType) {
        case 10:
            SetPenWidth(2);
            SetPenRGB(clBlack);
            break;
        case 11:
            SetPenWidth(2);
            SetPenRGB(clBlue);
            break;
        case 12:
            SetPenWidth(2);
            SetPenRGB(clRed);
            break;
        default:
            SetPenWidth(1);
            break;
        }
    } else {
        SetPenWidth(1);
        if (Bitmap)
            Bitmap->SetPenStyle(lineType < 0 ? PenStyle::Clear : PenStyle::Solid);
    }
    StyleLine.SetType(lineType);
}

inline void TDCanvas2d::SetPenWidth(double pixels)
{
    // Not a number counts as negative: a 1-pixel pen, lengths kept.
    if (!(pixels >= 0.0)) {
        if (Bitmap)
            Bitmap->SetPenWidth(1);
        return;
    }
    // TruncToInt of a number not below 0.
    if (Bitmap)
        Bitmap->SetPenWidth(pixels < 2147483647.0 ? int(pixels) : 2147483647);
    StyleLine.SetLongDash(20.0 * pixels);
    StyleLine.SetShortDash(2.0 * pixels);
    StyleLine.SetMediumDash(12.0 * pixels);
    StyleLine.SetGap(1.5 * StyleLine.ShortDash);
}

inline void TDCanvas2d::SetBrushStyle(int index)
{
    if (!Bitmap)
        return;
    static constexpr BrushStyle kStyles[8] = {
        BrushStyle::Clear, BrushStyle::Solid,         BrushStyle::BackwardDiagonal, BrushStyle::ForwardDiagonal,
        BrushStyle::Cross, BrushStyle::DiagonalCross, BrushStyle::Horizontal,       BrushStyle::Vertical,
    };
    canvas2d_tools::SetSurfaceBrushStyle(*Bitmap, index < 0 ? BrushStyle::Clear : kStyles[index % 8]);
}

// Inline, as every point drawn is mapped and rounded here.
inline void TDCanvas2d::WorldToScreen(double& x, double& y) const
{
    x = (x - Window.left) * ScaleX + Viewport.left;
    y = (y - Window.top) * ScaleY + Viewport.top;
}

inline int TDCanvas2d::RoundPixel(double v)
{
    // Mapped coordinates are kept within 2^30 pixels of the view's origin,
    // so that every conversion to int is defined and sums of a few
    // coordinates cannot overflow. No view comes near it.
    constexpr double kPixelLimit = 1073741824.0;
    // Within the limit (the common case, and false for NaN) floor is an
    // integer truncation corrected downwards.
    if (v >= -kPixelLimit && v <= kPixelLimit) {
        const double r = v + 0.5;
        const int t = int(r);
        return t - (double(t) > r ? 1 : 0);
    }
    if (std::isnan(v))
        return 0;
    return v < 0 ? int(-kPixelLimit) : int(kPixelLimit);
}

inline QPoint TDCanvas2d::PixelOf(double x, double y) const
{
    WorldToScreen(x, y);
    return QPoint(RoundPixel(x), RoundPixel(y));
}

// The monitor's pixels per inch (96 when the platform names none); the grid
// is shown only where its spacing is wide enough on the monitor.
double ScreenPixelsPerInch();

// Replays pixel points with path point types (6 move, 2 line, 4 Bezier, +1
// close) on the canvas; false when a Bezier point lacks its two followers.
bool ReplayPathPoints(DrawingSurface* canvas, const QPoint* points, const std::uint8_t* types, int count);
