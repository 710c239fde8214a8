// Saving a drawing as a drafter does: each road that ends in a successful
// save leaves the drawing unchanged, so that closing it right after asks
// nothing, and the title names the file it was saved as.

#include "mainwindow_fixture.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/filechooser.h"
#include "tests/formats/jww_fixture.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <string>

namespace {

class SavingUserTest : public MainWindowTest {
protected:
    AnsiString Folder() const { return FromFileSystemPath(temp_.path().toStdString()) + "/"; }
    // A drawing with a line drawn in it since it was opened.
    void DrawSomething()
    {
        TChildForm* form = main_->ActiveForm();
        ASSERT_NE(form, nullptr);
        form->PageData->AddLine(0, 0, 50, 20, 0, 0);
        form->PageData->Page->modified = 1;
    }
    void OpenJwwDrawing()
    {
        const AnsiString path = Folder() + "plan.jww";
        QFile file(QString::fromStdString(FileSystemPath(path)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string bytes = jww_test::OneLineFile(420);
        file.write(bytes.data(), qint64(bytes.size()));
        file.close();
        main_->OpenDocument(path);
        ASSERT_EQ(main_->DocumentWindows().size(), 1u);
    }
    bool Modified() const { return main_->ActiveForm()->PageData->Page->modified != 0; }
    // Closes the active drawing; true when it went without a question.
    bool ClosesWithoutAQuestion()
    {
        const std::size_t asked = prompter_.Texts().size();
        main_->Action(TActionId::FileClose1)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return main_->DocumentWindows().empty() && prompter_.Texts().size() == asked;
    }
};

TEST_F(SavingUserTest, EachRoadOfASuccessfulSaveLeavesTheDrawingUnchanged)
{
    struct Road {
        const char* name;
        bool jwwDrawing;  // else the fixture's new drawing, or a new one
        TActionId command;
        const char* savedAs;
    };
    const Road roads[] = {
        {"a new drawing's Save", false, TActionId::FileSave1, "first.vp3"},
        {"a new drawing's Save As", false, TActionId::FileSaveAs1, "second.vp3"},
        {"a Jw_cad drawing's Save", true, TActionId::FileSave1, "plan.vp3"},
    };
    ScriptedFileChooser chooser;
    ScopedFileChooser installed(chooser);
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        if (road.jwwDrawing) {
            ASSERT_NO_FATAL_FAILURE(OpenJwwDrawing());
        } else if (main_->DocumentWindows().empty()) {
            main_->FileNew1Execute();
        }
        ASSERT_NE(main_->ActiveForm(), nullptr);
        ASSERT_NO_FATAL_FAILURE(DrawSomething());
        if (road.command == TActionId::FileSave1)
            prompter_.AddAnswer(MessageResult::Ok);  // save over?
        chooser.AddChoice(Folder() + road.savedAs);
        main_->Action(road.command)->trigger();
        EXPECT_TRUE(FileExists(Folder() + road.savedAs));
        EXPECT_FALSE(Modified());
        EXPECT_EQ(main_->windowTitle().toStdString(), std::string("kuvo - ") + road.savedAs);
        EXPECT_TRUE(ClosesWithoutAQuestion());
        EXPECT_TRUE(prompter_.AllAnswersUsed());
    }
}

TEST_F(SavingUserTest, SaveAsThroughTheFileDialogConfirmedWithEnter)
{
    ASSERT_NO_FATAL_FAILURE(DrawSomething());
    const AnsiString target = Folder() + "typed.vp3";
    main_->DefFolder().SaveFile = Folder();
    bool answered = false;
    // The user types the name and presses Enter; the key comes up once the
    // dialog is gone, over the drawing that has the focus again.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("typed"));
        QTest::keyPress(name, Qt::Key_Return);
        answered = true;
    });
    main_->Action(TActionId::FileSaveAs1)->trigger();
    ASSERT_TRUE(answered);
    QTest::keyRelease(main_->ActiveForm()->PaintBox(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(FileExists(target));
    EXPECT_FALSE(Modified());
    EXPECT_EQ(main_->windowTitle().toStdString(), "kuvo - typed.vp3");
    EXPECT_TRUE(ClosesWithoutAQuestion());
}

}  // namespace

namespace {

// A drawing with one line, picked in the select mode, the edit strip's X
// offset 10, saved: Enter in the drawing moves the line by it.
class EnterMoveTest : public SavingUserTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavingUserTest::SetUp());
        form_->PageData->AddLine(0, 0, 50, 20, 0, 0);
        form_->RedrawView(true);
        main_->Action(TActionId::ModeSelectShapesAction)->trigger();
        Click(Qt::LeftButton, ToPixel(*form_, 25, 10));
        ASSERT_EQ(form_->PageData->Selection.size(), 1u);
        TypeInto(TOptionStrip::Edit, TStripValue::MoveX, "10");
        ASSERT_EQ(main_->OptionValues().dX, 10);
        form_->PaintBox()->setFocus(Qt::OtherFocusReason);
        // Saved just now.
        form_->PageData->Page->modified = 0;
    }
    // Undo puts back a copy of the drawing: the line is looked up anew.
    bool LineAtX(double x) const
    {
        const TSen* line = FigureCount() == 1 ? LineAt(0) : nullptr;
        return line != nullptr && line->ends[0].x == x && line->ends[1].x == x + 50;
    }
};

TEST_F(EnterMoveTest, EnterMovingTheSelectionIsAChangeToSaveAndOneUndoStep)
{
    QTest::keyClick(form_->PaintBox(), Qt::Key_Return);
    EXPECT_TRUE(LineAtX(10));
    EXPECT_TRUE(Modified());
    EXPECT_EQ(form_->UndoCount(), 1);
    main_->Action(TActionId::EditUndoAction)->trigger();
    EXPECT_TRUE(LineAtX(0));

    // Picked again, saved, moved and closed: the drawing asks to be saved.
    Click(Qt::LeftButton, ToPixel(*form_, 25, 10));
    form_->PageData->Page->modified = 0;
    QTest::keyClick(form_->PaintBox(), Qt::Key_Return);
    EXPECT_TRUE(LineAtX(10));
    prompter_.AddAnswer(MessageResult::No);  // save the changes? no
    EXPECT_FALSE(ClosesWithoutAQuestion());
    EXPECT_TRUE(prompter_.AllAnswersUsed());
}

TEST_F(EnterMoveTest, AnEnterComingUpWhoseKeyWentDownElsewhereMovesNothing)
{
    // The Enter that confirmed a dialog comes up over the drawing.
    QTest::keyRelease(form_->PaintBox(), Qt::Key_Return);
    EXPECT_TRUE(LineAtX(0));
    EXPECT_FALSE(Modified());
    EXPECT_EQ(form_->UndoCount(), 0);
    // The drawing's own Enter still moves it, once.
    QTest::keyClick(form_->PaintBox(), Qt::Key_Return);
    EXPECT_TRUE(LineAtX(10));
    QTest::keyRelease(form_->PaintBox(), Qt::Key_Return);
    EXPECT_TRUE(LineAtX(10));
    EXPECT_EQ(form_->UndoCount(), 1);
}

}  // namespace
