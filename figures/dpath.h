#pragma once
// TDPath: the Bezier path figure (kind code 0, like the bare figure): an
// ordered list of nodes of straight segments and cubic curves, in one or more
// subpaths each begun by a move node and optionally closed. It is drawn as an
// outline, filled with the brush, a two-colour gradation or a picture laid as
// a texture, and carries the polygon figure's texture placement values.
//
// A cubic curve is three consecutive curve nodes (first control point,
// second control point, end point) after the node it starts from. Every node
// carries a role and links, recomputed after each change of the nodes
// (LinkControlPoints): -1 a move or closing node, 0 an anchor, 1 and 2 the
// first and second control point of a curve; an anchor's links name the
// control points that travel with it.
//
// The node-editing state (handleMode .. editOut) is armed by HitVertex on a
// picked node, kept up to date by MoveNode and carried along by the
// transforms; it is never written to a record.

#include "figures/areafields.h"
#include "figures/outputfigure.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class TPath;

class TDPath : public TOutputFigure<TDPath>, public TAreaFields {
public:
    // ------------------------------------------------------------- fields
    std::int32_t gradationKind = 0;            // "gk": kept only; the fill uses gradationMode
    std::int32_t gradationColor1 = 0xFFFFFF;   // "gc1": kept only
    std::int32_t gradationColor2 = 0xFFFFFF;   // "gc2": kept only
    // Node editing: 0 no handles; 1 only the incoming handle is a node (the
    // outgoing one shown is its reflection); 2 only the outgoing one; 3 both.
    std::int32_t handleMode = 0;
    XY handleAnchor;     // position of the armed anchor
    Segment2D handles;   // start: incoming handle point, end: outgoing one
    std::int32_t editAnchor = -1;  // index of the armed anchor
    std::int32_t editIn = -1;      // its incoming control point
    std::int32_t editOut = -1;     // its outgoing control point
    // closed, filled, outlined, the picture and texture settings, alpha:
    // TAreaFields.
    AnsiString fileName;             // "filename": the picture's file
    std::vector<TDPointInfo> nodes;  // ".d" list

    // No nodes, bounds 0.
    TDPath();
    // Every field but the nodes' XY extras; editIn and editOut are -1 (a
    // copy is armed again by its own pick).
    TDPath(const TDPath& source);
    // A path of the captured points of path (device pixels of canvas),
    // converted to world mm by the canvas; outlined. A null path or canvas,
    // or a count of 0 or below, gives no nodes.
    TDPath(const TPath* path, const TDCanvas2d* canvas);
    ~TDPath() override;

    // ---------------------------------------- operations of TZukei
    // Bounds over every node (control points included), roles and links,
    // texture frame.
    void UpdateBounds(TGroup* blockDefs) override;
    void Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth) override;
    void DrawTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx, double cy, double dx,
                         double dy, double sx, double sy, double angle, bool trueWidth) override;
    void DrawThin(TDCanvas2d* canvas, TGroup* blockDefs) override;
    int SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                             TGroup* blockDefs) override;
    int SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool asUnit,
                     TGroup* blockDefs) override;
    // Inside the area of the path (5 chords a curve, even-odd); tol unused.
    TZukei* HitTest(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                    TGroup* blockDefs) override;
    // Selected anchors with their control points; texture along.
    void Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                   int option, TGroup* blockDefs) override;
    void Deform(const double src[8], const double dst[8]) override;
    void Mirror(const TALine* axis, TGroup* blockDefs) override;
    // Node points near (x, y); a copy of the path to paths when it passes
    // near its outline (the caller owns the copy).
    TZukei* CollectSnapTargets(TPointList* points, TLineList* lines, TArcList* arcs, TList* fourth,
                               TList* paths, double x, double y, double tol,
                               TGroup* blockDefs) override;
    // Node pick that arms the node-editing state (the first node in list
    // order nearer than tol); null, the state reset, on a miss.
    TZukei* HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs) override;
    // Native record "/path".
    void ReadProperty(std::string_view key, std::string_view value) override;
    void WriteCommon(TRecordWriter* out, const AnsiString& indent) const override;
    void Write(TRecordWriter* out, const AnsiString& indent) const override;
    void WriteExport(TRecordWriter* out, const AnsiString& indent, TMixStream* sourceImages,
                     TMixStream* targetImages, TRecordWriter* second,
                     TStringList* imageMap) const override;
    void ReadImportProperty(std::string_view key, std::string_view value,
                            int imageBase) override;
    void PasteImages(TMixStream* source, TMixStream* target, TStringList* names) override;
    void SelectAllVertices(bool on) override;

    // ------------------------------------------------ operations of TDPath
    // The attributes of src (the base's, the texture values, picture index,
    // alpha, flags and gradation values); src must be a path. Null: nothing.
    virtual void CopyPathAttributes(const TZukei* src);
    // Fill and outline through the given array (nodes.size() entries).
    virtual void DrawPoints(TDCanvas2d* canvas, const TDPointInfo* points, bool trueWidth);
    // Node-editing marks through the given array on the overlay.
    virtual void DrawNodeHandles(const TDPointInfo* points, TDCanvas2d* canvas);
    virtual void Reserved60();
    // The marks as MoveNode would leave them; nothing changes.
    virtual void PreviewMoveNode(TDCanvas2d* canvas, double dx, double dy, int index);
    // Moves node index by (dx, dy) with its control-point rules.
    virtual void MoveNode(double dx, double dy, int index);
    // Every node and the texture size and angle, whatever is selected.
    virtual void TransformAll(double cx, double cy, double dx, double dy, double sx, double sy,
                              double angle);
    // Roles and links of every node; the number of closing nodes.
    virtual int LinkControlPoints();
    // The first node nearer than tol; allNodes false: anchors, moves and
    // closing nodes only. -1 when none.
    virtual int FindNode(double x, double y, double tol, bool allNodes) const;
    virtual void MoveOriginTo(double x, double y);
    // Maps the nodes from the bounds onto the box; a zero width or height
    // keeps that coordinate's offset from the box's start instead of
    // dividing by zero.
    virtual void FitToRect(double x1, double y1, double x2, double y2);
    virtual void GetBoundsRect(double out[4]) const;

    // ------------------------------------------------------- non-virtual
    // Appends a node with x, y, kind and close flag of node (every other
    // field zero), then UpdateBounds.
    void AddNode(const TDPointInfo& node);
    // One row of the ".d" list ("M,0,0", "C,20,10", "L,0,20,Z"): kind from
    // the first field (M, L or C in any case), x and y (0 when they do not
    // convert), close flag from a fourth field Z in any case. False (nothing
    // added) for a row without a comma.
    bool AddNodeRow(const AnsiString& row);
    // The node of such a row (x, y, kind and close flag); false for a row
    // without a comma.
    static bool ParseNodeRow(std::string_view row, TDPointInfo& node);
    // Nodes in order, leaving the path as AddNode would one by one, with
    // the bounds computed at most twice (a list of n nodes costs n, not
    // n * n).
    void AddNodes(std::span<const TDPointInfo> added);
    // Out of range: ignored.
    void DeleteNode(int index);
    // A copy of node index; out of range an all-zero record.
    TDPointInfo GetNode(int index) const;
    int NodeCount() const { return static_cast<int>(nodes.size()); }
    // The texture frame from the nodes and textureAngle (UpdateBounds).
    void UpdateTextureFrame();

private:
    friend class TOutputFigure<TDPath>;
    // In place only: placed, it puts nothing down.
    template <class Canvas>
    void Output(Canvas* canvas, const TOutputPlacement* placed);

    // The record with imageIndexValue as its "ii"; the rest as Write.
    void WriteRecord(TRecordWriter* out, const AnsiString& indent, std::int32_t imageIndexValue) const;
    // Reads the path's own keys (not "ii").
    void ReadOwnKey(const AnsiString& lowerKey, const AnsiString& value);
    // The texture size, angle and offset carried by a scale and a turn.
    void CarryTexture(double sx, double sy, double angle);
};

// Chords per cubic curve with which the canvases draw a path's outline: at
// least one for every curve, more for a larger path (one a millimetre of its
// larger side, up to 256), so that narrow and straight paths are outlined
// too and no canvas divides by zero.
double PathChordCount(double width, double height);
