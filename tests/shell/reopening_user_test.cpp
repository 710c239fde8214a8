// A drawing opened and saved again with nothing done in between writes the
// drawing it read: every value the user left in it, the attributes its page
// was left with among them, whatever the pickers held before it was opened.
// Only the header's time and what a save works out anew (a block's use
// count) may differ. A drawing just opened has nothing to undo, whatever
// the drawing beside it has.

#include "mainwindow_fixture.h"
#include "new_a3_drawing.h"
#include "picker_clicks.h"

#include "dialogs/layerlistdlg.h"
#include "dialogs/layerpropertydlg.h"
#include "document/containerfile.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/recordwriter.h"
#include "render/mixstream.h"
#include "shell/attributebar.h"
#include "platform/filechooser.h"
#include "tests/common/document_text.h"
#include "tests/common/test_support.h"
#include "tests/formats/jww_fixture.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The record text of a drawing as lines joined by LF, the time line and the
// use counts masked, followed by its pictures (name, extension, bytes).
std::string Comparable(const TStringList& lines, const TMixStream& pictures)
{
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) {
        std::string line = lines[i];
        const std::size_t key = line.find_first_not_of('\t');
        if (line.starts_with("# Copyright"))
            line = "# Copyright";
        else if (key != std::string::npos && line.compare(key, 5, ".use=") == 0)
            line = line.substr(0, key + 5) + "*";
        text += line + "\n";
    }
    for (int n = 0; n < pictures.Count(); ++n)
        text += "picture " + pictures.GetEntryName(n) + pictures.GetEntryExt(n) + " " +
                std::string(pictures.EntryBytes(n)) + "\n";
    return text;
}

// The drawing a native file holds, as the file has it; empty when it is
// none.
std::string SavedText(const AnsiString& path)
{
    std::string bytes;
    TMixStream pictures;
    TStringList lines;
    if (!ReadWholeFile(path, bytes) || !ParseContainerBytes(std::move(bytes), pictures, lines))
        return {};
    return Comparable(lines, pictures);
}

// The text with the values of its name lines trimmed at both ends.
std::string NamesTrimmed(const std::string& text)
{
    std::string out;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        std::string line = text.substr(from, end - from);
        const std::size_t key = line.find_first_not_of('\t');
        if (key != std::string::npos && line.compare(key, 6, ".name=") == 0)
            line = line.substr(0, key + 6) + std::string(Trim(line.substr(key + 6)));
        out += line + "\n";
        from = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// The drawing a native file holds, as the document reads and writes it
// with no window and no pickers about: what the file means.
std::string ReadAndWritten(const AnsiString& path)
{
    TPageData document;
    if (!document.LoadFromFile(path))
        return {};
    TRecordWriter out;
    document.BuildDocumentText(out);
    return Comparable(out.Lines(), *document.Images);
}

// Equal texts; else the first line that differs, with its number, so that
// a failure does not print a whole drawing.
::testing::AssertionResult SameDrawing(const std::string& saved, const std::string& read)
{
    if (saved == read)
        return ::testing::AssertionSuccess();
    std::size_t at = 0, line = 1;
    while (at < saved.size() && at < read.size() && saved[at] == read[at]) {
        if (saved[at] == '\n')
            ++line;
        ++at;
    }
    const auto lineAround = [at](const std::string& text) {
        const std::size_t begin = text.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
        return text.substr(from, text.find('\n', from) - from);
    };
    return ::testing::AssertionFailure() << "line " << line << ": saved \"" << lineAround(saved) << "\", read \""
                                         << lineAround(read) << "\"" << (saved.empty() ? " (nothing saved)" : "");
}

class ReopeningUserTest : public FileDialogsUserTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FileDialogsUserTest::SetUp());
        first_ = main_->DocumentWindows().at(0);
    }
    TAttributeBar& Bar() const { return main_->AttributeBar(); }
    bool UndoEnabled() const { return main_->Action(TActionId::EditUndoAction)->isEnabled(); }

    // Closes the active drawing, saved just now: no question is asked.
    void CloseSaved()
    {
        main_->Action(TActionId::FileClose1)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(main_->DocumentWindows().size(), 1u);
    }

    // In the first drawing, the user picks colours (none black or white), a
    // line type and a pen width, other ones for another offset.
    void PickAttributes(int offset)
    {
        main_->MdiArea()->setActiveSubWindow(first_);
        ASSERT_EQ(main_->ActiveForm(), form_);
        ASSERT_NO_FATAL_FAILURE(PickThrough(Bar().AttrPenColorSettingButton, *Bar().PopupColorDlg(), 18 + offset));
        ASSERT_NO_FATAL_FAILURE(
            PickThrough(Bar().AttrBrushColorSettingButton, *Bar().PopupColorDlg(), 21 + offset));
        ASSERT_NO_FATAL_FAILURE(PickThrough(Bar().AttrFontColorSettingButton, *Bar().PopupColorDlg(), 25 + offset));
        ASSERT_NO_FATAL_FAILURE(PickThrough(Bar().AttrPenStyleSettingButton, *Bar().PopupLineStyleDlg(), 4 + offset));
        ASSERT_NO_FATAL_FAILURE(PickThrough(Bar().AttrPenWidthSettingButton, *Bar().PopupLineWidthDlg(), 6 + offset));
    }
    // The first drawing holds an edit to undo: a line drawn with the line
    // tool.
    void DrawALineInTheFirstDrawing()
    {
        main_->MdiArea()->setActiveSubWindow(first_);
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        form_->RedrawView(true);
        PressButton(TActionId::DrawLineAction);
        Click(10, 10);
        Click(60, 30);
        ASSERT_GE(form_->UndoCount(), 1);
        ASSERT_TRUE(UndoEnabled());
    }
    // Opens the drawing beside the first one and saves it under another
    // name: the saved file's text. Undo is off at once in the drawing
    // opened, and the first drawing keeps its edit to undo.
    std::string OpenedAndSavedAgain(const AnsiString& path, const std::string& savedName)
    {
        const int firstUndos = form_->UndoCount();
        TChildForm* opened = Open(path);
        EXPECT_NE(opened, nullptr);
        EXPECT_NE(opened, form_);
        if (opened == nullptr || opened == form_)
            return {};
        EXPECT_EQ(main_->DocumentWindows().size(), 2u);
        EXPECT_FALSE(UndoEnabled()) << "right after opening";
        LetTheRulesRun();
        EXPECT_FALSE(UndoEnabled()) << "once the enabling rules ran";
        EXPECT_EQ(form_->UndoCount(), firstUndos);
        SaveAs(Path(savedName));
        EXPECT_TRUE(prompter_.Texts().empty()) << Utf8(Cp932ToQString(prompter_.Texts().back()));
        const std::string saved = SavedText(Path(savedName));
        CloseSaved();
        return saved;
    }

    QMdiSubWindow* first_ = nullptr;
};

// A small drawing whose page's pen width line is the one given (none: no
// such line), written as the program writes the rest.
AnsiString WriteDrawingWithPagePenWidth(const AnsiString& path, const char* penWidthLine)
{
    TPageData document;
    document.CreateLayer(0, "0", true, true, true, true, true, 1.0);
    document.Page->writeLayer = 0;
    document.AddLine(0, 0, 50, 20, 0, 1);
    TRecordWriter out;
    document.BuildDocumentText(out);
    TStringList lines = out.Lines();
    // The page's keys stand at the top level; its pen width is the first.
    for (int i = 0; i < lines.Count(); ++i) {
        if (lines[i].starts_with(".pw=")) {
            if (penWidthLine != nullptr)
                lines[i] = penWidthLine;
            else
                lines.Delete(i);
            break;
        }
    }
    SaveContainerFile(*document.Images, path, lines);
    return path;
}

TEST_F(ReopeningUserTest, TheSampleDrawingOpenedAndSavedAgainIsTheDrawingItRead)
{
    ASSERT_NO_FATAL_FAILURE(PickAttributes(0));
    ASSERT_NO_FATAL_FAILURE(DrawALineInTheFirstDrawing());
    const AnsiString sample = FromFileSystemPath(KUVO_SOURCE_DIR "/samples/sample.vp3");
    const std::string original = SavedText(sample);
    ASSERT_FALSE(original.empty());
    EXPECT_TRUE(SameDrawing(OpenedAndSavedAgain(sample, "sample-again.vp3"), original));
    EXPECT_TRUE(SameDrawing(OpenedAndSavedAgain(Path("sample-again.vp3"), "sample-third.vp3"), original));
}

TEST_F(ReopeningUserTest, APagePenWidthOpenedAndSavedAgainIsTheOneRead)
{
    ASSERT_NO_FATAL_FAILURE(DrawALineInTheFirstDrawing());
    const struct {
        const char* name;
        const char* line;  // the page's pen width line; none: no line
        bool asWritten;    // the line is as the program writes it
    } cases[] = {
        {"one of the table", ".pw=0.15", true},
        {"none of the table", ".pw=0.7", true},
        {"zero", ".pw=0", true},
        {"negative", ".pw=-0.5", true},
        {"huge", ".pw=1E300", false},
        {"beyond any number", ".pw=1E999", false},
        {"no number", ".pw=wide", false},
        {"missing", nullptr, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pickers hold other values each time, so that a page taking
        // them would show.
        ASSERT_NO_FATAL_FAILURE(PickAttributes(n % 2));
        const AnsiString path = WriteDrawingWithPagePenWidth(Path("width" + std::to_string(n) + ".vp3"), c.line);
        const std::string meant = ReadAndWritten(path);
        ASSERT_FALSE(meant.empty());
        if (c.asWritten) {
            ASSERT_TRUE(SameDrawing(meant, SavedText(path)));
        }
        EXPECT_TRUE(SameDrawing(OpenedAndSavedAgain(path, "width-again" + std::to_string(n) + ".vp3"), meant));
        ++n;
    }
}

TEST_F(ReopeningUserTest, JwCadDrawingsSavedOnceAreTheDrawingTheyWereWhenOpenedAndSavedAgain)
{
    const std::filesystem::path folder = kuvo_test::SamplePath("jww");
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no sample files at " << folder;
    std::vector<std::filesystem::path> drawings;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The block examples are refused whole by the reader (their texts
        // are in a form it does not take): nothing to save.
        if (entry.path().extension() == ".jww" && !entry.path().filename().string().starts_with("blocks-"))
            drawings.push_back(entry.path());
    }
    std::sort(drawings.begin(), drawings.end());
    ASSERT_FALSE(drawings.empty());
    // Saved once as native files, with the pickers as the user left them.
    ASSERT_NO_FATAL_FAILURE(PickAttributes(1));
    std::vector<AnsiString> native;
    for (const auto& drawing : drawings) {
        SCOPED_TRACE(drawing.filename().string());
        // The reader takes the version whose layout the samples' headers
        // have (420), not the one they name.
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(FromFileSystemPath(drawing.string()), bytes));
        jww_test::PatchVersion(bytes, 420);
        const AnsiString copy = Path("jww" + std::to_string(native.size()) + ".jww");
        ASSERT_TRUE(SafeSaveFile(copy, bytes));
        TChildForm* opened = Open(copy);
        ASSERT_NE(opened, form_);
        native.push_back(Path("jww" + std::to_string(native.size()) + ".vp3"));
        SaveAs(native.back());
        ASSERT_FALSE(SavedText(native.back()).empty());
        ASSERT_NO_FATAL_FAILURE(CloseSaved());
    }
    ASSERT_NO_FATAL_FAILURE(DrawALineInTheFirstDrawing());
    for (std::size_t i = 0; i < native.size(); ++i) {
        SCOPED_TRACE(drawings[i].filename().string());
        ASSERT_NO_FATAL_FAILURE(PickAttributes(int(i % 2) * 2));
        // A layer name that Jw_cad began with a blank is read trimmed, as
        // every value but a text's string is.
        EXPECT_TRUE(SameDrawing(OpenedAndSavedAgain(native[i], "jww-again" + std::to_string(i) + ".vp3"),
                                NamesTrimmed(SavedText(native[i]))));
    }
}

// The drawing's own pen width stays current while the user works in it:
// new lines take it, Undo and a trip to the other drawing keep it on its
// page, and the width picker shows the table's nearest.
TEST_F(ReopeningUserTest, APenWidthNoneOfTheTableHoldsStaysTheDrawingsThroughUndoAndSwitching)
{
    ASSERT_NO_FATAL_FAILURE(DrawALineInTheFirstDrawing());
    const AnsiString path = WriteDrawingWithPagePenWidth(Path("wide.vp3"), ".pw=0.7");
    const std::string original = SavedText(path);
    TChildForm* opened = Open(path);
    ASSERT_NE(opened, form_);
    QMdiSubWindow* second = main_->DocumentWindows().at(1);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_EQ(Bar().PopupLineWidthDlg()->GetWidthIndex(), 7);  // 0.65
    EXPECT_EQ(opened->PageData->Page->penWidth, 0.7);

    // A line drawn in it takes the width, and is undone.
    form_ = opened;
    form_->Canvas2d->SetWindow(-20, -20, 120, 80);
    form_->RedrawView(true);
    PressButton(TActionId::DrawLineAction);
    Click(10, 40);
    Click(60, 60);
    ASSERT_EQ(FigureCount(), 2);
    EXPECT_EQ(LineAt(1)->penWidth, 0.7);
    EXPECT_TRUE(UndoEnabled());
    QTest::keyClick(opened->PaintBox(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FigureCount(), 1);
    EXPECT_EQ(opened->PageData->Page->penWidth, 0.7);

    // To the first drawing, which has its edit to undo, and back.
    main_->MdiArea()->setActiveSubWindow(first_);
    EXPECT_TRUE(UndoEnabled());
    main_->MdiArea()->setActiveSubWindow(second);
    EXPECT_EQ(main_->ActiveForm(), opened);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_EQ(opened->PageData->Page->penWidth, 0.7);

    SaveAs(Path("wide-again.vp3"));
    EXPECT_TRUE(SameDrawing(SavedText(Path("wide-again.vp3")), original));
}

// A layer the user hid is saved hidden, neither editable nor searchable,
// and so it stays: through a line drawn on another layer and undone, through
// opening the drawing saved (which then saves as it was read) and through a
// line drawn in the drawing opened and undone. The first of three layers
// hidden by レイヤ非表示 on its line, or from the layer list (表示 unticked
// in its properties, the third layer locked there, which stays searchable).
TEST_F(ReopeningUserTest, ALayerSavedHiddenComesBackAndStaysUnsearchable)
{
    ScriptedDialogRunner dialogs;
    ScopedDialogRunner installedDialogs(dialogs);
    const auto fromTheHideTool = [this] {
        Choose("参照(&R)", TActionId::GetHideLayerAction);
        Click(30, 10);
    };
    const auto fromTheLayerList = [&] {
        // A click on the tick box of a layer's property, then OK.
        const auto untick = [](QCheckBox* TLayerPropertyDlg::*box) {
            return [box](QDialog& d) {
                auto& layer = dynamic_cast<TLayerPropertyDlg&>(d);
                QCheckBox* tick = layer.*box;
                ASSERT_TRUE(tick->isChecked());
                QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(6, tick->height() / 2));
                ASSERT_FALSE(tick->isChecked());
                QTest::mouseClick(layer.OKBtn, Qt::LeftButton);
            };
        };
        dialogs.Add([](QDialog& d) {
            auto& list = dynamic_cast<TRefLayerDlg&>(d);
            QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(0, 0).center());
            QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(2, 0).center());
            QTest::mouseClick(list.OKBtn, Qt::LeftButton);
        });
        dialogs.Add(untick(&TLayerPropertyDlg::CheckBox_Show));
        dialogs.Add(untick(&TLayerPropertyDlg::CheckBox_Edit));
        Choose("レイヤ(&L)", TActionId::LayerDlgAction);
        EXPECT_TRUE(dialogs.AllStepsUsed());
    };
    const struct {
        const char* name;
        std::function<void()> hide;
        bool thirdLocked;
    } roads[] = {{"hidden by レイヤ非表示", fromTheHideTool, false},
                 {"hidden from the layer list", fromTheLayerList, true}};
    // The switches (shown, searchable, editable) of a layer.
    const auto switches = [](const TChildForm& form, int i) {
        const TGLayar& layer = *form.PageData->Layers[std::size_t(i)];
        return std::vector<int>{layer.show, layer.search, layer.edit};
    };
    const std::vector<int> hidden{0, 0, 0}, locked{1, 1, 0}, open{1, 1, 1};
    // A line drawn on the write layer with the line tool, then Ctrl+Z.
    const auto drawAndUndo = [this](TChildForm& form) {
        form_ = &form;
        const int before = FigureCount();
        PressButton(TActionId::DrawLineAction);
        Click(10, 60);
        Click(60, 60);
        ASSERT_EQ(FigureCount(), before + 1);
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        QTest::keyClick(main_.get(), Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(FigureCount(), before);
    };
    int n = 0;
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        const std::string name = "hidden" + std::to_string(++n);
        form_ = NewA3Drawing(*main_, dialogs);
        ASSERT_NE(form_, nullptr);
        TChildForm& drawn = *form_;  // until it is closed
        drawn.Canvas2d->SetWindow(-20, -20, 120, 80);
        drawn.RedrawView(true);
        PressButton(TActionId::DrawLineAction);
        Click(10, 10);
        Click(60, 10);
        Choose("レイヤ(&L)", TActionId::LayerAddAction);
        Choose("レイヤ(&L)", TActionId::LayerAddAction);
        ASSERT_EQ(drawn.LayerTabs()->count(), 3);
        QTest::mouseClick(drawn.LayerTabs(), Qt::LeftButton, {}, drawn.LayerTabs()->tabRect(1).center());
        ASSERT_EQ(drawn.PageData->Page->writeLayer, 1);
        PressButton(TActionId::DrawLineAction);
        Click(10, 40);
        Click(60, 40);
        ASSERT_EQ(FigureCount(), 1);
        road.hide();
        ASSERT_EQ(switches(drawn, 0), hidden);
        const std::vector<int> third = road.thirdLocked ? locked : open;
        EXPECT_EQ(switches(drawn, 2), third);
        ASSERT_NO_FATAL_FAILURE(drawAndUndo(drawn));
        EXPECT_EQ(switches(drawn, 0), hidden) << "after a line on another layer undone";
        EXPECT_EQ(switches(drawn, 2), third);

        SaveAs(Path(name + ".vp3"));
        const std::string saved = SavedText(Path(name + ".vp3"));
        const std::size_t windows = main_->DocumentWindows().size();
        main_->Action(TActionId::FileClose1)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(main_->DocumentWindows().size(), windows - 1) << "closed without a question";
        TChildForm* opened = Open(Path(name + ".vp3"));
        ASSERT_NE(opened, nullptr);
        ASSERT_EQ(main_->DocumentWindows().size(), windows);
        EXPECT_EQ(switches(*opened, 0), hidden) << "opened";
        EXPECT_EQ(switches(*opened, 2), third) << "opened";
        SaveAs(Path(name + "-again.vp3"));
        EXPECT_TRUE(SameDrawing(SavedText(Path(name + "-again.vp3")), saved));
        const std::string read = DocumentTextWithoutTime(*opened->PageData);
        opened->Canvas2d->SetWindow(-20, -20, 120, 80);
        opened->RedrawView(true);
        ASSERT_NO_FATAL_FAILURE(drawAndUndo(*opened));
        EXPECT_EQ(switches(*opened, 0), hidden) << "opened, after a line on another layer undone";
        EXPECT_EQ(switches(*opened, 2), third);
        EXPECT_EQ(DocumentTextWithoutTime(*opened->PageData), read);
    }
}

}  // namespace
