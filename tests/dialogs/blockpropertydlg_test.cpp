// The block property dialog: the insert's values shown to five decimals,
// OK without edits gives them back unchanged, typed values are evaluated.

#include "dialogs/blockpropertydlg.h"

#include "platform/encoding.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

// Each value shown rounded to five decimals without trailing zeros, and
// given back exactly when its box is left as shown, or typed again as shown.
TEST(BlockPropertyDlgTest, ShowsFiveDecimalsAndGivesTheValuesBackExactly)
{
    const struct {
        double value;
        const char* shown;
    } cases[] = {{73.00000305175782, "73"},
                 {58.20369873046875, "58.2037"},
                 {29.999999999999996, "30"},
                 {12.7, "12.7"},
                 {12.75, "12.75"},
                 {100, "100"},
                 {-0.1 + 0.3, "0.2"},
                 {33.333333333333336, "33.33333"},
                 {-12.3456789, "-12.34568"},
                 {-29.999999999999996, "-30"},
                 {0, "0"},
                 {-0.0, "0"},
                 {1e-6, "0"},
                 {-1e-6, "0"},
                 {123456789.123456, "123456789.12346"},
                 {1e20, "1E20"},
                 {NAN, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const TBlockPropertyValues in{Sjis(u8"3: 窓"), c.value, c.value, c.value};
        for (const bool typedAgain : {false, true}) {
            TBlockPropertyDlg dialog(nullptr, in);
            EXPECT_EQ(Utf8(dialog.LabeledEditWidth->text()), c.shown);
            EXPECT_EQ(Utf8(dialog.LabeledEditHeight->text()), c.shown);
            EXPECT_EQ(Utf8(dialog.LabeledEditAngle->text()), c.shown);
            EXPECT_EQ(Utf8(dialog.windowTitle()), "ブロック図形のプロパティ");
            EXPECT_EQ(Utf8(dialog.LabeledEditName->text()), "3: 窓");
            EXPECT_TRUE(dialog.LabeledEditName->isReadOnly());
            dialog.show();
            if (typedAgain) {
                dialog.LabeledEditWidth->selectAll();
                QTest::keyClicks(dialog.LabeledEditWidth, c.shown);
            }
            QTest::mouseClick(dialog.Button1, Qt::LeftButton);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            const TBlockPropertyValues out = dialog.Values();
            // Bit for bit: the sign of a zero and a value that is no number too.
            for (const double v : {out.width, out.height, out.angle})
                EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(c.value)) << v;
            EXPECT_EQ(out.name, in.name);
        }
    }
}

TEST(BlockPropertyDlgTest, TypedValuesAreEvaluatedAndCancelIsCancel)
{
    TBlockPropertyDlg dialog(nullptr, TBlockPropertyValues{"1: a", 12.7, 5, 30});
    dialog.show();
    dialog.LabeledEditHeight->selectAll();
    QTest::keyClicks(dialog.LabeledEditHeight, "2*3.5");
    dialog.LabeledEditAngle->selectAll();
    QTest::keyClicks(dialog.LabeledEditAngle, "-90/2");
    QTest::keyClick(dialog.LabeledEditAngle, Qt::Key_Return);  // the default button
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const TBlockPropertyValues out = dialog.Values();
    EXPECT_EQ(out.width, 12.7);
    EXPECT_EQ(out.height, 7);
    EXPECT_EQ(out.angle, -45);

    TBlockPropertyDlg cancelled(nullptr, TBlockPropertyValues{});
    cancelled.show();
    QTest::mouseClick(cancelled.Button2, Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    const auto captions = cancelled.findChildren<QLabel*>();
    ASSERT_EQ(captions.size(), 4);
    EXPECT_EQ(Utf8(captions[1]->text()), "幅 (&W)");
}

}  // namespace
