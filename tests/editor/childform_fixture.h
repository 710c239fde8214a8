#pragma once
// A host that records what a document window asks of its main window, and
// a fixture that makes windows with a fixed printer and settings of the
// test's own.

#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/childhost.h"
#include "editor/optionchecks.h"
#include "editor/tooltable.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "platform/deffolder.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/scriptedprompter.h"
#include "render/canvas2d.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPoint>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace childtest {

class RecordingHost : public TFrameHost,
                      public TActionHost,
                      public TOptionBarHost,
                      public TAttributeHost,
                      public TDialogHost,
                      public TSharedDataHost,
                      public TMacroHost {
public:
    std::map<int, AnsiString> status;
    std::map<TActionId, bool> enabled;
    std::map<TActionId, bool> checked;
    std::map<TActionId, AnsiString> captions;
    std::map<TActionId, AnsiString> hints;
    std::vector<TActionId> executed;
    int interruptUnchecks = 0;
    std::vector<QPoint> contextMenus;
    TOptionValues options;
    // The pickers as a fresh page holds its attributes, which a new
    // drawing takes from them.
    TPickerAttributes pickers{0, 0xFFFFFF, 0, 1, 1, 0.15};
    TChildForm* lastDeactivated = nullptr;
    int basePointResets = 0;
    std::vector<TZukei*> pickedShown;
    std::vector<AnsiString> macros;
    // The dialogs: what they were shown, and what OK gives back (no
    // value: Cancel).
    TSheetSizeValues sheetShown;
    std::optional<TSheetSizeValues> sheetReply;
    TGridValues gridShown;
    std::optional<TGridValues> gridReply;

    // Every role of this host.
    TChildHost Roles() { return TChildHost::Of(*this); }

    void SetStatusText(TStatusPanel panel, const AnsiString& text) override { status[int(panel)] = text; }
    // A window alone stands in front.
    bool InFront(const TChildForm&) override { return true; }
    // The progress bar shown (true) and hidden (false), in order, each with
    // the prompt standing beside it then.
    std::vector<std::pair<bool, AnsiString>> progressBar;
    void ShowProgressBar(bool shown) override { progressBar.emplace_back(shown, status[0]); }
    int attributeShows = 0;
    std::vector<TChildForm*> switchedTo;
    void SwitchedToWindow(TChildForm* f) override { switchedTo.push_back(f); }
    TChildForm* LastDeactivatedForm() override { return lastDeactivated; }
    void SetLastDeactivatedForm(TChildForm* f) override { lastDeactivated = f; }

    void SetActionEnabled(TActionId a, bool on) override { enabled[a] = on; }
    bool ActionEnabled(TActionId a) override
    {
        auto it = enabled.find(a);
        return it != enabled.end() && it->second;
    }
    void SetActionChecked(TActionId a, bool on) override { checked[a] = on; }
    bool ActionChecked(TActionId a) override
    {
        auto it = checked.find(a);
        return it != checked.end() && it->second;
    }
    void SetActionCaption(TActionId a, const AnsiString& c) override { captions[a] = c; }
    void SetActionHint(TActionId a, const AnsiString& h) override { hints[a] = h; }
    void ExecuteAction(TActionId a) override { executed.push_back(a); }
    void UncheckInterruptActions() override { ++interruptUnchecks; }
    void PopupContextMenu(TChildForm&, const QPoint& at) override { contextMenus.push_back(at); }

    const TOptionValues& OptionValues() override { return options; }
    // Only the set marks are forgotten: the tests put the coordinates
    // they want before the tool mode they try.
    void ResetBasePoint(bool keep) override
    {
        ++basePointResets;
        if (!(keep && options.baseYSet))
            options.baseXSet = options.baseYSet = false;
    }
    void SetBasePoint(double x, double y) override { StoreBasePoint(options, x, y); }
    void ShowPickedFigure(TZukei* figure) override { pickedShown.push_back(figure); }
    void SetTextureOn(bool on) override { options.textureOn = on; }
    TTextStripValues TextStripValues(bool edit) override { return edit ? textEditStrip : textStrip; }
    void ShowTextSize(double width, double height) override
    {
        if (width > 0.0)
            textStrip.width = width;
        if (height > 0.0)
            textStrip.height = height;
    }
    TTextStripValues textStrip, textEditStrip;
    // The text strips as the bar's setters keep them.
    void SetTextStripValues(double width, double height, double spacing, const AnsiString& font) override
    {
        StoreTextStripValues(options, width, height, spacing, font);
    }
    void SetTextAngleAndPitch(double angle, double pitch) override { StoreTextAngleAndPitch(options, angle, pitch); }
    void SetTextEditStripValues(double width, double height, double spacing, const AnsiString& font) override
    {
        StoreTextEditStripValues(options, width, height, spacing, font);
    }
    // The values the tools wrote back into the strips, in their order; the
    // values take each as the bar would.
    struct StripWrite {
        TOptionStrip strip;
        TStripValue value;
        double number;
    };
    std::vector<StripWrite> stripWrites;
    void SetStripValue(TOptionStrip strip, TStripValue value, double number) override
    {
        stripWrites.push_back({strip, value, number});
        StoreStripValue(options, strip, value, number);
    }
    // The strip the test puts first on the bar, and the dimensions' values
    // the tools handed to the dimension strip.
    TTopStrip topStrip;
    TTopStrip TopStrip() override { return topStrip; }
    std::vector<TDimensionStripValues> dimensionStrips;
    void SetDimensionStrip(const TDimensionStripValues& values) override { dimensionStrips.push_back(values); }

    TPickerAttributes PickerAttributes() override { return pickers; }
    double PenWidth(int index) override { return 0.1 * (index + 1); }
    bool realLineWidth = false;
    bool ShowRealLineWidth() override { return realLineWidth; }
    void ShowPageAttributes(TChildForm*) override { ++attributeShows; }
    LineEndStyle startEnd, endEnd;
    LineEndStyle StartLineEnd() override { return startEnd; }
    LineEndStyle EndLineEnd() override { return endEnd; }
    // The attributes taken from figures and drawings; the pickers and the
    // line ends become the ones new figures take, as the main window keeps
    // them.
    std::vector<TTakenAttributes> taken;
    void TakeAttributes(const TPageData&, const TTakenAttributes& t) override
    {
        taken.push_back(t);
        // The pickers show what was taken, as the main window's do.
        if (t.penColor)
            pickers.penColor = *t.penColor;
        if (t.brushColor)
            pickers.brushColor = *t.brushColor;
        if (t.fontColor)
            pickers.fontColor = *t.fontColor;
        if (t.lineType)
            pickers.lineType = *t.lineType;
        if (t.penWidth)
            pickers.penWidth = *t.penWidth;
        if (t.lineEnds) {
            startEnd = t.lineEnds->first;
            endEnd = t.lineEnds->second;
        }
    }

    bool EditSheetSize(TSheetSizeValues& v) override
    {
        sheetShown = v;
        if (sheetReply)
            v = *sheetReply;
        return sheetReply.has_value();
    }
    bool EditGrid(TGridValues& v) override
    {
        gridShown = v;
        if (gridReply)
            v = *gridReply;
        return gridReply.has_value();
    }
    // The layer dialogs: how often the list was shown with what, what it
    // does to the document before it ends with OK (true) or otherwise, and
    // what the property dialog was shown and gives back on OK (no value:
    // Cancel).
    int layerListsShown = 0;
    std::vector<TLayerListValues> layerListShown;
    std::function<bool(TPageData&)> layerListWork;
    bool EditLayerList(TLayerListValues& v) override
    {
        ++layerListsShown;
        layerListShown.push_back(v);
        return layerListWork ? layerListWork(*v.document) : false;
    }
    TLayerPropertyValues layerPropertyShown;
    std::optional<TLayerPropertyValues> layerPropertyReply;
    bool EditLayerProperties(TLayerPropertyValues& v) override
    {
        layerPropertyShown = v;
        if (layerPropertyReply)
            v = *layerPropertyReply;
        return layerPropertyReply.has_value();
    }
    // The text dialog: its memo, what each showing found in it, and what
    // OK gives back (no value: Cancel; an empty list keeps the memo).
    std::vector<AnsiString> memo;
    std::vector<std::vector<AnsiString>> memoShown;
    std::optional<std::vector<AnsiString>> textReply;
    bool InputText(const AnsiString* replaceWith, std::vector<AnsiString>& lines) override
    {
        if (replaceWith != nullptr) {
            memo.clear();
            if (!replaceWith->empty())
                memo.push_back(*replaceWith);
        }
        memoShown.push_back(memo);
        if (!textReply)
            return false;
        if (!textReply->empty())
            memo = *textReply;
        lines = memo;
        return true;
    }

    // The shared data the test gives (none: null).
    TClipboardLists* clipboard = nullptr;
    const TSelectSetting* selectFilter = nullptr;
    TClipboardLists* Clipboard() override { return clipboard; }
    const TSelectSetting* SelectFilter() override { return selectFilter; }
    // The line-symbol file and set the placements read.
    TLineSymbolChoice lineSymbols;
    TLineSymbolChoice LineSymbolChoice() override { return lineSymbols; }
    // The output dialogs asked for.
    std::vector<TOutputDialogValues> outputDialogs;
    void RunOutputDialog(const TOutputDialogValues& values) override { outputDialogs.push_back(values); }
    // The block property and format dialogs: what each showing was given,
    // and what the user does in it before OK (none: Cancel).
    std::vector<TBlockPropertyValues> blockShown;
    std::function<void(TBlockPropertyValues&)> blockReply;
    bool EditBlockProperties(TBlockPropertyValues& v) override
    {
        blockShown.push_back(v);
        if (!blockReply)
            return false;
        blockReply(v);
        return true;
    }
    std::vector<TFormatValues> formatShown;
    std::function<void(TFormatValues&)> formatReply;
    bool EditFigureFormat(TChildForm&, TFormatValues& v) override
    {
        formatShown.push_back(v);
        if (!formatReply)
            return false;
        formatReply(v);
        return true;
    }


    // What a run does to the window, in the command file's place (a
    // pattern adding and selecting lines); none: nothing.
    std::function<void(TChildForm& form, const AnsiString& file, TMacroRunKind kind)> macroRun;
    void RunMacroFile(TChildForm* form, const AnsiString& file, TMacroRunKind kind) override
    {
        macros.push_back(file + "#" + std::to_string(form->MacroKey) + (kind == TMacroRunKind::Pattern ? "#pattern" : ""));
        if (macroRun)
            macroRun(*form, file, kind);
    }
    // The main window's hatch file: one is chosen, so that a fill asks
    // nothing unless a test empties it.
    AnsiString hatchFile = "pattern.hat";
    AnsiString HatchFile() override { return hatchFile; }
    void SetHatchFile(const AnsiString& file) override { hatchFile = file; }
    int RunExternalProgram(TChildForm&, const AnsiString& commandLine) override
    {
        macros.push_back("process:" + commandLine);
        return 0;
    }
};

// A mode's row of the tool table, the test's to change for its lifetime
// and as it was afterwards.
class ScopedToolRow {
public:
    explicit ScopedToolRow(int mode) : row_(*ToolTable().Find(mode)), saved_(row_) {}
    ~ScopedToolRow() { row_ = saved_; }
    ScopedToolRow(const ScopedToolRow&) = delete;
    ScopedToolRow& operator=(const ScopedToolRow&) = delete;
    TToolRow* operator->() { return &row_; }

private:
    TToolRow& row_;
    TToolRow saved_;
};

// The finisher of a mode's row, the test's own for its lifetime.
class ScopedFinisher {
public:
    template <class F>
    ScopedFinisher(int mode, F finisher) : row_(mode)
    {
        row_->finisher = OnToolContext<void>(std::move(finisher));
    }

private:
    ScopedToolRow row_;
};

// Windows on an A4 printer at 600 dpi, with the ini lines the test gives.
class ChildFormTest : public ::testing::Test {
protected:
    FixedPrinterService printer;
    ScopedPrinterService installedPrinter{printer};
    RecordingHost host;

    void SetUp() override { DeleteFile(TDefFolder::GetIniFileName()); }
    void TearDown() override { DeleteFile(TDefFolder::GetIniFileName()); }

    static void WriteIni(const std::string& text)
    {
        SafeSaveFile(TDefFolder::GetIniFileName(), text);
    }

    // A window of a fixed paint-box size, with one layer of the given scale.
    template <class Form = TChildForm>
    std::unique_ptr<Form> MakeForm(int w = 400, int h = 300, double layerScale = 1.0)
    {
        auto form = std::make_unique<Form>(host.Roles());
        form->PageData->CreateLayer(0, "0", true, true, true, true, true, layerScale);
        form->PageData->Page->writeLayer = 0;
        form->PageData->RebuildLayerTable();
        form->PaintBox()->setFixedSize(w, h);
        form->RebuildScreenCanvas();
        return form;
    }

    static int FigureCount(const TChildForm& form)
    {
        TGLayar* layer = form.PageData->CurrentLayer();
        return layer != nullptr ? layer->GetCount() : -1;
    }
};

// The pixel of the window's picture at a world point.
inline QPoint ToPixel(const TChildForm& form, double x, double y)
{
    form.Canvas2d->WorldToScreen(x, y);
    return QPoint(int(std::lround(x)), int(std::lround(y)));
}

// The cursor moved over the paint box with the buttons held, as the window
// system reports it (QTest's own move sends none with no button down).
inline void MoveCursor(const TChildForm& form, QPoint p, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(form.PaintBox()->mapToGlobal(p)), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(form.PaintBox(), &move);
}

// The picture a whole render of the page draws now, made on a picture of
// its own in the back buffer's place, so that the window's pictures and the
// rows they count as drawn stay as they were; with marks, the selection's
// marks and the base-point marker over a copy of it with the screen
// picture's tools, as the window draws them on its front: what the screen
// should show.
inline QImage FreshPicture(TChildForm& form, bool marks)
{
    TDCanvas2d& canvas = *form.Canvas2d;
    auto picture = std::make_unique<DrawingSurface>(canvas.Bitmap->Width(), canvas.Bitmap->Height());
    std::swap(canvas.Bitmap, picture);
    canvas.SetPenMode(pmCopy);
    canvas.Clear();
    form.PageData->DrawPage(&canvas, false);
    std::swap(canvas.Bitmap, picture);
    if (!marks)
        return picture->Image().copy();
    auto front = std::make_unique<DrawingSurface>(picture->Width(), picture->Height());
    front->CopyFrom(*picture, 0, 0, picture->Width(), picture->Height(), 0, 0, picture->Width(), picture->Height());
    DrawingSurface* const screen = canvas.OverlayCanvas;
    front->TakeToolsOf(*screen);
    std::swap(canvas.Bitmap, front);
    canvas.OverlayCanvas = canvas.Bitmap.get();
    form.DrawSelectionMarks();
    form.DrawBasePointMarker();
    canvas.PreviewMode = false;
    canvas.OverlayCanvas = screen;
    std::swap(canvas.Bitmap, front);
    return front->Image().copy();
}

// Where two pictures differ: empty when they are equal, else their sizes
// or the box of the pixels that differ and the first of them, as shown and
// as wanted.
inline std::string PictureDifference(const QImage& shown, const QImage& wanted)
{
    if (shown.size() != wanted.size())
        return "sizes differ";
    QRect box;
    QPoint first(-1, -1);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) != (wanted.pixel(x, y) & 0xFFFFFF)) {
                if (first.x() < 0)
                    first = QPoint(x, y);
                box |= QRect(x, y, 1, 1);
            }
    if (first.x() < 0)
        return {};
    char text[160];
    std::snprintf(text, sizeof text, "pixels (%d, %d) to (%d, %d) differ, first (%d, %d): %06X for %06X", box.left(),
                  box.top(), box.right(), box.bottom(), first.x(), first.y(), shown.pixel(first) & 0xFFFFFFu,
                  wanted.pixel(first) & 0xFFFFFFu);
    return text;
}

// A click of the button at a pixel of the window's paint box, as the mouse
// hands it to the tools.
inline TToolPoint ClickAt(const TChildForm& form, Qt::MouseButton button, QPoint pixel)
{
    double x = pixel.x(), y = pixel.y();
    form.Canvas2d->ScreenToWorld(x, y);
    return TToolPoint{XY{x, y}, button, Qt::NoModifier, pixel};
}

// A window in the selection mode holding one line from (100, 100) to
// (150, 100), drawn.
class FormWithLineTest : public ChildFormTest {
protected:
    std::unique_ptr<TChildForm> form;
    TSen* line = nullptr;

    void SetUp() override
    {
        ChildFormTest::SetUp();
        form = MakeForm();
        form->SetToolMode(2, "");
        line = static_cast<TSen*>(form->PageData->AddLine(100, 100, 150, 100, 0, 1));
        form->RedrawView(true);
    }
};

// A window of 400 x 300 pixels at one pixel a millimetre, (0, 0) at pixel
// (100, 200), drawn; clicked at the pixels of world points.
class MillimetreFormTest : public ChildFormTest {
protected:
    std::unique_ptr<TChildForm> form;

    // Fixtures that do more call this first.
    void SetUp() override
    {
        ChildFormTest::SetUp();
        form = MakeForm();
        form->Canvas2d->SetWindow(-100, -100, 300, 200);
        form->RedrawView(true);
    }
    void TearDown() override
    {
        form.reset();
        ChildFormTest::TearDown();
    }

    void Click(double x, double y, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(form->PaintBox(), button, {}, ToPixel(*form, x, y));
    }
    // The prompt in the status bar.
    AnsiString Prompt() { return host.status[int(TStatusPanel::Prompt)]; }
    // The write layer's figure at the index (null past the last).
    TZukei* Figure(int index) const
    {
        TGLayar* layer = form->PageData->CurrentLayer();
        return index < layer->GetCount() ? layer->children[std::size_t(index)] : nullptr;
    }
};

}  // namespace childtest
