// The block property dialog: the insert's values shown exactly, OK without
// edits gives them back unchanged, typed values are evaluated.

#include "dialogs/blockpropertydlg.h"

#include "platform/encoding.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

TEST(BlockPropertyDlgTest, ShowsTheValuesWholeAndGivesThemBackExactly)
{
    const struct {
        double value;
        const char* shown;
    } cases[] = {{12.7, "12.7"}, {100, "100"}, {-0.1 + 0.3, "0.19999999999999998"}, {1e20, "1e+20"},
                 {33.333333333333336, "33.333333333333336"}};
    for (const auto& c : cases) {
        TBlockPropertyValues in{Sjis(u8"3: 窓"), c.value, c.value * 2, c.value};
        TBlockPropertyDlg dialog(nullptr, in);
        EXPECT_EQ(Utf8(dialog.LabeledEditWidth->text()), c.shown);
        EXPECT_EQ(Utf8(dialog.windowTitle()), "ブロック図形のプロパティ");
        EXPECT_EQ(Utf8(dialog.LabeledEditName->text()), "3: 窓");
        EXPECT_TRUE(dialog.LabeledEditName->isReadOnly());
        dialog.show();
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const TBlockPropertyValues out = dialog.Values();
        EXPECT_EQ(out.width, c.value) << c.shown;
        EXPECT_EQ(out.height, c.value * 2) << c.shown;
        EXPECT_EQ(out.angle, c.value) << c.shown;
        EXPECT_EQ(out.name, in.name);
    }
}

TEST(BlockPropertyDlgTest, TypedValuesAreEvaluatedAndCancelIsCancel)
{
    TBlockPropertyDlg dialog(nullptr, TBlockPropertyValues{"1: a", 12.7, 5, 30});
    dialog.show();
    dialog.LabeledEditHeight->selectAll();
    QTest::keyClicks(dialog.LabeledEditHeight, "2*3.5");
    dialog.LabeledEditAngle->selectAll();
    QTest::keyClicks(dialog.LabeledEditAngle, "abc");
    QTest::keyClick(dialog.LabeledEditAngle, Qt::Key_Return);  // the default button
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const TBlockPropertyValues out = dialog.Values();
    EXPECT_EQ(out.width, 12.7);
    EXPECT_EQ(out.height, 7);
    EXPECT_EQ(out.angle, 0);

    TBlockPropertyDlg cancelled(nullptr, TBlockPropertyValues{});
    cancelled.show();
    QTest::mouseClick(cancelled.Button2, Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    const auto captions = cancelled.findChildren<QLabel*>();
    ASSERT_EQ(captions.size(), 4);
    EXPECT_EQ(Utf8(captions[1]->text()), "幅 (&W)");
}

}  // namespace
