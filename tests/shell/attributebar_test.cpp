// The attribute toolbar "属性": its buttons, glyphs, pickers and texture
// commands in the main window, and a drafter giving the selection a colour,
// a line type, a width and line ends through it.

#include "mainwindow_fixture.h"
#include "picker_clicks.h"

#include "dialogs/attributepickers.h"
#include "dialogs/lineedgedlg.h"
#include "document/containerfile.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/toolmode.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "platform/clock.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/scriptedprompter.h"
#include "render/canvas2d.h"
#include "render/mixstream.h"
#include "shell/attributebar.h"
#include "shell/documentwindows.h"
#include "platform/filechooser.h"
#include "shell/mainform.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// A picture file's bytes: w x h pixels of one colour.
std::string PictureBytes(int w, int h, const char* format = "PNG")
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The codec is chosen by the format argument alone, so a test can store BMP bytes under a .png
    // or .gif name.
    image.save(&buffer, format);
    // The conversion goes by length, so zero bytes inside the picture data survive in the string.
    return bytes.toStdString();
}

// Stands in for the texture dialog: it opens no window, counts the call and hands back a prepared
// answer.
class ScriptedTextureDialog : public TTextureDialog {
public:
    int Choose(QWidget*, TChildForm&) override
    {
        ++calls;
        return answer;
    }
    // The bar takes -1 as a cancelled dialog. An answer such as 1 is the index of the picture that
    // becomes current.
    int answer = -1;
    int calls = 0;
};

class ScriptedTextQuestion : public TTextAttributeQuestion {
public:
    bool Ask(QWidget*, Answers& a) override
    {
        // The answers are handed over even when ok is false, so a caller has to go by the returned
        // bool and not by whether the answers were filled in.
        a = answers;
        return ok;
    }
    Answers answers;
    bool ok = true;
};

class AttributeBarTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp leaves only that function. The wrapper stops here as
        // well, before form_ is used.
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        form_->RedrawView(true);
    }
    // With the automatic enabling off, a test either calls LetTheRulesRun or enables an action by
    // hand before triggering it.
    bool ButtonsLightByThemselves() const override { return false; }
    TAttributeBar& Bar() { return main_->AttributeBar(); }
    // Looks the page data up through form_ at each call, so it follows whatever object
    // form_->PageData holds at that moment, also after an undo.
    TPageData& Doc() { return *form_->PageData; }
    // Picture i is 8 + i wide and 4 high: pic0 is 8 x 4, pic1 is 9 x 4. The differing sizes give
    // them different bytes under different numbers. The thumbnails are rebuilt once, after the
    // last one is in.
    void AddPictures(int n)
    {
        for (int i = 0; i < n; ++i)
            Doc().Images->AddEntryFromMemory("pic" + std::to_string(i), ".png", PictureBytes(8 + i, 4));
        Doc().RebuildThumbnails();
    }
    QImage IconOf(QToolButton* button) const
    {
        // The icon of the default action goes before the button's own. The fixed ARGB32 format
        // matters to callers that compare the result with Bar().Image(n), because QImage equality
        // takes the format into account.
        const QIcon icon = button->defaultAction() != nullptr ? button->defaultAction()->icon() : button->icon();
        return icon.pixmap(button->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    // Makes a rectangle 20 wide and 10 high with (x, y) as its lowest corner: AddPolygon(10, 20)
    // has the corners (10, 20), (30, 20), (30, 30) and (10, 30). The page's attributes are copied
    // in, so a test that needs another value sets it afterwards.
    TPolygon* AddPolygon(double x, double y)
    {
        auto* p = new TPolygon;
        for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {20.0, 0.0}, {20.0, 10.0}, {0.0, 10.0}}) {
            XY v;
            v.x = x + dx;
            v.y = y + dy;
            p->vertices.push_back(v);
        }
        p->CopyAttributes(Doc().Page.get());
        p->UpdateBounds(nullptr);
        Doc().CurrentLayer()->AddChild(p);
        return p;
    }

};

TEST_F(AttributeBarTest, TheToolbarHoldsItsButtonsWithTheirHints)
{
    QToolBar* toolbar = main_->Toolbar("Toolbar_Arri");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->windowTitle(), U("属性"));
    // Object name and tooltip of each button, in toolbar order, since the loop below compares by
    // position. The texture button reads "なし" because no picture is current yet.
    const char* hints[][2] = {
        {"AttrPenColorButton", "ペン色"},
        {"AttrPenColorSettingButton", "ペン色の選択"},
        {"AttrBrushColorButton", "ブラシ色"},
        {"AttrBrushColorSettingButton", "ブラシ色の選択"},
        {"AttrFontColorButton", "フォント色"},
        {"AttrFontColorSettingButton", "フォント色の選択"},
        {"AttrOutlineOnButton", "アウトラインを有効にする"},
        {"AttrBrushOnButton", "塗りを有効にする"},
        {"AttrBrushNonButton", "塗り・アウトラインを解除する"},
        {"AttrPenStyleButton", "線種"},
        {"AttrPenStyleSettingButton", "ペン種の選択"},
        {"AttrPenWidthButton", "線幅"},
        {"AttrPenWidthSettingButton", "線幅"},
        {"AttrPenEdgeButton", "線端種"},
        {"AttrPenEdgeSettingButton", "線端種の選択"},
        {"AttrTextureButton", "なし"},
        {"AttrTextureSettingButton", "テクスチャの選択と設定"},
    };
    // Direct children come in the order they were added. Qt puts an extension button of its own
    // into a toolbar, so what does not carry the "Attr" prefix is dropped before counting.
    QList<QToolButton*> buttons = toolbar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
    buttons.erase(std::remove_if(buttons.begin(), buttons.end(),
                                 [](QToolButton* b) { return !b->objectName().startsWith("Attr"); }),
                  buttons.end());
    // This has to be fatal: the loop below indexes buttons by the length of hints.
    ASSERT_EQ(buttons.size(), qsizetype(std::size(hints)));
    for (std::size_t i = 0; i < std::size(hints); ++i) {
        EXPECT_EQ(buttons[qsizetype(i)]->objectName().toStdString(), hints[i][0]);
        EXPECT_EQ(buttons[qsizetype(i)]->toolTip(), U(hints[i][1])) << hints[i][0];
    }
    // The Edit menu's submenu reaches the seven setting handlers.
    QMenu* menu = Bar().AttributeMenu();
    EXPECT_EQ(menu->title(), U("属性の選択(&K)"));
    QStringList items;
    for (QAction* a : menu->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{U("線色"), U("塗り色"), U("フォント色"), U("線種"), U("線幅"), U("線端種"),
                                  U("テクスチャ種")}));
    // The first entry opens the colour picker with tag 0, the pen colour. Nothing is picked, so
    // the test hides the picker itself before going on to the next entry.
    menu->actions()[0]->trigger();
    EXPECT_TRUE(Bar().PopupColorDlg()->isVisible());
    EXPECT_EQ(Bar().PopupColorDlg()->Tag(), 0);
    Bar().PopupColorDlg()->hide();
    menu->actions()[4]->trigger();
    EXPECT_TRUE(Bar().PopupLineWidthDlg()->isVisible());
    Bar().PopupLineWidthDlg()->hide();
}

TEST_F(AttributeBarTest, ColourSwatchesShowTheirColourOnAnOpaqueBar)
{
    // Image 0 comes twice, so the second painting must replace the first colour. RgbToColor(1, 2,
    // 3) has three different channels and would show red and blue exchanged.
    const std::pair<int, TColor> cases[] = {{0, clWhite}, {1, clRed}, {2, RgbToColor(1, 2, 3)}, {0, clBlack}};
    for (const auto& [image, colour] : cases) {
        Bar().PaintColorSwatch(image, colour);
        const QImage& glyph = Bar().Image(image);
        for (int y = 13; y <= 15; ++y)
            for (int x = 1; x <= 15; ++x)
                ASSERT_EQ(glyph.pixel(x, y), ColorValueToQColor(colour).rgba()) << image << " " << x << "," << y;
        EXPECT_EQ(qAlpha(glyph.pixel(0, 14)), 0);  // the bar starts at x 1
    }
    // The pen button shows image 0.
    Bar().UpdatePenColorSwatch(clWhite);
    EXPECT_EQ(IconOf(Bar().AttrPenColorButton).pixel(5, 14), QColor(Qt::white).rgba());
}

TEST_F(AttributeBarTest, WidthsOutsideTheTableTakeItsFirstEntry)
{
    const auto& widths = main_->PenWidths();
    // Indices 1 to 10 have entries of their own. 11 and -4 lie beyond the two ends and fall back
    // to entry 0, while 1 and 10 check that the limits themselves still count as inside.
    const std::pair<int, double> cases[] = {{0, widths[0]}, {11, widths[0]}, {-4, widths[0]}, {1, widths[1]},
                                            {10, widths[10]}};
    for (const auto& [index, width] : cases)
        EXPECT_EQ(Bar().WidthOfIndex(index), width) << index;
}

TEST_F(AttributeBarTest, FillAndOutlineNeedASelection)
{
    TPolygon* polygon = AddPolygon(0, 0);
    // Set after AddPolygon, which copied the page's attributes, so that the later change to 1 can
    // only come from the command.
    polygon->filled = 0;
    LetTheRulesRun();
    for (const TActionId id : {TActionId::AttrBrushOnAction, TActionId::AttrOutlineOnAction,
                               TActionId::AttrBrushNonAction}) {
        // A disabled QAction ignores trigger(). Enabling it by force lets the call reach the
        // handler, which must itself do nothing when no figure is selected.
        main_->Action(id)->setEnabled(true);
        main_->Action(id)->trigger();
    }
    EXPECT_EQ(form_->UndoCount(), 0);
    EXPECT_EQ(polygon->filled, 0);
    // A selection is held twice, as the figure's own flag and as the document's list. Setting it
    // by hand means setting both, and the rules must run again before the action lights.
    polygon->SetSelected(true);
    Doc().Selection.push_back(polygon);
    LetTheRulesRun();
    ASSERT_TRUE(main_->Action(TActionId::AttrBrushOnAction)->isEnabled());
    main_->Action(TActionId::AttrBrushOnAction)->trigger();
    EXPECT_EQ(polygon->filled, 1);
    EXPECT_EQ(form_->UndoCount(), 1);
    EXPECT_EQ(form_->LastUndoCaption, Sjis(u8"属性変更"));
    main_->Action(TActionId::AttrBrushNonAction)->trigger();
    EXPECT_EQ(polygon->filled, 0);
    EXPECT_EQ(polygon->outlined, 0);
    // The command cleared both fill and outline, yet adds one undo step, from 1 to 2.
    EXPECT_EQ(form_->UndoCount(), 2);
}

TEST_F(AttributeBarTest, TheTextureGlyphShowsTheCurrentPictureOrNone)
{
    AddPictures(2);
    Bar().UpdateTextureButton(&Doc(), 1);
    EXPECT_EQ(Bar().AttrTextureButton->toolTip(), U("テクスチャ[1-pic1] <L>Tile <R>Fit"));
    // Image 8 holds the glyph of the current picture and image 7 the one for no picture; the
    // button switches between the two.
    EXPECT_EQ(IconOf(Bar().AttrTextureButton), Bar().Image(8));
    // Red picture fitted on white.
    EXPECT_EQ(Bar().Image(8).pixel(8, 8), QColor(200, 40, 40).rgba());
    // Keeping its 9 x 4 shape, pic1 can cover at most about 7 of the glyph's 16 rows (16 * 4 / 9).
    // The centre is therefore red while row 0 stays white.
    EXPECT_EQ(Bar().Image(8).pixel(8, 0), QColor(Qt::white).rgba());
    // An index naming no picture shows none, as does -1.
    for (const int n : {2, 7, -1}) {
        // With pictures 0 and 1 present, 2 is the first index past the end and 7 lies well beyond
        // it.
        Bar().UpdateTextureButton(&Doc(), n);
        EXPECT_EQ(Bar().AttrTextureButton->toolTip(), U("なし")) << n;
        EXPECT_EQ(IconOf(Bar().AttrTextureButton), Bar().Image(7)) << n;
    }
    // A picture that cannot be decoded shows as a white tile.
    Doc().Images->AddEntryFromMemory("broken", ".png", "no picture at all");
    // Index 2, which named nothing in the loop above, now names the broken entry. Its name still
    // reaches the tooltip, because that does not depend on decoding.
    Bar().UpdateTextureButton(&Doc(), 2);
    EXPECT_EQ(Bar().AttrTextureButton->toolTip(), U("テクスチャ[2-broken] <L>Tile <R>Fit"));
    EXPECT_EQ(Bar().Image(8).pixel(8, 8), QColor(Qt::white).rgba());
}

TEST_F(AttributeBarTest, TextureGlyphsAreDecodedOnceAndMatchThePlainRoad)
{
    AddPictures(2);
    TTextureGlyphs& glyphs = Bar().TextureGlyphs();
    glyphs.Forget();
    // The counter runs on from earlier decodes, so the test works with differences from this
    // value.
    const int before = glyphs.Decodes();
    for (const int n : {0, 0, 1, 1, 0}) {
        const QImage kept = glyphs.Glyph(Doc(), n, 16, 16);
        EXPECT_EQ(kept, FittedTextureGlyph(Doc(), n, 16, 16)) << n;
    }
    // Of the requests 0, 0, 1, 1, 0, the first, third and fifth decode. The return to 0 costs a
    // decode because the glyph for 1 has replaced it: one glyph is kept, not one per picture.
    EXPECT_EQ(glyphs.Decodes() - before, 3);
    // A snapshot restored by undo holds the same bytes: nothing decoded.
    Doc().Page->imageIndex = 1;
    form_->PushUndo("x");
    Bar().UpdateTextureButton(&Doc(), 1);
    // Taken after the button was updated, so a further decode would have to come from the undo.
    const int shown = glyphs.Decodes();
    form_->Undo();
    ASSERT_NE(form_->PageData.get(), nullptr);
    EXPECT_EQ(form_->PageData->Page->imageIndex, 1);
    EXPECT_EQ(glyphs.Decodes(), shown);
    EXPECT_EQ(Bar().Image(8), FittedTextureGlyph(*form_->PageData, 1, 16, 16));
    // Other bytes under the same number are decoded again.
    TMixStream& images = *form_->PageData->Images;
    // pic0 stays at 0, so the picture added next gets number 1 again, and the old name too. Only
    // its bytes differ (3 x 9 instead of 9 x 4), which shows that number and name are not enough
    // to reuse a glyph.
    DeleteEntry(images, 1);
    images.AddEntryFromMemory("pic1", ".png", PictureBytes(3, 9));
    Bar().UpdateTextureButton(form_->PageData.get(), 1);
    EXPECT_EQ(glyphs.Decodes(), shown + 1);
}

TEST_F(AttributeBarTest, RemovingPicturesRenumbersAndTheLastLeavesNone)
{
    AddPictures(2);
    Doc().Page->imageIndex = 1;
    // "削除(&D)" removes the current texture.
    main_->Action(TActionId::InsertDelTextureAction)->setEnabled(true);
    main_->Action(TActionId::InsertDelTextureAction)->trigger();
    ASSERT_EQ(form_->PageData->Images->Count(), 1);
    EXPECT_EQ(form_->PageData->Images->GetEntryName(0), "pic0");
    // The index does not slide to the remaining picture: removing the current texture leaves none
    // current.
    EXPECT_EQ(form_->PageData->Page->imageIndex, -1);
    // With none current it removes nothing.
    main_->Action(TActionId::InsertDelTextureAction)->trigger();
    EXPECT_EQ(form_->PageData->Images->Count(), 1);
    // One picture is left, at index 0, so 1 names nothing and the call returns false.
    EXPECT_FALSE(Bar().DeleteTextureImage(1));
    form_->PageData->Page->imageIndex = 0;
    ASSERT_TRUE(Bar().DeleteTextureImage(0));
    EXPECT_EQ(form_->PageData->Page->imageIndex, -1);
    // The test does not call UpdateTextureButton here; the removal itself brought the button up to
    // date.
    EXPECT_EQ(Bar().AttrTextureButton->toolTip(), U("なし"));
    EXPECT_EQ(IconOf(Bar().AttrTextureButton), Bar().Image(7));
}

TEST_F(AttributeBarTest, AddingAPictureByItsExtension)
{
    const AnsiString folder = FromFileSystemPath(temp_.path().toStdString());
    for (const char* name : {"/a.BMP", "/b.png", "/c.gif"}) {
        // The three files hold the same BMP bytes. As a.BMP is accepted and c.gif refused, the
        // difference can only lie in the extension.
        const std::string bytes = PictureBytes(4, 4, "BMP");
        ASSERT_TRUE(SafeSaveFile(folder + name, bytes));
    }
    ASSERT_TRUE(SafeSaveFile(folder + "/d.JPEG", PictureBytes(5, 4, "JPG")));
    // The remembered file need not exist. Its folder is where the chooser starts, and the request
    // carries no file name.
    main_->DefFolder().ImageAddFile = folder + "/old.png";
    ScriptedFileChooser chooser;
    ScopedFileChooser installed(chooser);
    // The chooser gives its answers in this order: a.BMP to the menu action, c.gif and the cancel
    // to the two calls expected to return false, and d.JPEG to the last call.
    chooser.AddChoice(folder + "/a.BMP");
    chooser.AddChoice(folder + "/c.gif");
    chooser.AddCancel();
    chooser.AddChoice(folder + "/d.JPEG");
    main_->Action(TActionId::InsertAddTextureAction)->setEnabled(true);
    main_->Action(TActionId::InsertAddTextureAction)->trigger();
    ASSERT_EQ(chooser.Requests().size(), 1u);
    EXPECT_EQ(chooser.Requests()[0].folder, folder + "/");
    EXPECT_TRUE(chooser.Requests()[0].fileName.empty());
    EXPECT_EQ(Doc().Images->Count(), 1);
    EXPECT_EQ(main_->DefFolder().ImageAddFile, folder + "/a.BMP");
    EXPECT_FALSE(Bar().AddTextureImage(folder));
    EXPECT_FALSE(Bar().AddTextureImage(folder));
    EXPECT_EQ(Doc().Images->Count(), 1);
    // The .gif was refused with a word; the cancel says nothing.
    EXPECT_EQ(prompter_.Texts(),
              std::vector<AnsiString>{Sjis(u8"[ ") + folder + Sjis(u8"/c.gif ]\nは画像として読み込めません。")});
    // A JPEG under the longer extension the chooser offers is read as one.
    EXPECT_TRUE(Bar().AddTextureImage(folder));
    ASSERT_EQ(Doc().Images->Count(), 2);
    DrawingSurface decoded(1, 1);
    EXPECT_TRUE(Doc().Images->LoadEntry(1, decoded));
    // A width of 5 identifies d.JPEG, as the other pictures are 4 wide, and shows that the surface
    // took the picture's size in place of its initial 1 x 1.
    EXPECT_EQ(decoded.Width(), 5);
}

TEST_F(AttributeBarTest, TheTextureDialogsChoiceBecomesTheCurrentTexture)
{
    AddPictures(2);
    TPolygon* polygon = AddPolygon(0, 0);
    polygon->SetSelected(true);
    Doc().Selection.push_back(polygon);
    ScriptedTextureDialog dialog;
    ScopedTextureDialog installed(dialog);
    QTest::mouseClick(Bar().AttrTextureSettingButton, Qt::LeftButton);
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_EQ(Doc().Page->imageIndex, -1);  // cancelled
    EXPECT_EQ(form_->UndoCount(), 0);
    // The same click now returns picture 1. The choice goes to the page, for figures drawn later,
    // and to the selected polygon.
    dialog.answer = 1;
    QTest::mouseClick(Bar().AttrTextureSettingButton, Qt::LeftButton);
    EXPECT_EQ(Doc().Page->imageIndex, 1);
    EXPECT_EQ(form_->PendingImageFile, "pic1");
    EXPECT_EQ(polygon->imageIndex, 1);
    EXPECT_EQ(Bar().AttrTextureButton->toolTip(), U("テクスチャ[1-pic1] <L>Tile <R>Fit"));
    // The texture button: left applies tiled, right fitted.
    polygon->imageIndex = -1;
    QTest::mouseClick(Bar().AttrTextureButton, Qt::RightButton);
    EXPECT_EQ(polygon->imageIndex, 1);
    // Fitted, the picture spans the polygon, which AddPolygon makes 20 wide.
    EXPECT_DOUBLE_EQ(polygon->textureWidth, 20.0);
    EXPECT_FALSE(Bar().AttrTextureButton->isDown());
}

TEST_F(AttributeBarTest, TextAttributesAskWhichToApply)
{
    ScriptedTextQuestion question;
    ScopedTextAttributeQuestion installed(question);
    question.ok = false;
    main_->Action(TActionId::AttrFontStyleAction)->setEnabled(true);
    main_->Action(TActionId::AttrFontStyleAction)->trigger();
    EXPECT_EQ(form_->UndoCount(), 0);
    question.ok = true;
    // Height alone is asked for; the other answers keep their defaults.
    question.answers.height = true;
    // A line takes no text attributes: no step, no mark.
    TZukei* line = Doc().AddLine(0, 0, 10, 0, 0, 1);
    Doc().Selection.push_back(line);
    main_->Action(TActionId::AttrFontStyleAction)->trigger();
    EXPECT_EQ(form_->UndoCount(), 0);
    EXPECT_EQ(Doc().Page->modified, 0);
    // A text of another height takes the strip's in one step.
    TZukei* text = Doc().AddText(0, 0, "a", 97, 97, 0, 0, "", 0);
    // The line is still selected, so this is a mixed selection: the text changes, the line is
    // passed over, and the whole counts as one step.
    Doc().Selection.push_back(text);
    main_->Action(TActionId::AttrFontStyleAction)->trigger();
    EXPECT_EQ(form_->UndoCount(), 1);
    EXPECT_EQ(form_->LastUndoCaption, Sjis(u8"フォント名"));
    EXPECT_EQ(Doc().Page->modified, 1);
}

TEST_F(AttributeBarTest, NewFiguresTakeThePickersValues)
{
    TPopupColorDlg& colours = *Bar().PopupColorDlg();
    // Tag 0 directs the choice to the pen colour, which is why the new page's brush colour is
    // still white below.
    colours.SetTag(0);
    colours.Choose(3);
    Bar().PopupLineStyleDlg()->SetStyle(4);
    // Chosen, the width is the table's: the exact width the drawing in
    // front gave the pickers goes.
    ASSERT_NO_FATAL_FAILURE(PickThrough(Bar().AttrPenWidthSettingButton, *Bar().PopupLineWidthDlg(), 6));
    main_->FileNew1Execute();
    TChildForm* second = main_->ActiveForm();
    // The values must reach a different window, so they come from the pickers and not from the
    // page that was in front.
    ASSERT_NE(second, form_);
    const TGPage& page = *second->PageData->Page;
    EXPECT_EQ(TColor(page.penColor), colours.Palette().GetColor(3));
    EXPECT_EQ(TColor(page.brushColor), clWhite);
    EXPECT_EQ(page.lineType, 4);
    EXPECT_EQ(page.penWidth, main_->PenWidths()[6]);
}

// The picture of the main window with the attribute toolbar and the colour
// picker open, for a person to look at (run under a display with
// KUVO_SHOT naming the file).
TEST_F(AttributeBarTest, PictureOfTheToolbarWithAnOpenPicker)
{
    const char* shot = std::getenv("KUVO_SHOT");
    if (shot == nullptr)
        GTEST_SKIP() << "KUVO_SHOT not set";
    main_->move(0, 0);
    main_->resize(1280, 800);
    Doc().AddLine(0, 0, 60, 40, 0x0000FF, 1);
    form_->RedrawView(true);
    QTest::qWait(300);
    QTest::mouseClick(Bar().AttrPenColorSettingButton, Qt::LeftButton);
    TPopupColorDlg& picker = *Bar().PopupColorDlg();
    QTest::qWait(200);
    QTest::mouseMove(&picker, picker.Items()[12].center());
    QTest::qWait(300);
    // Window 0 is the whole screen, so the picker, a window of its own, is in the picture too. The
    // main window was moved to the corner to lie inside it.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shot)));
}

// ------------------------------------------------------------ the user's way

class AttributeUserTest : public AttributeBarTest {
protected:
    void SetUp() override
    {
        AttributeBarTest::SetUp();
        // The line goes in first and the polygon second. Undo() below finds them again by these
        // positions, 0 and 1. Their two pen colours differ, so a test can tell that each got its
        // own back.
        line_ = static_cast<TSen*>(Doc().AddLine(0, 0, 40, 0, 0x0000FF, 1));
        polygon_ = AddPolygon(10, 20);
        polygon_->penColor = 0x00FF00;
        form_->RedrawView(true);
        LetTheRulesRun();
        main_->Action(TActionId::ModeSelectShapesAction)->trigger();
        SelectBoth();
    }
    // A click on the line, a shift-click on the polygon's lower edge.
    void SelectBoth()
    {
        // (20, 0) is the middle of the line from (0, 0) to (40, 0). (20, 20) is the middle of the
        // polygon's lower edge, which runs from (10, 20) to (30, 20).
        Click({}, ToPixel(*form_, 20, 0));
        Click(Qt::ShiftModifier, ToPixel(*form_, 20, 20));
        ASSERT_EQ(Doc().Selection.size(), 2u);
        LetTheRulesRun();
    }
    void Click(Qt::KeyboardModifiers modifiers, QPoint pixel)
    {
        // The test clock stands still by itself; moving it on keeps successive clicks from
        // carrying the same time.
        clock_.Advance(1000);
        QTest::mouseClick(form_->PaintBox(), Qt::LeftButton, modifiers, pixel);
    }
    void Undo()
    {
        LetTheRulesRun();
        QTest::keyClick(form_->PaintBox(), Qt::Key_Z, Qt::ControlModifier);
        // The figures are fetched again because an undo may put other objects in their place. A
        // figure of the wrong type becomes null in the cast and is caught by the assertions.
        line_ = dynamic_cast<TSen*>(Doc().CurrentLayer()->GetChild(0));
        polygon_ = dynamic_cast<TPolygon*>(Doc().CurrentLayer()->GetChild(1));
        ASSERT_NE(line_, nullptr);
        ASSERT_NE(polygon_, nullptr);
    }

    TSen* line_ = nullptr;
    TPolygon* polygon_ = nullptr;
};

TEST_F(AttributeUserTest, APenColourFromThePickerThenUndone)
{
    PickThrough(Bar().AttrPenColorSettingButton, *Bar().PopupColorDlg(), 9);
    EXPECT_EQ(line_->penColor, 0);
    EXPECT_EQ(polygon_->penColor, 0);
    // Two figures changed, but one choice in the picker is one step, so a single undo restores
    // both colours.
    EXPECT_EQ(form_->UndoCount(), 1);
    EXPECT_EQ(IconOf(Bar().AttrPenColorButton).pixel(5, 14), QColor(Qt::black).rgba());
    Undo();
    EXPECT_EQ(line_->penColor, 0x0000FF);
    EXPECT_EQ(polygon_->penColor, 0x00FF00);
}

TEST_F(AttributeUserTest, ALineTypeFromItsPicker)
{
    PickThrough(Bar().AttrPenStyleSettingButton, *Bar().PopupLineStyleDlg(), 3);
    EXPECT_EQ(line_->lineType, 3);
    EXPECT_EQ(polygon_->lineType, 3);
    EXPECT_EQ(Doc().Page->lineType, 3);
    // The type button shows dashes now: a gap in its black middle line.
    const QImage type = IconOf(Bar().AttrPenStyleButton);
    bool gap = false;
    // Walks the middle row of the sample, leaving out two pixels at either end. A solid line would
    // be black throughout and leave gap false.
    for (int x = 2; x < TAttributeBar::kSampleWidth - 2; ++x)
        gap = gap || type.pixel(x, TAttributeBar::kSampleHeight / 2) != QColor(Qt::black).rgba();
    EXPECT_TRUE(gap);
    Undo();
    EXPECT_EQ(line_->lineType, 1);
    EXPECT_EQ(polygon_->lineType, 1);
}

TEST_F(AttributeUserTest, ALineTypeChosenByAClickOnItsName)
{
    QTest::mouseClick(Bar().AttrPenStyleSettingButton, Qt::LeftButton);
    TPopupLineStyleDlg& picker = *Bar().PopupLineStyleDlg();
    ASSERT_TRUE(picker.isVisible());
    // The "2" at the end of "破    線2": the rightmost ink of the fourth row.
    const QImage shown = picker.grab().toImage();
    // Rows are indexed from 0, so index 3 is the fourth row, whose style is 4.
    const QRect row = picker.Items()[3];
    QPoint name;
    // Searches leftwards from the picture's right edge and stops at the first black pixel. Staying
    // right of the row's rectangle makes the click land on the name, outside the item itself.
    for (int x = shown.width() - 1; x > row.right() && name.isNull(); --x)
        for (int y = row.top(); y <= row.bottom() && name.isNull(); ++y)
            if (QColor(shown.pixel(x, y)) == QColor(Qt::black))
                name = QPoint(x, y);
    ASSERT_FALSE(name.isNull());
    QTest::mouseMove(&picker, name);
    QTest::mouseClick(&picker, Qt::LeftButton, {}, name);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(picker.GetStyle(), 4);
    EXPECT_EQ(Doc().Page->lineType, 4);
    EXPECT_EQ(line_->lineType, 4);
    EXPECT_EQ(polygon_->lineType, 4);
}

TEST_F(AttributeUserTest, AWidthFromItsPicker)
{
    PickThrough(Bar().AttrPenWidthSettingButton, *Bar().PopupLineWidthDlg(), 8);
    EXPECT_EQ(line_->penWidth, main_->PenWidths()[8]);
    EXPECT_EQ(polygon_->penWidth, main_->PenWidths()[8]);
    Undo();
    EXPECT_NE(line_->penWidth, main_->PenWidths()[8]);
}

TEST_F(AttributeUserTest, ALineDrawnAfterChoosingAnArrowCarriesIt)
{
    // The dialog is answered as the user would: "->" for the start, OK.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TPopupLineEdgeStyleDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->PenEdgeComboBox1->setCurrentIndex(2);
        QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    });
    QTest::mouseClick(Bar().AttrPenEdgeSettingButton, Qt::LeftButton);
    EXPECT_EQ(main_->StartLineEnd.Kind, 2);
    // Only the kind was chosen in the dialog. The angle of 15 and the size of 2 are the values it
    // gives when they are left alone.
    EXPECT_EQ(main_->StartLineEnd.Angle, 15.0);
    EXPECT_EQ(main_->StartLineEnd.Size, 2.0);
    EXPECT_EQ(main_->EndLineEnd.Kind, 0);
    // The selected line took it at once.
    EXPECT_EQ(line_->ends[0].markKind, 2);
    // Cancel leaves the main window's records.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TPopupLineEdgeStyleDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Index 6 differs from the accepted 2, so a choice that slipped through Cancel would show
        // as another Kind below.
        dialog->PenEdgeComboBox1->setCurrentIndex(6);
        QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
    });
    QTest::mouseClick(Bar().AttrPenEdgeSettingButton, Qt::LeftButton);
    EXPECT_EQ(main_->StartLineEnd.Kind, 2);

    main_->Action(TActionId::DrawLineAction)->trigger();
    Click({}, ToPixel(*form_, 0, 50));
    Click({}, ToPixel(*form_, 60, 50));
    // A new figure goes to the end of the layer, so the last child is the line just drawn. The
    // comparison with line_ rules out the older line, which already carries the arrow.
    TSen* drawn = dynamic_cast<TSen*>(Doc().CurrentLayer()->GetChild(Doc().CurrentLayer()->GetCount() - 1));
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(drawn, line_);
    EXPECT_EQ(drawn->ends[0].markKind, 2);
    EXPECT_EQ(drawn->ends[0].markAngle, 15.0);
    EXPECT_EQ(drawn->ends[0].markSize, 2.0);
    EXPECT_EQ(drawn->ends[1].markKind, 0);
}

}  // namespace
