// The texture list driven as a user drives it: clicks on the grid's cells,
// its buttons pressed, the file chooser, the prompter and the image edit
// dialog scripted; the document's pictures read back.

#include "dialogs/texturelistdlg.h"

#include "dialogs/imageeditdlg.h"
#include "dialogs/picturefile.h"
#include "../common/pictures.h"
#include "document/containerfile.h"
#include "document/pagedata.h"
#include "platform/colortext.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/scripteddialogs.h"
#include "platform/scriptedprompter.h"
#include "render/bmpp.h"
#include "render/canvas2d.h"
#include "render/mixstream.h"
#include "tests/common/saved_places.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

// A picture file's bytes: w x h pixels of one colour.
std::string PictureBytes(int w, int h, QColor color, const char* format = "PNG")
{
    return kuvo_test::EncodedPicture(w, h, color, format);
}

// What the main window does for the list, recorded.
class RecordingHost : public TTextureListHost {
public:
    // The document the list shows; null: none, as once its window has gone.
    explicit RecordingHost(TPageData* doc) : document(doc) {}
    // Answers from the field at every call, so a test can set it to null while a dialog is up and
    // the list finds its drawing gone at its next question.
    TPageData* Document() override { return document; }
    // As the main window adds one: a file chosen in the folder, taken when
    // the drawing can keep it.
    void AddPicture() override
    {
        // Counted before the file is chosen, so cancelled and refused additions count as well. The
        // test of refused files relies on this to show that each click got here.
        ++adds;
        AnsiString path;
        if (ChoosePictureFile(nullptr, folder, path) && document != nullptr)
            AddPictureFromFile(*document, path);
    }
    // The thumbnails are looked up by the same index as the entries, so they have to be rebuilt
    // after an entry goes. A document must be set when this is called.
    void DeletePicture(int n) override
    {
        deleted.push_back(n);
        DeleteEntry(*document->Images, n);
        document->RebuildThumbnails();
    }
    void PushUndo(const AnsiString& caption) override { undos.push_back(caption); }
    void ForgetClipboardOfDocument() override { ++clipboards; }
    void RedrawDocument() override { ++redraws; }
    // The same folder serves for adding and replacing, which lets a test compare the folder the
    // chooser was given with this one.
    AnsiString ReplacementFolder() const override { return folder; }

    // The records add up over a whole test and start empty only with a new host, which SetUp
    // makes.
    int adds = 0;
    std::vector<int> deleted;
    std::vector<AnsiString> undos;
    int clipboards = 0;
    int redraws = 0;
    AnsiString folder;
    // Not owned: the fixture holds the document, and setting this to null hides it from the list
    // without destroying it. Tests can therefore still compare its pictures afterwards.
    TPageData* document;
};

// Members are destroyed from last to first, and the order here depends on it. The dialog goes
// before the host, document and canvas it was given pointers to, and each scoped installer goes
// before the scripted object it refers to.
class TextureListTest : public ::testing::Test {
protected:
    // Tests that loop over cases call this again to get an empty document and fresh records for
    // each one. The temporary folder is not renewed, so files and settings written earlier in the
    // test are still there.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        doc_ = std::make_unique<TPageData>();
        host_ = std::make_unique<RecordingHost>(doc_.get());
        host_->folder = Folder();
    }
    AnsiString Folder() const { return FromFileSystemPath(dir_.path().toStdString()); }
    AnsiString IniName() const { return Folder() + "/kuvo.ini"; }
    // n pictures "pic0".. of growing sizes, each in its own colour.
    void AddPictures(int n, const char* ext = ".png", const char* format = "PNG")
    {
        // Picture i is 8 + i pixels wide, 6 high and coloured (20 * i, 100, 200), and other tests
        // work their expected sizes and colours out from this. Picture 1, for example, is 9 x 6 in
        // (20, 100, 200). The thumbnails are made once, after the last entry is in.
        for (int i = 0; i < n; ++i)
            doc_->Images->AddEntryFromMemory("pic" + std::to_string(i), ext,
                                             PictureBytes(8 + i, 6, QColor(20 * i, 100, 200), format));
        doc_->RebuildThumbnails();
    }
    // The pictures have to be added before this, because the list chooses its first picture as it
    // opens. Waiting until the window is exposed means that clicks and grabs meet a window that is
    // really on the screen.
    void Open()
    {
        dialog_ = std::make_unique<TTexDlg>(nullptr, &canvas_, host_.get(), IniName());
        dialog_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }
    // Cells are numbered along the rows: with eight columns, n = 9 is column 1 of row 1. The
    // number may lie past the last picture, which is how a test clicks an empty cell.
    void ClickCell(int n, Qt::MouseButton button = Qt::LeftButton)
    {
        const QRect cell = dialog_->CellRect(n % TTexDlg::kColumns, n / TTexDlg::kColumns);
        QTest::mouseClick(dialog_->Grid(), button, {}, cell.center());
    }
    bool ThreeButtonsOn() const
    {
        return dialog_->ImageChangeButton->isEnabled() && dialog_->ImageDeleteButton->isEnabled() &&
               dialog_->ImageEditButton->isEnabled();
    }
    // Written out rather than as the negation of ThreeButtonsOn, so that a mixed state, with one
    // button on and two off, satisfies neither.
    bool ThreeButtonsOff() const
    {
        return !dialog_->ImageChangeButton->isEnabled() && !dialog_->ImageDeleteButton->isEnabled() &&
               !dialog_->ImageEditButton->isEnabled();
    }
    // Overwrites an older file of the same name, and an empty string gives a file of no bytes. The
    // returned path is the form the chooser is scripted with and the messages are compared with.
    AnsiString WriteFile(const char* name, const std::string& bytes)
    {
        const AnsiString path = Folder() + "/" + name;
        QFile file(QString::fromUtf8(FileSystemPath(path)));
        file.open(QIODevice::WriteOnly);
        file.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
    // Picture n decoded.
    TBMPP Decoded(int n) const
    {
        // A failed decode is reported but does not stop the test, since ASSERT cannot be used in a
        // function that returns a value. The caller then gets the picture as it is and its own
        // checks go on.
        TBMPP p;
        EXPECT_TRUE(doc_->Images->LoadEntry(n, p)) << n;
        return p;
    }

    QTemporaryDir dir_;
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
    ScriptedDialogRunner runner_;
    ScopedDialogRunner installedRunner_{runner_};
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
    TDCanvas2d canvas_{10, 10, nullptr};
    std::unique_ptr<TPageData> doc_;
    std::unique_ptr<RecordingHost> host_;
    std::unique_ptr<TTexDlg> dialog_;
};

TEST_F(TextureListTest, RowsFollowThePicturesAndTheFirstIsChosenAsTheListOpens)
{
    // The rows follow pictures / 8 + 1, so a full row is followed by an empty one: 7 pictures need
    // one row, 8 need two, and 17 need 17 / 8 + 1 = 3. An empty list still has one row, with
    // nothing chosen.
    struct Case {
        int pictures, rows, index;
    } cases[] = {{0, 1, -1}, {1, 1, 0}, {7, 1, 0}, {8, 2, 0}, {17, 3, 0}};
    for (const Case& c : cases) {
        SetUp();
        AddPictures(c.pictures);
        Open();
        EXPECT_EQ(dialog_->RowCount(), c.rows) << c.pictures;
        EXPECT_EQ(dialog_->SelectedIndex(), c.index) << c.pictures;
        EXPECT_EQ(c.pictures == 0 ? ThreeButtonsOff() : ThreeButtonsOn(), true) << c.pictures;
        EXPECT_TRUE(dialog_->ImageAddButton->isEnabled());
        // A row is 86 pixels high: 64 for the thumbnail, 20 for the name line and 2 more. Three
        // rows make a grid of 258.
        EXPECT_EQ(dialog_->Grid()->height(), c.rows * (64 + 20 + 2)) << c.pictures;
    }
    EXPECT_EQ(Utf8(dialog_->windowTitle()), "テクスチャリスト");
    EXPECT_EQ(dialog_->CellWidth(), 64);
    EXPECT_EQ(dialog_->CellHeight(), 64);
    // In a Qt button text a doubled ampersand is shown as a plain one and gives no shortcut key,
    // while the single one in the two texts below marks the letter that does.
    EXPECT_EQ(Utf8(dialog_->ImageChangeButton->text()), "更新(&&T)");
    EXPECT_EQ(Utf8(dialog_->OKBtn->text()), "選択(&O)");
    EXPECT_EQ(Utf8(dialog_->CancelBtn->text()), "閉じる(&C)");
}

TEST_F(TextureListTest, OkAnswersThePictureClickedAndMinusOneForAnEmptyCell)
{
    // Clicks are cell numbers and only the last one counts. With 3 pictures, 2 and then 5 ends on
    // an empty cell and answers -1; with 8 pictures, 12 lies in the empty second row, and the 7
    // after it is a picture again.
    struct Case {
        const char* what;
        int pictures;
        std::vector<int> clicks;
        int answer;
    } cases[] = {
        {"no pictures", 0, {}, -1},
        {"no click", 3, {}, 0},
        {"picture 2", 3, {2}, 2},
        {"an empty cell", 3, {2, 5}, -1},
        {"an empty row's cell", 8, {9}, -1},
        {"the empty cell, then a picture", 8, {12, 7}, 7},
    };
    for (const Case& c : cases) {
        SetUp();
        AddPictures(c.pictures);
        // The step is queued first because the call below returns only when the dialog closes, and
        // the step is what closes it. Capturing by reference works since it runs within this same
        // turn of the loop.
        runner_.Add([&](QDialog& d) {
            auto& list = static_cast<TTexDlg&>(d);
            for (const int n : c.clicks) {
                const QRect cell = list.CellRect(n % 8, n / 8);
                QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, cell.center());
            }
            // Having no picture chosen and having the three buttons off must go together,
            // whichever cell was clicked last.
            EXPECT_EQ(list.SelectedIndex() < 0, !list.ImageEditButton->isEnabled()) << c.what;
            EXPECT_EQ(list.SelectedIndex() < 0, !list.ImageChangeButton->isEnabled()) << c.what;
            EXPECT_EQ(list.SelectedIndex() < 0, !list.ImageDeleteButton->isEnabled()) << c.what;
            QTest::mouseClick(list.OKBtn, Qt::LeftButton);
        });
        EXPECT_EQ(RunTextureListDialog(nullptr, &canvas_, host_.get(), IniName()), c.answer) << c.what;
        EXPECT_TRUE(runner_.AllStepsUsed());
    }
    // Closed otherwise: -1.
    AddPictures(2);
    // The list opens with its first picture chosen, so the -1 comes from the way the dialog was
    // closed and not from an empty choice.
    runner_.Add([](QDialog& d) { QTest::mouseClick(static_cast<TTexDlg&>(d).CancelBtn, Qt::LeftButton); });
    EXPECT_EQ(RunTextureListDialog(nullptr, &canvas_, host_.get(), IniName()), -1);
}

TEST_F(TextureListTest, AnyMouseButtonPicks)
{
    AddPictures(4);
    Open();
    // Cells 3 and 1 both differ from the 0 chosen at opening, so neither check can pass with its
    // click ignored.
    ClickCell(3, Qt::RightButton);
    EXPECT_EQ(dialog_->SelectedIndex(), 3);
    ClickCell(1, Qt::MiddleButton);
    EXPECT_EQ(dialog_->SelectedIndex(), 1);
}

TEST_F(TextureListTest, TheCellsShowTheNamesOverTheThumbnails)
{
    AddPictures(2);
    // The store takes these bytes without decoding them, which is how an entry with no picture in
    // it comes to be in the list.
    doc_->Images->AddEntryFromMemory("broken", ".png", "not a picture at all");
    doc_->RebuildThumbnails();
    Open();
    const QImage shown = dialog_->Grid()->grab().toImage();
    // Picture 1's colour in the middle of its thumbnail area; the broken
    // one's thumbnail is white.
    const QRect one = dialog_->CellRect(1, 0);
    // The name line takes the top 20 pixels of the cell and the thumbnail the 64 below, so 20 + 32
    // is the thumbnail's middle row. The exact colour can be compared because PNG loses nothing.
    EXPECT_EQ(QColor(shown.pixel(one.center().x(), one.top() + 20 + 32)), QColor(20, 100, 200));
    const QRect broken = dialog_->CellRect(2, 0);
    EXPECT_EQ(QColor(shown.pixel(broken.center().x(), broken.top() + 20 + 32)), QColor(Qt::white));
    // Some dark ink on each name line.
    for (const QRect& cell : {dialog_->CellRect(0, 0), broken}) {
        // Counts dark pixels in the name line only, keeping two pixels away from its borders so
        // that a frame is not taken for text. The undecodable picture is included since it must
        // show its name too.
        int ink = 0;
        for (int y = cell.top() + 2; y < cell.top() + 18; ++y)
            for (int x = cell.left() + 2; x < cell.right() - 2; ++x)
                ink += qGray(shown.pixel(x, y)) < 100;
        EXPECT_GT(ink, 5);
    }
}

TEST_F(TextureListTest, AddShowsTheNewPictureInTheGrid)
{
    // Seven pictures are the most that fit one row, so the eighth must bring a second row and a
    // grid of 2 * 86 = 172 pixels. The choice stays on 3 and does not jump to the new picture.
    AddPictures(7);
    chooser_.AddChoice(WriteFile("added.png", PictureBytes(5, 5, Qt::blue)));
    Open();
    ClickCell(3);
    QTest::mouseClick(dialog_->ImageAddButton, Qt::LeftButton);
    EXPECT_EQ(host_->adds, 1);
    EXPECT_EQ(doc_->Images->GetEntryName(7), "added");
    EXPECT_TRUE(prompter_.History().empty());
    EXPECT_EQ(dialog_->RowCount(), 2);
    EXPECT_EQ(dialog_->Grid()->height(), 2 * 86);
    EXPECT_EQ(dialog_->SelectedIndex(), 3);
}

TEST_F(TextureListTest, DeletingKeepsTheIndexInsideThePictures)
{
    AddPictures(3);
    Open();
    // Three deletions cover the three outcomes. Removing the last picture moves the index from 2
    // to 1, removing the first of two leaves it at 0 on the picture that moved up, and removing
    // the only one gives -1.
    ClickCell(2);
    QTest::mouseClick(dialog_->ImageDeleteButton, Qt::LeftButton);
    EXPECT_EQ(host_->deleted, std::vector<int>{2});
    EXPECT_EQ(host_->redraws, 1);
    // The store's last picture went: the index moves onto the new last.
    EXPECT_EQ(dialog_->SelectedIndex(), 1);
    EXPECT_TRUE(ThreeButtonsOn());
    ClickCell(0);
    QTest::mouseClick(dialog_->ImageDeleteButton, Qt::LeftButton);
    EXPECT_EQ(dialog_->SelectedIndex(), 0);
    QTest::mouseClick(dialog_->ImageDeleteButton, Qt::LeftButton);
    EXPECT_EQ(host_->deleted, (std::vector<int>{2, 0, 0}));
    EXPECT_EQ(dialog_->SelectedIndex(), -1);
    EXPECT_TRUE(ThreeButtonsOff());
    // Nothing is left to work on.
    QTest::mouseClick(dialog_->ImageEditButton, Qt::LeftButton);
    // The handlers are called directly because a disabled button swallows mouse clicks. They have
    // to stop by themselves: no further deletion, no dialog and no file chooser.
    dialog_->ImageChangeButtonClick();
    dialog_->ImageEditButtonClick();
    dialog_->ImageDeleteButtonClick();
    EXPECT_EQ(host_->deleted.size(), 3u);
    EXPECT_TRUE(runner_.Titles().empty());
    EXPECT_TRUE(chooser_.Requests().empty());
}

TEST_F(TextureListTest, ReplacingByAFileInCapitalsTakesItUnderOneUndoStep)
{
    AddPictures(3);
    // Both the name and the extension are in capitals, and the entry keeps them as "A" and ".JPG"
    // rather than in lower case.
    const AnsiString file = WriteFile("A.JPG", PictureBytes(12, 9, Qt::red, "JPG"));
    Open();
    ClickCell(1);
    chooser_.AddChoice(file);
    QTest::mouseClick(dialog_->ImageChangeButton, Qt::LeftButton);
    ASSERT_EQ(chooser_.Requests().size(), 1u);
    EXPECT_EQ(chooser_.Requests()[0].folder, Folder());
    EXPECT_EQ(doc_->Images->GetEntryName(1), "A");
    EXPECT_EQ(doc_->Images->GetEntryExt(1), ".JPG");
    EXPECT_EQ(Decoded(1).Size(), QSize(12, 9));
    EXPECT_EQ(host_->undos, std::vector<AnsiString>{Sjis(u8"イメージ更新")});
    EXPECT_EQ(host_->clipboards, 1);
    EXPECT_EQ(host_->redraws, 1);
    // The canvas has to point at the document's own picture store after the replacement.
    EXPECT_EQ(canvas_.ImageStore, doc_->Images.get());
    // The thumbnails were made anew: picture 1's shows red.
    const DrawingSurface* thumbnail = doc_->Thumbnails().Image(1);
    ASSERT_NE(thumbnail, nullptr);
    // JPEG does not keep colours exactly, so red is checked by limits: a strong red channel and a
    // weak green one.
    const QColor middle(thumbnail->Image().pixel(64, 64));
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
    EXPECT_EQ(dialog_->SelectedIndex(), 1);
}

TEST_F(TextureListTest, ReplacingRefusesOtherKindsAndFilesThatAreNoPictures)
{
    AddPictures(2);
    // A copy, because EntryBytes gives a view into the store, which could not be compared with
    // itself after a change.
    const std::string before = std::string(doc_->Images->EntryBytes(0));
    // The .gif row and the one without an extension hold a proper PNG, so only the name can be the
    // reason for refusing them. The .jpeg and .bmp rows hold a PNG as well, and there the content
    // has to match the extension.
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
        bool told;
    } cases[] = {
        {".gif is no kind the store keeps", "b.gif", PictureBytes(4, 4, Qt::red, "PNG"), true},
        {"nor is a name without an extension", "b", PictureBytes(4, 4, Qt::red, "PNG"), true},
        {"a .jpeg that is a PNG", "e.jpeg", PictureBytes(4, 4, Qt::red, "PNG"), true},
        {"a .png that is text", "b.png", "hello", true},
        {"a .bmp that is a PNG", "c.bmp", PictureBytes(4, 4, Qt::red, "PNG"), true},
        {"a PNG head claiming 60000 x 60000", "d.png",
         PictureBytes(4, 4, Qt::red, "PNG").substr(0, 16) + std::string("\x00\x00\xEA\x60\x00\x00\xEA\x60", 8) +
             PictureBytes(4, 4, Qt::red, "PNG").substr(24),
         true},
    };
    Open();
    for (const Case& c : cases) {
        // Assigning a new value empties the history while the object stays where it is, so it
        // remains the installed prompter. The count for each file then starts from zero.
        prompter_ = ScriptedPrompter();
        chooser_.AddChoice(WriteFile(c.name, c.bytes));
        QTest::mouseClick(dialog_->ImageChangeButton, Qt::LeftButton);
        EXPECT_EQ(std::string(doc_->Images->EntryBytes(0)), before) << c.what;
        EXPECT_EQ(doc_->Images->GetEntryName(0), "pic0") << c.what;
        EXPECT_TRUE(host_->undos.empty()) << c.what;
        EXPECT_EQ(prompter_.History().size(), c.told ? 1u : 0u) << c.what;
        // The size check above does not stop the test when it fails, so an empty history must be
        // ruled out before its first message is read.
        if (c.told && !prompter_.History().empty()) {
            EXPECT_EQ(prompter_.History()[0].caption, Sjis(u8"動作のポイント")) << c.what;
            EXPECT_EQ(prompter_.History()[0].text,
                      Sjis(u8"[ ") + Folder() + "/" + c.name + Sjis(u8" ]\nは画像として読み込めません。"))
                << c.what;
        }
    }
    // Cancelled: nothing either.
    chooser_.AddCancel();
    QTest::mouseClick(dialog_->ImageChangeButton, Qt::LeftButton);
    EXPECT_TRUE(host_->undos.empty());
    EXPECT_EQ(host_->redraws, 0);
}

// Files the drawing's pictures cannot take: each gets the list's message.
struct RefusedFile {
    const char* what;
    const char* name;
    std::string bytes;
};

std::vector<RefusedFile> RefusedFiles()
{
    // In a PNG the width and height are the four-byte big-endian numbers at bytes 16 and 20, and
    // 0x0000EA60 is 60000. The length 8 is given explicitly because the text contains zero bytes,
    // at which it would otherwise end. The cut file stops at 30 bytes, before the 33 that the
    // signature and header chunk need.
    const std::string png = PictureBytes(4, 4, Qt::red, "PNG");
    return {
        {".gif is no kind the store keeps", "b.gif", png},
        {"nor is a name without an extension", "b", png},
        {"a .png that is text", "b.png", "hello"},
        {"a .png cut short", "t.png", png.substr(0, 30)},
        {"a .jpg that is a PNG", "c.jpg", png},
        {"a .jpeg that is a PNG", "e.jpeg", png},
        {"an empty .bmp", "z.bmp", ""},
        {"a PNG head claiming 60000 x 60000", "d.png",
         png.substr(0, 16) + std::string("\x00\x00\xEA\x60\x00\x00\xEA\x60", 8) + png.substr(24)},
    };
}

TEST_F(TextureListTest, AddingRefusesOtherKindsAndFilesThatAreNoPictures)
{
    // With seven pictures a single wrongly kept entry would already open a second row, so the row
    // count checks the grid as well as the store.
    AddPictures(7);
    Open();
    for (const RefusedFile& c : RefusedFiles()) {
        SCOPED_TRACE(c.what);
        prompter_ = ScriptedPrompter();
        const AnsiString path = WriteFile(c.name, c.bytes);
        chooser_.AddChoice(path);
        QTest::mouseClick(dialog_->ImageAddButton, Qt::LeftButton);
        EXPECT_EQ(doc_->Images->Count(), 7);
        EXPECT_EQ(doc_->Thumbnails().Count(), 7);
        EXPECT_EQ(dialog_->RowCount(), 1);
        EXPECT_TRUE(host_->undos.empty());
        // Comparing the whole list of texts also checks that the message came once, not once from
        // the host and again from the list.
        EXPECT_EQ(prompter_.Texts(),
                  std::vector<AnsiString>{Sjis(u8"[ ") + path + Sjis(u8" ]\nは画像として読み込めません。")});
        EXPECT_EQ(prompter_.Captions(), std::vector<AnsiString>{Sjis(u8"動作のポイント")});
    }
    EXPECT_EQ(host_->adds, int(RefusedFiles().size()));
    // A file that is not there has its own message, once.
    prompter_ = ScriptedPrompter();
    // This path is never written, so the chooser hands over a file that does not exist. It gets
    // the message for a file not found instead of the one for an unreadable picture.
    chooser_.AddChoice(Folder() + "/gone.png");
    QTest::mouseClick(dialog_->ImageAddButton, Qt::LeftButton);
    EXPECT_EQ(doc_->Images->Count(), 7);
    EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{Folder() + Sjis(u8"/gone.pngが見つかりません。")});
}

TEST_F(TextureListTest, WithoutADocumentReplacingAsksForAPaper)
{
    // The list must open without a drawing or a canvas and still show one empty row. Replacing
    // then tells the user to make a paper first, while editing opens no dialog.
    host_->document = nullptr;
    dialog_ = std::make_unique<TTexDlg>(nullptr, nullptr, host_.get(), IniName());
    dialog_->show();
    EXPECT_EQ(dialog_->RowCount(), 1);
    EXPECT_EQ(dialog_->SelectedIndex(), -1);
    dialog_->ImageChangeButtonClick();
    ASSERT_EQ(prompter_.History().size(), 1u);
    EXPECT_EQ(prompter_.History()[0].text, Sjis(u8"用紙を新規作成してしてください。"));
    EXPECT_EQ(prompter_.History()[0].caption, Sjis(u8"動作のポイント"));
    EXPECT_EQ(prompter_.History()[0].kind, MessageKind::Information);
    dialog_->ImageEditButtonClick();
    EXPECT_TRUE(runner_.Titles().empty());
}

// The image edit dialog's "色反転", then OK, optionally storing uncompressed.
ScriptedDialogRunner::Step NegateAndOk(bool uncompressed)
{
    return [uncompressed](QDialog& d) {
        auto& editor = static_cast<TImageEditDlg&>(d);
        QTest::mouseClick(editor.Button6, Qt::LeftButton);
        // The click is aimed at the left end, at half the height, because a Qt check box answers
        // only on its mark and text. The centre of a wide one can lie beyond both.
        if (uncompressed)
            QTest::mouseClick(editor.NoPressCheckBox, Qt::LeftButton, {}, QPoint(6, editor.NoPressCheckBox->height() / 2));
        QTest::mouseClick(editor.OKBtn, Qt::LeftButton);
    };
}

// A store whose entries claim the most it can address (as a damaged file
// may give them) takes no more: a replace or an edit it refuses leaves the
// picture as it was and takes no undo step.
TEST_F(TextureListTest, AReplaceOrEditTheStoreRefusesTakesNoUndoStep)
{
    AddPictures(3);
    // Leaves 16 bytes below the largest 32-bit number, 2147483647 - 16 = 2147483631, which is less
    // than any picture stored here needs. Only the claimed size changes, so entry 1 can still be
    // read and edited.
    doc_->Images->Entries[0].Size = std::numeric_limits<std::int32_t>::max() - 16;
    const std::string before(doc_->Images->EntryBytes(1));
    const AnsiString file = WriteFile("A.png", PictureBytes(12, 9, Qt::red));
    Open();
    ClickCell(1);
    chooser_.AddChoice(file);
    QTest::mouseClick(dialog_->ImageChangeButton, Qt::LeftButton);
    EXPECT_EQ(prompter_.Texts(),
              std::vector<AnsiString>{Sjis(u8"[ ") + file + Sjis(u8" ]\nは画像として読み込めません。")});
    // The editor opens and is confirmed as usual; the refusal comes only when the result is to be
    // stored. An undo step taken before that point would be left over, which the empty undo list
    // rules out.
    runner_.Add(NegateAndOk(false));
    QTest::mouseClick(dialog_->ImageEditButton, Qt::LeftButton);
    EXPECT_TRUE(runner_.AllStepsUsed());
    EXPECT_TRUE(host_->undos.empty());
    EXPECT_EQ(doc_->Images->GetEntryName(1), "pic1");
    EXPECT_EQ(std::string(doc_->Images->EntryBytes(1)), before);
    EXPECT_EQ(host_->redraws, 0);
    // Panel2 has to be usable again after a refused edit, just as after one that was stored.
    EXPECT_TRUE(dialog_->Panel2->isEnabled());
}

// The list reads its drawing through the host whenever it needs it: a
// drawing whose window went while the image edit dialog was up takes
// nothing from it, and its pictures and undo list stay as they were.
TEST_F(TextureListTest, AnEditWhoseDrawingWentMeanwhileChangesNothing)
{
    AddPictures(3);
    const std::string before(doc_->Images->EntryBytes(1));
    Open();
    ClickCell(1);
    // The document is hidden first and the editor confirmed afterwards, so the result arrives when
    // there is no drawing to take it. A list that had kept the document pointer from before the
    // editor opened would change the entry.
    runner_.Add([this](QDialog& d) {
        host_->document = nullptr;
        NegateAndOk(false)(d);
    });
    QTest::mouseClick(dialog_->ImageEditButton, Qt::LeftButton);
    EXPECT_TRUE(runner_.AllStepsUsed());
    EXPECT_TRUE(host_->undos.empty());
    EXPECT_EQ(host_->redraws, 0);
    EXPECT_EQ(doc_->Images->GetEntryName(1), "pic1");
    EXPECT_EQ(std::string(doc_->Images->EntryBytes(1)), before);
    EXPECT_EQ(doc_->Page->modified, 0);
    EXPECT_TRUE(prompter_.History().empty());
    // The count is read through the host as well, so it is 0 although the fixture's document still
    // holds three pictures.
    EXPECT_EQ(dialog_->ImageCount(), 0);
}

TEST_F(TextureListTest, AnEditedJpegStoredUncompressedBecomesABitmapEntry)
{
    AddPictures(3, ".jpg", "JPG");
    // Decoded before the edit as the reference. JPEG has already altered the colours, so the
    // negative has to be worked out from this and not from the colour the picture was made with.
    const TBMPP original = Decoded(2);
    Open();
    ClickCell(2);
    runner_.Add(NegateAndOk(true));
    QTest::mouseClick(dialog_->ImageEditButton, Qt::LeftButton);
    EXPECT_TRUE(runner_.AllStepsUsed());
    ASSERT_EQ(runner_.Titles().size(), 1u);
    EXPECT_EQ(Utf8(runner_.Titles()[0]), "画像の編集");
    // An edited entry loses its own name and takes this fixed one; its extension tells the kind it
    // was stored as, here a bitmap in place of the JPEG.
    EXPECT_EQ(doc_->Images->GetEntryName(2), "kuvo_draw_image_tmp");
    EXPECT_EQ(doc_->Images->GetEntryExt(2), ".bmp");
    EXPECT_EQ(host_->undos, std::vector<AnsiString>{Sjis(u8"イメージ編集")});
    EXPECT_EQ(host_->clipboards, 1);
    EXPECT_EQ(host_->redraws, 1);
    // Exactly the negative, as a bitmap keeps it.
    TBMPP negated;
    negated.Assign(original);
    negated.Negate();
    const TBMPP stored = Decoded(2);
    // The sizes must agree before the loop, or it would read pixels outside the smaller picture.
    // Every pixel is compared exactly, which holds only because the bitmap stores the negative
    // without loss.
    ASSERT_EQ(stored.Size(), negated.Size());
    for (int y = 0; y < stored.Height(); ++y)
        for (int x = 0; x < stored.Width(); ++x)
            ASSERT_EQ(stored.Pixel(x, y), negated.Pixel(x, y)) << x << "," << y;
    EXPECT_TRUE(dialog_->Panel2->isEnabled());
    EXPECT_EQ(dialog_->SelectedIndex(), 2);
}

TEST_F(TextureListTest, AnEditKeepsTheEntrysKindAndCancelChangesNothing)
{
    AddPictures(2);
    Open();
    ClickCell(1);
    // The picture is negated before Cancel is pressed, so there is a change to throw away: the
    // entry must keep its name and no undo step may appear.
    runner_.Add([](QDialog& d) {
        auto& editor = static_cast<TImageEditDlg&>(d);
        QTest::mouseClick(editor.Button6, Qt::LeftButton);
        QTest::mouseClick(editor.CancelBtn, Qt::LeftButton);
    });
    QTest::mouseClick(dialog_->ImageEditButton, Qt::LeftButton);
    EXPECT_EQ(doc_->Images->GetEntryName(1), "pic1");
    EXPECT_TRUE(host_->undos.empty());
    runner_.Add(NegateAndOk(false));
    QTest::mouseClick(dialog_->ImageEditButton, Qt::LeftButton);
    EXPECT_EQ(doc_->Images->GetEntryName(1), "kuvo_draw_image_tmp");
    EXPECT_EQ(doc_->Images->GetEntryExt(1), ".png");
    // Picture 1 was made in (20, 100, 200), so its negative is (235, 155, 55). PNG keeps it
    // exactly.
    EXPECT_EQ(Decoded(1).Pixel(3, 3), RgbToColor(255 - 20, 255 - 100, 255 - 200));
}

// The chooser offers "*.jpeg" beside "*.jpg": a file of either spelling, in
// any letter case, is read as the JPEG it is, and an edit of it is stored
// as a JPEG again.
TEST_F(TextureListTest, AJpegFileInAnyLetterCaseReplacesAndIsEditedAsAJpeg)
{
    AddPictures(3);
    Open();
    const struct {
        const char* name;
        int width;
        QColor color;
    } cases[] = {
        {"a.jpeg", 12, Qt::red},
        {"B.JPEG", 10, Qt::green},
        {"c.Jpeg", 14, Qt::blue},
    };
    // Grows by one for each file, so comparing the whole list shows that a replacement takes
    // exactly one undo step.
    std::vector<AnsiString> undos;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same entry is replaced each time, so every file has its own width and colour; a
        // replacement that did nothing would leave the size of the one before.
        ClickCell(1);
        chooser_.AddChoice(WriteFile(c.name, PictureBytes(c.width, 9, c.color, "JPG")));
        QTest::mouseClick(dialog_->ImageChangeButton, Qt::LeftButton);
        EXPECT_TRUE(prompter_.History().empty());
        const std::string name(c.name);
        // The file names have one letter before the dot, so the first character is the name and
        // the rest the extension, whose letter case must be kept.
        EXPECT_EQ(doc_->Images->GetEntryName(1), name.substr(0, 1));
        EXPECT_EQ(doc_->Images->GetEntryExt(1), name.substr(1));
        EXPECT_EQ(Decoded(1).Size(), QSize(c.width, 9));
        undos.push_back(Sjis(u8"イメージ更新"));
        EXPECT_EQ(host_->undos, undos);
        // The thumbnail shows the new picture.
        const DrawingSurface* thumbnail = doc_->Thumbnails().Image(1);
        ASSERT_NE(thumbnail, nullptr);
        const QColor middle(thumbnail->Image().pixel(64, 64));
        // The three channel differences are added up and must stay below 60, which leaves room for
        // what JPEG and the scaling change but not for another case's colour.
        EXPECT_LT(std::abs(middle.red() - c.color.red()) + std::abs(middle.green() - c.color.green()) +
                      std::abs(middle.blue() - c.color.blue()),
                  60)
            << Utf8(middle.name());
    }
    // The last one edited: written back as a JPEG under its own extension.
    const TBMPP before = Decoded(1);
    runner_.Add(NegateAndOk(false));
    QTest::mouseClick(dialog_->ImageEditButton, Qt::LeftButton);
    EXPECT_TRUE(runner_.AllStepsUsed());
    EXPECT_EQ(doc_->Images->GetEntryName(1), "kuvo_draw_image_tmp");
    EXPECT_EQ(doc_->Images->GetEntryExt(1), ".Jpeg");
    const std::string_view stored = doc_->Images->EntryBytes(1);
    ASSERT_GE(stored.size(), 2u);
    // FF D8 is the marker every JPEG begins with. It shows that the bytes themselves are a JPEG
    // and not only the extension.
    EXPECT_EQ(stored.substr(0, 2), std::string_view("\xFF\xD8", 2));
    // Blue negated: yellow.
    const TColor edited = TColor(Decoded(1).Pixel(7, 4));
    EXPECT_GT(ColorRed(edited), 150);
    EXPECT_GT(ColorGreen(edited), 150);
    EXPECT_LT(ColorBlue(edited), 100);
    // Confirms that the picture was blue before the edit, so the weak blue above is the work of
    // the negation.
    EXPECT_GT(ColorBlue(TColor(before.Pixel(7, 4))), 150);
    EXPECT_EQ(host_->undos.back(), Sjis(u8"イメージ編集"));
}

TEST_F(TextureListTest, AFileInTheSharedTemporaryFolderIsNeverTaken)
{
    // Another user's file under the name the edit writes: left alone, and
    // not what goes into the drawing.
    const QString shared = QDir::temp().filePath("kuvo_draw_image_tmp.png");
    // A file that is already there is left as it is and used for the check; only one made here is
    // removed at the end.
    const bool planted = !QFile::exists(shared);
    if (planted) {
        QFile file(shared);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string bytes = PictureBytes(3, 3, Qt::green);
        file.write(bytes.data(), qint64(bytes.size()));
    }
    // Read back from the disk so that the comparison at the end holds in both cases, for a file
    // made here and for one found there.
    const QByteArray sharedBefore = [&] {
        QFile f(shared);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    AddPictures(1);
    Open();
    runner_.Add(NegateAndOk(false));
    QTest::mouseClick(dialog_->ImageEditButton, Qt::LeftButton);
    // The planted picture is 3 x 3 and green, so taking it by mistake would show in the size and
    // in the colour. The right result is picture 0, 8 x 6 in (0, 100, 200), turned into its
    // negative.
    EXPECT_EQ(Decoded(0).Size(), QSize(8, 6));
    EXPECT_EQ(Decoded(0).Pixel(2, 2), RgbToColor(255, 155, 55));
    QFile after(shared);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), sharedBefore);
    if (planted)
        QFile::remove(shared);
}

TEST_F(TextureListTest, APictureThatDoesNotDecodeOpensNoEditor)
{
    AddPictures(1);
    const std::string good = PictureBytes(4, 4, Qt::red, "PNG");
    // The foreign row holds a proper PNG under .gif, so there the extension alone keeps the editor
    // shut. In the others the content does, down to the header that claims 60000 x 60000 pixels.
    struct Case {
        const char* what;
        const char* ext;
        std::string bytes;
    } cases[] = {
        {"text", ".png", "damaged"},
        {"foreign", ".gif", good},
        {"empty", ".bmp", ""},
        {"60000 x 60000 claimed", ".png",
         good.substr(0, 16) + std::string("\x00\x00\xEA\x60\x00\x00\xEA\x60", 8) + good.substr(24)},
    };
    for (const Case& c : cases)
        doc_->Images->AddEntryFromMemory(c.what, c.ext, c.bytes);
    doc_->RebuildThumbnails();
    Open();
    // The damaged entries follow one good picture, hence i + 1. The index is asserted before the
    // button is pressed, because with another picture chosen the result would say nothing about
    // this case.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        prompter_ = ScriptedPrompter();
        ClickCell(i + 1);
        ASSERT_EQ(dialog_->SelectedIndex(), i + 1);
        QTest::mouseClick(dialog_->ImageEditButton, Qt::LeftButton);
        // No title recorded means that no dialog was run at all; the user gets one message instead
        // and the entry stays in the list.
        EXPECT_TRUE(runner_.Titles().empty()) << cases[i].what;
        ASSERT_EQ(prompter_.History().size(), 1u) << cases[i].what;
        EXPECT_EQ(prompter_.History()[0].caption, Sjis(u8"動作のポイント"));
        EXPECT_EQ(doc_->Images->GetEntryName(i + 1), cases[i].what);
        // Its thumbnail is white.
        const DrawingSurface* thumbnail = doc_->Thumbnails().Image(i + 1);
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_EQ(thumbnail->Pixel(64, 64), clWhite) << cases[i].what;
    }
    EXPECT_TRUE(host_->undos.empty());
}

TEST_F(TextureListTest, TheUsersPickSurvivesTheListBeingActivatedAgain)
{
    AddPictures(4);
    Open();
    ClickCell(2);
    // Its own edit dialog comes and goes.
    runner_.Add([](QDialog& d) { QTest::mouseClick(static_cast<TImageEditDlg&>(d).CancelBtn, Qt::LeftButton); });
    QTest::mouseClick(dialog_->ImageEditButton, Qt::LeftButton);
    // Another window takes the focus, then the list again.
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    // The focus must really have moved away first, otherwise the list would not be activated again
    // below. Opening chooses picture 0, so an activation that repeated this would lose the pick of
    // 2.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    dialog_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    EXPECT_EQ(dialog_->SelectedIndex(), 2);
    EXPECT_TRUE(ThreeButtonsOn());
}

TEST_F(TextureListTest, APlaceFromTheSettingsOpensOnTheScreenAndIsWrittenBack)
{
    AddPictures(3);
    for (const TSavedPlace& place : SavedPlaces()) {
        // The place has to be in the settings before the dialog is made. Every turn writes the
        // same section again, so what the previous dialog saved is overwritten.
        WriteSavedPlace(IniName(), "TexDlg", place.saved);
        TTexDlg d(nullptr, &canvas_, host_.get(), IniName());
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        ExpectOpenedWhole(d, place, QSize(561, 213));
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
        // Opened only after the dialog was closed, since the check is on what closing it wrote.
        // The default of -1 keeps a missing width from passing for a real one.
        TMemIniFile file(IniName());
        EXPECT_EQ(file.ReadInteger("TexDlg", "Width", -1), d.width()) << place.what;
        EXPECT_EQ(file.ReadInteger("TexDlg", "Left", -1), d.x()) << place.what;
    }
}

}  // namespace

namespace {

// The pictures of the list and of the image edit dialog, for a person to
// look at (KUVO_SHOT naming a folder).
TEST_F(TextureListTest, PicturesOfTheDialogs)
{
    const char* shot = std::getenv("KUVO_SHOT");
    // Skips unless a folder is named, because the result is for the eye; the only checks are that
    // the two pictures could be saved.
    if (shot == nullptr)
        GTEST_SKIP() << "KUVO_SHOT not set";
    AddPictures(10);
    doc_->Images->AddEntryFromMemory("broken", ".png", "no picture");
    doc_->RebuildThumbnails();
    Open();
    ClickCell(3);
    QTest::qWait(100);
    EXPECT_TRUE(dialog_->grab().save(QString::fromLocal8Bit(shot) + "/texturelist.png"));
    // A colour pattern that differs from place to place makes an edit easy to see: the pixel at
    // (100, 50) is (100, 50, 5000 % 256 = 136). The white rectangle adds hard edges and a flat
    // area.
    TBMPP picture(220, 160);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 220; ++x)
            picture.SetPixel(x, y, RgbToColor(x, y, (x * y) % 256));
    picture.FillRect(60, 40, 120, 100, clWhite);
    TImageEditDlg editor(nullptr, picture);
    editor.show();
    QTest::mouseClick(editor.Button5, Qt::LeftButton);
    QTest::qWait(100);
    EXPECT_TRUE(editor.grab().save(QString::fromLocal8Bit(shot) + "/imageedit.png"));
}

}  // namespace
