// Property editing of the selection: the most recently selected figure of a
// kind that has an editor opens it (an input box for a text, the block
// property dialog for a block insert, the format dialog for a face,
// polygon, path, line or arc); what the user confirms there is written back
// into that figure and carried over to the other selected figures, in one
// undoable step.

#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/heldwindow.h"
#include "figures/block.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/figurekinds.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "platform/encoding.h"
#include "platform/prompter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace {

enum class TEdited { None, Text, Face, Block, Polygon, Path, Line, Arc };

// The kinds in the order they are asked: a class that derives from another
// would otherwise be taken for it.
TEdited KindOf(TZukei* f)
{
    if (dynamic_cast<TMoji*>(f) != nullptr)
        return TEdited::Text;
    if (dynamic_cast<TSikaku*>(f) != nullptr)
        return TEdited::Face;
    if (dynamic_cast<TBlock*>(f) != nullptr)
        return TEdited::Block;
    if (dynamic_cast<TPolygon*>(f) != nullptr)
        return TEdited::Polygon;
    if (dynamic_cast<TDPath*>(f) != nullptr)
        return TEdited::Path;
    if (dynamic_cast<TSen*>(f) != nullptr)
        return TEdited::Line;
    if (dynamic_cast<TEnko*>(f) != nullptr)
        return TEdited::Arc;
    return TEdited::None;
}

// What the first editor set, carried over to the other figures. A value
// the first editor did not set has none, and the figures keep their own.
struct TCarried {
    std::optional<AnsiString> text;
    std::optional<int> fillColor, fillColor2, gradation, penColor, lineType;
    std::optional<bool> fill, outline, quality;
    std::optional<int> alpha;
    std::optional<double> repeatX, repeatY;
    std::optional<int> labelMode;
    std::optional<double> blockWidth, blockHeight, blockAngle;  // angle in radians
};

template <class T, class V>
void Take(T& field, const std::optional<V>& value)
{
    if (value)
        field = static_cast<T>(*value);
}

// Transparency in percent as the dialog shows it, from an alpha 0..255.
double TransparencyOf(int alpha)
{
    const int a = std::clamp(alpha, 0, 255);
    return std::trunc((255 - a) * 100.0 / 255.0);
}

// The alpha of a typed transparency, clamped to 0..100 (anything else,
// not a number among it, is taken as 0: opaque).
int AlphaOf(double transparency)
{
    const double t = std::isfinite(transparency) ? std::clamp(transparency, 0.0, 100.0) : 0.0;
    return int(std::trunc((100.0 - t) * 255.0 / 100.0));
}

// The texture size as shown: times the layer's scale, cut to 0.00001.
double ShownSize(double size, double scale)
{
    const double v = std::floor(size * scale * 100000.0) / 100000.0;
    return std::isfinite(v) ? v : 0.0;
}

}  // namespace

namespace {

// Loads the format dialog's values from the figure it opens on.
void LoadFormat(TFormatValues& v, TZukei& f, TEdited kind, bool single, double scale, TPageData& doc)
{
    v.name = AnsiString(f.name);
    v.boxLeft = f.left;
    v.boxTop = f.top;
    v.boxWidth = f.width;
    v.boxHeight = f.height;
    v.fillColor = f.brushColor;
    v.penColor = f.penColor;
    v.lineStyle = f.lineType;
    if (single)
        v.penWidth = f.penWidth;
    v.document = &doc;
    const auto area = [&](auto& a) {
        v.showsTexture = true;
        v.imageIndex = f.imageIndex;
        v.gradationEndColor = f.brushColor2;
        v.gradationKind = f.gradationMode < 5 ? f.gradationMode : 0;
        v.fill = a.filled != 0;
        v.outline = a.outlined != 0;
        v.pictureQuality = a.fullPicture != 0;
        v.transparency = TransparencyOf(a.alpha);
    };
    switch (kind) {
    case TEdited::Face: {
        auto& face = static_cast<TSikaku&>(f);
        v.kind = TFormatKind::Face;
        v.caption = Sjis(u8"面の書式設定");
        area(face);
        v.repeatX = face.tileCountX;
        v.repeatY = face.tileCountY;
        break;
    }
    case TEdited::Polygon:
    case TEdited::Path: {
        TAreaFields& a = kind == TEdited::Polygon ? static_cast<TAreaFields&>(static_cast<TPolygon&>(f))
                                                  : static_cast<TAreaFields&>(static_cast<TDPath&>(f));
        v.kind = kind == TEdited::Polygon ? TFormatKind::Polygon : TFormatKind::Path;
        // The polygon keeps the dialog's own caption.
        if (kind == TEdited::Path)
            v.caption = Sjis(u8"パスの書式設定");
        area(a);
        v.textureWidth = ShownSize(a.textureWidth, scale);
        v.textureHeight = ShownSize(a.textureHeight, scale);
        v.textureAngle = a.textureAngle;
        if (single) {
            v.textureOffsetX = a.textureOffsetX;
            v.textureOffsetY = a.textureOffsetY;
        }
        break;
    }
    case TEdited::Line: {
        auto& line = static_cast<TSen&>(f);
        v.kind = TFormatKind::Line;
        v.caption = Sjis(u8"線分の書式設定");
        v.allPages = false;
        v.labelMode = line.labelMode;
        v.startEnd = EndStyleOf(line.ends[0]);
        v.endEnd = EndStyleOf(line.ends[1]);
        break;
    }
    case TEdited::Arc: {
        auto& arc = static_cast<TEnko&>(f);
        v.kind = TFormatKind::Arc;
        v.caption = Sjis(u8"円弧の書式設定");
        v.allPages = false;
        v.fill = arc.fillFlag != 0;
        v.outline = arc.outlineFlag != 0;
        break;
    }
    default:
        break;
    }
}

}  // namespace

void TChildForm::EditSelectedProperties()
{
    TPageData& doc = *PageData;
    if (doc.Selection.empty())
        return;
    const bool single = doc.Selection.size() == 1;
    // The figure that decides: the most recently selected one of a kind
    // that has an editor.
    TZukei* first = nullptr;
    TEdited firstKind = TEdited::None;
    for (std::size_t i = doc.Selection.size(); i-- > 0;) {
        firstKind = KindOf(doc.Selection[i]);
        if (firstKind != TEdited::None) {
            first = doc.Selection[i];
            break;
        }
    }
    TGroup* library = doc.Reference.get();
    // Only points or dimensions: nothing to edit, the drawing shown anew.
    if (first == nullptr) {
        RedrawView(true);
        doc.Page->modified = 1;
        return;
    }

    TCarried carried;
    TFormatValues format, loaded;
    TBlockPropertyValues block;
    AnsiString typed;
    // The window stays while its dialog is up; what the dialog gives back
    // goes to this drawing, and to none should it have gone another way.
    const THeldWindow self(this);
    double scale = WriteLayerScale();
    if (!(scale > 0.0) || !std::isfinite(scale))
        scale = 1.0;
    switch (firstKind) {
    case TEdited::Text: {
        const AnsiString own = static_cast<TMoji*>(first)->GetText();
        typed = own;
        // The text confirmed as it was changes nothing: no step is taken.
        if (!InputQuery(Sjis(u8"文字編集"), Sjis(u8"編集"), typed) || typed == own)
            return;
        carried.text = typed;
        break;
    }
    case TEdited::Block: {
        auto* insert = static_cast<TBlock*>(first);
        const int no = insert->GetBlockNo();
        // A number outside the library names no definition: none is
        // looked up, and the size stays unknown (0).
        const bool known = library != nullptr && no >= 0 && no < library->GetCount();
        block.name = AnsiString(std::to_string(no)) + ": ";
        if (known) {
            if (const auto* definition = dynamic_cast<const TGroup*>(library->GetChild(no)))
                block.name += definition->GetRefName();
        }
        block.width = block.height = 0.0;
        if (known)
            insert->GetSize(&block.width, &block.height, library);
        block.angle = insert->GetAngle() * 180.0 / std::numbers::pi;
        const TBlockPropertyValues shown = block;
        if (host_.dialogs == nullptr || !host_.dialogs->EditBlockProperties(block))
            return;
        // A box left as shown gives back the value shown in, and only what
        // the user changed is given to the inserts: the size measured and
        // the angle turned into degrees would come back rounded, so setting
        // them again would move the insert by a hair. With nothing changed
        // nothing is, and no step is taken.
        // A size not above 0 or not finite would fold the insert or throw
        // it out of reach: the insert keeps its own, whatever dialog gave
        // it back. An angle that is not finite likewise.
        if (block.width != shown.width && std::isfinite(block.width) && block.width > 0.0)
            carried.blockWidth = block.width;
        if (block.height != shown.height && std::isfinite(block.height) && block.height > 0.0)
            carried.blockHeight = block.height;
        if (block.angle != shown.angle && std::isfinite(block.angle))
            carried.blockAngle = block.angle * std::numbers::pi / 180.0;
        if (!carried.blockWidth && !carried.blockHeight && !carried.blockAngle)
            return;
        break;
    }
    default: {
        LoadFormat(format, *first, firstKind, single, scale, doc);
        loaded = format;
        if (host_.dialogs == nullptr || !host_.dialogs->EditFigureFormat(*this, format))
            return;
        // Only what the user changed is given: what the dialog gives back
        // as it was loaded, each figure keeps of its own (a colour, a
        // transparency whose percentage rounds, a gradation kind the
        // dialog has no button for).
        const auto changed = [](auto& to, const auto& now, const auto& was) {
            if (!(now == was))
                to = now;
        };
        changed(carried.fillColor, format.fillColor, loaded.fillColor);
        changed(carried.penColor, format.penColor, loaded.penColor);
        changed(carried.lineType, format.lineStyle, loaded.lineStyle);
        if (firstKind == TEdited::Line) {
            changed(carried.labelMode, format.labelMode, loaded.labelMode);
            break;
        }
        changed(carried.fill, format.fill, loaded.fill);
        changed(carried.outline, format.outline, loaded.outline);
        if (firstKind == TEdited::Arc)
            break;
        changed(carried.quality, format.pictureQuality, loaded.pictureQuality);
        if (format.transparency && !(format.transparency == loaded.transparency))
            carried.alpha = AlphaOf(*format.transparency);
        changed(carried.fillColor2, format.gradationEndColor, loaded.gradationEndColor);
        changed(carried.gradation, format.gradationKind, loaded.gradationKind);
        if (firstKind == TEdited::Face) {
            changed(carried.repeatX, format.repeatX, loaded.repeatX);
            changed(carried.repeatY, format.repeatY, loaded.repeatY);
        }
        break;
    }
    }

    if (!self)
        return;
    // The block dialog's angle and size, given to an insert.
    const auto giveBlock = [&](TBlock& insert) {
        if (carried.blockAngle)
            insert.SetAngle(*carried.blockAngle);
        if (carried.blockWidth || carried.blockHeight) {
            double w = 0.0, h = 0.0;
            insert.GetSize(&w, &h, library);
            // The side not changed keeps its scale as it was: measured
            // and set again it could come back a rounding off.
            const double sx = insert.GetScaleX(), sy = insert.GetScaleY();
            insert.SetSize(carried.blockWidth.value_or(w), carried.blockHeight.value_or(h), library);
            if (!carried.blockWidth)
                insert.SetScaleX(sx);
            if (!carried.blockHeight)
                insert.SetScaleY(sy);
        }
        insert.UpdateBounds(library);
    };
    // A size asked of an insert whose definition is far smaller than the
    // first's would scale it out of the numbers: tried on copies first, so
    // that nothing changes and no step is taken.
    if (firstKind == TEdited::Block) {
        for (TZukei* f : doc.Selection) {
            if (KindOf(f) != TEdited::Block || !FigureValuesFinite(*f))
                continue;
            const std::unique_ptr<TBlock> copy(static_cast<TBlock*>(f->Clone()));
            giveBlock(*copy);
            if (!FigureValuesFinite(*copy)) {
                ShowMessage(Sjis(u8"倍率が不正です"));
                return;
            }
        }
    }

    // What only the figure the dialog opened on takes, where the user
    // changed it: its picture, name, print width and a line's end marks.
    const bool formatted = firstKind != TEdited::Text && firstKind != TEdited::Block;
    const auto sameEnd = [](const std::optional<LineEndStyle>& a, const std::optional<LineEndStyle>& b) {
        return a.has_value() == b.has_value() &&
               (!a || (a->Kind == b->Kind && a->Angle == b->Angle && a->Size == b->Size));
    };
    const bool renamed = formatted && !(format.name == loaded.name);
    const bool rewidened = formatted && format.penWidth && !(format.penWidth == loaded.penWidth);
    const bool repictured = formatted && format.showsTexture && format.imageIndex != loaded.imageIndex;
    const bool reended = formatted && firstKind == TEdited::Line &&
                         !(sameEnd(format.startEnd, loaded.startEnd) && sameEnd(format.endEnd, loaded.endEnd));
    // The texture values the dialog gives back (those it loaded into an
    // enabled box and its check took) that the user changed reach every
    // selected polygon and path; the others (a line's or an arc's dialog,
    // a face's disabled boxes, a value left as loaded or refused) reach
    // none, and the figures keep their own (a width of 1.1 at 1/3, shown
    // as 3.3, would come back 1.0999999999999999).
    for (auto [now, was] : {std::pair{&format.textureWidth, &loaded.textureWidth},
                            std::pair{&format.textureHeight, &loaded.textureHeight},
                            std::pair{&format.textureAngle, &loaded.textureAngle},
                            std::pair{&format.textureOffsetX, &loaded.textureOffsetX},
                            std::pair{&format.textureOffsetY, &loaded.textureOffsetY}})
        if (*now == *was)
            now->reset();
    const bool texture = format.textureWidth || format.textureHeight || format.textureAngle ||
                         format.textureOffsetX || format.textureOffsetY;
    const bool anyCarried =
        carried.text || carried.fillColor || carried.fillColor2 || carried.gradation || carried.penColor ||
        carried.lineType || carried.fill || carried.outline || carried.quality || carried.alpha || carried.repeatX ||
        carried.repeatY || (carried.labelMode && *carried.labelMode != -1) || carried.blockWidth ||
        carried.blockHeight || carried.blockAngle;
    // Confirmed with nothing changed: nothing changes, and no step is taken.
    if (!anyCarried && !texture && !renamed && !rewidened && !repictured && !reended)
        return;

    // Confirmed: one step for everything that follows, taken before any
    // figure changes.
    if (host_.optionBar != nullptr && firstKind == TEdited::Text)
        host_.optionBar->ResetBasePoint(false);
    PushUndo(Sjis(u8"属性変更"));
    NoteChangedFigures(doc.Selection);
    const TList& selection = doc.OwnSelection();

    const auto giveTexture = [&](TAreaFields& a) {
        if (format.textureWidth && *format.textureWidth > 0.0 && std::isfinite(*format.textureWidth))
            a.textureWidth = *format.textureWidth / scale;
        if (format.textureHeight && *format.textureHeight > 0.0 && std::isfinite(*format.textureHeight))
            a.textureHeight = *format.textureHeight / scale;
        if (format.textureAngle && std::isfinite(*format.textureAngle))
            a.textureAngle = *format.textureAngle;
        if (format.textureOffsetX && std::isfinite(*format.textureOffsetX))
            a.textureOffsetX = *format.textureOffsetX;
        if (format.textureOffsetY && std::isfinite(*format.textureOffsetY))
            a.textureOffsetY = *format.textureOffsetY;
    };
    // A face's alpha is its own to keep in range; a polygon's and a path's
    // is taken modulo 256.
    const auto carryArea = [&](auto& f) {
        if (carried.fillColor)
            f.SetBrushColor(*carried.fillColor);
        if (carried.penColor)
            f.SetPenColor(*carried.penColor);
        if (carried.lineType)
            f.SetLineType2(std::uint8_t(*carried.lineType));
        Take(f.filled, carried.fill);
        Take(f.outlined, carried.outline);
        Take(f.fullPicture, carried.quality);
        if (carried.alpha) {
            if constexpr (std::is_same_v<std::decay_t<decltype(f)>, TSikaku>)
                f.SetAlpha(*carried.alpha);
            else
                f.alpha = *carried.alpha % 256;
        }
        if (carried.fillColor2)
            f.SetBrushColor2(*carried.fillColor2);
        Take(f.gradationMode, carried.gradation);
    };

    const TMoji* lastText = nullptr;
    for (std::size_t i = selection.size(); i-- > 0;) {
        TZukei* f = selection[i];
        const TEdited kind = KindOf(f);
        switch (kind) {
        case TEdited::Text: {
            auto* text = static_cast<TMoji*>(f);
            if (carried.text) {
                text->SetText(*carried.text);
                text->UpdateBounds(library);
                lastText = text;
            }
            break;
        }
        case TEdited::Block:
            giveBlock(*static_cast<TBlock*>(f));
            break;
        case TEdited::Face: {
            auto& face = static_cast<TSikaku&>(*f);
            carryArea(face);
            Take(face.tileCountX, carried.repeatX);
            Take(face.tileCountY, carried.repeatY);
            break;
        }
        case TEdited::Polygon: {
            auto& polygon = static_cast<TPolygon&>(*f);
            carryArea(polygon);
            if (texture)
                giveTexture(polygon);
            break;
        }
        case TEdited::Path: {
            auto& path = static_cast<TDPath&>(*f);
            carryArea(path);
            if (texture)
                giveTexture(path);
            break;
        }
        case TEdited::Line: {
            auto& line = static_cast<TSen&>(*f);
            if (carried.penColor)
                line.SetPenColor(*carried.penColor);
            if (carried.lineType)
                line.SetLineType2(std::uint8_t(*carried.lineType));
            if (carried.labelMode && *carried.labelMode != -1)
                line.labelMode = std::uint8_t(*carried.labelMode);
            break;
        }
        case TEdited::Arc: {
            auto& arc = static_cast<TEnko&>(*f);
            if (carried.fillColor)
                arc.SetBrushColor(*carried.fillColor);
            if (carried.penColor)
                arc.SetPenColor(*carried.penColor);
            if (carried.lineType)
                arc.SetLineType2(std::uint8_t(*carried.lineType));
            Take(arc.fillFlag, carried.fill);
            Take(arc.outlineFlag, carried.outline);
            break;
        }
        case TEdited::None:
            break;
        }
    }

    // What only the figure the dialog opened on takes.
    if (formatted) {
        if (renamed)
            first->SetName(format.name);
        if (rewidened && std::isfinite(*format.penWidth))
            first->SetPenWidth(std::max(0.0, *format.penWidth));  // no width below none
        if (repictured)
            first->imageIndex = format.imageIndex;
        if (reended) {
            auto& line = static_cast<TSen&>(*first);
            const auto give = [](XY& to, const std::optional<LineEndStyle>& from) {
                if (!from)
                    return;
                to.markKind = from->Kind;
                to.markAngle = std::isfinite(from->Angle) ? from->Angle : 0.0;
                to.markSize = std::isfinite(from->Size) ? from->Size : 0.0;
            };
            give(line.ends[0], format.startEnd);
            give(line.ends[1], format.endEnd);
            line.UpdateBounds(library);
        }
    }
    if (lastText != nullptr && host_.optionBar != nullptr)
        host_.optionBar->SetBasePoint(lastText->left + lastText->width / 2.0, lastText->top + lastText->height / 2.0);

    // A wider pen, new end marks or a text's new string reach elsewhere:
    // the layers' indexes take the new reach.
    doc.FiguresEdited(selection);
    NoteChangedFigures(selection);
    RedrawChanged();
    doc.Page->modified = 1;
}
