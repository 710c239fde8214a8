/*
 * Supplies what a figure does when its class overrides nothing: drawing, printing and picking have
 * no effect, and the attributes are copied, read and written the same way for every class. A
 * delete goes through the hold count first, so a figure held by several lists loses one hold and
 * is destroyed only by its last holder. Members that change content call WillChange before
 * anything else, which lets the audit count changes to shared figures; selection marks go without
 * it. The common keys are written by WriteCommon and taken back by ReadProperty, so the two key
 * lists have to stay in step.
 */
#include "figures/zukei.h"

#include "figures/figureblocks.h"
#include "figures/records.h"

#include <cstddef>

// As a destroying delete, this runs before any destructor, so the figure is still whole and its
// hold count can be read and lowered.
void TZukei::operator delete(TZukei* figure, std::destroying_delete_t)
{
    // Holds sit above the lowest bit and count in twos. A block-made figure with two holders has
    // holds_ 5; taking 2 leaves 3, which is one holder with the block mark intact.
    if (figure->Shared()) {
        figure->holds_ -= kOneHold;
        return;
    }
    // Read now, because holds_ is gone once the destructor has run.
    const bool inBlock = (figure->holds_ & kMadeInBlock) != 0;
    // The start of the complete object, whatever its class; the cast needs the live class table,
    // so it too must come before the destructor.
    void* whole = dynamic_cast<void*>(figure);
    // Virtual, so the subclass's members are destroyed as well; the memory is given back
    // separately afterwards.
    figure->~TZukei();
    if (inBlock)
        TFigureBlocks::Release(whole);
    else
        ::operator delete(whole);
}

// holds_ is left out on purpose: the copy starts with one hold and no block mark, even when the
// source is shared or lies in a block. The selected byte is copied, yet no selection list learns
// of the copy.
TZukei::TZukei(const TZukei& source)
    : name(source.name),
      left(source.left),
      top(source.top),
      width(source.width),
      height(source.height),
      penWidth(source.penWidth),
      penColor(source.penColor),
      brushColor(source.brushColor),
      brushColor2(source.brushColor2),
      fontColor(source.fontColor),
      imageIndex(source.imageIndex),
      jwwPenNo(source.jwwPenNo),
      jwwLayerNo(source.jwwLayerNo),
      jwwLayerGroupNo(source.jwwLayerGroupNo),
      jwwFlags(source.jwwFlags),
      lineType(source.lineType),
      extraFlag(source.extraFlag),
      selected(source.selected),
      show(source.show),
      search(source.search),
      edit(source.edit),
      print(source.print),
      gradationMode(source.gradationMode),
      labelMode(source.labelMode)
{
    // kind stays 0 and the frame zero: the subclass sets its own code, and
    // the classes that use the frame rebuild it.
}

// Only the byte changes; adding the figure to a selection list or taking it out is left to the
// caller. A mark is not content, hence no WillChange.
void TZukei::SetSelected(bool on)
{
    selected = on ? 1 : 0;
}

TZukei::~TZukei() = default;

// Box, frame and kind code stay the receiver's own, so a source of another class is fine. The
// selected byte and the picture index do come across. The audit counts the call on a shared figure
// even when the source is null or the figure itself.
void TZukei::CopyAttributes(const TZukei* source)
{
    WillChange();
    if (source == nullptr || source == this)
        return;
    name = source->name;
    lineType = source->lineType;
    jwwPenNo = source->jwwPenNo;
    jwwLayerNo = source->jwwLayerNo;
    jwwLayerGroupNo = source->jwwLayerGroupNo;
    jwwFlags = source->jwwFlags;
    penWidth = source->penWidth;
    extraFlag = source->extraFlag;
    penColor = source->penColor;
    brushColor = source->brushColor;
    brushColor2 = source->brushColor2;
    gradationMode = source->gradationMode;
    labelMode = source->labelMode;
    fontColor = source->fontColor;
    imageIndex = source->imageIndex;
    selected = source->selected;
    show = source->show;
    search = source->search;
    edit = source->edit;
    print = source->print;
}

// A subclass that does not override this would be cloned as a bare TZukei with kind 0, losing its
// geometry.
TZukei* TZukei::Clone() const
{
    return new TZukei(*this);
}

void TZukei::UpdateBounds(TGroup*) {}

void TZukei::Draw(TDCanvas2d*, TGroup*, bool) {}

void TZukei::DrawTransformed(TDCanvas2d*, TGroup*, double, double, double, double, double, double,
                             double, bool)
{
}

void TZukei::DrawThin(TDCanvas2d*, TGroup*) {}

void TZukei::Print(TDPrnCanvas2d*, TGroup*, int) {}

void TZukei::PrintPlaced(TDPrnCanvas2d*, TGroup*, double, double, double, double, double, int) {}

void TZukei::DrawToMetafile(TDMetaCanvas2d*, TGroup*, int) {}

void TZukei::DrawToMetafilePlaced(TDMetaCanvas2d*, TGroup*, double, double, double, double, double,
                                  int)
{
}

namespace {
// A null list counts as 0, so the picks below can be called without a selection list.
int CountOf(const TList* sel)
{
    return sel == nullptr ? 0 : static_cast<int>(sel->size());
}
}  // namespace

// The count comes back unchanged, which tells a caller comparing it with the earlier count that
// nothing was picked.
int TZukei::SelectVerticesInRect(TList* sel, double, double, double, double, TGroup*)
{
    return CountOf(sel);
}

int TZukei::SelectCrossingRect(TList* sel, double, double, double, double, TGroup*)
{
    return CountOf(sel);
}

int TZukei::SelectInRect(TList* sel, double, double, double, double, bool, TGroup*)
{
    return CountOf(sel);
}

TZukei* TZukei::HitTest(double, double, double, bool, int, bool, TGroup*)
{
    return nullptr;
}

// Nothing moves here, but a shared figure reaching this default is still counted by the audit; the
// same holds for the three operations below.
void TZukei::Transform(double, double, double, double, double, double, double, int, TGroup*) { WillChange();}

void TZukei::Deform(const double[8], const double[8]) { WillChange();}

void TZukei::Shear(int, const double[4], double, double, TGroup*) { WillChange();}

void TZukei::Mirror(const TALine*, TGroup*) { WillChange();}

TZukei* TZukei::CollectSnapTargets(TPointList*, TLineList*, TArcList*, TList*, TList*, double,
                                   double, double, TGroup*)
{
    return nullptr;
}

TZukei* TZukei::HitVertex(double, double, double, bool, TGroup*)
{
    return nullptr;
}

// Gives 0 whatever sel already holds, unlike the rectangle picks, which give the list's count.
int TZukei::SelectCrossedByLine(TList*, const TALine*, TGroup*)
{
    return 0;
}

std::uint8_t TZukei::GetKind() const { return kind; }
std::uint8_t TZukei::GetLineType() const { return lineType; }
std::int16_t TZukei::GetJwwPenNo() const { return jwwPenNo; }
std::int16_t TZukei::GetJwwLayerNo() const { return jwwLayerNo; }
std::int16_t TZukei::GetJwwLayerGroupNo() const { return jwwLayerGroupNo; }
std::int16_t TZukei::GetJwwFlags() const { return jwwFlags; }
double TZukei::GetPenWidth() const { return penWidth; }
std::uint8_t TZukei::GetExtraFlag() const { return extraFlag; }
int TZukei::GetPenColor() const { return penColor; }
int TZukei::GetBrushColor() const { return brushColor; }
int TZukei::GetBrushColor2() const { return brushColor2; }
int TZukei::GetFontColor() const { return fontColor; }

void TZukei::SetKind(std::uint8_t value) { WillChange(); kind = value; }
void TZukei::SetLineType(std::uint8_t value) { WillChange(); lineType = value; }
void TZukei::SetJwwPenNo(std::int16_t value) { WillChange(); jwwPenNo = value; }
// Stored without a range check; keeping layer and group within 0..15 is up to the caller.
void TZukei::SetJwwLayerNo(std::int16_t value) { WillChange(); jwwLayerNo = value; }
void TZukei::SetJwwLayerGroupNo(std::int16_t value) { WillChange(); jwwLayerGroupNo = value; }
void TZukei::SetJwwFlags(std::int16_t value) { WillChange(); jwwFlags = value; }
void TZukei::SetPenWidth(double value) { WillChange(); penWidth = value; }
void TZukei::SetExtraFlag(std::uint8_t value) { WillChange(); extraFlag = value; }
void TZukei::SetPenColor(int value) { WillChange(); penColor = value; }
void TZukei::SetBrushColor(int value) { WillChange(); brushColor = value; }
void TZukei::SetBrushColor2(int value) { WillChange(); brushColor2 = value; }
void TZukei::SetFontColor(int value) { WillChange(); fontColor = value; }
void TZukei::SetLineType2(std::uint8_t value) { WillChange(); lineType = value; }

// A key that matches nothing is dropped, and a key missing from the record leaves its field as it
// was.
void TZukei::ReadProperty(std::string_view key, std::string_view value)
{
    WillChange();
    // Exact keys, in the order of the common block; the first match stores.
    if (KeyIs(key, "name"))
        name = value;
    else if (KeyIs(key, "pw"))
        penWidth = ReadReal(value, 1.0);
    else if (KeyIs(key, "ps"))
        lineType = ReadByte(value, 1);
    else if (KeyIs(key, "pc"))
        penColor = ReadInt(value, 0);
    else if (KeyIs(key, "bc"))
        brushColor = ReadInt(value, 0);
    else if (KeyIs(key, "bc2"))
        brushColor2 = ReadInt(value, 0);
    else if (KeyIs(key, "gm"))
        gradationMode = ReadByte(value, 0);
    else if (KeyIs(key, "sp"))
        labelMode = ReadByte(value, 0);
    else if (KeyIs(key, "fc"))
        fontColor = ReadInt(value, 0);
}

// The picture index, the Jw_cad attributes, extraFlag, the selected byte and the four flags are
// not written here, so a record keeps them only if a subclass adds them.
void TZukei::WriteCommon(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    // An unnamed figure gets no name line at all.
    if (!name.empty())
        WriteKeyLine(out, indent, "name", name);
    WriteRealKey(out, indent, "pw", penWidth);
    WriteUnsignedKey(out, indent, "ps", lineType);
    WriteSignedKey(out, indent, "pc", penColor);
    WriteSignedKey(out, indent, "bc", brushColor);
    WriteSignedKey(out, indent, "bc2", brushColor2);
    WriteUnsignedKey(out, indent, "gm", gradationMode);
    WriteUnsignedKey(out, indent, "sp", labelMode);
    WriteSignedKey(out, indent, "fc", fontColor);
}

void TZukei::Write(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    WriteTagLine(out, indent, "basic");
    // A virtual call: a subclass that overrides only WriteCommon has its own version run here,
    // after the basic tag.
    WriteCommon(out, indent);
}

void TZukei::WriteExport(TRecordWriter*, const AnsiString&, TMixStream*, TMixStream*, TRecordWriter*,
                         TStringList*) const
{
    // A class that keeps this is left out of figure files.
}

// The qualified call below bypasses a subclass's ReadProperty, so a class with keys of its own has
// to override this one too. WillChange runs again inside it, so the audit counts a shared figure
// twice.
void TZukei::ReadImportProperty(std::string_view key, std::string_view value, int)
{
    WillChange();
    // The base carries no picture index of its own in a record.
    TZukei::ReadProperty(key, value);
}

void TZukei::PasteImages(TMixStream*, TMixStream*, TStringList*) { WillChange();}

void TZukei::PasteBlocks(TGroup*, TList*) { WillChange();}

// Without vertices there is nothing to flag; vertex marks are no content either, so WillChange is
// not called.
void TZukei::SelectAllVertices(bool) {}

void TZukei::CollectVerticesInRect(TVertexList*, double, double, double, double, TGroup*, bool) {}
