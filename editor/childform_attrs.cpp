// The attribute appliers: the values picked on the attribute toolbar (the
// page's own attributes, the main window's line ends, the polygon strip's
// texture switch) given to the selected figures, each in one undoable step.

#include "document/containerfile.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "editor/samevalue.h"
#include "figures/sunpou.h"
#include "platform/encoding.h"
#include "platform/recordwriter.h"
#include "render/canvas2d.h"
#include "render/mixstream.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

template <class T>
T* As(TZukei* f)
{
    return dynamic_cast<T*>(f);
}

std::string RecordOf(const TZukei& f)
{
    TRecordWriter out;
    f.Write(&out, AnsiString());
    return std::string(out.Bytes());
}

bool IsText(const TZukei* f) { return dynamic_cast<const TMoji*>(f) != nullptr; }

bool TakesTexture(const TZukei* f)
{
    return dynamic_cast<const TPolygon*>(f) != nullptr || dynamic_cast<const TSikaku*>(f) != nullptr ||
           dynamic_cast<const TDPath*>(f) != nullptr;
}

// Whether change, made on a copy of each figure it takes, leaves a copy that
// a save writes otherwise than the figure: a command that would change
// nothing takes no step. It costs a copy of each figure the command would
// touch, and no other.
bool ChangesAny(const TList& figures, bool (*takes)(const TZukei*), const std::function<void(TZukei&)>& change)
{
    return std::any_of(figures.begin(), figures.end(), [&](const TZukei* f) {
        if (!takes(f))
            return false;
        const std::unique_ptr<TZukei> copy(f->Clone());
        change(*copy);
        copy->UpdateBounds(nullptr);
        return RecordOf(*copy) != RecordOf(*f);
    });
}

}  // namespace

void TChildForm::ApplyPageValue(void (*apply)(TZukei& figure, const TGPage& page))
{
    if (PageData->Selection.empty())
        return;
    PushUndo(Sjis(u8"変更"));
    GivePageValueToSelection(apply);
}

void TChildForm::GivePageValueToSelection(void (*apply)(TZukei& figure, const TGPage& page))
{
    const TGPage& page = *PageData->Page;
    NoteChangedFigures(PageData->Selection);
    // A group takes the value into its own field only; its members keep
    // theirs.
    for (TZukei* f : PageData->OwnSelection())
        apply(*f, page);
    // A wider pen reaches further: the layers' indexes take the new reach.
    PageData->FiguresEdited(PageData->Selection);
    NoteChangedFigures(PageData->Selection);
    RedrawChanged();
}

namespace {

void GivePenColor(TZukei& f, const TGPage& page) { f.SetPenColor(page.GetPenColor()); }
void GiveBrushColor(TZukei& f, const TGPage& page) { f.SetBrushColor(page.GetBrushColor()); }
void GiveFontColor(TZukei& f, const TGPage& page) { f.SetFontColor(page.GetFontColor()); }
void GiveLineType(TZukei& f, const TGPage& page) { f.SetLineType2(page.GetLineType()); }
void GivePenWidth(TZukei& f, const TGPage& page) { f.SetPenWidth(page.GetPenWidth()); }

double PenColorOf(const TZukei& f) { return f.GetPenColor(); }
double BrushColorOf(const TZukei& f) { return f.GetBrushColor(); }
double FontColorOf(const TZukei& f) { return f.GetFontColor(); }
double LineTypeOf(const TZukei& f) { return f.GetLineType(); }
double PenWidthOf(const TZukei& f) { return f.GetPenWidth(); }

}  // namespace

void TChildForm::ApplyPenColor() { ApplyPageValue(GivePenColor); }
void TChildForm::ApplyBrushColor() { ApplyPageValue(GiveBrushColor); }
void TChildForm::ApplyFontColor() { ApplyPageValue(GiveFontColor); }
void TChildForm::ApplyPenStyle() { ApplyPageValue(GiveLineType); }
void TChildForm::ApplyPenWidth() { ApplyPageValue(GivePenWidth); }

void TChildForm::ChooseCurrentAttribute(TCurrentAttribute which, double value)
{
    TGPage& page = *PageData->Page;
    struct TRoad {
        double held;
        std::function<void()> take;
        void (*give)(TZukei&, const TGPage&);
        double (*of)(const TZukei&);
    };
    const TRoad road = [&]() -> TRoad {
        switch (which) {
        case TCurrentAttribute::BrushColor:
            return {double(page.brushColor), [&] { page.SetBrushColor(int(value)); }, GiveBrushColor, BrushColorOf};
        case TCurrentAttribute::FontColor:
            return {double(page.fontColor), [&] { page.SetFontColor(int(value)); }, GiveFontColor, FontColorOf};
        case TCurrentAttribute::LineType:
            return {double(page.lineType), [&] { page.SetLineType(std::uint8_t(value)); }, GiveLineType, LineTypeOf};
        case TCurrentAttribute::PenWidth:
            return {page.penWidth, [&] { page.SetPenWidth(value); }, GivePenWidth, PenWidthOf};
        case TCurrentAttribute::PenColor:
        default:
            return {double(page.penColor), [&] { page.SetPenColor(int(value)); }, GivePenColor, PenColorOf};
        }
    }();
    const TList& selection = PageData->Selection;
    // The same value again, which every selected figure has already,
    // changes nothing: no step.
    if (SameValue(road.held, value) &&
        std::all_of(selection.begin(), selection.end(), [&](const TZukei* f) { return SameValue(road.of(*f), value); }))
        return;
    const bool selected = !selection.empty();
    // The snapshot holds the attribute as it was, and the figures with it.
    // Given to a selection, the value changes figures: that is an edit of
    // its own, never part of a run of setting changes, and it ends the run,
    // so that Undo takes back the recolour alone. With nothing selected it
    // is a setting change of the run.
    if (selected)
        PushUndo(Sjis(u8"変更"));
    else
        PushSettingStep(Sjis(u8"変更"));
    road.take();
    if (selected)
        GivePageValueToSelection(road.give);
    page.modified = 1;
}

namespace {

// The two ends a figure takes line ends at (a line's, a dimension's line's,
// an arc's), or none.
std::pair<XY*, XY*> LineEndsOf(TZukei* f)
{
    TSen* line = As<TSen>(f);
    if (line == nullptr) {
        if (TSunpou* dimension = As<TSunpou>(f))
            line = dimension->GetLine();
    }
    if (line != nullptr)
        return {&line->ends[0], &line->ends[1]};
    if (TEnko* arc = As<TEnko>(f))
        return {&arc->startPoint, &arc->endPoint};
    return {nullptr, nullptr};
}

bool HasLineEnd(const XY& at, const LineEndStyle& style)
{
    return at.markKind == style.Kind && at.markAngle == style.Angle && at.markSize == style.Size;
}

}  // namespace

void TChildForm::ApplyLineEnds()
{
    if (PageData->Selection.empty())
        return;
    LineEndStyle start, end;
    if (host_.attributes != nullptr) {
        start = host_.attributes->StartLineEnd();
        end = host_.attributes->EndLineEnd();
    }
    // Ends every selected figure has already: nothing changes, no step.
    const TList& selection = PageData->Selection;
    if (std::all_of(selection.begin(), selection.end(), [&](TZukei* f) {
            const auto [first, last] = LineEndsOf(f);
            return first == nullptr || (HasLineEnd(*first, start) && HasLineEnd(*last, end));
        }))
        return;
    PushUndo(Sjis(u8"線端"));
    NoteChangedFigures(PageData->Selection);
    const auto give = [&](XY& to, const LineEndStyle& from) {
        to.markKind = from.Kind;
        to.markAngle = from.Angle;
        to.markSize = from.Size;
    };
    const bool trueWidth = host_.attributes != nullptr && host_.attributes->ShowRealLineWidth();
    Canvas2d->SetPenMode(pmCopy);
    for (TZukei* f : PageData->OwnSelection()) {
        const auto [first, last] = LineEndsOf(f);
        if (first == nullptr)
            continue;
        give(*first, start);
        give(*last, end);
        f->UpdateBounds(nullptr);
        // Seen at once while an input goes on; drawn anew in place after.
        f->Draw(Canvas2d.get(), PageData->Reference.get(), trueWidth);
    }
    PageData->FiguresEdited();
    NoteChangedFigures(PageData->Selection);
    if (!InputInProgress)
        RedrawChanged();
}

void TChildForm::SetSelectionFill(bool on)
{
    const std::uint8_t flag = on ? 1 : 0;
    for (TZukei* f : PageData->OwnSelection()) {
        if (TMoji* text = As<TMoji>(f))
            text->fillFlag = flag;
        else if (TPolygon* polygon = As<TPolygon>(f))
            polygon->filled = flag;
        else if (TDPath* path = As<TDPath>(f))
            path->filled = flag;
        else if (TEnko* arc = As<TEnko>(f))
            arc->fillFlag = flag;
    }
}

void TChildForm::SetSelectionOutline(bool on)
{
    const std::uint8_t flag = on ? 1 : 0;
    for (TZukei* f : PageData->OwnSelection()) {
        if (TMoji* text = As<TMoji>(f))
            text->frameFlag = flag;
        else if (TPolygon* polygon = As<TPolygon>(f))
            polygon->outlined = flag;
        else if (TDPath* path = As<TDPath>(f))
            path->outlined = flag;
    }
}

void TChildForm::ApplyTextureParams(double tw, double th, double ta, bool setOffsets, double ox, double oy)
{
    if (PageData->Selection.empty())
        return;
    // Sizes are typed in the units shown to the user and kept in paper
    // millimetres; a layer without a usable scale counts as 1.
    double s = WriteLayerScale();
    if (!(s > 0.0) || !std::isfinite(s))
        s = 1.0;
    const auto set = [&](auto& figure) {
        if (tw > 0.0)
            figure.textureWidth = tw / s;
        if (th > 0.0)
            figure.textureHeight = th / s;
        figure.textureAngle = ta;
        if (setOffsets) {
            figure.textureOffsetX = ox;
            figure.textureOffsetY = oy;
        }
    };
    NoteChangedFigures(PageData->Selection);
    for (TZukei* f : PageData->OwnSelection()) {
        if (TPolygon* polygon = As<TPolygon>(f))
            set(*polygon);
        else if (TDPath* path = As<TDPath>(f))
            set(*path);
    }
    NoteChangedFigures(PageData->Selection);
    if (!InputInProgress)
        RedrawChanged();
}

bool TChildForm::ChangeTexts(const AnsiString& caption, const std::function<void(TMoji&)>& change, bool joinStep)
{
    if (PageData->Selection.empty() || !ChangesAny(PageData->Selection, IsText, [&](TZukei& f) {
            if (TMoji* text = As<TMoji>(&f))
                change(*text);
        }))
        return false;
    const bool joined = joinStep && textTypingStep_ != 0 && textTypingStep_ == undoStepsTaken_ &&
                        UndoCursor == int(UndoList.size());
    if (!joined)
        PushUndo(caption);
    NoteChangedFigures(PageData->Selection);
    const bool trueWidth = host_.attributes != nullptr && host_.attributes->ShowRealLineWidth();
    Canvas2d->SetPenMode(pmCopy);
    for (TZukei* f : PageData->OwnSelection()) {
        TMoji* text = As<TMoji>(f);
        if (text == nullptr)
            continue;
        change(*text);
        text->UpdateBounds(nullptr);
        // Seen at once while an input goes on; drawn anew in place after.
        text->Draw(Canvas2d.get(), PageData->Reference.get(), trueWidth);
    }
    PageData->FiguresEdited();
    NoteChangedFigures(PageData->Selection);
    if (!InputInProgress)
        RedrawChanged();
    return true;
}

namespace {

TTextStripValues StripValues(TOptionBarHost* bar, bool edit)
{
    return bar != nullptr ? bar->TextStripValues(edit) : TTextStripValues{};
}

}  // namespace

bool TChildForm::ApplyTextAttributes(bool continuesTyping)
{
    const TTextStripValues v = StripValues(host_.optionBar, false);
    const bool changed = ChangeTexts(
        Sjis(u8"文字属性"),
        [&](TMoji& text) {
            text.SetCharWidth(v.width);
            text.SetCharHeight(v.height);
            text.SetSpacing(v.spacing);
            text.SetAngle(v.angle);
            text.SetFontName(v.fontName);
        },
        continuesTyping);
    // A key that changed nothing (the texts had the name already) leaves the
    // name typed on in the step its first key took.
    if (changed)
        textTypingStep_ = undoStepsTaken_;
    else if (!continuesTyping || PageData->Selection.empty())
        textTypingStep_ = 0;
    return changed;
}

void TChildForm::EnlargeTexts()
{
    ChangeTexts(Sjis(u8"文字サイズ"), [&](TMoji& text) {
        const double w = text.GetCharWidth() + 1.0;
        const double h = text.GetCharHeight() + 1.0;
        text.SetCharWidth(w);
        text.SetCharHeight(h);
        if (host_.optionBar != nullptr)
            host_.optionBar->ShowTextSize(w, h);
    });
}

void TChildForm::ShrinkTexts()
{
    ChangeTexts(Sjis(u8"文字サイズ"), [&](TMoji& text) {
        const double w = text.GetCharWidth() - 1.0;
        const double h = text.GetCharHeight() - 1.0;
        text.SetCharWidth(w);
        text.SetCharHeight(h);
        if (host_.optionBar != nullptr)
            host_.optionBar->ShowTextSize(w, h);
    });
}

void TChildForm::ApplyFontSettings(bool font, bool width, bool height, bool spacing)
{
    const TTextStripValues v = StripValues(host_.optionBar, true);
    ChangeTexts(Sjis(u8"フォント名"), [&](TMoji& text) {
        if (font)
            text.SetFontName(v.fontName);
        if (width)
            text.SetCharWidth(v.width);
        if (height)
            text.SetCharHeight(v.height);
        if (spacing)
            text.SetSpacing(v.spacing);
        text.UpdateBounds(nullptr);
    });
}

bool TChildForm::TextureSwitchOn()
{
    if (host_.optionBar == nullptr)
        return true;
    host_.optionBar->SetTextureOn(true);
    return host_.optionBar->OptionValues().textureOn;
}

void TChildForm::ApplyTexture1()
{
    if (PageData->Selection.empty())
        return;
    const int i = PageData->Page->imageIndex;
    const int n = PageData->Images != nullptr ? PageData->Images->Count() : 0;
    // An index that names no picture is applied to nothing; -1 (none)
    // takes a path's texture away.
    const bool names = i >= 0 && i < n;
    bool changed = false;
    const auto give = [&](TZukei& f) {
        if (TPolygon* polygon = As<TPolygon>(&f)) {
            if (TextureSwitchOn() && names) {
                polygon->imageIndex = i;
                polygon->textureWidth = PendingImageWidth;
                polygon->textureHeight = PendingImageHeight;
                changed = true;
            }
        } else if (TSikaku* rectangle = As<TSikaku>(&f)) {
            if (TextureSwitchOn() && names) {
                rectangle->imageIndex = i;
                changed = true;
            }
        } else if (TDPath* path = As<TDPath>(&f)) {
            if (TextureSwitchOn() && i < n) {
                path->imageIndex = i;
                if (i >= 0) {
                    path->textureWidth = PendingImageWidth;
                    path->textureHeight = PendingImageHeight;
                }
                changed = true;
            }
        }
    };
    if (!ChangesAny(PageData->Selection, TakesTexture, give))
        return;
    changed = false;
    PushUndo(Sjis(u8"テクスチャ"));
    NoteChangedFigures(PageData->Selection);
    for (TZukei* f : PageData->OwnSelection())
        give(*f);
    NoteChangedFigures(PageData->Selection);
    if (changed)
        RedrawChanged();
}

void TChildForm::ApplyTexture2()
{
    if (PageData->Selection.empty())
        return;
    const int i = PageData->Page->imageIndex;
    const int n = PageData->Images != nullptr ? PageData->Images->Count() : 0;
    const bool names = i >= 0 && i < n;
    const auto give = [&](TZukei& figure) {
        TZukei* f = &figure;
        if (TPolygon* polygon = As<TPolygon>(f)) {
            if (TextureSwitchOn() && names) {
                polygon->imageIndex = i;
                // One tile covers the figure's bounding box.
                if (polygon->width > 0.0)
                    polygon->textureWidth = polygon->width;
                if (polygon->height > 0.0)
                    polygon->textureHeight = polygon->height;
            }
        } else if (TSikaku* rectangle = As<TSikaku>(f)) {
            if (TextureSwitchOn() && names) {
                rectangle->imageIndex = i;
                static constexpr double kU[4] = {0, 1, 1, 0};
                static constexpr double kV[4] = {0, 0, 1, 1};
                for (int c = 0; c < 4; ++c) {
                    rectangle->SetCornerU(c, kU[c]);
                    rectangle->SetCornerV(c, kV[c]);
                }
            }
        } else if (TDPath* path = As<TDPath>(f)) {
            if (TextureSwitchOn() && i < n) {
                path->imageIndex = i;
                if (i >= 0 && path->width > 0.0)
                    path->textureWidth = path->width;
                if (i >= 0 && path->height > 0.0)
                    path->textureHeight = path->height;
            }
        }
    };
    if (!ChangesAny(PageData->Selection, TakesTexture, give))
        return;
    PushUndo(Sjis(u8"テクスチャ"));
    NoteChangedFigures(PageData->Selection);
    for (TZukei* f : PageData->OwnSelection())
        give(*f);
    PageData->FiguresEdited(PageData->Selection);
    NoteChangedFigures(PageData->Selection);
    if (!InputInProgress)
        RedrawChanged();
}

bool TChildForm::DeleteTextureImage(int n)
{
    TMixStream* images = PageData->Images.get();
    if (images == nullptr || n < 0 || n >= images->Count())
        return false;
    PushUndo(Sjis(u8"イメージ消去"));
    DeleteEntry(*images, n);
    // The figures whose picture number moves are the document's own first.
    PageData->OwnWhere([n](const TZukei& f) { return f.imageIndex >= n; });
    // Every reference to a picture moves with the numbers: the page's
    // figures, the block library's and the page's current texture.
    PageData->Page->RenumberImageRefs(n, -1);
    if (PageData->Reference != nullptr)
        PageData->Reference->RenumberImageRefs(n, -1);
    int& current = PageData->Page->imageIndex;
    if (current == n)
        current = -1;
    else if (current > n)
        current -= 1;
    PageData->RebuildThumbnails();
    // A change of its pictures is a change of the drawing: closing it asks.
    PageData->Page->modified = 1;
    return true;
}
