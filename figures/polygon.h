#pragma once
// TPolygon: polygons, polylines and faces (kind code 0). An ordered list of
// vertices drawn as an open polyline or a closed outline, filled with the
// brush, a two-colour gradation or a picture of the document (a texture
// tiled over the figure, or one placed picture).
//
// The inherited frame is the texture frame: the smallest rectangle turned
// by the texture angle that holds every vertex and the centre of the
// bounds. imageIndex is the entry of the document's pictures the fill uses
// (-1 none); brushColor, brushColor2 and gradationMode are the fill, the
// gradation's second colour and its kind; penColor, lineType and penWidth
// the outline's. Every change of the vertices ends with UpdateBounds, which
// also recomputes the corner angles and the texture frame.

#include "figures/areafields.h"
#include "figures/outputfigure.h"

#include <cstdint>
#include <span>
#include <vector>

class TPolygon : public TOutputFigure<TPolygon>, public TAreaFields {
public:
    // ------------------------------------------------------------- fields
    // closed, filled, outlined, the picture and texture settings, alpha:
    // TAreaFields.
    AnsiString fileName;             // "filename": the picture's file; "./" is the document folder
    double turnSum = 0.0;            // corner angles summed, signed by the first vertex's turn
    // The vertices in order (owned records). ComputeTurns writes each
    // vertex's corner angle to markAngle and -1 (turns as the first vertex)
    // or 0 to markKind; selected is the vertex flag of the edits.
    std::vector<XY> vertices;

    TPolygon();
    // Every field and every vertex record whole (flags included).
    TPolygon(const TPolygon& source);
    ~TPolygon() override;

    // ---------------------------------------------- operations of TZukei
    // Switching off also clears every vertex flag.
    void SetSelected(bool on) override;
    // Box of the vertices (all 0 without any), then ComputeTurns and
    // UpdateTextureFrame.
    void UpdateBounds(TGroup* blockDefs) override;
    // Nothing when no part of the outline is in the canvas's window. A
    // selected polygon draws only its marks while the canvas previews.
    void Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth) override;
    // Only the flagged vertices move; the fill keeps the stored frame.
    void DrawTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx, double cy, double dx,
                         double dy, double sx, double sy, double angle, bool trueWidth) override;
    void DrawThin(TDCanvas2d* canvas, TGroup* blockDefs) override;
    // Flags the vertices in the box (edges included); selected when any is.
    int SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                             TGroup* blockDefs) override;
    // Selected (every vertex flagged) when every vertex is in the box; a
    // polygon without vertices is.
    int SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool asUnit,
                     TGroup* blockDefs) override;
    // Inside the vertex ring (even-odd), whatever the tolerance, closed and
    // filled say. Flags every vertex, or with markVertices only when none is.
    TZukei* HitTest(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                    TGroup* blockDefs) override;
    // 0 where HitTest hits (inside the vertex ring), infinity elsewhere.
    // Nothing is flagged.
    double PickDistance(double x, double y) const;
    // The flagged vertices move; the texture's size, angle and offset follow
    // the scale and the turn, not the move.
    void Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                   int option, TGroup* blockDefs) override;
    void Deform(const double src[8], const double dst[8]) override;
    // The flagged vertices and the texture offset are reflected.
    void Mirror(const TALine* axis, TGroup* blockDefs) override;
    // Vertex points and edges near (x, y), edge by edge as FindEdge walks
    // them; the polygon when any edge added a target.
    TZukei* CollectSnapTargets(TPointList* points, TLineList* lines, TArcList* arcs, TList* fourth,
                               TList* paths, double x, double y, double tol,
                               TGroup* blockDefs) override;
    // The polygon when a vertex lies nearer than tol.
    TZukei* HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs) override;
    // Native record "/polygon": keys in any case; no bounds update (the
    // vertex rows and the container keep the bounds).
    void ReadProperty(std::string_view key, std::string_view value) override;
    // The common keys, then the ".xy" list (written also when empty).
    void WriteCommon(TRecordWriter* out, const AnsiString& indent) const override;
    void Write(TRecordWriter* out, const AnsiString& indent) const override;
    // The record with the picture copied into targetImages once per export
    // (imageMap: source index -> target index) and "ii" its target index;
    // -1 when the source holds no such picture.
    void WriteExport(TRecordWriter* out, const AnsiString& indent, TMixStream* sourceImages,
                     TMixStream* targetImages, TRecordWriter* second,
                     TStringList* imageMap) const override;
    // As ReadProperty; an "ii" of 0 or more moves past imageBase pictures.
    void ReadImportProperty(std::string_view key, std::string_view value,
                            int imageBase) override;
    // Appends its own copy of the picture to target and takes its index;
    // -1 when source holds no such picture.
    void PasteImages(TMixStream* source, TMixStream* target, TStringList* names) override;
    void SelectAllVertices(bool on) override;

    // -------------------------------------------- operations of TPolygon
    virtual void Reserved57();
    virtual void UpdateTextureFrame();
    // Fill and outline through pts (one record per vertex).
    virtual void DrawPoints(TDCanvas2d* canvas, const XY* pts, bool trueWidth);
    // Selection marks on the overlay through pts.
    virtual void DrawVertexHandles(TDCanvas2d* canvas, const XY* pts, bool withHandles);
    // Index of the first edge (the last one runs back to vertex 0) within
    // tol of (x, y), its ends to outA and outB; -1 for none or fewer than
    // two vertices.
    virtual int FindEdge(double x, double y, XY* outA, XY* outB, double tol);
    virtual int Reserved62();  // -1
    // Moves the polygon so that its left and top become (x, y).
    virtual void MoveOriginTo(double x, double y);
    // Maps the vertices from the bounds onto the box. An axis on which the
    // polygon has no extent is moved onto the box's first edge.
    virtual void FitToRect(double x1, double y1, double x2, double y2);
    // left, top, left + width, top + height.
    virtual void GetBoundsRect(double out[4]);

    // A new vertex (only x and y set), then UpdateBounds.
    void AddVertex(double x, double y);
    // New vertices in order, as AddVertex would add them one by one, with
    // the bounds computed once (a list of n vertices costs n, not n * n).
    void AddVertices(std::span<const TAVertex> points);
    // The same for points that come in several runs, appended in order; the
    // runs are copied side by side when they are many.
    void AddVertices(std::span<const std::vector<TAVertex>> runs);
    // Moves vertex i; an index out of range is ignored.
    void SetVertex(int i, double x, double y);
    // Before index i (count appends); any other index throws
    // std::out_of_range and inserts nothing.
    void InsertVertex(int i, double x, double y);
    // An index out of range is ignored.
    void RemoveVertex(int i);
    // x and y of vertex i, the other fields zero; (0, 0) out of range.
    XY GetVertex(int i) const;
    int VertexCount() const { return static_cast<int>(vertices.size()); }
    // The first vertex nearer than tol: its index and position; -1 and
    // (x, y) unchanged for none.
    int FindVertex(double x, double y, double tol, double* outX, double* outY) const;
    // Empties the list; the bounds are not recomputed.
    void ClearVertices();
    // Writes each vertex's corner angle and turn mark; the sum of the
    // angles signed by the first vertex's turn (0 below 3 vertices, which
    // are left untouched).
    double ComputeTurns();

    // Adds a picture file to the container: ".jpg" and ".png" as they are,
    // ".bmp" as a PNG entry with the file's stem; its index, or -1 for any
    // other extension and for a file that does not decode.
    static int AddImageFile(TMixStream* container, const AnsiString& path);
    // Binds imageIndex to fileName ("./" meaning folder): an entry already
    // added for that path (names parallels the container) or a new one; -1
    // when there is no file or load is false.
    void LoadTextureImage(const AnsiString& folder, TMixStream* container, TStringList* names,
                          bool load);
    // The same only while imageIndex < 0, for names holding the paths added
    // after the container's first base entries.
    void LoadMissingTextureImage(int base, const AnsiString& folder, TMixStream* container,
                                 TStringList* names, bool load);

private:
    friend class TOutputFigure<TPolygon>;
    // In place only: placed, it puts nothing down.
    template <class Canvas>
    void Output(Canvas* canvas, const TOutputPlacement* placed);
};
