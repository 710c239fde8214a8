// Every command of the main window's action table run on the sample drawing
// as just opened from its file, everything in it selected, each dialog
// answered with a value other than the drawing's: wherever a save would now
// write other bytes than the file holds, the drawing is marked modified, so
// that closing it asks, and one Undo puts those bytes back; wherever it
// would write the same bytes, the drawing is not marked and Undo holds the
// steps it held, so that a command with nothing to do pushes no edit out;
// and no command takes more than one step.

#include "mainwindow_fixture.h"

#include "dialogs/attrselectdlg.h"
#include "dialogs/griddlg.h"
#include "dialogs/layerlistdlg.h"
#include "dialogs/layerpropertydlg.h"
#include "dialogs/sheetsizedlg.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "platform/scripteddialogs.h"
#include "render/mixstream.h"
#include "shell/actiondesigns.h"
#include "tests/common/document_text.h"
#include "tests/shell/scripted_insert_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using A = TActionId;

// The commands not run, and why.
struct TNotRun {
    TActionId id;
    const char* why;
};
const TNotRun kNotRun[] = {
    {A::FileClose1, "closes the drawing"},
    {A::WindowClose1, "closes the drawing"},
    {A::FileExit1, "ends the program"},
    {A::FileNew1, "makes another drawing"},
    {A::FileOpen1, "opens another drawing"},
    {A::FileSave1, "saves the drawing, which is then as saved"},
    {A::FileSaveAs1, "saves the drawing, which is then as saved"},
    {A::PrintAction, "the output dialog runs a loop of its own, outside the scripted runner; output writes no drawing"},
    {A::SetInsertDlgAction, "its dialog runs a loop of its own; it sets the insert dialog's options, no drawing's"},
    {A::AttrSetPenEdgeStyleAction,
     "its dialog runs a loop of its own; the line ends it gives the selection are 線端種's, which the table runs"},
    {A::HelpAction, "shows the help page on the desktop"},
};

const char* WhyNotRun(TActionId id)
{
    for (const TNotRun& row : kNotRun)
        if (row.id == id)
            return row.why;
    return nullptr;
}


class SavedChangesTableTest : public MainWindowTest {
protected:
    // The enabling rules run when the test lets them, at once.
    bool ButtonsLightByThemselves() const override { return false; }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // The sample alone, as the program saves it.
        CloseActive();
        sample_ = Path("sample.vp3");
        ASSERT_TRUE(main_->OpenDocument(FromFileSystemPath(KUVO_SOURCE_DIR "/samples/sample.vp3")));
        TChildForm* form = main_->ActiveForm();
        ASSERT_TRUE(form->PageData->SaveToFile(sample_));
        // The files the commands that bring figures in are given: its
        // figures as a figure file and as a JWC drawing, a tag text, a
        // picture and a command file that draws a line.
        form->SelectAll();
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        chooser_.AddChoice(Path("figures.pdz"));
        main_->Action(A::EditSelectSaveAction)->trigger();
        chooser_.AddChoice(Path("figures.jwc"));
        main_->Action(A::ExportJwcAction)->trigger();
        ASSERT_TRUE(FileExists(Path("figures.pdz")) && FileExists(Path("figures.jwc")));
        for (const char* name : {"template.qul", "figures.vpt"})
            ASSERT_TRUE(SafeSaveFile(Path(name), std::string("<LINE>\r\n0,0,100,100,1,1\r\n</LINE>\r\n")));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(QString::fromStdString(FileSystemPath(Path("red.png")))));
        ASSERT_TRUE(SafeSaveFile(Path("line.txt"), std::string("add_line(0, 0, 10, 10)\n")));
        CloseActive();
    }
    AnsiString Path(const char* name) const { return FromFileSystemPath(temp_.path().toStdString()) + "/" + name; }
    // What a save writes, but the time of writing and the block
    // definitions' use counts, which every drawing of the page counts anew.
    static std::string SavedBytes(const TPageData& doc)
    {
        const std::string text = DocumentTextWithoutTime(doc);
        std::string bytes;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
            const std::string_view line = std::string_view(text).substr(at, end - at);
            if (line.find(".use=") == std::string_view::npos)
                bytes += line;
            at = end;
        }
        for (int n = 0; n < doc.Images->Count(); ++n)
            bytes += doc.Images->GetEntryName(n) + doc.Images->GetEntryExt(n) + std::string(doc.Images->EntryBytes(n));
        return bytes;
    }
    void CloseActive()
    {
        if (TChildForm* form = main_->ActiveForm()) {
            form->PageData->Page->modified = 0;
            main_->Action(A::FileClose1)->trigger();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The answers of the dialogs and questions a command shows, and what it
    // needs before it runs.
    void Prepare(TActionId id)
    {
        const auto paperScale = [](QDialog& d) {
            auto& sheet = dynamic_cast<TSheetSizeDlg&>(d);
            Retype(sheet.ComboBox1, "2");
            QTest::mouseClick(sheet.OKBtn, Qt::LeftButton);
        };
        const auto gridPitch = [](QDialog& d) {
            auto& grid = dynamic_cast<TGridDlg&>(d);
            Retype(grid.ComboBox1, "25");
            Retype(grid.ComboBox2, "25");
            QTest::mouseClick(grid.OKBtn, Qt::LeftButton);
        };
        switch (id) {
        case A::FileNewPerperSizeAction:
            dialogs_.Add(paperScale);
            break;
        case A::SetGridAction:
            dialogs_.Add(gridPitch);
            break;
        case A::LayerDlgAction:
            // The second layer made the write layer, the first renamed and
            // rescaled.
            dialogs_.Add([](QDialog& d) {
                auto& list = dynamic_cast<TRefLayerDlg&>(d);
                QTest::mouseClick(list.Grid(), Qt::RightButton, {}, list.CellRect(1, 0).center());
                QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(0, 0).center());
                QTest::mouseClick(list.OKBtn, Qt::LeftButton);
            });
            dialogs_.Add([](QDialog& d) {
                auto& property = dynamic_cast<TLayerPropertyDlg&>(d);
                property.Edit_Name->setText(QStringLiteral("renamed"));
                Retype(property.Edit_Scale, "200");
                QTest::mouseClick(property.OKBtn, Qt::LeftButton);
            });
            break;
        case A::LayerDeleteAction:
            prompter_.AddAnswer(MessageResult::Ok);
            break;
        case A::EditGroupAction:
            prompter_.AddInput("named");
            break;
        case A::EditSelectAction:
        case A::EditSelectTextAction:
            prompter_.AddInput("edited");
            break;
        case A::AttrFontStyleAction:
            dialogs_.Add([](QDialog& d) {
                auto& question = dynamic_cast<TOKPropertyDlg&>(d);
                question.CheckBox1->setChecked(true);
                QTest::mouseClick(question.OKBtn, Qt::LeftButton);
            });
            break;
        case A::FilePrinterSetupAction:
            printer_.AddSetupChoice(PrinterOrientation::Portrait);
            break;
        case A::InsertVpFileAction:
            chooser_.AddChoice(Path("template.qul"));
            break;
        case A::InsertZukeiAction:
            browser_.AddChoice(Path("figures.vpt"));
            break;
        case A::EditSelectLoadAction:
            chooser_.AddChoice(Path("figures.pdz"));
            break;
        case A::InsertJwcAction:
            chooser_.AddChoice(Path("figures.jwc"));
            break;
        case A::InsertAddTextureAction:
            chooser_.AddChoice(Path("red.png"));
            break;
        case A::OpenMacroFileAction:
            chooser_.AddChoices({Path("line.txt")});
            break;
        case A::EditPaste1:
        case A::EditPaste2:
            main_->Action(A::EditCopy1)->trigger();
            break;
        default:
            break;
        }
    }

    AnsiString sample_;
    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
    ScriptedFileBrowser browser_;
    ScopedFileBrowser installedBrowser_{browser_};
};

TEST_F(SavedChangesTableTest, EveryCommandThatChangesWhatASaveWritesMarksTheDrawingAndIsOneUndoStep)
{
    std::vector<std::string> changing, forgetting, notOneStep, manySteps, markingNothing, steppingNothing;
    for (const TActionRow& row : ActionRows()) {
        if (WhyNotRun(row.id) != nullptr)
            continue;
        const std::string name(ActionName(row.id));
        SCOPED_TRACE(name);
        ASSERT_TRUE(main_->OpenDocument(sample_));
        TChildForm* form = main_->ActiveForm();
        ASSERT_NE(form, nullptr);
        form->SelectAll();
        form->RedrawView(false);
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        ASSERT_EQ(form->PageData->Page->modified, 0);
        const std::string saved = SavedBytes(*form->PageData);
        const int steps = form->UndoCount();
        ASSERT_NO_FATAL_FAILURE(Prepare(row.id));
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        const std::uint64_t taken = form->UndoStepsTaken();
        main_->Action(row.id)->trigger();
        QCoreApplication::processEvents();
        // A picker left up goes as a click elsewhere would take it down.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        ASSERT_EQ(main_->ActiveForm(), form);
        // One command, one step: a second would leave, after one Undo, a
        // drawing between the two that the user never had.
        if (form->UndoStepsTaken() - taken > 1)
            manySteps.push_back(name);
        if (SavedBytes(*form->PageData) != saved) {
            changing.push_back(name);
            if (form->PageData->Page->modified == 0) {
                forgetting.push_back(name);
            } else {
                ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
                main_->Action(A::EditUndoAction)->trigger();
                if (SavedBytes(*form->PageData) != saved)
                    notOneStep.push_back(name);
            }
        } else {
            if (form->PageData->Page->modified != 0)
                markingNothing.push_back(name);
            if (form->UndoCount() != steps)
                steppingNothing.push_back(name);
        }
        // The answers a command did not take go with it.
        dialogs_ = ScriptedDialogRunner();
        prompter_ = ScriptedPrompter();
        chooser_ = ScriptedFileChooser();
        browser_ = ScriptedFileBrowser();
        CloseActive();
    }
    const auto names = [](const std::vector<std::string>& list) {
        std::string joined;
        for (const std::string& name : list)
            joined += " " + name;
        return joined;
    };
    EXPECT_TRUE(forgetting.empty()) << "marked nothing:" << names(forgetting);
    EXPECT_TRUE(notOneStep.empty()) << "not put back by one Undo:" << names(notOneStep);
    EXPECT_TRUE(manySteps.empty()) << "took more than one Undo step:" << names(manySteps);
    EXPECT_TRUE(markingNothing.empty()) << "changed nothing but marked:" << names(markingNothing);
    EXPECT_TRUE(steppingNothing.empty()) << "changed nothing but took an Undo step:" << names(steppingNothing);
    // The table reaches the commands it is about.
    for (const char* command : {"FileNewPerperSizeAction", "SetGridAction", "LayerDlgAction", "LayerAddAction",
                                "EditDeleteAction", "InsertVpFileAction", "InsertAddTextureAction", "OpenMacroFileAction"})
        EXPECT_NE(std::find(changing.begin(), changing.end(), command), changing.end())
            << command << " changed nothing; changed:" << names(changing);
}

}  // namespace
