// A drafter brings figures in and out of a drawing in the main window: saves
// the selection as a figure file with F5, places it twice with "図形(&S)"
// and takes the second copy back, places a picture with "画像(&I)", meets
// the insert commands' refusals, and works the Layer menu.

#include "mainwindow_fixture.h"
#include "tests/shell/scripted_insert_dialogs.h"

#include "document/containerfile.h"
#include "figures/polygon.h"
#include "platform/beep.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "render/mixstream.h"
#include "tests/common/figure_file_lines.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {

class InsertUserTest : public MainWindowTest {
protected:
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
    ScriptedFileBrowser browser_;
    ScopedFileBrowser installedBrowser_{browser_};

    AnsiString Path(const char* name) const { return FromFileSystemPath((temp_.path() + "/" + name).toStdString()); }
    std::vector<AnsiString> Messages() const { return prompter_.Texts(); }
    // The Layer menu's names of the layers.
    std::vector<AnsiString> LayerNames() const
    {
        std::vector<AnsiString> names;
        form_->PageData->ForEachLayer([&](TGLayar* l, int) { names.push_back(l->layerName); });
        return names;
    }
};

TEST_F(InsertUserTest, SavedWithF5PlacedTwiceAndTheSecondCopyTakenBack)
{
    // A line drawn and selected, the base point at its start.
    TSen* line = static_cast<TSen*>(form_->PageData->AddLine(30, 20, 50, 20, 0, 1));
    main_->Action(TActionId::ModeSelectShapesAction)->trigger();
    Click(40, 20);
    ASSERT_EQ(form_->PageData->Selection, TList{line});
    form_->PageData->BasePoint[0] = 30;
    form_->PageData->BasePoint[1] = 20;
    LetTheRulesRun();
    const AnsiString file = Path("part.pdz");
    chooser_.AddChoice(file);
    QTest::keyClick(form_, Qt::Key_F5);
    ASSERT_EQ(chooser_.Requests().size(), 1u);
    EXPECT_EQ(chooser_.Requests()[0].defaultExt, ".pdz");
    EXPECT_EQ(chooser_.Requests()[0].filter, Sjis(u8"図形ファイル形式(*.pdz)|*.pdz"));
    ASSERT_TRUE(FileExists(file));

    browser_.AddChoice(file);
    main_->Action(TActionId::InsertZukei2Action)->trigger();
    ASSERT_EQ(browser_.requests.size(), 1u);
    EXPECT_EQ(browser_.requests[0].caption, Sjis(u8"図形の選択"));
    EXPECT_EQ(browser_.requests[0].kinds, (std::vector<AnsiString>{".jwk", ".pdz"}));
    EXPECT_EQ(ToolMode, 167);
    EXPECT_TRUE(main_->Action(TActionId::InsertZukei2Action)->isChecked());
    EXPECT_EQ(main_->OptionFrame()->CurrentStrip(), main_->OptionFrame()->ZukeiPanel);
    Click(100, 100);
    Click(100, 60);
    // Each copy starts where its click went (within the click's pixel) and
    // keeps the line's length.
    ASSERT_EQ(FigureCount(), 3);
    const double pixel = 1.0 / form_->Canvas2d->ScaleX;
    EXPECT_NEAR(LineAt(1)->ends[0].x, 100, pixel);
    EXPECT_NEAR(LineAt(1)->ends[0].y, 100, pixel);
    EXPECT_NEAR(LineAt(1)->ends[1].x - LineAt(1)->ends[0].x, 20, 1e-9);
    EXPECT_NEAR(LineAt(2)->ends[0].y, 60, pixel);
    EXPECT_EQ(ToolMode, 167);
    QTest::keyClick(form_, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(FigureCount(), 2);
    EXPECT_NEAR(LineAt(1)->ends[0].y, 100, pixel);
}

// F5 to a place that cannot take the file says so and leaves whatever
// stood at that name as it was.
TEST_F(InsertUserTest, AFigureFileThatCannotBeSavedSaysSoAndLeavesWhatStoodThere)
{
    form_->PageData->AddLine(30, 20, 50, 20, 0, 1);
    main_->Action(TActionId::ModeSelectShapesAction)->trigger();
    Click(40, 20);
    ASSERT_EQ(form_->PageData->Selection.size(), 1u);
    LetTheRulesRun();
    // A folder standing at the chosen name, holding a file of its own.
    ASSERT_TRUE(QDir(temp_.path()).mkpath("taken.pdz"));
    const AnsiString inside = Path("taken.pdz/keep.txt");
    ASSERT_TRUE(SafeSaveFile(inside, std::string("kept")));
    const struct {
        const char* what;
        AnsiString path;
    } cases[] = {
        {"a folder that is not there", Path("missing/part.pdz")},
        {"a name a folder holds", Path("taken.pdz")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t shown = Messages().size();
        chooser_.AddChoice(c.path);
        QTest::keyClick(form_, Qt::Key_F5);
        ASSERT_EQ(Messages().size(), shown + 1);
        EXPECT_EQ(Messages().back(), Sjis(u8"保存に失敗しました。\n[Hint]選択範囲が保存されます。"));
    }
    EXPECT_FALSE(QFileInfo::exists(temp_.path() + "/missing"));
    std::string kept;
    ASSERT_TRUE(ReadWholeFile(inside, kept));
    EXPECT_EQ(kept, "kept");
    EXPECT_EQ(FigureCount(), 1);
}

// A figure file picked with "図形(&S)" that gives no figures says why and
// leaves the drafter in the select mode, never in a placing tool whose
// clicks place nothing; the drawing and its undo steps stay as they were.
TEST_F(InsertUserTest, AFigureFileThatGivesNoFiguresSaysSoAndStartsNoPlacing)
{
    CountingBeeper beeper;
    ScopedBeeper installedBeeper(beeper);
    const AnsiString good = Path("good.pdz");
    ASSERT_TRUE(kuvo_test::SaveLinesAsFigureFile(good, {{0, 0, 10, 0}, {0, 5, 10, 5}}));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(good, bytes));
    const AnsiString noReference = Path("noref.pdz");
    ASSERT_TRUE(SaveContainerFile(TMixStream(), noReference, std::string_view(".shapes {\r\n}\r\n")));
    const AnsiString noList = Sjis(u8"参照リストはありませんでした。");
    const struct {
        const char* what;
        AnsiString path;
        std::optional<std::string> bytes;  // written first
        std::vector<AnsiString> messages;
        int beeps;
    } cases[] = {
        {"cut short", Path("cut.pdz"), bytes.substr(0, bytes.size() / 2), {noList}, 1},
        {"one byte short", Path("short.pdz"), bytes.substr(0, bytes.size() - 1), {noList}, 1},
        {"0 bytes", Path("empty.pdz"), std::string(), {noList}, 1},
        {"plain text", Path("notes.pdz"), std::string("/reference\n.shapes {\n}\n"), {noList}, 1},
        {"no /reference record", noReference, std::nullopt, {noList}, 0},
        // The Jw_cad reader's refusal is its beep.
        {"a damaged Jw_cad figure", Path("broken.jwk"), std::string("jw_cad(c)sym but nothing after"), {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bytes) {
            ASSERT_TRUE(SafeSaveFile(c.path, *c.bytes));
        }
        PressButton(TActionId::DrawLineAction);
        ASSERT_TRUE(main_->Action(TActionId::DrawLineAction)->isChecked());
        form_->PageData->Page->modified = 0;
        const int steps = form_->UndoCount();
        const std::size_t shown = Messages().size();
        const int beeps = beeper.Count();
        browser_.AddChoice(c.path);
        PressButton(TActionId::InsertZukei2Action);
        const std::vector<AnsiString> all = Messages();
        EXPECT_EQ(std::vector<AnsiString>(all.begin() + std::ptrdiff_t(std::min(shown, all.size())), all.end()),
                  c.messages);
        EXPECT_EQ(beeper.Count() - beeps, c.beeps);
        EXPECT_EQ(ToolMode, tmSelectShapes);
        EXPECT_FALSE(main_->Action(TActionId::InsertZukei2Action)->isChecked());
        EXPECT_TRUE(main_->Action(TActionId::ModeSelectShapesAction)->isChecked());
        EXPECT_TRUE(form_->PlacementList.empty());
        EXPECT_EQ(form_->PageData->Page->modified, 0);
        Click(100, 100);
        Click(60, 40);
        EXPECT_EQ(FigureCount(), 0);
        EXPECT_EQ(form_->UndoCount(), steps);
    }
    // The good file still places.
    browser_.AddChoice(good);
    PressButton(TActionId::InsertZukei2Action);
    EXPECT_EQ(ToolMode, 167);
    Click(100, 100);
    EXPECT_EQ(FigureCount(), 2);
}

TEST_F(InsertUserTest, APicturePlacedWithOneClick)
{
    QImage image(96, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = temp_.path() + QStringLiteral("/Room.PNG");
    ASSERT_TRUE(image.save(png, "PNG"));
    chooser_.AddChoice(FromFileSystemPath(png.toStdString()));
    main_->Action(TActionId::InsertImageAction)->trigger();
    EXPECT_EQ(ToolMode, 117);
    ASSERT_EQ(form_->PageData->Images->Count(), 1);
    EXPECT_EQ(form_->PageData->Page->imageIndex, 0);
    EXPECT_EQ(form_->PendingImageFile, Sjis(u8"画像") + "Room.PNG");
    Click(20, 20);
    ASSERT_EQ(FigureCount(), 1);
    auto* picture = dynamic_cast<TPolygon*>(form_->PageData->CurrentLayer()->GetChild(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->imageIndex, 0);
    EXPECT_NEAR(picture->width, form_->PendingImageWidth, 1e-3);
    EXPECT_GT(picture->width, 2 * picture->height - 1e-3);
}

TEST_F(InsertUserTest, TheInsertCommandsRefuseFilesOfTheWrongKind)
{
    const AnsiString qul = Path("old.qul");
    ASSERT_TRUE(SafeSaveFile(qul, std::string("<LINE>\r\n0,0,1,1,1,1\r\n</LINE>\r\n")));
    browser_.AddChoice(qul);
    main_->Action(TActionId::InsertZukeiAction)->trigger();
    EXPECT_EQ(browser_.requests.back().kinds, (std::vector<AnsiString>{".vpt", ".qul", ".pdz"}));
    chooser_.AddChoice(qul);
    main_->Action(TActionId::InsertJwcAction)->trigger();
    const AnsiString txt = Path("notes.txt");
    chooser_.AddChoice(txt);
    main_->Action(TActionId::InsertVpFileAction)->trigger();
    EXPECT_EQ(Messages(), (std::vector<AnsiString>{Sjis(u8"図形ファイルではありません"),
                                                   Sjis(u8"jwcファイルではないため、\n読み込みがキャンセルされました。"),
                                                   Sjis(u8"読み込みがキャンセルされました。")}));
    EXPECT_EQ(FigureCount(), 0);
    EXPECT_EQ(LayerNames().size(), 1u);
}

TEST_F(InsertUserTest, TheLayerMenu)
{
    // Add up to 255 layers: the next is refused, delete still works.
    for (int i = 1; i < 255; ++i)
        main_->Action(TActionId::LayerAddAction)->trigger();
    ASSERT_EQ(LayerNames().size(), 255u);
    EXPECT_TRUE(Messages().empty());
    main_->Action(TActionId::LayerAddAction)->trigger();
    EXPECT_EQ(Messages(), std::vector<AnsiString>{Sjis(u8"レイヤ数は 256 枚以内です。")});
    EXPECT_EQ(LayerNames().size(), 255u);
    chooser_.AddChoice(Path("x.jwc"));
    main_->Action(TActionId::InsertJwcAction)->trigger();
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_TRUE(chooser_.Requests().empty());
    prompter_.AddAnswer(MessageResult::Ok);
    main_->Action(TActionId::LayerDeleteAction)->trigger();
    EXPECT_EQ(LayerNames().size(), 254u);
    EXPECT_EQ(form_->LayerTabs()->count(), 254);

    // The write layer at the last place: one place back keeps the order
    // and changes nothing, marking nothing.
    form_->PageData->Page->modified = 0;
    const std::vector<AnsiString> before = LayerNames();
    form_->LayerTabs()->setCurrentIndex(253);
    ASSERT_EQ(form_->PageData->Page->writeLayer, 253);
    main_->Action(TActionId::LayerBeforeAction)->trigger();
    EXPECT_EQ(LayerNames(), before);
    EXPECT_EQ(form_->PageData->Page->modified, 0);
    main_->Action(TActionId::LayerTopAction)->trigger();
    EXPECT_EQ(LayerNames().front(), before.back());
    EXPECT_EQ(form_->PageData->Page->writeLayer, 0);
}

}  // namespace
