// The paper, grid and layer dialogs as a drafter uses them from the main
// window: the commands run, the dialogs typed into and their buttons
// pressed, and the drawing read back.

#include "mainwindow_fixture.h"

#include "dialogs/griddlg.h"
#include "dialogs/layerlistdlg.h"
#include "dialogs/layerpropertydlg.h"
#include "dialogs/sheetsizedlg.h"
#include "dialogs/typedlimitedit.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "figures/sunpou.h"
#include "platform/prompter.h"
#include "platform/recordwriter.h"
#include "platform/scripteddialogs.h"
#include "tests/common/document_text.h"
#include "tests/common/undo_bytes.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {


class PageDialogsUserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // A drawing at 1/100 holding the line (0, 0)-(10, 0).
        TPageData& doc = *form_->PageData;
        doc.Page->scale = 100;
        doc.CurrentLayer()->scale = 100;
        line_ = static_cast<TSen*>(doc.AddLine(0, 0, 10, 0, 0, 1));
    }
    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
    TSen* line_ = nullptr;
};

TEST_F(PageDialogsUserTest, ANewPaperAndScaleRescaleTheDrawing)
{
    dialogs_.Add([](QDialog& d) {
        auto& sheet = dynamic_cast<TSheetSizeDlg&>(d);
        EXPECT_EQ(Utf8(sheet.windowTitle()), "用紙の設定");
        EXPECT_EQ(Utf8(sheet.ComboBox1->currentText()), "100.0");
        Retype(sheet.LabeledEdit1, QStringLiteral("420"));
        Retype(sheet.LabeledEdit2, QStringLiteral("297"));
        sheet.ComboBox1->lineEdit()->selectAll();
        QTest::keyClicks(sheet.ComboBox1->lineEdit(), "50");
        QTest::mouseClick(sheet.OKBtn, Qt::LeftButton);
    });
    main_->Action(TActionId::FileNewPerperSizeAction)->trigger();
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_EQ(dialogs_.LeftOpen(), 0);
    const TGPage& page = *form_->PageData->Page;
    EXPECT_EQ(page.width, 420);
    EXPECT_EQ(page.height, 297);
    EXPECT_EQ(page.scale, 50);
    EXPECT_EQ(form_->PageData->CurrentLayer()->scale, 50);
    EXPECT_EQ(line_->ends[0].x, 0);
    EXPECT_EQ(line_->ends[1].x, 20);
    EXPECT_EQ(line_->ends[1].y, 0);
    EXPECT_TRUE(prompter_.Texts().empty());

    // Opened again on the 420 x 297 sheet, the printer is turned landscape
    // first.
    dialogs_.Add([this](QDialog& d) {
        auto& sheet = dynamic_cast<TSheetSizeDlg&>(d);
        printer_.AddSetupConfirm();
        QTest::mouseClick(sheet.PrintRefButton, Qt::LeftButton);
        EXPECT_EQ(Utf8(sheet.LabeledEdit1->text()), "297.01");
        EXPECT_EQ(Utf8(sheet.LabeledEdit2->text()), "209.97");
        QTest::mouseClick(sheet.CancelBtn, Qt::LeftButton);
    });
    main_->Action(TActionId::FileNewPerperSizeAction)->trigger();
    EXPECT_EQ(printer_.Orientation(), PrinterOrientation::Landscape);
    EXPECT_EQ(page.width, 420);
}

TEST_F(PageDialogsUserTest, AGridTooFineForTheScaleIsRefusedAndNothingChanges)
{
    const TGPage& page = *form_->PageData->Page;
    const double pitch = page.gridDx;
    dialogs_.Add([](QDialog& d) {
        auto& grid = dynamic_cast<TGridDlg&>(d);
        EXPECT_EQ(Utf8(grid.windowTitle()), "グリッド設定");
        grid.ComboBox1->lineEdit()->selectAll();
        QTest::keyClicks(grid.ComboBox1->lineEdit(), "50");
        QTest::mouseClick(grid.OKBtn, Qt::LeftButton);
    });
    main_->Action(TActionId::SetGridAction)->trigger();
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    ASSERT_EQ(prompter_.Texts().size(), 1u);
    EXPECT_EQ(Utf8(Cp932ToQString(prompter_.Texts()[0])),
              "グリッドサイズが小さすぎます。\n用紙の縮尺と関連付けてください。\n設定を取り消します");
    EXPECT_EQ(page.gridDx, pitch);
    EXPECT_EQ(page.gridDy, pitch);
}

// A grid set while it is hidden fits the view to the sheet all the same:
// the screen then shows the view the clicks are mapped through, not the
// picture of the view before.
TEST_F(PageDialogsUserTest, AGridSetWhileHiddenShowsTheViewItFitted)
{
    ASSERT_FALSE(form_->Canvas2d->ShowGrid);
    form_->Canvas2d->SetWindow(-700, -100, 0, 300);
    form_->RedrawView(true);
    dialogs_.Add([](QDialog& d) {
        auto& grid = dynamic_cast<TGridDlg&>(d);
        grid.ComboBox1->lineEdit()->selectAll();
        QTest::keyClicks(grid.ComboBox1->lineEdit(), "500");
        QTest::mouseClick(grid.OKBtn, Qt::LeftButton);
    });
    main_->Action(TActionId::SetGridAction)->trigger();
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_TRUE(prompter_.Texts().empty());
    EXPECT_EQ(form_->PageData->Page->gridDx, 5);
    const QImage shown = form_->ScreenPicture().Image().copy();
    form_->RedrawView(true);
    EXPECT_TRUE(shown == form_->ScreenPicture().Image()) << "the screen still shows the view before the fit";
}

// The layer list's pictures are 70 pixels wide and, in the paper's
// proportions, as high as the whole pixels of the paper's height at that
// width; each row adds the 20-pixel line of the layer's name. A paper too
// flat, too tall or of no number still gives pictures between 1 and 280
// pixels high.
TEST_F(PageDialogsUserTest, TheLayerListsRowsFollowThePapersProportions)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double width, height;
        int pictureHeight;
    } papers[] = {
        {420, 297, 49}, {297, 420, 98}, {210, 297, 99}, {297, 210, 49}, {100, 100, 70},
        {100000, 1, 1}, {1, 100000, 280}, {0, 297, 70}, {nan, 297, 70}, {420, nan, 70},
    };
    for (const auto& paper : papers) {
        SCOPED_TRACE(std::to_string(paper.width) + " x " + std::to_string(paper.height));
        // Cancel puts back the page as it was when the dialog opened.
        TGPage& page = *form_->PageData->Page;
        page.width = paper.width;
        page.height = paper.height;
        dialogs_.Add([&paper](QDialog& d) {
            auto& list = dynamic_cast<TRefLayerDlg&>(d);
            EXPECT_EQ(list.ThumbHeight(), paper.pictureHeight);
            EXPECT_EQ(list.CellWidth(), 70);
            EXPECT_EQ(list.CellRect(0, 0).height(), paper.pictureHeight + 20);
            EXPECT_EQ(list.Thumbnail(0).size(), QSize(70, paper.pictureHeight));
            QTest::mouseClick(list.CancelBtn, Qt::LeftButton);
        });
        main_->Action(TActionId::LayerDlgAction)->trigger();
        EXPECT_TRUE(dialogs_.AllStepsUsed());
    }
}

// The layer command from the Layer menu: what the user changed in the list
// and in a layer's properties before Cancel is undone whole, and the undo
// step taken for the dialog goes with it; OK keeps the changes.
TEST_F(PageDialogsUserTest, WhatTheLayerDialogChangedIsCancelledWhole)
{
    TPageData& doc = *form_->PageData;
    doc.CreateLayer(1, "second", true, true, true, true, true, 1.0);
    doc.Layers[1]->AddChild(new TSen(5, 5, 50, 5));
    doc.RebuildLayerTable();
    const std::string before = DocumentTextWithoutTime(doc);
    const int undoSteps = form_->UndoCount();
    const auto renameFirstLayer = [](QDialog& d) {
        auto& property = dynamic_cast<TLayerPropertyDlg&>(d);
        property.Edit_Name->setText(QStringLiteral("renamed"));
        property.Edit_Scale->lineEdit()->selectAll();
        QTest::keyClicks(property.Edit_Scale->lineEdit(), "200");
        QTest::mouseClick(property.OKBtn, Qt::LeftButton);
    };
    dialogs_.Add([](QDialog& d) {
        auto& list = dynamic_cast<TRefLayerDlg&>(d);
        QTest::mouseClick(list.Grid(), Qt::RightButton, {}, list.CellRect(1, 0).center());
        QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(0, 0).center());
        QTest::mouseClick(list.CancelBtn, Qt::LeftButton);
    });
    dialogs_.Add(renameFirstLayer);
    main_->Action(TActionId::LayerDlgAction)->trigger();
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), before);
    EXPECT_EQ(form_->UndoCount(), undoSteps);
    EXPECT_EQ(form_->PageData->Page->writeLayer, 0);

    dialogs_.Add([](QDialog& d) {
        auto& list = dynamic_cast<TRefLayerDlg&>(d);
        QTest::mouseClick(list.Grid(), Qt::RightButton, {}, list.CellRect(1, 0).center());
        QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(0, 0).center());
        QTest::mouseClick(list.OKBtn, Qt::LeftButton);
    });
    dialogs_.Add(renameFirstLayer);
    main_->Action(TActionId::LayerDlgAction)->trigger();
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_EQ(form_->PageData->Page->writeLayer, 1);
    EXPECT_EQ(form_->LayerTabs()->currentIndex(), 1);
    EXPECT_EQ(form_->PageData->Layers[0]->layerName, "renamed");
    EXPECT_EQ(form_->PageData->Layers[0]->scale, 200);
    EXPECT_EQ(QStringToCp932(form_->LayerTabs()->tabText(0)), "renamed");
    EXPECT_EQ(form_->UndoCount(), undoSteps + 1);
}

// A message raised while dialogs are open belongs to the topmost of them:
// it stands on that dialog and holds the keyboard. A box behind the layer
// list would leave the list waiting for a click no one can give it. The
// real boxes are shown, each seen and closed from inside its own loop.
TEST_F(PageDialogsUserTest, ARefusedLayerScaleIsSaidOnTopOfTheLayerList)
{
    ScopedPrompter realBoxes(ProgramPrompter());
    struct Seen {
        QString text;
        QWidget* parent = nullptr;
        std::string parentName;
        bool holdsTheKeyboard = false;
    };
    std::vector<Seen> seen;
    QDialog* list = nullptr;
    // Looks for a message box from the event loop until one shows (a
    // failing run cancels the dialogs, so it never waits for ever).
    std::function<void(int)> watch = [&](int attempts) {
        QTimer::singleShot(10, [&, attempts] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) {
                if (attempts > 0 && list != nullptr && list->isVisible())
                    watch(attempts - 1);
                return;
            }
            // The window system activates a shown window in its own time.
            const bool keyboard = QTest::qWaitFor([box] {
                return QApplication::focusWidget() != nullptr && QApplication::focusWidget()->window() == box;
            });
            QWidget* parent = box->parentWidget();
            seen.push_back(Seen{box->text(), parent, parent != nullptr ? Utf8(parent->objectName()) : "no owner",
                                keyboard});
            QTest::keyClick(box, Qt::Key_Return);
        });
    };
    dialogs_.Add([&](QDialog& d) {
        auto& layers = dynamic_cast<TRefLayerDlg&>(d);
        list = &layers;
        QTest::mouseClick(layers.Grid(), Qt::LeftButton, {}, layers.CellRect(0, 0).center());
        // The list takes clicks again once the message is gone.
        EXPECT_EQ(QApplication::activeModalWidget(), &layers);
        QTest::mouseClick(layers.CancelBtn, Qt::LeftButton);
    });
    dialogs_.Add([&](QDialog& d) {
        auto& property = dynamic_cast<TLayerPropertyDlg&>(d);
        property.Edit_Scale->lineEdit()->selectAll();
        QTest::keyClicks(property.Edit_Scale->lineEdit(), "1e300");
        watch(500);
        QTest::keyClick(property.Edit_Scale->lineEdit(), Qt::Key_Return);
    });
    QMenu* layerMenu = OpenMenu("レイヤ(&L)");
    ASSERT_NE(layerMenu, nullptr);
    ChooseItem(*layerMenu, main_->Action(TActionId::LayerDlgAction));
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_EQ(dialogs_.LeftOpen(), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(Utf8(seen[0].text), "倍率が不正です。縮尺を元の数値に戻します");
    EXPECT_EQ(seen[0].parent, list) << seen[0].parentName;
    EXPECT_TRUE(seen[0].holdsTheKeyboard);
    EXPECT_EQ(form_->PageData->Layers[0]->scale, 100);
}

// レイヤ > 設定, the first layer's cell clicked and a scale typed into its
// property dialog: every text that is not a positive finite number closes
// the dialog with "倍率が不正です。縮尺を元の数値に戻します", the scale and the
// figures as they were. A usable scale rescales the layer's figures.
TEST_F(PageDialogsUserTest, ALayerScaleThatIsNoPositiveNumberIsRefusedWithTheMessage)
{
    const char* const kBadRatio = "倍率が不正です。縮尺を元の数値に戻します";
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {{"NaN", false}, {"abc", false}, {"", false},     {"0", false},    {"inf", false},
                 {"1e999", false}, {"-5", false}, {"1e300", false}, {"50", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string before = undo_bytes::Bytes(*form_->PageData);
        const std::size_t shown = prompter_.Texts().size();
        dialogs_.Add([](QDialog& d) {
            auto& list = dynamic_cast<TRefLayerDlg&>(d);
            QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(0, 0).center());
            QTest::mouseClick(list.OKBtn, Qt::LeftButton);
        });
        const QString typed = QString::fromUtf8(c.typed);
        dialogs_.Add([typed](QDialog& d) {
            auto& property = dynamic_cast<TLayerPropertyDlg&>(d);
            QLineEdit* box = property.Edit_Scale->lineEdit();
            box->selectAll();
            QTest::keyClicks(box, typed);
            if (typed.isEmpty())
                QTest::keyClick(box, Qt::Key_Backspace);
            QTest::mouseClick(property.OKBtn, Qt::LeftButton);
        });
        QMenu* layerMenu = OpenMenu("レイヤ(&L)");
        ASSERT_NE(layerMenu, nullptr);
        ChooseItem(*layerMenu, main_->Action(TActionId::LayerDlgAction));
        EXPECT_TRUE(dialogs_.AllStepsUsed());
        EXPECT_EQ(dialogs_.LeftOpen(), 0);
        std::vector<AnsiString> said = prompter_.Texts();
        said.erase(said.begin(), said.begin() + std::ptrdiff_t(shown));
        const TPageData& doc = *form_->PageData;
        const auto* line = dynamic_cast<const TSen*>(doc.Layers[0]->GetChild(0));
        ASSERT_NE(line, nullptr);
        if (!c.taken) {
            EXPECT_EQ(said, std::vector<AnsiString>{Sjis(kBadRatio)});
            EXPECT_EQ(doc.Layers[0]->scale, 100);
            EXPECT_EQ(undo_bytes::Bytes(doc), before);
            EXPECT_EQ(line->ends[1].x, 10);
            continue;
        }
        EXPECT_TRUE(said.empty());
        EXPECT_EQ(doc.Layers[0]->scale, 50);
        EXPECT_EQ(line->ends[1].x, 20);
    }
}

// レイヤ > 設定, the first layer's cell clicked and 50 typed over its 1/100:
// the layer's line, and a dimension of it in a group, are twice as long on
// paper, and the dimension states the length it stated; Ctrl+Z puts the
// drawing back.
TEST_F(PageDialogsUserTest, ANewLayerScaleKeepsTheLengthsItsDimensionsState)
{
    TPageData& doc = *form_->PageData;
    auto* dimension = new TSunpou();
    dimension->GetLine()->ends[1].x = 10;
    dimension->sc = 100;
    dimension->UpdateBounds(nullptr);
    auto* group = new TGroup();
    group->AddChild(dimension);
    group->UpdateBounds(nullptr);
    doc.Layers[0]->AddChild(group);
    doc.Layers[0]->TakeBoundsOfChildren();
    ASSERT_EQ(dimension->GetTextFigure()->GetText(), "1,000.0");
    const std::string before = undo_bytes::Bytes(doc);
    dialogs_.Add([](QDialog& d) {
        auto& list = dynamic_cast<TRefLayerDlg&>(d);
        QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(0, 0).center());
        QTest::mouseClick(list.OKBtn, Qt::LeftButton);
    });
    dialogs_.Add([](QDialog& d) {
        auto& property = dynamic_cast<TLayerPropertyDlg&>(d);
        property.Edit_Scale->lineEdit()->selectAll();
        QTest::keyClicks(property.Edit_Scale->lineEdit(), "50");
        QTest::mouseClick(property.OKBtn, Qt::LeftButton);
    });
    QMenu* layerMenu = OpenMenu("レイヤ(&L)");
    ASSERT_NE(layerMenu, nullptr);
    ChooseItem(*layerMenu, main_->Action(TActionId::LayerDlgAction));
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    EXPECT_TRUE(prompter_.Texts().empty());
    const TGLayar& layer = *form_->PageData->Layers[0];
    EXPECT_EQ(layer.scale, 50);
    ASSERT_EQ(layer.GetCount(), 2);
    EXPECT_EQ(dynamic_cast<const TSen&>(*layer.GetChild(0)).ends[1].x, 20);
    const auto& shown = dynamic_cast<const TSunpou&>(*dynamic_cast<const TGroup&>(*layer.GetChild(1)).GetChild(0));
    EXPECT_EQ(shown.GetLine()->ends[1].x, 20);
    EXPECT_EQ(shown.sc, 50);
    EXPECT_EQ(shown.GetTextFigure()->GetText(), "1,000.0");
    main_->Action(TActionId::EditUndoAction)->trigger();
    EXPECT_EQ(undo_bytes::Bytes(*form_->PageData), before);
}

}  // namespace
