// What the drawing's file holds of the page changed on a drawing just
// saved, as a drafter changes it: the paper and grid dialogs from the menus
// (the sheet, the scales and with them every figure, the grid's origin and
// pitches) and the layer tabs under the drawing (the write layer, its
// switches, the layers' order). Each change is a change to save, so that
// closing asks, and one Undo step of its own, which puts the page and the
// figures back and leaves the step before it done; the status bar and the
// grid's caption name the page as it then is. A value refused with its
// message changes nothing and marks nothing.

#include "mainwindow_fixture.h"
#include "new_a3_drawing.h"

#include "dialogs/griddlg.h"
#include "dialogs/sheetsizedlg.h"
#include "dialogs/typedlimitedit.h"
#include "figures/block.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "figures/sunpou.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/scripteddialogs.h"
#include "tests/common/document_text.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

namespace {


class PageChangesUserTest : public MainWindowTest {
protected:
    AnsiString Folder() const { return FromFileSystemPath(temp_.path().toStdString()) + "/"; }
    // A new drawing on an A3 sheet at 1/scale with two lines drawn with
    // the line tool, about (10,10)-(60,10) and (10,30)-(60,40), saved as
    // the name given.
    void DrawTwoLinesAndSave(double scale, const char* name)
    {
        form_ = NewA3Drawing(*main_, dialogs_);
        ASSERT_NE(form_, nullptr);
        form_->PageData->Page->scale = scale;
        form_->PageData->CurrentLayer()->scale = scale;
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        form_->RedrawView(true);
        PressButton(TActionId::DrawLineAction);
        Click(10, 10);
        Click(60, 10);
        Click(10, 30);
        Click(60, 40);
        ASSERT_EQ(FigureCount(), 2);
        ASSERT_EQ(form_->PageData->Page->width, 420);
        chooser_.AddChoice(Folder() + name);
        main_->Action(TActionId::FileSaveAs1)->trigger();
        ASSERT_FALSE(Modified());
        ASSERT_EQ(form_->UndoCount(), 2);
    }
    bool Modified() const { return form_->PageData->Page->modified != 0; }
    // The ends of the lines, in drawing order.
    std::vector<double> Lines() const
    {
        std::vector<double> ends;
        for (int i = 0; i < FigureCount(); ++i)
            if (const TSen* line = LineAt(i))
                for (const auto& end : line->ends)
                    ends.insert(ends.end(), {end.x, end.y});
        return ends;
    }
    std::string PaperPanel() const { return Utf8(main_->StatusPanel(int(TStatusPanel::Sheet))->text()); }
    std::string GridCaption() const { return Utf8(main_->Action(TActionId::ShowGridAction)->statusTip()); }
    // Ctrl+Z typed into the main window once it has the keyboard again
    // after a dialog, at the user's next idle moment.
    void CtrlZ()
    {
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        QTest::keyClick(main_.get(), Qt::Key_Z, Qt::ControlModifier);
    }

    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
};

// Each answer of a dialog on a drawing of two lines just saved; those that
// change the drawing undone with Ctrl+Z at once, and then the second line
// with the next.
TEST_F(PageChangesUserTest, APaperOrGridChangeIsAChangeToSaveAndOneUndoStepOfItsOwn)
{
    struct Answer {
        const char* name;
        double scale;  // of the drawing as saved
        std::function<void()> road;  // to the dialog
        std::function<void(QDialog&)> answer;
        bool changes;
        const char8_t* said;  // the message that refused the value, if any
        double figuresTimes;  // what the figures' coordinates are multiplied by
        const char* paperAfter;  // the paper panel's text after the answer
        const char* gridAfter;   // the grid's caption after the answer
    };
    const auto fileMenu = [this] { Choose("ファイル(&F)", TActionId::FileNewPerperSizeAction); };
    const auto paperPanel = [this] {
        const QRect panel = main_->SheetPanelRect();
        QTest::mouseClick(main_->statusBar(), Qt::LeftButton, {}, panel.center());
    };
    const auto paperButton = [this] { QTest::mouseClick(form_->SheetButton(), Qt::LeftButton); };
    const auto toolsMenu = [this] { Choose("ツール(&T)", TActionId::SetGridAction); };
    const auto paper = [](const char* width, const char* height, const char* scale) {
        return [=](QDialog& d) {
            auto& sheet = dynamic_cast<TSheetSizeDlg&>(d);
            sheet.LabeledEdit1->setText(QString::fromLatin1(width));
            sheet.LabeledEdit2->setText(QString::fromLatin1(height));
            Retype(sheet.ComboBox1, scale);
            QTest::mouseClick(sheet.OKBtn, Qt::LeftButton);
        };
    };
    const auto gridPitch = [](const char* pitch) {
        return [pitch](QDialog& d) {
            auto& grid = dynamic_cast<TGridDlg&>(d);
            Retype(grid.ComboBox1, pitch);
            Retype(grid.ComboBox2, pitch);
            QTest::mouseClick(grid.OKBtn, Qt::LeftButton);
        };
    };
    const char* const a3 = "用紙-420.00×297.00 S=1/1.0";
    const char* const grid10 = "グリッド-10.0×10.0";
    const Answer answers[] = {
        {"the scale 2 from the File menu", 1, fileMenu, paper("420", "297", "2"), true, nullptr, 0.5,
         "用紙-420.00×297.00 S=1/2.0", "グリッド-20.0×20.0"},
        {"an A4 sheet from the status bar's paper panel", 1, paperPanel, paper("297", "210", "1"), true, nullptr,
         1, "用紙-297.00×210.00 S=1/1.0", grid10},
        {"the scale 2 from the paper button under the drawing", 1, paperButton, paper("420", "297", "2"), true,
         nullptr, 0.5, "用紙-420.00×297.00 S=1/2.0", "グリッド-20.0×20.0"},
        {"a grid of 25", 1, toolsMenu, gridPitch("25"), true, nullptr, 1, a3, "グリッド-25.0×25.0"},
        {"the paper as it was", 1, fileMenu, paper("420", "297", "1"), false, nullptr, 1, a3, grid10},
        {"the grid as it was", 1, toolsMenu, gridPitch("10"), false, nullptr, 1, a3, grid10},
        {"a scale of 0", 1, fileMenu, paper("420", "297", "0"), false,
         u8"縮尺は、0 より大きく 1000 以下 で指定してください。", 1, a3, grid10},
        {"a scale shrinking the figures 2000 times", 0.5, fileMenu, paper("420", "297", "1000"), false,
         u8"倍率が不正です。縮尺を元の数値に戻します", 1, "用紙-420.00×297.00 S=1/0.5", "グリッド-5.0×5.0"},
        {"a grid too fine", 1, toolsMenu, gridPitch("0.5"), false,
         u8"グリッドサイズが小さすぎます。\n用紙の縮尺と関連付けてください。\n設定を取り消します", 1, a3, grid10},
        {"a grid too coarse", 1, toolsMenu, gridPitch("200000"), false,
         u8"グリッドサイズが大きすぎます。\n用紙の縮尺と関連付けてください。\n設定を取り消します", 1, a3, grid10},
    };
    int saved = 0;
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        ASSERT_NO_FATAL_FAILURE(DrawTwoLinesAndSave(a.scale, ("drawing" + std::to_string(++saved) + ".vp3").c_str()));
        const std::string before = DocumentTextWithoutTime(*form_->PageData);
        const std::vector<double> linesBefore = Lines();
        const std::size_t said = prompter_.Texts().size();
        dialogs_.Add(a.answer);
        ASSERT_NO_FATAL_FAILURE(a.road());
        EXPECT_TRUE(dialogs_.AllStepsUsed());
        EXPECT_EQ(dialogs_.LeftOpen(), 0);
        std::vector<AnsiString> texts = prompter_.Texts();
        texts.erase(texts.begin(), texts.begin() + std::ptrdiff_t(said));
        if (a.said != nullptr) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], Sjis(a.said));
        } else {
            EXPECT_TRUE(texts.empty());
        }
        {
            std::vector<double> wanted = linesBefore;
            for (double& v : wanted)
                v *= a.figuresTimes;
            EXPECT_EQ(Lines(), wanted);
        }
        EXPECT_EQ(PaperPanel(), a.paperAfter);
        EXPECT_EQ(GridCaption(), a.gridAfter);
        EXPECT_EQ(Modified(), a.changes);
        EXPECT_EQ(form_->UndoCount(), a.changes ? 3 : 2);
        if (!a.changes) {
            EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), before);
            continue;
        }
        // Ctrl+Z: the page and both lines as they were saved, the captions
        // naming them so.
        ASSERT_NO_FATAL_FAILURE(CtrlZ());
        EXPECT_EQ(Lines(), linesBefore);
        EXPECT_EQ(form_->PageData->Page->scale, a.scale);
        EXPECT_EQ(form_->PageData->CurrentLayer()->scale, a.scale);
        EXPECT_EQ(PaperPanel(), a3);
        EXPECT_EQ(GridCaption(), grid10);
        EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), before);
        // The next takes the second line back.
        ASSERT_NO_FATAL_FAILURE(CtrlZ());
        EXPECT_EQ(FigureCount(), 1);
    }
}

// A drawing whose second layer is hidden and whose third is shown but
// locked, each holding a line and a block insert beside those of the write
// layer: ファイル > 用紙サイズの設定, 縮尺 2, OK halves every figure, whatever
// its layer's switches; Ctrl+Z puts them all back.
TEST_F(PageChangesUserTest, ANewScaleHalvesTheFiguresOfHiddenAndLockedLayersToo)
{
    TPageData& doc = *form_->PageData;
    auto* door = new TGroup();
    door->SetNo(0);
    door->SetName("door");
    door->AddChild(new TSen(0, 0, 20, 0));
    doc.Reference->AddChild(door);
    ASSERT_NE(doc.CreateLayer(1, "hidden", false, false, false, true, true, 1.0), nullptr);
    ASSERT_NE(doc.CreateLayer(2, "locked", true, true, false, true, true, 1.0), nullptr);
    doc.RebuildLayerTable();
    for (int i = 0; i < 3; ++i) {
        TGLayar& layer = *doc.Layers[std::size_t(i)];
        layer.AddChild(new TSen(10 + i, 10, 60 + i, 40));
        auto* insert = new TBlock();
        insert->SetBlockNo(0);
        insert->SetDx(80 + i);
        insert->SetDy(30);
        insert->UpdateBounds(doc.Reference.get());
        layer.AddChild(insert);
        layer.TakeBoundsOfChildren();
    }
    form_->RefreshLayerTabs();
    form_->RedrawView(true);
    const std::string before = DocumentTextWithoutTime(doc);
    dialogs_.Add([](QDialog& d) {
        auto& sheet = dynamic_cast<TSheetSizeDlg&>(d);
        Retype(sheet.ComboBox1, "2");
        QTest::mouseClick(sheet.OKBtn, Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(Choose("ファイル(&F)", TActionId::FileNewPerperSizeAction));
    EXPECT_TRUE(dialogs_.AllStepsUsed());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(form_->PageData->Layers[std::size_t(i)]->layerName.c_str());
        const TGLayar& layer = *form_->PageData->Layers[std::size_t(i)];
        ASSERT_EQ(layer.GetCount(), 2);
        const auto* line = dynamic_cast<const TSen*>(layer.GetChild(0));
        const auto* insert = dynamic_cast<const TBlock*>(layer.GetChild(1));
        ASSERT_NE(line, nullptr);
        ASSERT_NE(insert, nullptr);
        EXPECT_EQ(line->ends[0].x, (10 + i) / 2.0);
        EXPECT_EQ(line->ends[0].y, 5);
        EXPECT_EQ(line->ends[1].x, (60 + i) / 2.0);
        EXPECT_EQ(line->ends[1].y, 20);
        EXPECT_EQ(insert->GetDx(), (80 + i) / 2.0);
        EXPECT_EQ(insert->GetDy(), 15);
        EXPECT_EQ(insert->GetScaleX(), 0.5);
        EXPECT_EQ(insert->GetScaleY(), 0.5);
    }
    EXPECT_EQ(form_->PageData->Page->scale, 2);
    EXPECT_TRUE(Modified());
    ASSERT_NO_FATAL_FAILURE(CtrlZ());
    EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), before);
    EXPECT_EQ(form_->PageData->Page->scale, 1);
}

// A dimension measuring (x1, y1)-(x2, y2) with the factor given, laid out.
TSunpou* Dimension(double x1, double y1, double x2, double y2, double factor)
{
    auto* dimension = new TSunpou();
    dimension->GetLine()->ends[0].x = x1;
    dimension->GetLine()->ends[0].y = y1;
    dimension->GetLine()->ends[1].x = x2;
    dimension->GetLine()->ends[1].y = y2;
    dimension->sc = factor;
    dimension->UpdateBounds(nullptr);
    return dimension;
}

// What the drawing's dimensions read, layer by layer, each as drawn: those
// in a group, and those of a definition as its insert places them.
std::vector<std::string> StatedLengths(const TPageData& doc)
{
    std::vector<std::string> texts;
    const auto read = [&](auto& self, const TGroup& container) -> void {
        for (const TZukei* f : container.children) {
            if (const auto* dimension = dynamic_cast<const TSunpou*>(f))
                texts.push_back(dimension->GetTextFigure()->GetText().c_str());
            else if (const auto* insert = dynamic_cast<const TBlock*>(f))
                EXPECT_TRUE(insert->VisitPlacedCopy(doc.Reference.get(),
                                                    [&](const TGroup& copy) { self(self, copy); }));
            else if (const auto* group = dynamic_cast<const TGroup*>(f))
                self(self, *group);
        }
    };
    doc.ForEachLayer([&](const TGLayar* layer, int) { read(read, *layer); });
    return texts;
}

// The ends of the lines and the measured points of the dimensions lying in
// the layers, and the inserts' places and scales, layer by layer.
std::vector<double> PlacesOnPaper(const TPageData& doc)
{
    std::vector<double> places;
    doc.ForEachLayer([&](const TGLayar* layer, int) {
        for (const TZukei* f : layer->children) {
            const TSen* line = dynamic_cast<const TSen*>(f);
            if (const auto* dimension = dynamic_cast<const TSunpou*>(f))
                line = dimension->GetLine();
            if (line != nullptr)
                for (const auto& end : line->ends)
                    places.insert(places.end(), {end.x, end.y});
            if (const auto* insert = dynamic_cast<const TBlock*>(f))
                places.insert(places.end(), {insert->GetDx(), insert->GetDy(), insert->GetScaleX()});
        }
    });
    return places;
}

// A wall (a line) and its dimension drawn with the tools on each layer of a
// new A3 drawing at 1/100 whose second layer stands at 1/20, beside a
// dimension in a group and a door whose definition is dimensioned, placed
// on the second layer; saved. ファイル > 用紙サイズの設定, 縮尺 50: every
// figure is twice as long on paper, and the drawing states what it stated:
// each dimension reads as it read (the door's through its insert too), the
// layers stand at 1/50 and 1/10. One Ctrl+Z gives back the saved bytes.
// Done again, a new dimension of either wall reads as the old one.
TEST_F(PageChangesUserTest, ANewPaperScaleKeepsTheLengthsTheDrawingStates)
{
    dialogs_.Add([](QDialog& d) {
        auto& sheet = dynamic_cast<TSheetSizeDlg&>(d);
        sheet.LabeledEdit1->setText(QStringLiteral("420"));
        sheet.LabeledEdit2->setText(QStringLiteral("297"));
        Retype(sheet.ComboBox1, "100");
        QTest::mouseClick(sheet.OKBtn, Qt::LeftButton);
    });
    main_->FileNew1Execute();
    ASSERT_TRUE(dialogs_.AllStepsUsed());
    form_ = main_->ActiveForm();
    ASSERT_NE(form_, nullptr);
    TPageData& doc = *form_->PageData;
    ASSERT_EQ(doc.Page->scale, 100);
    ASSERT_EQ(doc.CurrentLayer()->scale, 100);
    ASSERT_NE(doc.CreateLayer(1, "B", true, true, true, true, true, 20.0), nullptr);
    doc.RebuildLayerTable();
    form_->RefreshLayerTabs();
    form_->Canvas2d->SetWindow(-20, -20, 120, 80);
    form_->RedrawView(true);
    QTabBar* tabs = form_->LayerTabs();
    ASSERT_EQ(tabs->count(), 2);
    const auto clickTab = [&](int i) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        ASSERT_EQ(form_->PageData->Page->writeLayer, i) << tabs->currentIndex() << " " << tabs->count();
    };
    // The first line of the write layer, a wall from about (x1, y) to
    // (x2, y), dimensioned from end to end with the dimension tool (right
    // clicks find the ends).
    const auto dimensionTheWall = [this](double x1, double x2, double y) {
        const int before = FigureCount();
        PressButton(TActionId::DrawSunpouAction);
        Click(x1, y, Qt::RightButton);
        Click(x2, y, Qt::RightButton);
        ASSERT_EQ(FigureCount(), before + 1);
        const auto* wall = dynamic_cast<const TSen*>(form_->PageData->CurrentLayer()->GetChild(0));
        const auto* dimension = dynamic_cast<const TSunpou*>(form_->PageData->CurrentLayer()->GetChild(before));
        ASSERT_NE(wall, nullptr);
        ASSERT_NE(dimension, nullptr);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(dimension->GetLine()->ends[i].x, wall->ends[i].x) << i;
            EXPECT_EQ(dimension->GetLine()->ends[i].y, wall->ends[i].y) << i;
        }
    };
    const auto wallAndDimension = [&](double x1, double x2, double y) {
        PressButton(TActionId::DrawLineAction);
        Click(x1, y);
        Click(x2, y);
        ASSERT_EQ(FigureCount(), 1);
        ASSERT_NO_FATAL_FAILURE(dimensionTheWall(x1, x2, y));
    };
    ASSERT_NO_FATAL_FAILURE(wallAndDimension(10, 70, 10));
    ASSERT_NO_FATAL_FAILURE(clickTab(1));
    ASSERT_NO_FATAL_FAILURE(wallAndDimension(10, 70, 50));
    PressButton(TActionId::ModeSelectShapesAction);
    {
        auto* group = new TGroup();
        group->AddChild(Dimension(80, 10, 100, 10, 100));
        group->UpdateBounds(nullptr);
        doc.Layers[0]->AddChild(group);
        doc.Layers[0]->TakeBoundsOfChildren();
        auto* door = new TGroup();
        door->SetNo(0);
        door->SetName("door");
        door->AddChild(new TSen(0, 0, 9, 0));
        door->AddChild(Dimension(0, 0, 9, 0, 20));
        door->UpdateBounds(nullptr);
        doc.Reference->AddChild(door);
        auto* insert = new TBlock();
        insert->SetBlockNo(0);
        insert->SetDx(80);
        insert->SetDy(50);
        insert->UpdateBounds(doc.Reference.get());
        doc.Layers[1]->AddChild(insert);
        doc.Layers[1]->TakeBoundsOfChildren();
        form_->RedrawView(true);
    }
    chooser_.AddChoice(Folder() + "walls.vp3");
    main_->Action(TActionId::FileSaveAs1)->trigger();
    ASSERT_FALSE(Modified());
    const std::string saved = DocumentTextWithoutTime(doc);
    const std::vector<std::string> stated = StatedLengths(doc);
    // The walls at 1/100 and 1/20, the group's, the door's.
    ASSERT_EQ(stated.size(), 4u);
    EXPECT_EQ(stated[1], "2,000.0");
    EXPECT_EQ(stated[3], "180.0");
    const std::vector<double> places = PlacesOnPaper(doc);
    const auto toFifty = [this] {
        dialogs_.Add([](QDialog& d) {
            auto& sheet = dynamic_cast<TSheetSizeDlg&>(d);
            Retype(sheet.ComboBox1, "50");
            QTest::mouseClick(sheet.OKBtn, Qt::LeftButton);
        });
        ASSERT_NO_FATAL_FAILURE(Choose("ファイル(&F)", TActionId::FileNewPerperSizeAction));
        ASSERT_TRUE(dialogs_.AllStepsUsed());
    };
    ASSERT_NO_FATAL_FAILURE(toFifty());
    EXPECT_TRUE(prompter_.Texts().empty());
    EXPECT_EQ(StatedLengths(*form_->PageData), stated);
    {
        std::vector<double> doubled = places;
        for (std::size_t i = 0; i < doubled.size(); ++i)
            doubled[i] *= 2;
        EXPECT_EQ(PlacesOnPaper(*form_->PageData), doubled);
    }
    EXPECT_EQ(form_->PageData->Page->scale, 50);
    EXPECT_EQ(form_->PageData->Layers[0]->scale, 50);
    EXPECT_EQ(form_->PageData->Layers[1]->scale, 10);
    EXPECT_EQ(Utf8(main_->StatusPanel(int(TStatusPanel::LayerScale))->text()), "ﾚｲﾔ 1/10");
    EXPECT_TRUE(Modified());
    ASSERT_NO_FATAL_FAILURE(CtrlZ());
    EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), saved);
    EXPECT_EQ(form_->PageData->Layers[1]->scale, 20);
    EXPECT_EQ(Utf8(main_->StatusPanel(int(TStatusPanel::LayerScale))->text()), "ﾚｲﾔ 1/20");

    // One wall, one length: a wall dimensioned anew under the new scale
    // reads as its old dimension, on either layer.
    ASSERT_NO_FATAL_FAILURE(toFifty());
    ASSERT_NO_FATAL_FAILURE(dimensionTheWall(20, 140, 100));
    EXPECT_EQ(StatedLengths(*form_->PageData).back(), stated[2]);
    ASSERT_NO_FATAL_FAILURE(clickTab(0));
    ASSERT_NO_FATAL_FAILURE(dimensionTheWall(20, 140, 20));
    EXPECT_EQ(StatedLengths(*form_->PageData)[2], stated[0]);
}

// The paper changed and the drawing closed from the Window menu: closing
// asks whether to save it.
TEST_F(PageChangesUserTest, ClosingADrawingWhosePaperChangedAsksToSaveIt)
{
    ASSERT_NO_FATAL_FAILURE(DrawTwoLinesAndSave(20, "at20.vp3"));
    dialogs_.Add([](QDialog& d) {
        auto& sheet = dynamic_cast<TSheetSizeDlg&>(d);
        Retype(sheet.ComboBox1, "50");
        QTest::mouseClick(sheet.OKBtn, Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(Choose("ファイル(&F)", TActionId::FileNewPerperSizeAction));
    EXPECT_TRUE(PaperPanel().ends_with("S=1/50.0")) << PaperPanel();
    const std::size_t said = prompter_.Texts().size();
    prompter_.AddAnswer(MessageResult::Cancel);
    ASSERT_NO_FATAL_FAILURE(Choose("ウィンドウ(&W)", TActionId::WindowClose1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(prompter_.Texts().size(), said + 1);
    EXPECT_EQ(prompter_.Texts().back(), Sjis(u8"at20.vp3 を保存しますか？"));
    EXPECT_EQ(main_->ActiveForm(), form_);
}

// The tabs of a drawing of two layers just saved, the second hidden: a
// click on its tab, a click on the first's afterwards, and the first's tab
// dragged onto the second's; each undone with Ctrl+Z.
TEST_F(PageChangesUserTest, WhatTheLayerTabsChangeIsAChangeToSaveAndOneUndoStepOfItsOwn)
{
    QTabBar* tabs = nullptr;
    struct Road {
        const char* name;
        std::function<void()> before;  // what was done since the save
        std::function<void()> road;
    };
    const auto clickTab = [&tabs](int i) {
        return [&tabs, i] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center()); };
    };
    const auto dragTab = [&tabs](int from, int onto) {
        return [&tabs, from, onto] {
            const QPoint at = tabs->tabRect(from).center(), to = tabs->tabRect(onto).center();
            QTest::mousePress(tabs, Qt::LeftButton, {}, at);
            QTest::mouseMove(tabs, at + QPoint(6, 0));
            QTest::mouseMove(tabs, to);
            QTest::mouseRelease(tabs, Qt::LeftButton, {}, to);
        };
    };
    const Road roads[] = {
        {"the hidden layer's tab clicked", [] {}, clickTab(1)},
        {"the first layer's tab clicked after", clickTab(1), clickTab(0)},
        {"the first layer's tab dragged onto the second's", [] {}, dragTab(0, 1)},
    };
    int saved = 0;
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(DrawTwoLinesAndSave(1, ("lines" + std::to_string(++saved) + ".vp3").c_str()));
        TPageData& doc = *form_->PageData;
        ASSERT_NE(doc.CreateLayer(1, "B", false, false, false, true, true, 1.0), nullptr);
        doc.RebuildLayerTable();
        form_->RefreshLayerTabs();
        tabs = form_->LayerTabs();
        ASSERT_EQ(tabs->count(), 2);
        r.before();
        chooser_.AddChoice(Folder() + ("layers" + std::to_string(saved) + ".vp3").c_str());
        main_->Action(TActionId::FileSaveAs1)->trigger();
        ASSERT_FALSE(Modified());
        const std::string before = DocumentTextWithoutTime(*form_->PageData);
        const int steps = form_->UndoCount();
        r.road();
        EXPECT_NE(DocumentTextWithoutTime(*form_->PageData), before);
        EXPECT_TRUE(Modified());
        EXPECT_EQ(form_->UndoCount(), steps + 1);
        ASSERT_NO_FATAL_FAILURE(CtrlZ());
        EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), before);
        EXPECT_EQ(form_->LayerTabs()->currentIndex(), form_->PageData->Page->writeLayer);
    }
}

}  // namespace
