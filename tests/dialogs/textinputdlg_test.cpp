// The text-input dialog: Enter confirms, Ctrl+Enter breaks the line,
// Japanese arrives through the input method, the text strip is housed at
// its top and goes back to the bar, and what code page 932 lacks is
// replaced.

#include "dialogs/textinputdlg.h"

#include "optionbar_fixture.h"

#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

void Commit(QWidget* w, const QString& text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(w, &commit);
}

TEST(TextInputDlgTest, EnterConfirmsAndCtrlEnterBreaksTheLine)
{
    TTextInputDlg dialog(nullptr);
    EXPECT_EQ(Utf8(dialog.windowTitle()), "文字");
    EXPECT_EQ(Utf8(dialog.OKBtn->text()), "OK");
    EXPECT_EQ(Utf8(dialog.CancelBtn->text()), "キャンセル");
    EXPECT_EQ(dialog.Panel2->height(), 41);
    dialog.show();
    QTest::keyClicks(dialog.Memo1, "ab");
    QTest::keyClick(dialog.Memo1, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(dialog.Memo1, Qt::Key_Return, Qt::ControlModifier);
    Commit(dialog.Memo1, QString::fromUtf8("日本語"));
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(dialog.Memo1, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Lines(), (std::vector<AnsiString>{"ab", "", Sjis(u8"日本語")}));

    dialog.SetText(QString());
    EXPECT_TRUE(dialog.Lines().empty());
    dialog.show();
    QTest::keyClick(dialog.Memo1, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(TextInputDlgTest, WhatCodePage932LacksBecomesAQuestionMarkEach)
{
    TTextInputDlg dialog(nullptr);
    // A character outside the code page, one beyond the basic plane (two
    // UTF-16 units) and a lone surrogate.
    const QString text = QString::fromUtf8("a\xC3\xA9" "b") + QString::fromUtf8("\xF0\x9F\x98\x80") +
                         QChar(0xD800) + QString::fromUtf8("漢");
    dialog.SetText(text);
    const std::vector<AnsiString> lines = dialog.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "a?b??" + Sjis(u8"漢"));
}

TEST(TextInputDlgTest, LongLinesAndManyLinesComeBackWhole)
{
    TTextInputDlg dialog(nullptr);
    QString text(100000, QLatin1Char('x'));
    for (int i = 0; i < 10000; ++i)
        text += QStringLiteral("\nl");
    dialog.SetText(text);
    const std::vector<AnsiString> lines = dialog.Lines();
    ASSERT_EQ(lines.size(), 10001u);
    EXPECT_EQ(lines[0].size(), 100000u);
    EXPECT_EQ(lines.back(), "l");
}

TEST(TextInputDlgTest, TheTextStripIsHousedAtTheTopAndGoesBackToTheBar)
{
    Bar b;
    QFrame* strip = b.frame->TextPanel;
    {
        TTextInputDlg dialog(nullptr);
        dialog.HouseStrip(strip);
        EXPECT_EQ(strip->parentWidget(), dialog.Panel1);
        dialog.show();
        EXPECT_LT(strip->geometry().top(), dialog.Memo1->geometry().top());
        // Each of its controls is seen whole.
        for (QWidget* control : strip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control->isVisibleTo(strip)) {
                EXPECT_LE(control->mapTo(&dialog, QPoint(control->width(), 0)).x(), dialog.width())
                    << control->objectName().toStdString();
            }
        }
        // Its boxes work in the dialog.
        b.Box("TextHEdit")->selectAll();
        QTest::keyClicks(b.Box("TextHEdit"), "6");
        EXPECT_EQ(b.values.textHeight, 6);
        // Enter in a strip box does not confirm the dialog.
        QTest::keyClick(b.Box("TextHEdit"), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_EQ(strip->parentWidget(), b.frame.get());
    b.frame->ShowStrip(strip);
    EXPECT_EQ(b.frame->CurrentStrip(), strip);
    b.frame->SetTextWidth(5);
    EXPECT_EQ(b.values.textWidth, 5);
}

TEST(TextInputDlgTest, TheBarMayGoBeforeTheDialogHousingItsStrip)
{
    auto b = std::make_unique<Bar>();
    TTextInputDlg dialog(nullptr);
    dialog.HouseStrip(b->frame->TextPanel);
    b.reset();
    // The strip stays in the dialog and its boxes reach no bar.
    ASSERT_NE(dialog.HousedStrip(), nullptr);
    auto* box = dialog.HousedStrip()->findChild<QLineEdit*>("TextHEdit");
    ASSERT_NE(box, nullptr);
    box->setText("9");
    dialog.SetText(QStringLiteral("x"));
    EXPECT_EQ(dialog.Lines().size(), 1u);
}

}  // namespace
