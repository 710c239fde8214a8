// A drafter makes a block of a picture: pictures placed, one of them saved
// as a figure file with 図形保存, the file added to the figure list and
// placed as an insert. The texture list then changes the drawing's
// pictures (one added, an earlier one deleted, the delete undone, the
// block's picture replaced): after each change the window shows what a
// freshly opened copy of the drawing saved then shows, so every insert
// shows its own picture, as the free pictures do.

#include "mainwindow_fixture.h"
#include "tests/shell/scripted_insert_dialogs.h"

#include "../common/pictures.h"
#include "dialogs/texturelistdlg.h"
#include "dialogs/zukeidlg.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "figures/block.h"
#include "figures/polygon.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "platform/scripteddialogs.h"
#include "render/mixstream.h"
#include "shell/attributebar.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class BlockPicturesUserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        first_ = main_->ActiveDocumentWindow();
        form_->Canvas2d->SetWindow(-20, -40, 200, 100);
        form_->RedrawView(true);
    }
    AnsiString Path(const std::string& name) const
    {
        return FromFileSystemPath(temp_.path().toStdString()) + "/" + name;
    }
    // A picture file of one colour, 96 pixels (25.4 mm) square.
    AnsiString PictureFile(const std::string& name, QColor colour) const
    {
        const AnsiString path = Path(name);
        EXPECT_TRUE(SafeSaveFile(path, kuvo_test::EncodedPicture(96, 96, colour, "PNG")));
        return path;
    }
    TPageData& Doc() const { return *form_->PageData; }
    TPolygon* PictureAt(int i) const { return dynamic_cast<TPolygon*>(form_->PageData->CurrentLayer()->GetChild(i)); }

    // 挿入 > 画像: the file chosen, placed with a click.
    void PlacePicture(const AnsiString& file, double x, double y)
    {
        chooser_.AddChoice(file);
        main_->Action(TActionId::InsertImageAction)->trigger();
        ASSERT_EQ(ToolMode, 117);
        Click(x, y);
    }
    // The keys reach the main window once it is active again after a dialog.
    void Keys(QKeySequence keys)
    {
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        LetTheRulesRun();
        QTest::keySequence(main_.get(), keys);
    }
    // The texture list opened from the attribute toolbar, worked by the step.
    void WorkTheTextureList(ScriptedDialogRunner::Step step)
    {
        dialogs_.Add(std::move(step));
        QTest::mouseClick(main_->AttributeBar().AttrTextureSettingButton, Qt::LeftButton);
        ASSERT_TRUE(dialogs_.AllStepsUsed());
        ASSERT_EQ(dialogs_.LeftOpen(), 0);
    }
    static void ClickTexture(TTexDlg& list, int n)
    {
        QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(n % 8, n / 8).center());
    }

    // The drawing saved under a new name; a copy of that file opened beside
    // it, shown over the same part of the sheet and rendered whole: what
    // the drawing's window should show. The copy is closed again.
    QImage ShownByACopyOfTheSavedDrawing(const std::string& name)
    {
        const AnsiString saved = Path(name + ".vp3");
        chooser_.AddChoice(saved);
        main_->Action(TActionId::FileSaveAs1)->trigger();
        const AnsiString copy = Path(name + "-copy.vp3");
        EXPECT_TRUE(QFile::copy(QString::fromStdString(FileSystemPath(saved)),
                                QString::fromStdString(FileSystemPath(copy))));
        chooser_.AddChoice(copy);
        main_->Action(TActionId::FileOpen1)->trigger();
        QCoreApplication::processEvents();
        TChildForm* opened = main_->ActiveForm();
        EXPECT_NE(opened, form_);
        if (opened == nullptr || opened == form_)
            return {};
        opened->Canvas2d->SetWindow(-20, -40, 200, 100);
        opened->RedrawView(true);
        QCoreApplication::processEvents();
        const QImage shown = opened->Canvas2d->Bitmap->Image().copy();
        main_->Action(TActionId::FileClose1)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main_->MdiArea()->setActiveSubWindow(first_);
        EXPECT_EQ(main_->ActiveForm(), form_);
        QCoreApplication::processEvents();
        return shown;
    }
    // The drawing as the window drew it, under the marks of its selection
    // and base point, which are the window's own and no copy shows.
    QImage ShownInTheWindow() const
    {
        QCoreApplication::processEvents();
        return form_->Canvas2d->Bitmap->Image().copy();
    }

    QMdiSubWindow* first_ = nullptr;
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
    ScriptedFileBrowser browser_;
    ScopedFileBrowser installedBrowser_{browser_};
    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
};

TEST_F(BlockPicturesUserTest, AnInsertShowsItsOwnPictureAfterEveryChangeOfThePictures)
{
    // Two free pictures, red and blue; the blue one becomes a block.
    ASSERT_NO_FATAL_FAILURE(PlacePicture(PictureFile("red.png", Qt::red), 0, 0));
    ASSERT_NO_FATAL_FAILURE(PlacePicture(PictureFile("blue.png", Qt::blue), 40, 0));
    ASSERT_EQ(FigureCount(), 2);
    TPolygon* blue = PictureAt(1);
    ASSERT_NE(blue, nullptr);
    main_->Action(TActionId::ModeSelectShapesAction)->trigger();
    Click((blue->GetVertex(0).x + blue->GetVertex(2).x) / 2, (blue->GetVertex(0).y + blue->GetVertex(2).y) / 2);
    ASSERT_EQ(Doc().Selection.size(), 1u);
    ASSERT_EQ(Doc().Selection[0], blue);
    LetTheRulesRun();
    chooser_.AddChoice(Path("blue.pdz"));
    main_->Action(TActionId::EditSelectSaveAction)->trigger();
    ASSERT_TRUE(FileExists(Path("blue.pdz")));

    // The figure list: the file added, chosen and placed with a click.
    browser_.AddChoice(Path("blue.pdz"));
    dialogs_.Add([](QDialog& d) {
        auto& list = static_cast<TZukeiDlg&>(d);
        QTest::mouseClick(list.ZukeiAddButton, Qt::LeftButton);
        QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(0, 0).center());
        QTest::mouseClick(list.OKBtn, Qt::LeftButton);
    });
    PressButton(TActionId::InsertBlockAction);
    ASSERT_TRUE(dialogs_.AllStepsUsed());
    ASSERT_EQ(Doc().Reference->GetCount(), 1);
    Click(100, 0);
    ASSERT_EQ(FigureCount(), 3);
    const TBlock* insert = dynamic_cast<TBlock*>(Doc().CurrentLayer()->GetChild(2));
    ASSERT_NE(insert, nullptr);
    // Inside the insert's picture, off the sheet's edge that crosses it.
    const QPoint insertsPicture = ToPixel(*form_, insert->left + insert->width / 4, insert->top + insert->height / 4);
    main_->Action(TActionId::ModeSelectShapesAction)->trigger();
    LetTheRulesRun();
    ASSERT_TRUE(Doc().Selection.empty());
    ASSERT_TRUE(ShownInTheWindow() == ShownByACopyOfTheSavedDrawing("placed"));

    // The picture the definition shows, whichever number it has.
    const auto blocksPicture = [this] {
        int n = -1;
        auto& definition = static_cast<TGroup&>(*Doc().Reference->GetChild(0));
        for (TZukei* member : definition.children)
            if (auto* picture = dynamic_cast<TPolygon*>(member))
                n = picture->imageIndex;
        return n;
    };
    const AnsiString green = PictureFile("green.png", Qt::green);
    const AnsiString yellow = PictureFile("yellow.png", Qt::yellow);
    const auto deleteTheFirst = [this] {
        WorkTheTextureList([](QDialog& d) {
            auto& list = dynamic_cast<TTexDlg&>(d);
            ClickTexture(list, 0);
            QTest::mouseClick(list.ImageDeleteButton, Qt::LeftButton);
            QTest::mouseClick(list.CancelBtn, Qt::LeftButton);
        });
    };
    const struct {
        const char* change;
        int more;  // pictures added by the change
        QColor insertShows;
        std::function<void()> make;
    } changes[] = {
        {"a picture added", 1, Qt::blue,
         [&] {
             chooser_.AddChoice(green);
             WorkTheTextureList([](QDialog& d) {
                 auto& list = dynamic_cast<TTexDlg&>(d);
                 QTest::mouseClick(list.ImageAddButton, Qt::LeftButton);
                 QTest::mouseClick(list.CancelBtn, Qt::LeftButton);
             });
         }},
        {"the first picture deleted", -1, Qt::blue, deleteTheFirst},
        {"the delete undone", 1, Qt::blue, [&] { Keys(QKeySequence::Undo); }},
        {"the first picture deleted again", -1, Qt::blue, deleteTheFirst},
        {"the block's picture replaced", 0, Qt::yellow,
         [&] {
             const int n = blocksPicture();
             chooser_.AddChoice(yellow);
             WorkTheTextureList([n](QDialog& d) {
                 auto& list = dynamic_cast<TTexDlg&>(d);
                 ClickTexture(list, n);
                 QTest::mouseClick(list.ImageChangeButton, Qt::LeftButton);
                 QTest::mouseClick(list.CancelBtn, Qt::LeftButton);
             });
         }},
    };
    int step = 0;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        const int pictures = Doc().Images->Count();
        ASSERT_NO_FATAL_FAILURE(c.make());
        ASSERT_EQ(Doc().Images->Count(), pictures + c.more);
        ASSERT_GE(blocksPicture(), 0);
        const QImage shown = ShownInTheWindow();
        EXPECT_EQ(Utf8(QColor(shown.pixel(insertsPicture)).name()), Utf8(c.insertShows.name()));
        EXPECT_TRUE(shown == ShownByACopyOfTheSavedDrawing("step" + std::to_string(step++)));
    }
}

}  // namespace
