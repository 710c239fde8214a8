#pragma once
// The fixed structure of a drawing's tree, three kinds of container:
// - TGLayar, a layer: a name, a drawing scale and the switches that decide
//   whether its figures are drawn (show), picked (search) and edited (edit);
// - TGPage, the root: its children are the layers; it holds the sheet, the
//   view window, the grid, the drawing scale, the header and footer texts,
//   the Jw_cad layer matrix with its names, the font sets of the text kinds
//   and the write layer. Its own drawing attributes are the current ones
//   that new figures copy.
// - TGReference, the block library: its children are the block definitions
//   that block inserts refer to by position. It is never transformed.

#include "figures/group.h"
#include "render/canvasrecords.h"

#include <array>
#include <cstdint>

class TImageList;

// ------------------------------------------------------------------ layer

class TGLayar : public TGroup {
public:
    AnsiString layerName;           // native key "name"
    double scale = 1.0;             // drawing scale of the layer
    std::uint8_t transparent = 1;   // carried with the layer

    TGLayar() { indexed_ = true; }
    TGLayar(const TGLayar& source);
    TGLayar(const TGLayar& source, TChildCopy mode);
    // mode Hold: a long list is held in runs shared with the source
    // (figures/sharedruns.h), a short one figure by figure; with a layer
    // about to go, a short list takes its list over (TGroup's constructor
    // of the same arguments), a long one lets its holds go first.
    TGLayar(const TGLayar& source, TChildCopy mode, TGLayar* dropped);

    TZukei* Clone() const override;
    // Hidden: nothing. A locked layer (edit 0) draws every figure grey
    // through the canvas's override colour; the colour is left as set.
    void Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth) override;
    void DrawThin(TDCanvas2d* canvas, TGroup* blockDefs) override;
    // What the layer's drawing does before its children: false when it is
    // hidden, else the canvas takes the layer's override colour.
    bool PrepareToDraw(TDCanvas2d* canvas) const;
    void DrawTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx, double cy, double dx,
                         double dy, double sx, double sy, double angle, bool trueWidth) override;
    // Hidden: nothing (the print flag is the page renderer's business).
    void Print(TDPrnCanvas2d* canvas, TGroup* blockDefs, int option) override;
    void PrintPlaced(TDPrnCanvas2d* canvas, TGroup* blockDefs, double dx, double dy, double sx,
                     double sy, double angle, int option) override;
    void DrawToMetafile(TDMetaCanvas2d* canvas, TGroup* blockDefs, int option) override;
    void DrawToMetafilePlaced(TDMetaCanvas2d* canvas, TGroup* blockDefs, double dx, double dy,
                              double sx, double sy, double angle, int option) override;
    // Only a shown, editable layer is changed.
    void Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                   int option, TGroup* blockDefs) override;
    void Shear(int mode, const double box[4], double dx, double dy, TGroup* blockDefs) override;
    void Mirror(const TALine* axis, TGroup* blockDefs) override;
    // Child by child; the result is the sum of the children's results. A
    // layer is never selected nor picked as a unit.
    int SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                             TGroup* blockDefs) override;
    int SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool asUnit,
                     TGroup* blockDefs) override;
    TZukei* HitTest(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                    TGroup* blockDefs) override;
    TZukei* HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs) override;
    // Record "/layar": name, scale and the five flags only.
    void ReadProperty(std::string_view key, std::string_view value) override;
    void Write(TRecordWriter* out, const AnsiString& indent) const override;
    void ReadImportProperty(std::string_view key, std::string_view value,
                            int imageBase) override;
};

// ------------------------------------------------------------------- page

// One layer group of the Jw_cad layer matrix, as a Jw_cad drawing's header
// holds it.
struct TJwwLayerGroup {
    struct Layer {
        std::int32_t state = 2;
        std::int32_t protect = 0;
    };
    std::int32_t state = 2;
    std::int32_t writeLayer = 2;
    double scale = 1.0;
    std::int32_t protect = 0;
    Layer layers[16];
};

// Further values of a Jw_cad drawing header, kept for the Jw_cad readers
// and writers.
struct TJwwHeaderValues {
    double ln = 0.0, bx = 0.0, by = 0.0, cr = 0.0;
    double mwc = 0.0, mhc = 0.0, msc = 0.0;
    std::int32_t mss = 0;
    double nh = 0.0, nl = 0.0;
    double fs[10] = {};
    std::int32_t last = 0;
};

class TGPage : public TGroup {
public:
    static constexpr int kFontSets = 11;

    std::int32_t modified = 0;
    std::int32_t pageColor = 0xFFFFFF;  // paper colour
    double wx1 = 0.0, wy1 = 0.0, wx2 = 420.0, wy2 = 297.0;  // view window (mm)
    double gridX0 = 0.0, gridY0 = 0.0, gridDx = 10.0, gridDy = 10.0;
    double scale = 1.0;
    AnsiString leftHeader, centerHeader, rightHeader;
    AnsiString leftFooter, centerFooter, rightFooter;
    TJwwLayerGroup layerGroups[16];
    std::int32_t writeLayer = 0;  // index of the write layer among the children
    std::array<AnsiString, 256> layerNames;  // index = group * 16 + layer
    std::array<AnsiString, 16> groupNames;
    TJwwHeaderValues jww;
    TFontAttributes fonts[kFontSets];

    // The sheet 0, 0, 420 x 297; layer group 0 and its layer 0 write.
    TGPage();
    // The same with its layers and groups named from the start, as a
    // drawing read from a file names them (each name made once, not made
    // empty and then given).
    TGPage(const std::array<AnsiString, 256>& layerNames, const std::array<AnsiString, 16>& groupNames);
    // Every value of the page and clones of its layers: undo snapshots are
    // copies of the whole document.
    TGPage(const TGPage& source);
    // mode Hold: the layers are copies of their own that hold the same
    // figures (an undo snapshot's page).
    TGPage(const TGPage& source, TChildCopy mode);
    // mode Hold with a page about to go: each layer's copy takes the list
    // of the dropped page's layer that holds its list (the one whose list
    // begins with the same figure, a layer moved since at its new place),
    // else of the one at the same place, where that is a layer.
    TGPage(const TGPage& source, TChildCopy mode, TGPage* dropped);

    TZukei* Clone() const override;
    // The layers' boxes; the page's own box is the sheet and stays (the
    // readers update the page's bounds after every load).
    void UpdateBounds(TGroup* blockDefs) override;
    // Paper colour and font sets to the canvas, then the layers.
    void Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth) override;
    void DrawThin(TDCanvas2d* canvas, TGroup* blockDefs) override;
    // As a layer's.
    int SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                             TGroup* blockDefs) override;
    int SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool asUnit,
                     TGroup* blockDefs) override;
    TZukei* HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs) override;
    // The layers from the top; mode 1 makes the layer hit the write layer,
    // mode 2 hides it (never the write layer). The figure hit is returned.
    TZukei* HitTest(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                    TGroup* blockDefs) override;
    // The figure HitTest finds, with the index of the layer holding it
    // (-1 with none), the layers left as they are.
    TZukei* FindHit(double x, double y, double tol, bool asUnit, int mode, bool markVertices, TGroup* blockDefs,
                    int& layerIndex);
    // Record "/page" with its repairs of sheet and window.
    void ReadProperty(std::string_view key, std::string_view value) override;
    void Write(TRecordWriter* out, const AnsiString& indent) const override;
    void ReadImportProperty(std::string_view key, std::string_view value,
                            int imageBase) override;

    // Destroys the layer at index; the previous layer becomes the write
    // layer. A bad index is refused with a message.
    void DeleteLayer(int index);
    // Moves layer to target's position when both are layers of the page.
    void MoveLayer(TGLayar* layer, TGLayar* target);

private:
    // The sheet 0, 0, 420 x 297; layer group 0 and its layer 0 write.
    void SetStartValues();
    // For each child of source, the layer of dropped whose list its copy
    // takes (null for none).
    static std::vector<TGLayar*> LayersBeside(const TGPage& source, TGPage* dropped);
};

// ------------------------------------------------------------ block library

class TGReference : public TGroup {
public:
    TGReference() = default;
    // Clones of the group's children (null: empty).
    explicit TGReference(const TGroup* definitions);
    // mode Hold: the same definitions, held once more.
    TGReference(const TGReference& source, TChildCopy mode);

    TZukei* Clone() const override;
    // The block library is never transformed.
    void Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                   int option, TGroup* blockDefs) override;
    void Shear(int mode, const double box[4], double dx, double dy, TGroup* blockDefs) override;
    void Mirror(const TALine* axis, TGroup* blockDefs) override;
    // Record "/reference": no key is read.
    void ReadProperty(std::string_view key, std::string_view value) override;
    void Write(TRecordWriter* out, const AnsiString& indent) const override;
    void ReadImportProperty(std::string_view key, std::string_view value,
                            int imageBase) override;

    // Deletes the definition at index (not renumbering inserts); index - 1
    // when that is still a valid index, else 0. A bad index is refused with
    // a message.
    int DeleteChildAt(int index);
    // One 72 x 72 pixel picture per definition, origin marked red, appended
    // to images (stretched to its size).
    void MakeThumbnails(TDCanvas2d* canvas, TGroup* blockDefs, TImageList* images);
};

// The sheet of a Jw_cad paper code in mm; any unknown code gives A4
// landscape, 297 x 210.
void PaperSizeMm(int code, double& width, double& height);
