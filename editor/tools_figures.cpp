// Texts, pictures, the placement of figures and blocks, and the print
// area; points, circles and arcs are in editor/tools_circle.cpp. The text
// tools, the picture placement and the placements of figures and blocks
// are here.

#include "editor/toolcontext.h"
#include "editor/tools.h"
#include "editor/tools_figures.h"

#include "document/pagedata.h"
#include "figures/figurekinds.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "geometry/textbox.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "render/mixstream.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr const char8_t* kPromptEditText = u8"編集文字を指定してください。<L>文字変更";
constexpr double kDegToRad = M_PI / 180.0;

// The text tools' builders: the dialog's lines placed as texts with their
// first anchor at (x, y) (text non-empty: the dialog's memo takes it
// first), and the picked text at (x, y) holding text rewritten with the
// first line, the further lines placed below it.
void CreateTextFromDialog(TToolContext& tool, const AnsiString& text, double y, double x);
void EditTextFromDialog(TToolContext& tool, const AnsiString& text, double y, double x);

// The text tool: the dialog's lines at the clicked point.
void DrawTextClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    tool.InputInProgress = false;
    // The step is issued first, so that a failure the texts report stays
    // in the prompt area.
    tool.SetToolStep(tmDrawText);
    CreateTextFromDialog(tool, AnsiString(), p->y, p->x);
}

// The text-edit tool: a text picked by a left click, rewritten through the
// dialog.
void EditTextClick(TToolContext& tool, const TToolPoint& point)
{
    tool.InputInProgress = false;
    tool.Picks.Moji = nullptr;
    tool.Document().DeselectAll();
    if (point.button == Qt::LeftButton) {
        const QPoint pixel = tool.ToolPixel(point);
        if (tool.FindMojiAt(pixel.x(), pixel.y())) {
            const TMoji* text = tool.Picks.Moji;
            EditTextFromDialog(tool, text->text, text->startPoint.y, text->startPoint.x);
        }
    }
    tool.SetToolStep(tmEditText);
}

// The picture placement: the window's pending picture as a textured
// rectangle at the figure strip's scales, turned about the click. A scale
// that is not above 0 would place a picture of no size or turned over,
// which shows nothing of it, and one that makes it 1e15 mm or more, or
// throws any of its values out of the numbers, places nothing that can be
// drawn: each is refused, and nothing changes.
void PlaceImageClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    tool.InputInProgress = false;
    const TOptionValues& o = tool.OptionValues();
    const auto positive = [](double s) { return s > 0.0 && std::isfinite(s); };
    if (!positive(o.zukeiScaleX) || !positive(o.zukeiScaleY)) {
        ShowMessage(Sjis(u8"倍率が不正です"));
        return;
    }
    if (!TypedAngleUsable(o.zukeiAngle)) {
        ShowMessage(Sjis(u8"角度が不正です"));
        return;
    }
    TPageData& doc = tool.Document();
    const double w = tool.PendingImageWidth * o.zukeiScaleX;
    const double h = tool.PendingImageHeight * o.zukeiScaleY;
    if (!(w < kLargestTypedValue) || !(h < kLargestTypedValue)) {
        ShowMessage(Sjis(u8"倍率が不正です"));
        return;
    }
    auto polygon = std::make_unique<TPolygon>();
    polygon->AddVertex(p->x, p->y);
    polygon->AddVertex(p->x, p->y + h);
    polygon->AddVertex(p->x + w, p->y + h);
    polygon->AddVertex(p->x + w, p->y);
    polygon->CopyAttributes(doc.Page.get());
    polygon->alpha = 255;
    const int picture = doc.Page->imageIndex;
    const int pictures = doc.Images ? doc.Images->Count() : 0;
    if (picture >= 0 && picture < pictures && w > 0.0 && h > 0.0) {
        const AnsiString prefix = Sjis(u8"画像");
        const AnsiString& name = tool.PendingImageFile;
        polygon->imageIndex = picture;
        polygon->fileName = name.starts_with(prefix) ? name.substr(prefix.size()) : name;
        polygon->textureWidth = w;
        polygon->textureHeight = h;
    } else {
        polygon->imageIndex = -1;
        polygon->fileName.clear();
        polygon->textureWidth = polygon->textureHeight = 0.0;
    }
    polygon->textureAngle = 0.0;
    TGroup* defs = doc.Reference.get();
    polygon->SelectAllVertices(true);
    polygon->Transform(p->x, p->y, 0.0, 0.0, 1.0, 1.0, o.zukeiAngle * kDegToRad, 0, defs);
    polygon->closed = 1;
    polygon->filled = 0;
    polygon->outlined = 0;
    polygon->opaquePicture = 1;
    polygon->fullPicture = 1;
    polygon->UpdateBounds(defs);
    if (!FigureValuesFinite(*polygon)) {
        ShowMessage(Sjis(u8"倍率が不正です"));
        return;
    }
    doc.DeselectAll();
    tool.PushUndo(Sjis(u8"画像"));
    const XY centre{polygon->left + polygon->width / 2.0, polygon->top + polygon->height / 2.0};
    tool.PlaceToolFigureAt(polygon.release(), centre);
    tool.RedrawView(false);
}

// The placement of the figures waiting for it, and of the pending block:
// one copy at each click, the tool staying at its step. Any other button
// places nothing but marks the drawing modified, as a click on it does.
void PlaceWaitingClick(TToolContext& tool, const TToolPoint& point, bool block)
{
    if (point.button != Qt::LeftButton && point.button != Qt::RightButton) {
        tool.Document().Page->modified = 1;
        return;
    }
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    tool.PlaceWaitingFiguresAt(*p, tool.ToolPixel(point), block);
}

void PlaceFiguresClick(TToolContext& tool, const TToolPoint& point) { PlaceWaitingClick(tool, point, false); }

void PlaceBlockClick(TToolContext& tool, const TToolPoint& point) { PlaceWaitingClick(tool, point, true); }

// The values of one line of text at an anchor.
void SetTextLine(TMoji& text, const TOptionValues& o, int anchor, const AnsiString& line, double x, double y,
                 double cr)
{
    const double w = TextWidth(line, o.textWidth, o.textHeight, o.textSpacing, o.textAngle);
    TAQuad box;
    TextBoxQuadRad(anchor, box, x, y, w, o.textHeight, o.textAngle * kDegToRad);
    text.startPoint.x = box.x1;
    text.startPoint.y = box.y1;
    text.styleCode = 0;
    text.charWidth = o.textWidth;
    text.charHeight = o.textHeight;
    text.spacing = o.textSpacing;
    text.angle = o.textAngle;
    text.cr = cr;
    text.fontName = o.textFont;
    text.text = line;
}

// Several lines of the dialog make one group.
void CreateTextFromDialog(TToolContext& tool, const AnsiString& text, double y, double x)
{
    TPageData& doc = tool.Document();
    tool.SetBasePointTo(x, y);
    if (tool.Host().optionBar != nullptr)
        tool.Host().optionBar->ResetBasePoint(true);
    tool.DrawBasePointMarker();
    doc.DeselectAll();
    if (tool.Host().dialogs == nullptr)
        return;
    // The text is made with the sizes, spacing, font and angle the text
    // strip holds, as the user set them there (on the bar or in the
    // dialog), not with the text-edit strip's.
    std::vector<AnsiString> lines;
    if (!tool.Host().dialogs->InputText(text.empty() ? nullptr : &text, lines) || lines.empty())
        return;
    const TOptionValues& o = tool.OptionValues();
    const double a = o.textAngle * kDegToRad;
    TGroup* defs = doc.Reference.get();
    // Every line's text is made and checked before the snapshot: a size or
    // pitch typed too large builds none of them.
    std::vector<std::unique_ptr<TMoji>> texts;
    XY anchor{x, y};
    for (const AnsiString& line : lines) {
        if (!line.empty()) {
            auto figure = std::make_unique<TMoji>();
            SetTextLine(*figure, o, o.textPosition, line, anchor.x, anchor.y, o.textHeight);
            if (!tool.ToolFigureIsFinite(figure.get())) {
                tool.ReportToolFailure();
                return;
            }
            texts.push_back(std::move(figure));
        }
        anchor.x += o.textPitch * std::sin(a);
        anchor.y -= o.textPitch * std::cos(a);
    }
    // Several lines go into one group "文字列", made here around the new
    // texts as the group service would make it of them once placed, without
    // its walk through the whole drawing; its box too must be finite.
    std::unique_ptr<TGroup> group;
    if (lines.size() > 1) {
        group = std::make_unique<TGroup>();
        group->SetName(Sjis(u8"文字列"));
        for (std::unique_ptr<TMoji>& made : texts)
            group->AddChild(made.release());
        if (group->GetCount() > 0 && !tool.ToolFigureIsFinite(group.get())) {
            tool.ReportToolFailure();
            return;
        }
    }
    tool.PushUndo(Sjis(u8"文字"));
    // Each figure entered is drawn where it lies as it is entered.
    for (std::unique_ptr<TMoji>& made : texts) {
        if (!made)
            continue;
        TMoji* figure = made.release();
        figure->CopyAttributes(doc.Page.get());
        tool.PlaceToolFigureAt(figure, XY{x, y});
    }
    if (group && group->GetCount() > 0) {
        for (TZukei* figure : group->children)
            figure->CopyAttributes(doc.Page.get());
        group->UpdateBounds(defs);
        tool.EnterToolFigure(group.release());
    }
    tool.SetBasePointTo(x, y);
    tool.RedrawView(false);
    if (tool.Host().optionBar != nullptr) {
        const TOptionValues& v = tool.OptionValues();
        tool.Host().optionBar->SetTextEditStripValues(v.textWidth, v.textHeight, v.textSpacing, v.textFont);
    }
}

void EditTextFromDialog(TToolContext& tool, const AnsiString& text, double y, double x)
{
    TPageData& doc = tool.Document();
    if (tool.Host().optionBar != nullptr)
        tool.Host().optionBar->ResetBasePoint(true);
    tool.DrawBasePointMarker();
    doc.DeselectAll();
    TMoji* picked = tool.Picks.Moji;
    if (!text.empty() && picked != nullptr && tool.Host().optionBar != nullptr) {
        tool.Host().optionBar->SetTextStripValues(picked->charWidth, picked->charHeight, picked->spacing, picked->fontName);
        tool.Host().optionBar->SetTextAngleAndPitch(picked->angle, picked->cr);
        tool.RefreshLayerTabs();
    }
    tool.SetBasePointTo(x, y);
    if (tool.Host().dialogs == nullptr)
        return;
    std::vector<AnsiString> lines;
    if (!tool.Host().dialogs->InputText(&text, lines) || lines.empty())
        return;
    tool.PushUndo(Sjis(u8"文字"));
    const TOptionValues& o = tool.OptionValues();
    const double a = o.textAngle * kDegToRad;
    XY anchor{x, y};
    TGroup* defs = doc.Reference.get();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const AnsiString& line = lines[i];
        if (!line.empty()) {
            if (i == 0 && picked != nullptr) {
                // The picked text keeps its layer and attributes.
                tool.NoteChangedFigures(TList{picked});
                picked = doc.Own(picked);
                SetTextLine(*picked, o, 2, line, anchor.x, anchor.y, o.textPitch);
                picked->UpdateBounds(defs);
                doc.FiguresEdited();
                tool.NoteChangedFigures(TList{picked});
                doc.Selection.push_back(picked);
                picked->SetSelected(true);
                picked->SelectAllVertices(true);
            } else {
                auto* figure = new TMoji();
                SetTextLine(*figure, o, 2, line, anchor.x, anchor.y, o.textPitch);
                figure->CopyAttributes(doc.Page.get());
                tool.PlaceToolFigureAt(figure, XY{x, y});
            }
        }
        anchor.x += o.textPitch * std::sin(a);
        anchor.y -= o.textPitch * std::cos(a);
    }
    tool.SetBasePointTo(x, y);
    tool.RedrawChanged();
}

constexpr const char8_t* kPromptPrintOrigin = u8"印刷範囲（矩形）の基準点を指定してください。<L>任意点 <R>検索点";

// The print area's corner at the clicked point: the frame placed there at
// the print strip's zoom and shown, the strip's origin the point, and the
// interrupted tool goes on where it was (its input left standing). The
// frame is a view setting: the drawing changes, and is marked, only where
// the page's window differed from its sheet (PlacePrintFrame).
void PrintOriginClick(TToolContext& tool, const TToolPoint& point)
{
    const std::optional<XY> p = tool.TakeStepPoint(point);
    if (!p)
        return;
    tool.PlacePrintFrame(p->x, p->y, tool.OptionValues().printZoom);
    tool.SetStripValue(TOptionStrip::Print, TStripValue::OriginX, p->x);
    tool.SetStripValue(TOptionStrip::Print, TStripValue::OriginY, p->y);
    tool.ShowPrintFrame();
    if (tool.Host().actions != nullptr)
        tool.Host().actions->SetActionChecked(TActionId::ShowPrintAreaAction, true);
    tool.RedrawView(true);
    ShowMessage(Sjis(u8"印刷範囲を更新しました"));
    tool.EndInterrupt(false);
}

}  // namespace

int FigurePlacementMode() { return tmPlaceFigures; }

int BlockPlacementMode() { return tmPlaceBlock; }

void RegisterFigureTools(TToolTable& t)
{
    t.Add(tmEditText)
        .Set(TActionId::EditTextAction, kPromptEditText, TOptionStrip::Text)
        .Prompt(kPromptEditText)
        .UndoRestores()
        .Click(EditTextClick)
        .OnEnter(EnterTransformsSelection);
    t.Add(tmDrawText)
        .Set(TActionId::DrawTextAction, kPromptPlace, TOptionStrip::Text)
        .Prompt(kPromptPlace)
        .ShowsBasePoint()
        .UndoRestores()
        .Click(DrawTextClick)
        .OnEnter(EnterTransformsSelection);

    t.Add(tmPlaceImage)
        .Set(TActionId::InsertImageAction, kPromptPlace, TOptionStrip::Figure)
        .Prompt(kPromptPlace)
        .Band(TRubberKind::Placement)
        .UndoRestores()
        .Click(PlaceImageClick);
    // No action enters it, and no handler serves it.
    t.Add(tmPlaceImageRect).Band(TRubberKind::Blank).UndoRestores().NoClick();
    // Also entered by the window when a placement begins.
    t.Add(tmPlaceFigures)
        .Set(TActionId::InsertZukei2Action, kPromptPlace, TOptionStrip::Figure)
        .Prompt(kPromptPlace)
        .Band(TRubberKind::Placement)
        .UndoRestores()
        .Click(PlaceFiguresClick);
    t.Add(tmPlaceBlock)
        .Set(TActionId::InsertBlockAction, kPromptPlace, TOptionStrip::Figure)
        .Prompt(kPromptPlace)
        .Band(TRubberKind::Placement)
        .UndoRestores()
        .Click(PlaceBlockClick);

    t.Add(tmPrintOrigin)
        .Pushed(TActionId::SetPrintAreaAction, kPromptPrintOrigin)
        .Prompt(kPromptPrintOrigin)
        .Band(TRubberKind::PrintFrame)
        .MarksItself()
        .Click(PrintOriginClick);
    // Undo takes back the drawing's last step, the window the frame
    // placed among them; a click changes nothing.
    t.Add(tmPrintFrame)
        .Set(TActionId::PrintFrameShowAction, kPromptSelectShapes, TOptionStrip::Print)
        .UndoRestores()
        .NoClick();
}
