// Every dialog that shows a drawing's numbers, opened as a drafter opens it
// on a drawing just read from its file and confirmed with OK without an
// edit: the paper, the grid, a layer's properties, the dimension settings,
// a block insert's properties, the format of a polygon, a path, a face, a
// line and an arc, and a text. The drawing holds values that no box shows
// whole: the scales 1/3 and 1/7, a grid pitch of 1.1 (3.3 or 7.7 in the
// box), a sheet 297.0107 high (297.01), an origin of -10 / -5, a print
// width of 0.30000000000000004, a transparency that rounds, a gradation
// and an end mark that no list offers, switches that the layer dialog's
// rules would show otherwise. Each OK leaves what a save writes as it was,
// marks nothing and takes no step.

#include "mainwindow_fixture.h"

#include "dialogs/blockpropertydlg.h"
#include "dialogs/griddlg.h"
#include "dialogs/layerlistdlg.h"
#include "dialogs/layerpropertydlg.h"
#include "dialogs/refform.h"
#include "dialogs/sheetsizedlg.h"
#include "dialogs/sunpouform.h"
#include "figures/block.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "figures/sikaku.h"
#include "platform/encoding.h"
#include "platform/scripteddialogs.h"
#include "tests/common/document_text.h"

#include <QPushButton>

#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace {

using A = TActionId;

// The scales of the page and of the write layer.
struct Scales {
    double page;
    double writeLayer;
};

class UneditedDialogsUserTest : public MainWindowTest, public ::testing::WithParamInterface<Scales> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        const AnsiString path = FromFileSystemPath(temp_.filePath("awkward.vp3").toStdString());
        ASSERT_TRUE(AwkwardDrawing(GetParam())->SaveToFile(path));
        ASSERT_TRUE(main_->OpenDocument(path));
        form_ = main_->ActiveForm();
        ASSERT_NE(form_, nullptr);
        ASSERT_EQ(form_->PageData->Page->gridDx, 1.1);
        ASSERT_EQ(form_->PageData->Page->height, 297.0107);
        ASSERT_EQ(form_->PageData->Page->left, -10);
    }

    // The drawing of awkward values, each figure in the write layer.
    static std::unique_ptr<TPageData> AwkwardDrawing(const Scales& scales)
    {
        auto made = std::make_unique<TPageData>();
        TPageData& doc = *made;
        TGPage& page = *doc.Page;
        page.scale = scales.page;
        page.left = page.wx1 = -10;
        page.top = page.wy1 = -5;
        page.width = 420;
        page.height = 297.0107;
        page.wx2 = page.left + page.width;
        page.wy2 = page.top + page.height;
        page.gridX0 = -10;
        page.gridY0 = -5;
        page.gridDx = page.gridDy = 1.1;
        // The write layer; one shown and editable but not searched; one
        // hidden and yet editable.
        doc.CreateLayer(0, Sjis(u8"書込"), true, true, true, true, true, scales.writeLayer);
        doc.CreateLayer(1, Sjis(u8"未検索"), true, false, true, true, true, 1.0 / 3.0);
        doc.CreateLayer(2, Sjis(u8"非表示"), false, true, true, true, true, 7);
        doc.RebuildLayerTable();
        page.writeLayer = 0;
        TGLayar& write = *doc.CurrentLayer();

        TPolygon* square = NewSquare(20, 20, 30);
        square->penWidth = 0.1 + 0.2;
        square->textureWidth = 1.1;
        square->textureHeight = 2.2;
        square->textureAngle = 0.1 + 0.2;
        square->textureOffsetX = -1.0 / 3.0;
        square->textureOffsetY = 1.0 / 7.0;
        square->alpha = 200;
        square->gradationMode = 7;
        square->brushColor2 = 0x123456;
        write.AddChild(square);

        auto* path = new TDPath();
        for (int k = 0; k < 3; ++k) {
            TDPointInfo n;
            n.x = 100.0 + 20.0 * (k % 2), n.y = 10.0 + 10.0 * k, n.kind = k == 0 ? 0 : 1;
            path->AddNode(n);
        }
        path->penWidth = 1.0 / 3.0;
        path->textureWidth = 1.1;
        path->alpha = 77;
        path->UpdateBounds(nullptr);
        write.AddChild(path);

        auto* face = new TSikaku();
        const double xs[4] = {150, 180, 180, 150}, ys[4] = {10, 10, 40, 40};
        for (int i = 0; i < 4; ++i) {
            face->SetCornerX(i, xs[i]);
            face->SetCornerY(i, ys[i]);
        }
        face->tileCountX = 1.0 / 3.0;
        face->tileCountY = 0.1 + 0.2;
        face->alpha = 201;
        face->UpdateBounds(nullptr);
        write.AddChild(face);

        auto* line = new TSen(10, 100, 80, 130);
        line->penWidth = 0.1 + 0.2;
        line->labelMode = 9;
        for (XY& end : line->ends) {
            end.markKind = 15;
            end.markAngle = 0.1 + 0.2;
            end.markSize = 1.0 / 3.0;
        }
        line->UpdateBounds(nullptr);
        write.AddChild(line);

        auto* arc = new TEnko;
        arc->SetX(120);
        arc->SetY(120);
        arc->SetRadius(1.0 / 3.0 * 30);
        arc->SetStartAngle(0.1);
        arc->SetArcAngle(std::numbers::pi / 7);
        arc->penWidth = 1.0 / 7.0;
        arc->UpdateBounds(nullptr);
        write.AddChild(arc);

        auto* door = new TGroup();
        door->SetNo(0);
        door->SetName("door");
        door->AddChild(NewSquare(0, 0, 12.75));
        door->UpdateBounds(nullptr);
        doc.Reference->AddChild(door);
        auto* insert = new TBlock();
        insert->SetBlockNo(0);
        insert->SetDx(200);
        insert->SetDy(100);
        insert->SetScaleX(1.0 / 3.0);
        insert->SetScaleY(1.0 / 7.0);
        insert->SetAngle(std::numbers::pi / 7);
        insert->UpdateBounds(doc.Reference.get());
        write.AddChild(insert);

        doc.AddText(60, 160, "abc", 1.0 / 3.0, 3, 0.1 + 0.2, 1.0 / 7.0, "IPAGothic", 0);
        write.TakeBoundsOfChildren();
        return made;
    }

    // The figure of the write layer at its place, alone selected.
    void Select(int at)
    {
        TPageData& doc = *form_->PageData;
        doc.DeselectAll();
        TZukei* figure = doc.CurrentLayer()->GetChild(at);
        figure->SetSelected(true);
        doc.Selection.push_back(figure);
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    }
    // A key typed into the main window once it has the keyboard.
    void Key(Qt::Key key)
    {
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        QTest::keyClick(main_.get(), key);
    }
    template <class Dialog>
    static std::function<void(QDialog&)> Ok(QPushButton* Dialog::*button)
    {
        return [button](QDialog& d) { QTest::mouseClick(dynamic_cast<Dialog&>(d).*button, Qt::LeftButton); };
    }

    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
};

TEST_P(UneditedDialogsUserTest, OkWithNothingEditedChangesNothingMarksNothingAndTakesNoStep)
{
    const auto formatOf = [this](int at) {
        return [this, at] {
            ASSERT_NO_FATAL_FAILURE(Select(at));
            dialogs_.Add(Ok(&TRefForm::OkButton));
            ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_F2));
        };
    };
    const auto layer = [this](int column) {
        return [this, column] {
            dialogs_.Add([column](QDialog& d) {
                auto& list = dynamic_cast<TRefLayerDlg&>(d);
                QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(column, 0).center());
                QTest::mouseClick(list.OKBtn, Qt::LeftButton);
            });
            dialogs_.Add(Ok(&TLayerPropertyDlg::OKBtn));
            ASSERT_NO_FATAL_FAILURE(Choose("レイヤ(&L)", A::LayerDlgAction));
        };
    };
    const struct {
        const char* dialog;
        std::function<void()> road;
    } rows[] = {
        {"用紙サイズの設定",
         [this] {
             dialogs_.Add(Ok(&TSheetSizeDlg::OKBtn));
             ASSERT_NO_FATAL_FAILURE(Choose("ファイル(&F)", A::FileNewPerperSizeAction));
         }},
        {"グリッド設定",
         [this] {
             dialogs_.Add(Ok(&TGridDlg::OKBtn));
             ASSERT_NO_FATAL_FAILURE(Choose("ツール(&T)", A::SetGridAction));
         }},
        {"レイヤ属性 of the write layer", layer(0)},
        {"レイヤ属性 of a layer not searched", layer(1)},
        {"レイヤ属性 of a hidden layer left editable", layer(2)},
        {"寸法設定 (F7)",
         [this] {
             dialogs_.Add(Ok(&TSunpouForm::Button1));
             ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_F7));
         }},
        {"ポリゴンの書式設定", formatOf(0)},
        {"パスの書式設定", formatOf(1)},
        {"面の書式設定", formatOf(2)},
        {"線分の書式設定", formatOf(3)},
        {"円弧の書式設定", formatOf(4)},
        {"ブロック図形のプロパティ",
         [this] {
             ASSERT_NO_FATAL_FAILURE(Select(5));
             dialogs_.Add(Ok(&TBlockPropertyDlg::Button1));
             ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_F2));
         }},
        {"文字編集",
         [this] {
             ASSERT_NO_FATAL_FAILURE(Select(6));
             prompter_.AddInput("abc");
             ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_F2));
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dialog);
        TPageData& doc = *form_->PageData;
        doc.Page->modified = 0;
        const std::string saved = DocumentTextWithoutTime(doc);
        const int steps = form_->UndoCount();
        const std::size_t said = prompter_.Texts().size();
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        ASSERT_NO_FATAL_FAILURE(row.road());
        EXPECT_TRUE(dialogs_.AllStepsUsed());
        EXPECT_EQ(dialogs_.LeftOpen(), 0);
        // Nothing is said; the text's own input box is the one question.
        EXPECT_EQ(prompter_.Texts().size(), said + (row.dialog == std::string("文字編集") ? 1 : 0));
        EXPECT_EQ(DocumentTextWithoutTime(*form_->PageData), saved);
        EXPECT_EQ(form_->PageData->Page->modified, 0);
        EXPECT_EQ(form_->UndoCount(), steps);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, UneditedDialogsUserTest,
                         ::testing::Values(Scales{3, 7}, Scales{7, 3}),
                         [](const ::testing::TestParamInfo<Scales>& info) {
                             return "Page" + std::to_string(int(info.param.page)) + "WriteLayer" +
                                    std::to_string(int(info.param.writeLayer));
                         });

}  // namespace
