// The texture list and the image edit dialog as a drafter uses them in the
// main window: opened from the attribute toolbar's texture setting button,
// a picture clicked, edited or replaced, the list closed; the drawing shows
// the new picture at once, and one Undo brings the old one back.

#include "mainwindow_fixture.h"

#include "../common/pictures.h"
#include "dialogs/imageeditdlg.h"
#include "dialogs/refform.h"
#include "dialogs/texturelistdlg.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "platform/scripteddialogs.h"
#include "render/mixstream.h"
#include "shell/attributebar.h"

#include <QBuffer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string PictureBytes(int w, int h, QColor color, const char* format = "PNG")
{
    return kuvo_test::EncodedPicture(w, h, color, format);
}

const QColor kPicture2(200, 60, 30);
const QColor kNegated(55, 195, 225);

class TextureListUserTest : public MainWindowTest {
protected:
    bool ButtonsLightByThemselves() const override { return false; }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        TPageData& doc = *form_->PageData;
        doc.Images->AddEntryFromMemory("blue", ".png", PictureBytes(16, 16, Qt::blue));
        doc.Images->AddEntryFromMemory("green", ".png", PictureBytes(16, 16, Qt::green));
        doc.Images->AddEntryFromMemory("brick", ".png", PictureBytes(16, 16, kPicture2));
        doc.RebuildThumbnails();
        // Picture 2 fills two squares: one with the whole picture, one with
        // its thumbnail.
        for (const auto& [x, full] : {std::pair{0.0, 1}, {40.0, 0}}) {
            TPolygon* square = NewSquare(x, 0, 20);
            square->imageIndex = 2;
            square->fullPicture = std::uint8_t(full);
            square->textureWidth = 20;
            square->textureHeight = 20;
            doc.CurrentLayer()->AddChild(square);
        }
        doc.CurrentLayer()->TakeBoundsOfChildren();
        form_->RedrawView(true);
        QCoreApplication::processEvents();
    }
    // The colour the drawing shows at a world point.
    QColor Shown(double x, double y) const
    {
        QCoreApplication::processEvents();
        return QColor(form_->ScreenPicture().Image().pixel(ToPixel(*form_, x, y)));
    }
    void OpenTheList() { QTest::mouseClick(main_->AttributeBar().AttrTextureSettingButton, Qt::LeftButton); }
    static void ClickCell(TTexDlg& list, int n)
    {
        QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(n % 8, n / 8).center());
    }
    // Keys pressed in the main window, which has the keyboard again once
    // the list is closed, after the rules had their moment.
    void Keys(QKeySequence keys)
    {
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        LetTheRulesRun();
        QTest::keySequence(main_.get(), keys);
    }
    void Undo() { Keys(QKeySequence::Undo); }
    std::string Utf8(const QString& s) const { return s.toStdString(); }

    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
};

}  // namespace

TEST_F(TextureListUserTest, AnEditedPictureShowsInTheDrawingAtOnceAndOneUndoTakesItBack)
{
    ASSERT_EQ(Shown(10, 10), kPicture2);
    ASSERT_EQ(Shown(50, 10), kPicture2);
    dialogs_.Add([](QDialog& d) {
        auto& list = dynamic_cast<TTexDlg&>(d);
        ClickCell(list, 2);
        QTest::mouseClick(list.ImageEditButton, Qt::LeftButton);
        // Still picture 2 after the editor closed.
        EXPECT_EQ(list.SelectedIndex(), 2);
        QTest::mouseClick(list.CancelBtn, Qt::LeftButton);
    });
    dialogs_.Add([](QDialog& d) {
        auto& editor = dynamic_cast<TImageEditDlg&>(d);
        QTest::mouseClick(editor.Button6, Qt::LeftButton);
        QTest::mouseClick(editor.OKBtn, Qt::LeftButton);
    });
    OpenTheList();
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    // After the new drawing's paper dialog, cancelled.
    ASSERT_EQ(dialogs_.Titles().size(), 3u);
    EXPECT_EQ(Utf8(dialogs_.Titles()[1]), "テクスチャリスト");
    EXPECT_EQ(Utf8(dialogs_.Titles()[2]), "画像の編集");
    EXPECT_EQ(dialogs_.LeftOpen(), 0);
    EXPECT_EQ(form_->PageData->Images->GetEntryName(2), "kuvo_draw_image_tmp");
    EXPECT_EQ(Shown(10, 10), kNegated);
    EXPECT_EQ(Shown(50, 10), kNegated);
    EXPECT_EQ(form_->UndoCount(), 1);
    EXPECT_EQ(form_->LastUndoCaption, Sjis(u8"イメージ編集"));
    // Closed, not chosen: the current texture is as it was.
    EXPECT_EQ(form_->PageData->Page->imageIndex, -1);
    Undo();
    EXPECT_EQ(form_->PageData->Images->GetEntryName(2), "brick");
    EXPECT_EQ(Shown(10, 10), kPicture2);
    EXPECT_EQ(Shown(50, 10), kPicture2);
}

TEST_F(TextureListUserTest, ThePictureChosenBecomesTheCurrentTexture)
{
    dialogs_.Add([](QDialog& d) {
        auto& list = dynamic_cast<TTexDlg&>(d);
        ClickCell(list, 1);
        QTest::mouseClick(list.OKBtn, Qt::LeftButton);
    });
    OpenTheList();
    EXPECT_EQ(form_->PageData->Page->imageIndex, 1);
    EXPECT_EQ(main_->AttributeBar().AttrTextureButton->toolTip(), U("テクスチャ[1-green] <L>Tile <R>Fit"));
    EXPECT_EQ(main_->AttributeBar().ChooseTexture(*form_), -1);  // the list shown again, unscripted: closed
}

TEST_F(TextureListUserTest, AReplacedPictureShowsAtOnceAndEmptiesOnlyTheClipboardItsDrawingFilled)
{
    const AnsiString folder = FromFileSystemPath(temp_.path().toStdString());
    const AnsiString file = folder + "/A.JPG";
    {
        QFile out(QString::fromUtf8(FileSystemPath(file)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const std::string bytes = PictureBytes(16, 16, QColor(30, 30, 220), "JPG");
        out.write(bytes.data(), qint64(bytes.size()));
    }
    main_->DefFolder().ImageChangeFile = folder;
    ScriptedFileChooser chooser;
    ScopedFileChooser installedChooser(chooser);
    TChildForm* a = form_;
    QMdiSubWindow* aWindow = main_->ActiveDocumentWindow();
    auto replacePicture2 = [this] {
        dialogs_.Add([](QDialog& d) {
            auto& list = dynamic_cast<TTexDlg&>(d);
            ClickCell(list, 2);
            QTest::mouseClick(list.ImageChangeButton, Qt::LeftButton);
            QTest::mouseClick(list.CancelBtn, Qt::LeftButton);
        });
        OpenTheList();
    };
    // Another drawing fills the clipboard.
    main_->FileNew1Execute();
    TChildForm* b = main_->ActiveForm();
    ASSERT_NE(b, a);
    TSen* line = static_cast<TSen*>(b->PageData->AddLine(0, 0, 10, 0, 0, 1));
    line->SetSelected(true);
    b->PageData->Selection.push_back(line);
    Keys(QKeySequence::Copy);
    ASSERT_FALSE(main_->ClipboardLists().Figures.empty());
    main_->MdiArea()->setActiveSubWindow(aWindow);
    form_ = main_->ActiveForm();
    ASSERT_EQ(form_, a);
    chooser.AddChoice(file);
    replacePicture2();
    ASSERT_EQ(chooser.Requests().size(), 1u);
    EXPECT_EQ(chooser.Requests()[0].folder, folder);
    EXPECT_EQ(form_->PageData->Images->GetEntryName(2), "A");
    EXPECT_EQ(form_->PageData->Images->GetEntryExt(2), ".JPG");
    EXPECT_EQ(form_->LastUndoCaption, Sjis(u8"イメージ更新"));
    const QColor shown = Shown(10, 10);
    EXPECT_LT(std::abs(shown.blue() - 220) + std::abs(shown.red() - 30), 30) << Utf8(shown.name());
    EXPECT_FALSE(main_->ClipboardLists().Figures.empty());
    // This drawing fills it: the next replace empties it.
    TZukei* square = form_->PageData->CurrentLayer()->GetChild(0);
    square->SetSelected(true);
    form_->PageData->Selection.push_back(square);
    Keys(QKeySequence::Copy);
    ASSERT_FALSE(main_->ClipboardLists().Figures.empty());
    chooser.AddChoice(file);
    replacePicture2();
    EXPECT_TRUE(main_->ClipboardLists().Figures.empty());
    Undo();
    Undo();
    EXPECT_EQ(form_->PageData->Images->GetEntryName(2), "brick");
    EXPECT_EQ(Shown(10, 10), kPicture2);
}

TEST_F(TextureListUserTest, DeletingAPictureFromTheListRedrawsTheDrawing)
{
    dialogs_.Add([](QDialog& d) {
        auto& list = dynamic_cast<TTexDlg&>(d);
        ClickCell(list, 2);
        QTest::mouseClick(list.ImageDeleteButton, Qt::LeftButton);
        EXPECT_EQ(list.SelectedIndex(), 1);
        EXPECT_EQ(list.RowCount(), 1);
        QTest::mouseClick(list.CancelBtn, Qt::LeftButton);
    });
    OpenTheList();
    EXPECT_EQ(form_->PageData->Images->Count(), 2);
    EXPECT_EQ(form_->LastUndoCaption, Sjis(u8"イメージ消去"));
    EXPECT_NE(Shown(10, 10), kPicture2);
    Undo();
    EXPECT_EQ(form_->PageData->Images->Count(), 3);
    EXPECT_EQ(Shown(10, 10), kPicture2);
}

namespace {

// Files the drawing's pictures cannot take: a kind the store does not keep,
// or bytes that are no picture of the kind the name gives.
struct BadPictureFile {
    const char* what;
    const char* name;
    std::string bytes;
};

std::vector<BadPictureFile> BadPictureFiles()
{
    const std::string png = PictureBytes(6, 6, Qt::red);
    return {
        {".gif is no kind the drawing keeps", "a.gif", png},
        {"nor is a name without an extension", "noext", png},
        {"a .png that is text", "b.png", "not a picture"},
        {"a .png cut short", "c.png", png.substr(0, 40)},
        {"a .jpg that is a PNG", "d.jpg", png},
        {"an empty .bmp", "e.bmp", ""},
    };
}

AnsiString WritePictureFile(const QTemporaryDir& folder, const char* name, const std::string& bytes)
{
    const AnsiString path = FromFileSystemPath(folder.path().toStdString()) + "/" + name;
    QFile out(QString::fromUtf8(FileSystemPath(path)));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.data(), qint64(bytes.size()));
    return path;
}

}  // namespace

// The list's 追加 and 挿入's テクスチャ 追加 are one road: a file the drawing
// cannot take gets the list's message, and neither a picture nor an undo
// step is added; a good one is added after them.
TEST_F(TextureListUserTest, AddingAFileThatIsNoPictureOfItsKindSaysSoAndAddsNothing)
{
    ScriptedFileChooser chooser;
    ScopedFileChooser installedChooser(chooser);
    const AnsiString remembered = main_->DefFolder().ImageAddFile;
    const struct {
        const char* road;
        std::function<void()> add;
    } roads[] = {
        {"the list's button",
         [this] {
             dialogs_.Add([](QDialog& d) {
                 auto& list = dynamic_cast<TTexDlg&>(d);
                 QTest::mouseClick(list.ImageAddButton, Qt::LeftButton);
                 EXPECT_EQ(list.RowCount(), 1);
                 QTest::mouseClick(list.CancelBtn, Qt::LeftButton);
             });
             OpenTheList();
         }},
        {"the insert menu",
         [this] {
             LetTheRulesRun();
             main_->Action(TActionId::InsertAddTextureAction)->trigger();
         }},
    };
    for (const auto& road : roads) {
        for (const BadPictureFile& bad : BadPictureFiles()) {
            SCOPED_TRACE(std::string(road.road) + ": " + bad.what);
            prompter_ = ScriptedPrompter();
            const AnsiString path = WritePictureFile(temp_, bad.name, bad.bytes);
            chooser.AddChoice(path);
            const std::size_t asked = chooser.Requests().size();
            road.add();
            EXPECT_EQ(chooser.Requests().size(), asked + 1);
            EXPECT_EQ(form_->PageData->Images->Count(), 3);
            EXPECT_EQ(form_->PageData->Thumbnails().Count(), 3);
            EXPECT_EQ(form_->UndoCount(), 0);
            EXPECT_EQ(main_->DefFolder().ImageAddFile, remembered);
            EXPECT_EQ(prompter_.Texts(),
                      std::vector<AnsiString>{Sjis(u8"[ ") + path + Sjis(u8" ]\nは画像として読み込めません。")});
            EXPECT_EQ(prompter_.Captions(), std::vector<AnsiString>{Sjis(u8"動作のポイント")});
        }
    }
    // A picture of its kind is added, without a word.
    prompter_ = ScriptedPrompter();
    const AnsiString good = WritePictureFile(temp_, "good.png", PictureBytes(5, 5, Qt::yellow));
    chooser.AddChoice(good);
    roads[0].add();
    EXPECT_TRUE(prompter_.History().empty());
    ASSERT_EQ(form_->PageData->Images->Count(), 4);
    EXPECT_EQ(form_->PageData->Images->GetEntryName(3), "good");
    EXPECT_EQ(main_->DefFolder().ImageAddFile, good);
}

// A picture store whose entries (as a damaged file may give them) claim
// the most the store can address takes no more: a replace or an edit it
// refuses leaves the picture and the undo list as they were.
TEST_F(TextureListUserTest, AReplaceOrEditTheStoreRefusesLeavesNoUndoStep)
{
    TPageData& doc = *form_->PageData;
    doc.Images->Entries[0].Size = std::numeric_limits<std::int32_t>::max() - 16;
    const std::string before(doc.Images->EntryBytes(2));
    const AnsiString file = WritePictureFile(temp_, "A.png", PictureBytes(16, 16, QColor(30, 30, 220)));
    ScriptedFileChooser chooser;
    ScopedFileChooser installedChooser(chooser);
    chooser.AddChoice(file);
    dialogs_.Add([](QDialog& d) {
        auto& list = dynamic_cast<TTexDlg&>(d);
        ClickCell(list, 2);
        QTest::mouseClick(list.ImageChangeButton, Qt::LeftButton);
        QTest::mouseClick(list.ImageEditButton, Qt::LeftButton);
        QTest::mouseClick(list.CancelBtn, Qt::LeftButton);
    });
    dialogs_.Add([](QDialog& d) {
        auto& editor = dynamic_cast<TImageEditDlg&>(d);
        QTest::mouseClick(editor.Button6, Qt::LeftButton);
        QTest::mouseClick(editor.OKBtn, Qt::LeftButton);
    });
    OpenTheList();
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_EQ(form_->UndoCount(), 0);
    EXPECT_EQ(doc.Images->GetEntryName(2), "brick");
    EXPECT_EQ(std::string(doc.Images->EntryBytes(2)), before);
    EXPECT_EQ(Shown(10, 10), kPicture2);
    // The replace said why it took nothing.
    EXPECT_EQ(prompter_.Texts(),
              std::vector<AnsiString>{Sjis(u8"[ ") + file + Sjis(u8" ]\nは画像として読み込めません。")});
}

namespace {

// The drawing saved as it stands; every road below then changes its
// pictures and nothing else that would mark it.
class PictureChangesUserTest : public TextureListUserTest {
protected:
    AnsiString Folder() const { return FromFileSystemPath(temp_.path().toStdString()) + "/"; }
    void SaveAs(const AnsiString& name)
    {
        LetTheRulesRun();
        chooser_.AddChoice(Folder() + name);
        main_->Action(TActionId::FileSaveAs1)->trigger();
        ASSERT_TRUE(FileExists(Folder() + name));
        ASSERT_EQ(form_->PageData->Page->modified, 0);
    }
    // The list opened from the toolbar, picture n clicked, then the button
    // (none: 選択) and the list closed; the dialog the button opens answers
    // with the step given.
    void ThroughTheList(int n, QPushButton* TTexDlg::*button, ScriptedDialogRunner::Step opened = {})
    {
        dialogs_.Add([n, button](QDialog& d) {
            auto& list = dynamic_cast<TTexDlg&>(d);
            ClickCell(list, n);
            if (button == nullptr) {
                QTest::mouseClick(list.OKBtn, Qt::LeftButton);
                return;
            }
            QTest::mouseClick(list.*button, Qt::LeftButton);
            QTest::mouseClick(list.CancelBtn, Qt::LeftButton);
        });
        if (opened)
            dialogs_.Add(std::move(opened));
        OpenTheList();
    }
    void Trigger(TActionId action)
    {
        LetTheRulesRun();
        main_->Action(action)->trigger();
    }
    // The picture file the next chooser takes.
    void AFileIsChosen() { chooser_.AddChoice(WritePictureFile(temp_, "new.png", PictureBytes(4, 4, Qt::yellow))); }

    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
};

}  // namespace

// Each road that adds, deletes, replaces or edits a picture of a drawing
// just saved leaves it modified, so that closing it asks to save; the
// picture placement and the format dialog's 追加 too, a picture placed or
// kept or not.
TEST_F(PictureChangesUserTest, EveryChangeOfThePicturesMarksTheDrawingAndClosingItAsks)
{
    const struct {
        const char* road;
        std::function<void()> prepare;  // before the save
        std::function<void()> change;
        int pictures;                   // the drawing's after the change
    } roads[] = {
        {"挿入 > テクスチャ > 追加", {},
         [this] {
             AFileIsChosen();
             Trigger(TActionId::InsertAddTextureAction);
         },
         4},
        {"the list's 追加", {},
         [this] {
             AFileIsChosen();
             ThroughTheList(0, &TTexDlg::ImageAddButton);
         },
         4},
        {"挿入 > テクスチャ > 削除", [this] { ThroughTheList(1, nullptr); },
         [this] { Trigger(TActionId::InsertDelTextureAction); }, 2},
        {"the list's 削除", {}, [this] { ThroughTheList(2, &TTexDlg::ImageDeleteButton); }, 2},
        {"the list's 更新", {},
         [this] {
             AFileIsChosen();
             ThroughTheList(2, &TTexDlg::ImageChangeButton);
         },
         3},
        {"the list's 編集", {},
         [this] {
             ThroughTheList(2, &TTexDlg::ImageEditButton, [](QDialog& d) {
                 auto& editor = dynamic_cast<TImageEditDlg&>(d);
                 QTest::mouseClick(editor.Button6, Qt::LeftButton);
                 QTest::mouseClick(editor.OKBtn, Qt::LeftButton);
             });
         },
         3},
        {"挿入 > 画像, nothing placed yet", {},
         [this] {
             AFileIsChosen();
             Trigger(TActionId::InsertImageAction);
         },
         4},
        {"the format dialog's 追加, the dialog cancelled",
         [this] {
             // The select mode marks the drawing: the square is picked
             // before the save.
             Trigger(TActionId::ModeSelectShapesAction);
             Click(10, 10);  // inside the square filled with its picture
             ASSERT_EQ(form_->PageData->Selection.size(), 1u);
         },
         [this] {
             AFileIsChosen();
             dialogs_.Add([](QDialog& d) {
                 auto& format = dynamic_cast<TRefForm&>(d);
                 QTest::mouseClick(format.SpeedButton5, Qt::LeftButton);
                 QTest::mouseClick(format.CancelButton, Qt::LeftButton);
             });
             Trigger(TActionId::EditSelectTextAction);
         },
         4},
    };
    int saves = 0;
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        ASSERT_NO_FATAL_FAILURE(TearDown());
        ASSERT_NO_FATAL_FAILURE(SetUp());
        if (road.prepare) {
            ASSERT_NO_FATAL_FAILURE(road.prepare());
        }
        const AnsiString name = "saved" + std::to_string(++saves) + ".vp3";
        ASSERT_NO_FATAL_FAILURE(SaveAs(name));
        prompter_ = ScriptedPrompter();
        ASSERT_NO_FATAL_FAILURE(road.change());
        EXPECT_TRUE(dialogs_.AllStepsUsed());
        EXPECT_EQ(dialogs_.LeftOpen(), 0);
        EXPECT_EQ(form_->PageData->Images->Count(), road.pictures);
        EXPECT_EQ(form_->PageData->Page->modified, 1);
        // Closing asks; 'キャンセル' keeps the drawing and its change.
        prompter_.AddAnswer(MessageResult::Cancel);
        Trigger(TActionId::FileClose1);
        EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{name + Sjis(u8" を保存しますか？")});
        if (main_->ActiveForm() != form_) {
            ADD_FAILURE() << "the drawing closed without a question";
            continue;
        }
        EXPECT_EQ(form_->PageData->Images->Count(), road.pictures);
    }
}
