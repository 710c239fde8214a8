// A scale typed into the boxes that offer a list of scales (the paper
// dialog's and a layer's 縮尺), digit by digit as anyone types, the program
// let run between the keys: the number typed is the number the drawing
// takes, never one of the list's that starts with it (20 typed stays 20,
// not 200). Picking from the list still takes the entry picked.

#include "mainwindow_fixture.h"

#include "dialogs/layerlistdlg.h"
#include "dialogs/layerpropertydlg.h"
#include "dialogs/sheetsizedlg.h"
#include "platform/scripteddialogs.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <functional>
#include <string>

namespace {

class TypedScalesUserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        form_->PageData->AddLine(0, 0, 100, 0, 0, 1);
    }
    // The drawing back at 1/1, its line 100 long.
    void BackToOneToOne()
    {
        TPageData& doc = *form_->PageData;
        doc.Page->scale = 1;
        doc.CurrentLayer()->scale = 1;
        doc.DeselectAll();
        doc.CurrentLayer()->DeleteAllChildren();
        doc.AddLine(0, 0, 100, 0, 0, 1);
    }
    double LineLength() const { return LineAt(0)->ends[1].x - LineAt(0)->ends[0].x; }

    // The digits typed into the box one key after another, the program
    // let run between them as between a user's keys.
    static void TypeKeyByKey(QComboBox* box, const std::string& digits)
    {
        QLineEdit* edit = box->lineEdit();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        for (const char ch : digits) {
            QTest::keyClick(edit, ch);
            QTest::qWait(30);
        }
        EXPECT_EQ(box->currentText().toStdString(), digits) << "as the keys left it";
    }
    // The list dropped with the box's arrow, the digits pressed into it key
    // by key, Enter: the digits replace the scale the box showed.
    static void TypeIntoTheDroppedList(QComboBox* box, const std::string& digits)
    {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = true;
        const QRect arrow =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 5000));
        for (const char ch : digits) {
            QTest::keyClick(list, ch);
            QTest::qWait(30);
        }
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 5000));
        EXPECT_EQ(box->currentText().toStdString(), digits) << "as the keys left it";
    }
    // The entry picked from the box's list with the mouse.
    static void PickFromTheList(QComboBox* box, const char* entry)
    {
        box->showPopup();
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 5000));
        const int row = box->findText(QString::fromLatin1(entry));
        ASSERT_GE(row, 0) << entry;
        const QModelIndex at = list->model()->index(row, 0);
        list->scrollTo(at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
        ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 5000));
    }

    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
};

// 縮尺 of ファイル > 用紙サイズの設定 and of レイヤ > 設定's first layer, each
// typed as 20, 2 and 1000 and picked as 200 from its list: the page (or the
// layer) takes that scale and the line shrinks to match.
TEST_F(TypedScalesUserTest, AScaleTypedIsTheScaleTakenAndOnePickedIsThePick)
{
    struct Entry {
        const char* name;
        std::function<void(QComboBox*)> give;
        double scale;
    };
    const Entry entries[] = {
        {"20 typed", [](QComboBox* box) { TypeKeyByKey(box, "20"); }, 20},
        {"2 typed", [](QComboBox* box) { TypeKeyByKey(box, "2"); }, 2},
        {"1000 typed", [](QComboBox* box) { TypeKeyByKey(box, "1000"); }, 1000},
        {"20 typed into the dropped list", [](QComboBox* box) { TypeIntoTheDroppedList(box, "20"); }, 20},
        {"2 typed into the dropped list", [](QComboBox* box) { TypeIntoTheDroppedList(box, "2"); }, 2},
        {"200 picked", [](QComboBox* box) { PickFromTheList(box, "200"); }, 200},
    };
    for (const bool paper : {true, false}) {
        for (const Entry& e : entries) {
            SCOPED_TRACE(std::string(paper ? "paper: " : "layer: ") + e.name);
            BackToOneToOne();
            if (paper) {
                dialogs_.Add([&e](QDialog& d) {
                    auto& sheet = dynamic_cast<TSheetSizeDlg&>(d);
                    e.give(sheet.ComboBox1);
                    QTest::mouseClick(sheet.OKBtn, Qt::LeftButton);
                });
                ASSERT_NO_FATAL_FAILURE(Choose("ファイル(&F)", TActionId::FileNewPerperSizeAction));
            } else {
                dialogs_.Add([](QDialog& d) {
                    auto& list = dynamic_cast<TRefLayerDlg&>(d);
                    QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(0, 0).center());
                    QTest::mouseClick(list.OKBtn, Qt::LeftButton);
                });
                dialogs_.Add([&e](QDialog& d) {
                    auto& property = dynamic_cast<TLayerPropertyDlg&>(d);
                    e.give(property.Edit_Scale);
                    QTest::mouseClick(property.OKBtn, Qt::LeftButton);
                });
                ASSERT_NO_FATAL_FAILURE(Choose("レイヤ(&L)", TActionId::LayerDlgAction));
            }
            EXPECT_TRUE(dialogs_.AllStepsUsed());
            EXPECT_EQ(dialogs_.LeftOpen(), 0);
            EXPECT_TRUE(prompter_.Texts().empty());
            EXPECT_EQ(form_->PageData->CurrentLayer()->scale, e.scale);
            if (paper)
                EXPECT_EQ(form_->PageData->Page->scale, e.scale);
            EXPECT_DOUBLE_EQ(LineLength(), 100 / e.scale);
        }
    }
}

}  // namespace
