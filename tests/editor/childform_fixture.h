#pragma once
// A host that records what a document window asks of its main window, and
// a fixture that makes windows with a fixed printer and settings of the
// test's own.

#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/childhost.h"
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

#include <QPoint>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace childtest {

class RecordingHost : public TChildHost {
public:
    std::map<int, AnsiString> status;
    std::map<std::string, bool> enabled;
    std::map<std::string, bool> checked;
    std::map<std::string, AnsiString> captions;
    std::map<std::string, AnsiString> hints;
    std::vector<std::string> executed;
    TOptionValues options;
    TPickerAttributes pickers;
    TChildForm* lastDeactivated = nullptr;
    int basePointResets = 0;
    std::vector<AnsiString> macros;
    // The dialogs: what they were shown, and what OK gives back (no
    // value: Cancel).
    TSheetSizeValues sheetShown;
    std::optional<TSheetSizeValues> sheetReply;
    TGridValues gridShown;
    std::optional<TGridValues> gridReply;

    void SetStatusText(int panel, const AnsiString& text) override { status[panel] = text; }
    void SetActionEnabled(std::string_view a, bool on) override { enabled[std::string(a)] = on; }
    bool ActionEnabled(std::string_view a) override
    {
        auto it = enabled.find(std::string(a));
        return it != enabled.end() && it->second;
    }
    void SetActionChecked(std::string_view a, bool on) override { checked[std::string(a)] = on; }
    bool ActionChecked(std::string_view a) override
    {
        auto it = checked.find(std::string(a));
        return it != checked.end() && it->second;
    }
    void SetActionCaption(std::string_view a, const AnsiString& c) override { captions[std::string(a)] = c; }
    void SetActionHint(std::string_view a, const AnsiString& h) override { hints[std::string(a)] = h; }
    void ExecuteAction(std::string_view a) override { executed.emplace_back(a); }
    bool ShowRealLineWidth() override { return false; }
    TOptionValues OptionValues() override { return options; }
    void ResetBasePoint(bool) override { ++basePointResets; }
    void SetBasePoint(double x, double y) override
    {
        options.baseX = x;
        options.baseY = y;
    }
    TPickerAttributes PickerAttributes() override { return pickers; }
    double PenWidth(int index) override { return 0.1 * (index + 1); }
    int attributeShows = 0;
    std::vector<TChildForm*> switchedTo;
    void ShowPageAttributes(TChildForm*) override { ++attributeShows; }
    void SwitchedToWindow(TChildForm* f) override { switchedTo.push_back(f); }
    TChildForm* LastDeactivatedForm() override { return lastDeactivated; }
    void SetLastDeactivatedForm(TChildForm* f) override { lastDeactivated = f; }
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
    void RunMacroFile(TChildForm* form, const AnsiString& file) override
    {
        macros.push_back(file + "#" + std::to_string(form->MacroKey));
    }
};

// The finisher of a mode's row in the tool table, the test's own for its
// lifetime.
class ScopedFinisher {
public:
    ScopedFinisher(int mode, TToolAction finisher) : row_(*ToolTable().Find(mode)), saved_(row_.finisher)
    {
        row_.finisher = std::move(finisher);
    }
    ~ScopedFinisher() { row_.finisher = saved_; }
    ScopedFinisher(const ScopedFinisher&) = delete;
    ScopedFinisher& operator=(const ScopedFinisher&) = delete;

private:
    TToolRow& row_;
    TToolAction saved_;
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
    std::unique_ptr<TChildForm> MakeForm(int w = 400, int h = 300, double layerScale = 1.0)
    {
        auto form = std::make_unique<TChildForm>(&host);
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

}  // namespace childtest
