#pragma once
// TMoji: one line of text (kind code 4), drawn in a font at a character
// width, a character height and a pitch along a baseline at an angle, with
// an optional filled box behind it and an optional frame around it.
//
// Its geometry is its box: the anchor is the bottom-left corner, at the start
// of the baseline; the box is textLength long in the direction `angle`
// (degrees, counterclockwise from +x) and charHeight high at right angles to
// it. The length follows from the text, the character width and the pitch.

#include "figures/outputfigure.h"
#include "platform/stringlist.h"

#include <cstdint>

class TMoji final : public TOutputFigure<TMoji> {
public:
    // ------------------------------------------------------------- fields
    std::uint8_t fillFlag = 0;   // the box is filled with the brush colour
    XY startPoint;               // anchor: bottom-left corner of the box
    // A second point of the record only: the foreign readers give the text's
    // second point, the transforms a corner of the new box; no drawing,
    // picking or bounds reads it.
    XY endPoint;
    std::int32_t styleCode = 0;  // above 0 bold, above 10000 also italic (as unsigned)
    std::uint8_t frameFlag = 0;  // the box is outlined with the pen (record key "oflg"); kept
                                 // beside the style code, where it takes no room of its own
    double charWidth = 3.0;      // mm
    double charHeight = 3.0;     // mm
    double spacing = 1.0;        // pitch after each character, mm
    double angle = 0.0;          // baseline direction, degrees
    AnsiString fontName;         // "ＭＳ ゴシック" when made
    AnsiString text;
    double textLength = 0.0;  // along the baseline; computed by UpdateBounds
    double cr = 5.0;          // a size value carried by the record
    TStringList strings;      // further lines carried by the record
    // The box's corners as x, y pairs: bottom-left, top-left, top-right,
    // bottom-right; computed by UpdateBounds.
    double corners[8] = {};

    // Bounds are not computed.
    TMoji();
    // With its font and its characters taken over: a reader that has them
    // makes no default font first. Bounds are not computed.
    TMoji(AnsiString&& font, AnsiString&& characters);
    // Points without their vertex flags and decorations, every other field,
    // a copy of the extra lines; bounds computed.
    TMoji(const TMoji& source);
    // The same with the source's bounds, corners and length as they stand.
    TMoji(const TMoji& source, TBoxAsItStands);
    ~TMoji() override;

    // ---------------------------------------- operations of TZukei
    // Text length, corners and bounds.
    void UpdateBounds(TGroup* blockDefs) override;
    void Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth) override;
    // The moved box's outline on the overlay.
    void DrawTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx, double cy, double dx,
                         double dy, double sx, double sy, double angle, bool trueWidth) override;
    void DrawThin(TDCanvas2d* canvas, TGroup* blockDefs) override;
    int SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                             TGroup* blockDefs) override;
    int SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool asUnit,
                     TGroup* blockDefs) override;
    // Picked only inside its box; the tolerance is not used.
    TZukei* HitTest(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                    TGroup* blockDefs) override;
    // 0 where HitTest hits (inside the box), infinity elsewhere. Nothing is
    // marked.
    double PickDistance(double x, double y) const;
    // The box moves; the character sizes stay; a mirrored text stays readable.
    void Transform(double cx, double cy, double dx, double dy, double sx, double sy, double angle,
                   int option, TGroup* blockDefs) override;
    void Deform(const double src[8], const double dst[8]) override;
    void Mirror(const TALine* axis, TGroup* blockDefs) override;
    // The first corner near (x, y).
    TZukei* CollectSnapTargets(TPointList* points, TLineList* lines, TArcList* arcs, TList* fourth,
                               TList* paths, double x, double y, double tol,
                               TGroup* blockDefs) override;
    // Any corner of the box.
    TZukei* HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs) override;
    // Native record "/text" with its ".strings" list.
    void ReadProperty(std::string_view key, std::string_view value) override;
    void WriteCommon(TRecordWriter* out, const AnsiString& indent) const override;
    void Write(TRecordWriter* out, const AnsiString& indent) const override;
    void SelectAllVertices(bool on) override;

    // ------------------------------------------------- operations of TMoji
    virtual void Reserved57();
    virtual double GetX1() const;
    virtual double GetY1() const;
    virtual double GetX2() const;
    virtual double GetY2() const;
    virtual std::int32_t GetStyleCode() const;
    virtual double GetCharWidth() const;
    virtual double GetCharHeight() const;
    virtual double GetSpacing() const;
    virtual double GetAngle() const;
    virtual double GetCr() const;
    virtual double GetTextLength() const;
    // The eight values of `corners`.
    virtual const double* GetCorners() const;
    virtual AnsiString GetFontName() const;
    virtual AnsiString GetText() const;
    // The setters only store: call UpdateBounds before the corners, the
    // length or the bounds are used.
    virtual void SetX1(double value);
    virtual void SetY1(double value);
    virtual void SetX2(double value);
    virtual void SetY2(double value);
    // Truncated toward zero.
    virtual void SetStyleCode(double value);
    virtual void SetCharWidth(double value);
    virtual void SetCharHeight(double value);
    virtual void SetSpacing(double value);
    virtual void SetAngle(double value);
    virtual void SetCr(double value);
    virtual void SetFontName(const AnsiString& value);
    virtual void SetText(const AnsiString& value);

private:
    friend class TOutputFigure<TMoji>;
    // Placed: the text alone (no fill, no frame) at the summed angle.
    template <class Canvas>
    void Output(Canvas* canvas, const TOutputPlacement* placed);
};
