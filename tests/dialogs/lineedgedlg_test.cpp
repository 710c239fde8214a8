/*
 * Checks the dialog in which the kind, angle and size of a line's two ends are set. Each test
 * builds a dialog of its own and doesn't show it, feeds it through records, list choices or typed
 * keys, and reads the result back with GetStartEdge and GetEndEdge. Changing the kind in a list
 * overwrites the angle and size of that end with defaults, so values have to be typed after the
 * kind is chosen. The two ends work alike but must not affect each other.
 */
#include "dialogs/lineedgedlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// X and Y may be left out because most tests don't look at them; the dialog just carries them from
// the record set to the record read.
LineEndStyle Record(int kind, double angle, double size, double x = 0.0, double y = 0.0)
{
    LineEndStyle r;
    r.X = x;
    r.Y = y;
    r.Kind = kind;
    r.Angle = angle;
    r.Size = size;
    return r;
}

void Retype(QLineEdit* edit, const char* text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

TEST(LineEdgeDlgTest, ShowsItsControlsAndKinds)
{
    TPopupLineEdgeStyleDlg dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle().toStdString(), "線分端部の設定");
    const char* kinds[] = {"なし", "<-", "->", "<|-", "-|>", "○", "●", "◎", "■", "□", "▲", "×"};
    for (QComboBox* list : {dlg.PenEdgeComboBox1, dlg.PenEdgeComboBox2}) {
        ASSERT_EQ(list->count(), 12);
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(list->itemText(k).toStdString(), kinds[k]);
        // The whole list of kinds must open without scrolling.
        EXPECT_GE(list->maxVisibleItems(), 12);
    }
    EXPECT_EQ(dlg.PenEdgeAngleEdit1->text(), "0");
    // A new dialog starts with size 2, whereas returning to kind 0 from another kind sets the size
    // to 0.
    EXPECT_EQ(dlg.PenEdgeSizeEdit1->text(), "2");
    EXPECT_EQ(dlg.Button3->text().toStdString(), "始点・終点共に端部を指定しない");
    EXPECT_EQ(dlg.CancelButton->text().toStdString(), "キャンセル");
    EXPECT_TRUE(dlg.OkButton->isDefault());
    QStringList captions;
    for (QLabel* label : dlg.findChildren<QLabel*>())
        captions << label->text();
    // The letter or digit after & is the shortcut key. The six differ, so that each reaches one
    // box.
    for (const char* caption : {"始点(&1)", "角度(&A)", "サイズ(&L)", "終点(&2)", "角度(&B)", "サイズ(&M)"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
}

TEST(LineEdgeDlgTest, KindsBringTheirDefaults)
{
    struct Step {
        int kind;
        const char* angle;
        const char* size;
    };
    // Kinds 2 and 4 bring an angle of 15, kinds 6 and 11 an angle of 0, and kind 0 clears both
    // values. Neighbouring steps differ, so every step is a real change of the list.
    const Step steps[] = {{2, "15", "2"}, {6, "0", "2"}, {0, "0", "0"}, {4, "15", "2"}, {11, "0", "2"}};
    TPopupLineEdgeStyleDlg dlg(nullptr);
    for (const Step& s : steps) {
        dlg.PenEdgeComboBox1->setCurrentIndex(s.kind);
        EXPECT_EQ(dlg.PenEdgeAngleEdit1->text().toStdString(), s.angle) << s.kind;
        EXPECT_EQ(dlg.PenEdgeSizeEdit1->text().toStdString(), s.size) << s.kind;
        LineEndStyle out;
        dlg.GetStartEdge(&out);
        EXPECT_EQ(out.Kind, s.kind);
    }
    // The end list works alike and leaves the start alone.
    dlg.PenEdgeComboBox2->setCurrentIndex(1);
    LineEndStyle start, end;
    dlg.GetStartEdge(&start);
    dlg.GetEndEdge(&end);
    EXPECT_EQ(start.Kind, 11);
    EXPECT_EQ(end.Kind, 1);
    EXPECT_EQ(end.Angle, 15.0);
}

TEST(LineEdgeDlgTest, TypedValuesAreEvaluated)
{
    TPopupLineEdgeStyleDlg dlg(nullptr);
    // X and Y are not zero, so losing them would show.
    const LineEndStyle in = Record(3, 20, 4, 7.5, -2.25);
    dlg.SetStartEdge(&in);
    dlg.SetEndEdge(&in);
    struct Case {
        QLineEdit* edit;
        const char* text;
        double value;
        bool angle;
        bool start;
    };
    // Sums and products are worked out, "10+5" giving 15; a text that cannot be evaluated counts
    // as 0.
    const Case cases[] = {
        {dlg.PenEdgeAngleEdit1, "10+5", 15.0, true, true}, {dlg.PenEdgeAngleEdit1, "abc", 0.0, true, true},
        {dlg.PenEdgeSizeEdit1, "3*2", 6.0, false, true},   {dlg.PenEdgeSizeEdit2, ")))", 0.0, false, false},
        {dlg.PenEdgeAngleEdit2, "45", 45.0, true, false},
    };
    for (const Case& c : cases) {
        Retype(c.edit, c.text);
        LineEndStyle out;
        if (c.start)
            dlg.GetStartEdge(&out);
        else
            dlg.GetEndEdge(&out);
        EXPECT_EQ(c.angle ? out.Angle : out.Size, c.value) << c.text;
        EXPECT_EQ(out.X, 7.5);
        EXPECT_EQ(out.Y, -2.25);
    }
    // Choosing the kind already selected keeps the edited values.
    dlg.PenEdgeComboBox2->setCurrentIndex(3);
    LineEndStyle end;
    dlg.GetEndEdge(&end);
    EXPECT_EQ(end.Angle, 45.0);
    EXPECT_EQ(end.Size, 0.0);
    // Both calls must accept a null record.
    dlg.GetStartEdge(nullptr);
    dlg.SetStartEdge(nullptr);
}

TEST(LineEdgeDlgTest, NoEndsClearsTheKindsOnly)
{
    TPopupLineEdgeStyleDlg dlg(nullptr);
    const LineEndStyle arrow = Record(2, 15, 2);
    const LineEndStyle mark = Record(7, 30, 5);
    dlg.SetStartEdge(&arrow);
    dlg.SetEndEdge(&mark);
    EXPECT_EQ(dlg.PenEdgeComboBox2->currentIndex(), 7);
    EXPECT_EQ(dlg.PenEdgeAngleEdit2->text(), "30");
    // Unlike choosing kind 0 in the list, the button leaves angle and size standing.
    QTest::mouseClick(dlg.Button3, Qt::LeftButton);
    LineEndStyle start, end;
    dlg.GetStartEdge(&start);
    dlg.GetEndEdge(&end);
    EXPECT_EQ(start.Kind, 0);
    EXPECT_EQ(end.Kind, 0);
    EXPECT_EQ(start.Angle, 15.0);
    EXPECT_EQ(end.Size, 5.0);
    EXPECT_EQ(dlg.PenEdgeComboBox1->currentIndex(), 0);
    EXPECT_EQ(dlg.PenEdgeAngleEdit2->text(), "30");
}

}  // namespace
