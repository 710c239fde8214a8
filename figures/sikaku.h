#pragma once
// TSikaku: a free quadrilateral of four corners (kind code 10): a face, a
// glue tab or roof-joint face of a paper-craft development, or a rectangle
// holding a picture. Side i runs from corner i to corner i + 1 (side 3 back to
// corner 0) and has its own colour and line kind; each corner carries texture
// coordinates, and the picture (an entry of the document's picture store) is
// mapped onto the four corners, repeated tileCountX x tileCountY times.
//
// The picture is shown as its file shows it, upright and unmirrored, when the
// corners run counterclockwise from the lower left one: picture rows are kept
// top row first, so the corners are handed to the canvases from corner 3
// (upper left) backwards.

#include "figures/outputfigure.h"

#include <cstdint>

class TPolygon;

class TSikaku : public TOutputFigure<TSikaku> {
public:
    // ------------------------------------------------------------- fields
    std::uint8_t fullPicture = 0;  // "iflg": the full picture, not its thumbnail
    AnsiString fileName;           // "filename": "./" stands for the document's folder
    std::uint8_t cornerSelected[4] = {0, 0, 0, 0};
    std::uint8_t closed = 1;    // "cflg": always 1, written, never read back
    std::uint8_t filled = 1;    // "fflg"
    std::uint8_t outlined = 0;  // "oflg"
    double tileCountX = 1.0;    // "bw": picture repeat count across
    double tileCountY = 1.0;    // "bh": repeat count down
    std::int32_t alpha = 255;   // "ap": picture opacity 0..255
    XYZ corners[4];             // world mm, z 1, texture u and v
    std::int32_t sideColor[4] = {0, 0, 0, 0};  // literal colour of side i
    std::int32_t sideKind[4] = {1, 1, 1, 1};   // line kind of side i

    // Corners at the origin with the unit square as texture coordinates.
    TSikaku();
    TSikaku(const TSikaku& source);
    ~TSikaku() override;

    // ---------------------------------------- operations of TZukei
    // Switching off also clears the corner flags.
    void SetSelected(bool on) override;
    void UpdateBounds(TGroup* blockDefs) override;
    void Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth) override;
    void DrawTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx, double cy, double dx,
                         double dy, double sx, double sy, double angle, bool trueWidth) override;
    void DrawThin(TDCanvas2d* canvas, TGroup* blockDefs) override;
    int SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                             TGroup* blockDefs) override;
    int SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool asUnit,
                     TGroup* blockDefs) override;
    // Inside the quadrilateral (even-odd), whatever the tolerance.
    TZukei* HitTest(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                    TGroup* blockDefs) override;
    // The flagged corners only; texture coordinates stay.
    void Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                   int option, TGroup* blockDefs) override;
    void Deform(const double src[8], const double dst[8]) override;
    void Mirror(const TALine* axis, TGroup* blockDefs) override;
    TZukei* CollectSnapTargets(TPointList* points, TLineList* lines, TArcList* arcs, TList* fourth,
                               TList* paths, double x, double y, double tol,
                               TGroup* blockDefs) override;
    TZukei* HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs) override;
    // Native record "/rectangle" with its ".lines" list.
    void ReadProperty(std::string_view key, std::string_view value) override;
    void Write(TRecordWriter* out, const AnsiString& indent) const override;
    void WriteExport(TRecordWriter* out, const AnsiString& indent, TMixStream* sourceImages,
                     TMixStream* targetImages, TRecordWriter* second,
                     TStringList* imageMap) const override;
    void ReadImportProperty(std::string_view key, std::string_view value,
                            int imageBase) override;
    void PasteImages(TMixStream* source, TMixStream* target, TStringList* names) override;
    void SelectAllVertices(bool on) override;

    // ----------------------------------------------- operations of TSikaku
    // Everything but the corners and their texture coordinates.
    virtual void CopySikakuAttributes(const TSikaku* src);
    // The rectangle of a four-vertex polygon: its corners, picture, flags and
    // alpha, its pen colour and line type on every side, and as many picture
    // repeats as texture cells fit its box. Texture coordinates stay.
    void SetFromPolygon(const TPolygon* p);
    virtual void MoveOriginTo(double x, double y);
    // Maps the corners from the bounds onto the box; a zero width or height
    // keeps that coordinate's offset from the box's start.
    virtual void FitToRect(double x1, double y1, double x2, double y2);
    virtual void GetBoundsRect(double out[4]) const;
    // Corner and side accessors, i = 0..3 (others: 0 and nothing stored).
    // The setters only store; the bounds follow at UpdateBounds.
    virtual double GetCornerX(int i) const;
    virtual double GetCornerY(int i) const;
    virtual double GetCornerU(int i) const;
    virtual double GetCornerV(int i) const;
    virtual int GetSideColor(int i) const;
    virtual int GetSideKind(int i) const;
    // The distance of corner 2 from the line through corners 0 and 1.
    virtual double GetHeight() const;
    virtual void SetCornerX(int i, double value);
    virtual void SetCornerY(int i, double value);
    virtual void SetCornerU(int i, double value);
    virtual void SetCornerV(int i, double value);
    virtual void SetSideColor(int i, int value);
    virtual void SetSideKind(int i, int value);
    // 11, 12, 14: side 0 that kind, the others 10; 13: 13 and 1, 1, 1; any
    // other: side 0 only.
    virtual void SetSideKindPreset(int kind);
    // The remainder of a / 256 (truncating).
    virtual void SetAlpha(int a);
    // Glue-tab height: corners 2 and 3 become the outer edge at distance h
    // from side 0 on corner 2's side; unchanged when no edge can be built.
    virtual void SetHeight(double h);
    // Fill, picture and outline through pts (the outlines and the gradient
    // take pts; the plain fill and the picture the figure's own corners).
    virtual void DrawPoints(TDCanvas2d* c, const XYZ* pts);
    // Overlay marks of pts; a corner is marked when its attribute flag is set.
    virtual void DrawCornerHandles(TDCanvas2d* c, const XYZ* pts);
    virtual int Reserved79();

    // ------------------------------------------------------- non-virtual
    // One row of the ".lines" list: corner i's x and y, side i's colour and
    // kind ("x,y,rgb,kind"); missing fields keep their values. Rows beyond
    // the fourth are ignored.
    void ReadLinesRow(int i, const AnsiString& row);
    // One row of the ".uv" list: corner i's texture u and v.
    void ReadUvRow(int i, const AnsiString& row);

    // Pictures. Adds the picture file (".jpg", ".png" as they are; ".bmp"
    // encoded as PNG) to the store; its index, -1 when the file is missing,
    // of another kind or does not decode.
    static int LoadImageFile(TMixStream* container, const AnsiString& path);
    // Binds fileName to a store entry (loaded: paths this pass added, entry
    // k of the list being store entry k).
    void LoadTextureImage(const AnsiString& folder, TMixStream* container, TStringList* loaded,
                          bool allowLoad);
    // The same for a figure still without a picture, in a pass over a store
    // that held base entries before it.
    void LoadMissingTextureImage(int base, const AnsiString& folder, TMixStream* container,
                                 TStringList* loaded, bool allowLoad);

private:
    friend class TOutputFigure<TSikaku>;
    template <class Canvas>
    void Output(Canvas* canvas, const TOutputPlacement* placed);

    void DrawPicturePoints(TDCanvas2d* c, const XYZ* pts, double penWidthPixels);
    void WriteRecord(TRecordWriter* out, const AnsiString& indent, std::int32_t imageIndexValue) const;
    // Reads the rectangle's own keys but "ii"; lowerKey is lower case.
    void ReadOwnKey(const AnsiString& lowerKey, const AnsiString& value);
    void BindPicture(int base, const AnsiString& folder, TMixStream* container, TStringList* loaded,
                     bool allowLoad);
};
