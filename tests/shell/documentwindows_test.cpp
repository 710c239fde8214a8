#include "shell/documentwindows.h"

#include "document/pagedata.h"
#include "editor/childform.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "formats/jwcio.h"
#include "platform/beep.h"
#include "platform/deffolder.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/colortext.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "platform/scriptedprompter.h"
#include "platform/filechooser.h"
#include "shell/filehistory.h"
#include "shell/mainform.h"
#include "tests/common/child_process.h"
#include "tests/common/test_support.h"
#include "tests/formats/jww_fixture.h"

#include <QDir>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Names = std::vector<AnsiString>;

class DocumentWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        folder_ = FromFileSystemPath(temp_.path().toStdString()) + "/";
        DeleteFile(TDefFolder::GetIniFileName());
        main_ = std::make_unique<TDPMainForm>(folder_ + "kuvo.ini");
        windows_ = std::make_unique<TDocumentWindows>(*main_);
    }
    void TearDown() override
    {
        windows_.reset();
        main_.reset();
        DeleteFile(TDefFolder::GetIniFileName());
    }

    // A drawing of one line on one layer, saved as the container or as the
    // record text by the extension of name.
    AnsiString WriteDrawing(const AnsiString& name)
    {
        TPageData doc;
        doc.CreateLayer(0, "A", true, true, true, true, true, 1.0);
        doc.Page->writeLayer = 0;
        doc.RebuildLayerTable();
        doc.AddLine(0, 0, 100, 50, 0, 0);
        const AnsiString path = folder_ + name;
        const AnsiString ext = LowerCase(ExtractFileExt(name));
        const bool ok = ext == ".vp3" || ext == ".pd2" ? doc.SaveToFile(path) : doc.SaveAsText(path);
        EXPECT_TRUE(ok) << name;
        return path;
    }
    AnsiString WriteBytes(const AnsiString& name, const std::string& bytes)
    {
        const AnsiString path = folder_ + name;
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
    static std::string ReadAll(const AnsiString& path)
    {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    AnsiString WritePicture(const AnsiString& name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        const AnsiString path = folder_ + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }

    std::vector<QMdiSubWindow*> Windows() const { return main_->DocumentWindows(); }
    TChildForm* Form(std::size_t i) const { return TDocumentWindows::FormOf(*Windows().at(i)); }
    static int LayerCount(const TChildForm& form) { return form.PageData->Page->GetCount(); }
    static int FigureCount(const TChildForm& form)
    {
        int n = 0;
        form.PageData->ForEachLayer([&](TGLayar* layer, int) { n += layer->GetCount(); });
        return n;
    }
    static void DeleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QTemporaryDir temp_;
    AnsiString folder_;
    FixedPrinterService printer_;
    ScopedPrinterService installedPrinter_{printer_};
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
    CountingBeeper beeper_;
    ScopedBeeper installedBeeper_{beeper_};
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
    std::unique_ptr<TDPMainForm> main_;
    std::unique_ptr<TDocumentWindows> windows_;
};

TEST_F(DocumentWindowsTest, NewTwiceGivesNoname1AndNoname2)
{
    main_->FileNew1Execute();
    main_->FileNew1Execute();
    ASSERT_EQ(Windows().size(), 2u);
    EXPECT_EQ(Windows()[0]->windowTitle(), QStringLiteral("NONAME1.vp3"));
    EXPECT_EQ(Windows()[1]->windowTitle(), QStringLiteral("NONAME2.vp3"));
    EXPECT_EQ(main_->ApplicationTitle(), AnsiString("kuvo - NONAME2.vp3"));
    // A new drawing has one layer to draw on and counts as unchanged.
    ASSERT_EQ(LayerCount(*Form(1)), 1);
    EXPECT_EQ(Form(1)->PageData->Layers[0]->layerName, Sjis(u8"レイヤ０"));
    EXPECT_NE(Form(1)->PageData->CurrentLayer(), nullptr);
    EXPECT_EQ(Form(1)->PageData->Page->modified, 0);
}

TEST_F(DocumentWindowsTest, SwitchingWindowsDeactivatesTheOneBefore)
{
    main_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    main_->FileNew1Execute();
    main_->FileNew1Execute();
    main_->MdiArea()->setActiveSubWindow(Windows()[0]);
    main_->MdiArea()->setActiveSubWindow(Windows()[1]);
    EXPECT_EQ(windows_->LastDeactivatedForm(), Form(0));
    EXPECT_FALSE(Form(0)->InputEnabled);
    EXPECT_TRUE(Form(1)->InputEnabled);
    // A closed window is forgotten.
    Windows()[0]->close();
    DeleteClosed();
    EXPECT_EQ(windows_->LastDeactivatedForm(), nullptr);
}

TEST_F(DocumentWindowsTest, FilesOpenByTheirExtensionInAnyLetterCase)
{
    const struct {
        AnsiString path;
        AnsiString documentName;
        int figures;
    } cases[] = {
        {WriteDrawing("a.vp3"), "a.vp3", 1},
        {WriteDrawing("b.VP3"), "b.VP3", 1},
        {WriteDrawing("c.Pd2"), "c.Pd2", 1},
        {WriteDrawing("d.qu2"), "d.qu2", 1},
        {WriteDrawing("e.AP2"), "e.AP2", 1},
        {WriteDrawing("f.vp2"), "f.vp2", 1},
        {WriteBytes("g.JWW", jww_test::OneLineFile(420)), "g.vp3", 1},
        {WriteBytes("h.Jww", jww_test::OneLineFile(420)), "h.vp3", 1},
        {WriteBytes("k.vpt", "<LINE>\r\n-5,2,10,10,3,2\r\n</LINE>\r\n"), "k.vpt", 1},
        {WriteBytes("l.QUL", "<LINE>\r\n-5,2,10,10,3,2\r\n</LINE>\r\n"), "l.QUL", 1},
        {WritePicture("i.png", 40, 20), "i.png", 1},
        {WritePicture("j.JPG", 40, 20), "j.JPG", 1},
    };
    for (const auto& c : cases) {
        main_->OpenDocument(c.path);
        ASSERT_FALSE(Windows().empty()) << c.path;
        TChildForm* form = TDocumentWindows::FormOf(*Windows().back());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->PageData->FileName, c.documentName) << c.path;
        EXPECT_EQ(form->PageData->Folder, folder_) << c.path;
        EXPECT_EQ(FigureCount(*form), c.figures) << c.path;
        // The reading display is gone again.
        EXPECT_TRUE(main_->StatusPanel(0)->text().isEmpty()) << c.path;
    }
    EXPECT_EQ(Windows().size(), std::size(cases));
    EXPECT_EQ(beeper_.Count(), 0);
    EXPECT_TRUE(prompter_.Texts().empty());
}

TEST_F(DocumentWindowsTest, AJwcDrawingOpensWithItsLayersThatHoldFigures)
{
    TJwcIO io;
    io.AddLine(3, 2, 1, 1, 9, 0, 0, 420, 0);
    const AnsiString path = folder_ + "plan.JWC";
    ASSERT_EQ(0, io.WriteFile(path));
    main_->OpenDocument(path);
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Form(0)->PageData->FileName, AnsiString("plan.vp3"));
    EXPECT_EQ(LayerCount(*Form(0)), 1);
    EXPECT_EQ(FigureCount(*Form(0)), 1);
    EXPECT_NE(Form(0)->PageData->CurrentLayer(), nullptr);
}

TEST_F(DocumentWindowsTest, DroppingEmptyLayersKeepsOneLayer)
{
    TPageData doc;
    for (int i = 0; i < 3; ++i)
        doc.CreateLayer(i, std::to_string(i), true, true, true, true, true, 1.0);
    doc.Page->writeLayer = 2;
    TChildForm::DropEmptyLayers(doc);
    EXPECT_EQ(doc.Page->GetCount(), 1);
    EXPECT_NE(doc.CurrentLayer(), nullptr);
}

TEST_F(DocumentWindowsTest, APictureBecomesOneLayerWithOnePolygonCarryingIt)
{
    main_->OpenDocument(WritePicture("photo.png", 96, 48));
    ASSERT_EQ(Windows().size(), 1u);
    const TPageData& doc = *Form(0)->PageData;
    ASSERT_EQ(doc.Page->GetCount(), 1);
    auto* layer = dynamic_cast<TGLayar*>(doc.Page->GetChild(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->layerName, AnsiString("photo"));
    ASSERT_EQ(layer->GetCount(), 1);
    auto* polygon = dynamic_cast<TPolygon*>(layer->GetChild(0));
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->VertexCount(), 4);
    EXPECT_GE(polygon->imageIndex, 0);
    EXPECT_EQ(polygon->fileName, AnsiString("photo.png"));
    EXPECT_GT(polygon->textureWidth, 0.0);
    EXPECT_DOUBLE_EQ(polygon->textureWidth, polygon->GetVertex(2).x);
    EXPECT_DOUBLE_EQ(polygon->textureHeight, polygon->GetVertex(2).y);
    EXPECT_EQ(polygon->filled, 0);
    EXPECT_EQ(polygon->fullPicture, 1);
}

TEST_F(DocumentWindowsTest, BrokenOrForeignFilesOpenNoWindow)
{
    const struct {
        AnsiString path;
        int beeps;
    } cases[] = {
        {WriteBytes("broken.vp3", "not a container"), 1},
        {WriteBytes("broken.qu2", ""), 1},
        {WriteBytes("broken.jww", std::string(64, '\x7f')), 1},
        {WriteBytes("broken.png", "no picture"), 0},
        {WriteBytes("notes.txt", "text"), 0},
    };
    for (const auto& c : cases) {
        const int before = beeper_.Count();
        const std::size_t messages = prompter_.Texts().size();
        main_->OpenDocument(c.path);
        DeleteClosed();
        EXPECT_TRUE(Windows().empty()) << c.path;
        // Either the warning beep or the reader's message, never silence
        // for a file of a kind that is read.
        if (c.beeps > 0) {
            EXPECT_GE(beeper_.Count() - before + int(prompter_.Texts().size() - messages), 1) << c.path;
        }
    }
}

TEST_F(DocumentWindowsTest, AMissingFileStartsANewDrawingOfThatName)
{
    main_->OpenDocument(folder_ + "later.vp3");
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Form(0)->PageData->FileName, AnsiString("later.vp3"));
    EXPECT_EQ(Form(0)->PageData->Folder, folder_);
    EXPECT_EQ(beeper_.Count(), 0);
}

TEST_F(DocumentWindowsTest, ASecondFileOfTheSameNameIsRefusedWithTheMessage)
{
    const AnsiString first = WriteDrawing("plan.vp3");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder_ + "other")));
    const AnsiString second = WriteDrawing("other/plan.vp3");
    main_->OpenDocument(first);
    main_->OpenDocument(second);
    EXPECT_EQ(Windows().size(), 1u);
    EXPECT_EQ(prompter_.Texts(),
              Names{Sjis(u8"すでに開いているファイル\n[ ") + second +
                    Sjis(u8" ]\nが存在します。同名ファイルを読み込むことはできません。")});
}

class CloseQuestionTest : public DocumentWindowsTest {
protected:
    // A modified drawing read from plan.qu2.
    QMdiSubWindow* OpenModified()
    {
        main_->OpenDocument(WriteDrawing("plan.qu2"));
        EXPECT_EQ(Windows().size(), 1u);
        Form(0)->PageData->Page->modified = 1;
        return Windows().at(0);
    }
    static AnsiString Question() { return AnsiString("plan.vp3") + Sjis(u8" を保存しますか？"); }
    static bool IniWritten() { return FileExists(TDefFolder::GetIniFileName()); }
};

TEST_F(CloseQuestionTest, AnUnmodifiedDrawingClosesWithoutAQuestion)
{
    main_->OpenDocument(WriteDrawing("plan.qu2"));
    Windows().at(0)->close();
    DeleteClosed();
    EXPECT_TRUE(Windows().empty());
    EXPECT_TRUE(prompter_.Texts().empty());
    EXPECT_TRUE(IniWritten());
}

TEST_F(CloseQuestionTest, CancelKeepsTheWindowAndTheIniFile)
{
    QMdiSubWindow* window = OpenModified();
    prompter_.AddAnswer(MessageResult::Cancel);
    EXPECT_FALSE(window->close());
    DeleteClosed();
    EXPECT_EQ(Windows().size(), 1u);
    EXPECT_EQ(prompter_.Texts(), Names{Question()});
    EXPECT_FALSE(IniWritten());
}

TEST_F(CloseQuestionTest, NoClosesWithoutSaving)
{
    QMdiSubWindow* window = OpenModified();
    prompter_.AddAnswer(MessageResult::No);
    EXPECT_TRUE(window->close());
    DeleteClosed();
    EXPECT_TRUE(Windows().empty());
    EXPECT_TRUE(chooser_.Requests().empty());
    EXPECT_FALSE(FileExists(folder_ + "plan.vp3"));
    EXPECT_TRUE(IniWritten());
}

TEST_F(CloseQuestionTest, YesProposesTheNativeNameAndSavesThere)
{
    QMdiSubWindow* window = OpenModified();
    prompter_.AddAnswer(MessageResult::Yes);
    chooser_.AddChoice(folder_ + "plan.vp3");
    EXPECT_TRUE(window->close());
    DeleteClosed();
    EXPECT_TRUE(Windows().empty());
    ASSERT_EQ(chooser_.Requests().size(), 1u);
    EXPECT_EQ(chooser_.Requests()[0].fileName, AnsiString("plan.vp3"));
    EXPECT_EQ(chooser_.Requests()[0].defaultExt, AnsiString(".vp3"));
    EXPECT_TRUE(FileExists(folder_ + "plan.vp3"));
    EXPECT_TRUE(IniWritten());
}

TEST_F(CloseQuestionTest, YesThenACancelledSaveDialogKeepsTheWindowAndWritesTheSettings)
{
    QMdiSubWindow* window = OpenModified();
    prompter_.AddAnswer(MessageResult::Yes);
    chooser_.AddCancel();
    EXPECT_FALSE(window->close());
    DeleteClosed();
    EXPECT_EQ(Windows().size(), 1u);
    EXPECT_TRUE(IniWritten());
}

TEST_F(CloseQuestionTest, AFailedSaveKeepsTheWindowWithTheMessage)
{
    QMdiSubWindow* window = OpenModified();
    prompter_.AddAnswer(MessageResult::Yes);
    const AnsiString target = folder_ + "no such folder/plan.vp3";
    chooser_.AddChoice(target);
    EXPECT_FALSE(window->close());
    DeleteClosed();
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(prompter_.Texts(), (Names{Question(), Sjis(u8"[ ") + target + Sjis(u8" ]\nに保存できませんでした。")}));
    EXPECT_EQ(Form(0)->PageData->FileName, AnsiString("plan.qu2"));
    EXPECT_EQ(Form(0)->PageData->Page->modified, 1);
}

TEST_F(CloseQuestionTest, TheMainWindowAsksEachDrawingOnce)
{
    OpenModified();
    prompter_.AddAnswer(MessageResult::No);
    EXPECT_TRUE(main_->close());
    DeleteClosed();
    EXPECT_EQ(prompter_.Texts(), Names{Question()});
}

TEST_F(DocumentWindowsTest, SavingAJwwDrawingAsksBeforeReplacingAnExistingNativeFile)
{
    const AnsiString existing = WriteDrawing("plan.vp3");
    const std::string before = ReadAll(existing);
    main_->OpenDocument(WriteBytes("plan.jww", jww_test::OneLineFile(420)));
    ASSERT_EQ(Windows().size(), 1u);
    prompter_.AddAnswer(MessageResult::Ok);  // save over?
    prompter_.AddAnswer(MessageResult::No);  // replace the other file? no
    main_->FileSave1Execute();  // then Save As, cancelled
    ASSERT_EQ(prompter_.Texts().size(), 2u);
    EXPECT_EQ(prompter_.Texts()[1], Sjis(u8"[ ") + existing + Sjis(u8" ]\nは既に存在します。置き換えますか？"));
    EXPECT_EQ(ReadAll(existing), before);
}

TEST_F(DocumentWindowsTest, SaveAsRenamesTheWindowAndClearsTheModifiedFlag)
{
    main_->FileNew1Execute();
    Form(0)->PageData->Page->modified = 1;
    const AnsiString target = folder_ + "mine.vp3";
    chooser_.AddChoice(target);
    main_->FileSaveAs1Execute();
    EXPECT_TRUE(FileExists(target));
    EXPECT_EQ(Windows()[0]->windowTitle(), QStringLiteral("mine.vp3"));
    EXPECT_EQ(Form(0)->PageData->FileName, AnsiString("mine.vp3"));
    EXPECT_EQ(Form(0)->PageData->Folder, folder_);
    EXPECT_EQ(Form(0)->PageData->Page->modified, 0);
}

// The main window's title as the user reads it: the program and the
// active drawing, or the program alone.
class WindowTitleTest : public DocumentWindowsTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DocumentWindowsTest::SetUp());
        main_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
        main_->activateWindow();
    }
    static std::string Named(const std::string& caption) { return "kuvo - " + caption; }
    static std::string ProgramAlone()
    {
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
    }
    void Activate(std::size_t i) { main_->MdiArea()->setActiveSubWindow(Windows().at(i)); }
    void CloseActive()
    {
        main_->Action(TActionId::FileClose1)->trigger();
        DeleteClosed();
    }
    std::string Title() const { return main_->windowTitle().toStdString(); }
};

TEST_F(WindowTitleTest, TheTitleNamesTheActiveDrawingOrTheProgramAlone)
{
    for (int i = 0; i < 3; ++i)
        main_->FileNew1Execute();
    EXPECT_EQ(Title(), Named("NONAME3.vp3"));
    Activate(0);
    EXPECT_EQ(Title(), Named("NONAME1.vp3"));
    Activate(1);
    EXPECT_EQ(Title(), Named("NONAME2.vp3"));
    EXPECT_EQ(main_->ApplicationTitle(), AnsiString(Title()));
    // Closing the active drawing names the one that is active after it.
    CloseActive();
    ASSERT_EQ(Windows().size(), 2u);
    ASSERT_NE(main_->ActiveForm(), nullptr);
    EXPECT_EQ(Title(), Named(main_->ActiveForm()->windowTitle().toStdString()));
    EXPECT_NE(Title(), Named("NONAME2.vp3"));
    CloseActive();
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Title(), Named(main_->ActiveForm()->windowTitle().toStdString()));
    // The last one closed by its own close button: the program alone, at once.
    Windows().at(0)->close();
    DeleteClosed();
    ASSERT_TRUE(Windows().empty());
    EXPECT_EQ(Title(), ProgramAlone());
    EXPECT_EQ(main_->ApplicationTitle(), AnsiString(ProgramAlone()));
    // A drawing opened again is named.
    main_->FileNew1Execute();
    EXPECT_EQ(Title(), Named("NONAME1.vp3"));
}

}  // namespace

namespace {

AnsiString SampleDrawing() { return FromFileSystemPath(KUVO_SOURCE_DIR "/samples/sample.vp3"); }

TEST_F(DocumentWindowsTest, TheSampleDrawingOpensWithItsThreeLayers)
{
    main_->OpenDocument(SampleDrawing());
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(LayerCount(*Form(0)), 3);
    EXPECT_GT(FigureCount(*Form(0)), 20);
    EXPECT_EQ(Form(0)->PageData->Images->Count(), 1);
    EXPECT_EQ(beeper_.Count(), 0);
}

// Whether a pixel other than white lies within two pixels of where the
// window maps the world point.
bool InkNear(const TChildForm& form, double x, double y)
{
    form.Canvas2d->WorldToScreen(x, y);
    const DrawingSurface& screen = form.ScreenPicture();
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int px = int(std::lround(x)) + dx, py = int(std::lround(y)) + dy;
            if (px >= 0 && py >= 0 && px < screen.Width() && py < screen.Height() &&
                screen.Pixel(px, py) != clWhite)
                return true;
        }
    }
    return false;
}

TEST_F(DocumentWindowsTest, TheSampleDrawingShowsWhereTheViewMapsIt)
{
    main_->resize(1000, 700);
    main_->show();
    main_->OpenDocument(SampleDrawing());
    ASSERT_EQ(Windows().size(), 1u);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    QTest::qWait(50);
    const TChildForm& form = *Form(0);
    const struct {
        double x, y;
        bool ink;
    } points[] = {
        {130, 160, true},   // the horizontal centre line
        {150, 200, true},   // the top of the bore's outer circle
        {60, 150, true},    // the plate's left edge
        {150, 90, true},    // the plate's lower edge
        {300, 120, true},   // inside the picture
        {220, 200, false},  // empty plate
        {250, 220, false},  // between plate and picture
    };
    for (const auto& p : points)
        EXPECT_EQ(InkNear(form, p.x, p.y), p.ink) << p.x << "," << p.y;
    // The title's text: ink somewhere along its first characters.
    bool titleInk = false;
    for (double x = 61; x < 100 && !titleInk; x += 1.0)
        titleInk = InkNear(form, x, 264);
    EXPECT_TRUE(titleInk);
}

// The README's picture: scripts/screenshot runs this under a virtual
// display with KUVO_SHOT naming the PNG to write.
TEST_F(DocumentWindowsTest, PictureOfTheSampleDrawing)
{
    const char* shot = std::getenv("KUVO_SHOT");
    if (shot == nullptr)
        GTEST_SKIP() << "KUVO_SHOT not set";
    main_->resize(1280, 800);
    main_->show();
    main_->OpenDocument(SampleDrawing());
    ASSERT_EQ(Windows().size(), 1u);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    QTest::qWait(300);
    Form(0)->FitViewAndRedraw();
    QTest::qWait(200);
    EXPECT_TRUE(main_->grab().save(QString::fromLocal8Bit(shot)));
}

}  // namespace

namespace {

// ----------------------------------------------- files that cannot be opened

class OpenFailureTest : public DocumentWindowsTest {
protected:
    static AnsiString FailureText(const AnsiString& path)
    {
        return Sjis(u8"[ ") + path + Sjis(u8" ]\nを開けませんでした。");
    }
    // A drawing of many lines, so that its container runs to some kilobytes.
    AnsiString WriteLongDrawing(const AnsiString& name)
    {
        TPageData doc;
        doc.CreateLayer(0, "A", true, true, true, true, true, 1.0);
        doc.Page->writeLayer = 0;
        doc.RebuildLayerTable();
        for (int i = 0; i < 200; ++i)
            doc.AddLine(0, i, 100, i, 0, 0);
        const AnsiString path = folder_ + name;
        EXPECT_TRUE(doc.SaveToFile(path));
        return path;
    }
    // Opens the name (or receives it from a later start) and expects no
    // window, the failure message naming it and the warning beep, once:
    // a reader that beeped for the failure itself is not echoed.
    void ExpectRefused(const AnsiString& path, bool handedOver = false)
    {
        const std::size_t messages = prompter_.Texts().size();
        const int beeps = beeper_.Count();
        if (handedOver)
            main_->ReceiveHandOver(path);
        else
            main_->OpenDocument(path);
        DeleteClosed();
        EXPECT_TRUE(Windows().empty()) << path;
        ASSERT_EQ(prompter_.Texts().size(), messages + 1) << path;
        EXPECT_EQ(prompter_.Texts().back(), FailureText(path));
        EXPECT_EQ(beeper_.Count(), beeps + 1) << path;
    }
};

// Every file that exists and is not opened is named in one message, with
// the beep; a folder is no drawing; a name that does not exist still starts
// a new drawing.
TEST_F(OpenFailureTest, AFileThatIsNotOpenedIsNamedInOneMessage)
{
    const std::string drawing = ReadAll(WriteLongDrawing("whole.vp3"));
    ASSERT_GT(drawing.size(), 3000u);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder_ + "dir.vp3")));
    std::vector<AnsiString> refused = {
        WriteBytes("empty.vp3", ""),
        WriteBytes("cut.vp3", drawing.substr(0, 3000)),
        WriteBytes("text.jww", "a text renamed\r\n"),
        WriteBytes("empty.jww", ""),
        WriteBytes("broken.qu2", ""),
        WriteBytes("broken.png", "no picture"),
        WriteBytes("notes.txt", "no kind read here"),
        folder_ + "dir.vp3",
    };
    // Root reads whatever the permissions say.
    if (geteuid() != 0) {
        refused.push_back(WriteDrawing("locked.vp3"));
        EXPECT_TRUE(QFile::setPermissions(QString::fromStdString(refused.back()), QFileDevice::WriteOwner));
    }
    for (const AnsiString& path : refused)
        ExpectRefused(path);
    main_->OpenDocument(folder_ + "new.vp3");
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Form(0)->PageData->FileName, AnsiString("new.vp3"));
    EXPECT_EQ(prompter_.Texts().size(), refused.size());
}

// The Open dialog puts among the recent files only the names that opened:
// not a file no reader takes, a folder, or a drawing already open.
TEST_F(OpenFailureTest, OnlyNamesThatOpenedFromTheOpenDialogJoinTheRecentFiles)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder_ + "dir.vp3")));
    const AnsiString whole = WriteDrawing("whole.vp3");
    const AnsiString chosen[] = {WriteBytes("empty.vp3", ""), folder_ + "dir.vp3", whole, whole};
    for (const AnsiString& path : chosen)
        chooser_.AddChoice(path);
    for (std::size_t i = 0; i < std::size(chosen); ++i)
        main_->Action(TActionId::FileOpen1)->trigger();
    DeleteClosed();
    EXPECT_EQ(Windows().size(), 1u);
    EXPECT_EQ(prompter_.Texts().size(), 3u);
    const TStringList& recent = main_->FileHistory().Entries();
    ASSERT_EQ(recent.Count(), 1);
    EXPECT_EQ(recent[0], whole);
}

// A JWW drawing of a version not read here tells so, and only that.
TEST_F(OpenFailureTest, AJwwDrawingOfAnotherVersionGetsTheVersionMessageOnly)
{
    std::string bytes = jww_test::OneLineFile(420);
    jww_test::PatchVersion(bytes, 700);
    main_->OpenDocument(WriteBytes("new.jww", bytes));
    EXPECT_TRUE(Windows().empty());
    EXPECT_EQ(prompter_.Texts(), Names{Sjis(u8"バージョンが違い読み込めません")});
}

// A name that no reader takes, handed over by a later start, is refused by
// the running copy in the same words.
TEST_F(OpenFailureTest, AHandedOverNameThatNoReaderTakesIsRefused)
{
    ExpectRefused(WriteBytes("notes.txt", "text"), true);
    main_->ReceiveHandOver(WriteBytes("plan.jww", jww_test::OneLineFile(420)));
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Form(0)->PageData->FileName, AnsiString("plan.vp3"));
}

// A FIFO is refused at once (its opening would wait for a writer), a link
// to a device is never read (/dev/zero would be read until memory ran out),
// whatever the name's extension. In a child process: a fault here hangs.
TEST_F(OpenFailureTest, NoFileButARegularOneIsRead)
{
    KUVO_IN_CHILD_PROCESS(60000);
    const std::string folder = FileSystemPath(folder_);
    ASSERT_EQ(mkfifo((folder + "x.vp3").c_str(), 0600), 0);
    ExpectRefused(folder_ + "x.vp3");
    ExpectRefused(folder_ + "x.vp3", true);
    for (const char* name : {"zero.jwc", "zero.jww", "zero.vpt", "zero.VP2", "zero.png", "zero.bmp", "zero.vp3"}) {
        ASSERT_EQ(symlink("/dev/zero", (folder + name).c_str()), 0) << name;
        ExpectRefused(folder_ + name);
    }
}

// A save that reaches the file-size limit is a failed save with its
// message, as on a full disk: the program, its other drawings and the old
// file live on. In a child process: the limit stays with the process.
TEST_F(OpenFailureTest, ASaveOverTheFileSizeLimitIsReportedAsAFailedSave)
{
    KUVO_IN_CHILD_PROCESS(60000);
    std::signal(SIGXFSZ, SIG_DFL);
    IgnoreFileSizeLimitSignal();
    const AnsiString path = WriteLongDrawing("plan.vp3");
    const std::string before = ReadAll(path);
    main_->OpenDocument(path);
    main_->OpenDocument(WriteDrawing("other.vp3"));
    ASSERT_EQ(Windows().size(), 2u);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    limit.rlim_cur = 2048;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_FALSE(windows_->SaveDocumentAs(*Windows()[0], path));
    EXPECT_EQ(prompter_.Texts(), Names{Sjis(u8"[ ") + path + Sjis(u8" ]\nに保存できませんでした。")});
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(Windows().size(), 2u);
    EXPECT_TRUE(QDir(temp_.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace

namespace {

// ------------------------------------------------------------------ paper

// The main window shown, as a drafter has it, with a new drawing started
// through the New command on a printer of known paper.
class PaperTest : public DocumentWindowsTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DocumentWindowsTest::SetUp());
        main_->resize(1000, 700);
        main_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    }

    // The width and height that the status bar's paper caption names
    // ("用紙-W×H S=1/n"); none when it names no paper.
    std::optional<std::pair<double, double>> CaptionPaper() const
    {
        static const QRegularExpression caption(QString::fromUtf8(u8"^用紙-([0-9.]+)×([0-9.]+) S=1/[0-9.]+$"));
        const QRegularExpressionMatch m = caption.match(main_->StatusPanel(int(TStatusPanel::Sheet))->text());
        if (!m.hasMatch())
            return std::nullopt;
        return std::pair{m.captured(1).toDouble(), m.captured(2).toDouble()};
    }

    // What the window shows of its paper: the caption, the sheet frame
    // drawn where the caption puts its edges, and the view about it.
    void ExpectShownPaper(const TChildForm& form, double width, double height) const
    {
        const auto named = CaptionPaper();
        ASSERT_TRUE(named.has_value()) << main_->StatusPanel(int(TStatusPanel::Sheet))->text().toStdString();
        EXPECT_NEAR(named->first, width, 0.0051);
        EXPECT_NEAR(named->second, height, 0.0051);
        EXPECT_NEAR(form.Canvas2d->PaperRect.width, width, 1e-9);
        EXPECT_NEAR(form.Canvas2d->PaperRect.height, height, 1e-9);
        const auto& view = form.Canvas2d->Window;
        EXPECT_NEAR((view.left + view.right) / 2, width / 2, 1e-6 * width);
        EXPECT_NEAR((view.top + view.bottom) / 2, height / 2, 1e-6 * height);
        // The frame's right and top edges lie where the caption says, and
        // the paper within is empty.
        QCoreApplication::processEvents();
        const double w = named->first, h = named->second;
        EXPECT_TRUE(InkNear(form, w, h / 2)) << "right edge at " << w;
        EXPECT_TRUE(InkNear(form, w / 2, h)) << "top edge at " << h;
        EXPECT_FALSE(InkNear(form, w / 2, h / 2));
    }

    // What the document keeps of its paper: the sheet at the origin (the
    // size as exact as the file's numbers) and the window over the page
    // on it to the last digit.
    static void ExpectStoredPaper(const TGPage& page, double width, double height)
    {
        EXPECT_EQ(page.left, 0.0);
        EXPECT_EQ(page.top, 0.0);
        EXPECT_NEAR(page.width, width, 1e-9);
        EXPECT_NEAR(page.height, height, 1e-9);
        EXPECT_EQ(page.wx1, 0.0);
        EXPECT_EQ(page.wy1, 0.0);
        EXPECT_EQ(page.wx2, page.width);
        EXPECT_EQ(page.wy2, page.height);
    }
};

PrinterMetrics PaperAt(int dpi, int widthPx, int heightPx)
{
    PrinterMetrics m;
    m.dpiX = m.dpiY = dpi;
    m.paperWidth = widthPx;
    m.paperHeight = heightPx;
    m.printableWidth = widthPx - 100;
    m.printableHeight = heightPx - 100;
    m.offsetX = m.offsetY = 50;
    return m;
}

TEST_F(PaperTest, ANewDrawingHasOnePaperShownSavedAndReadBack)
{
    const struct {
        const char* printer;
        PrinterMetrics metrics;
        double width, height;  // the sheet, landscape
    } cases[] = {
        // No paper known: the printer paper of the settings, here their
        // defaults (a window that closes writes its printer's paper there).
        {"no paper", PrinterMetrics{}, 297.0, 210.0},
        {"A4 upright at 600 dpi", FixedPrinterService::A4At600Dpi(), 7016 / 600.0 * 25.4, 4960 / 600.0 * 25.4},
        {"B4 landscape at 300 dpi", PaperAt(300, 4299, 3035), 4299 / 300.0 * 25.4, 3035 / 300.0 * 25.4},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer);
        printer_.SetMetrics(c.metrics);
        main_->FileNew1Execute();
        ASSERT_EQ(Windows().size(), 1u);
        ExpectShownPaper(*Form(0), c.width, c.height);
        ExpectStoredPaper(*Form(0)->PageData->Page, c.width, c.height);
        const TPageData& doc = *Form(0)->PageData;
        EXPECT_EQ(std::vector<double>(doc.ViewWindow, doc.ViewWindow + 4),
                  (std::vector<double>{0, 0, doc.Page->width, doc.Page->height}));

        const AnsiString path = folder_ + "plan" + std::to_string(++n) + ".vp3";
        chooser_.AddChoice(path);
        main_->FileSaveAs1Execute();
        TPageData saved;
        ASSERT_TRUE(saved.LoadFromFile(path));
        ExpectStoredPaper(*saved.Page, c.width, c.height);

        main_->FileClose1Execute();
        DeleteClosed();
        ASSERT_TRUE(Windows().empty());
        main_->OpenDocument(path);
        ASSERT_EQ(Windows().size(), 1u);
        ExpectShownPaper(*Form(0), c.width, c.height);
        ExpectStoredPaper(*Form(0)->PageData->Page, c.width, c.height);
        main_->FileClose1Execute();
        DeleteClosed();
    }
    EXPECT_TRUE(prompter_.Texts().empty());
}

// A drawing whose window over the page names another size than its sheet
// (as new drawings were once saved) shows its sheet alone.
TEST_F(PaperTest, ADrawingWhosePageWindowDisagreesShowsItsSheet)
{
    TPageData doc;
    doc.CreateLayer(0, "A", true, true, true, true, true, 1.0);
    doc.RebuildLayerTable();
    doc.Page->width = 297.03;
    doc.Page->height = 210.0;
    ASSERT_EQ(doc.Page->wx2, 420.0);
    const AnsiString path = folder_ + "old.vp3";
    ASSERT_TRUE(doc.SaveToFile(path));
    main_->OpenDocument(path);
    ASSERT_EQ(Windows().size(), 1u);
    ExpectShownPaper(*Form(0), 297.03, 210.0);
}

}  // namespace
