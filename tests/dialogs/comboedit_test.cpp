// The edit box with its own drop-down list: the list's height, the item
// the typed text finds, choosing an item, and what closes the list.

#include "dialogs/comboedit.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

struct Shown {
    QWidget window;
    TComboEdit_F* edit;
    explicit Shown(const QStringList& items)
    {
        edit = new TComboEdit_F(&window);
        edit->setGeometry(10, 10, 150, 24);
        edit->List()->addItems(items);
        window.resize(300, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void PressButton() { QTest::mouseClick(edit->Button(), Qt::LeftButton); }
};

TEST(ComboEditTest, TheListShowsAtMostDropDownCountRowsAndOneWhenEmpty)
{
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << QStringLiteral("item %1").arg(i);
    const struct {
        QStringList items;
        int rows;
    } cases[] = {{ten, 8}, {ten.mid(0, 3), 3}, {{}, 1}};
    for (const auto& c : cases) {
        Shown s(c.items);
        EXPECT_EQ(s.edit->DropDownCount(), 8);
        QSignalSpy dropped(s.edit, &TComboEdit_F::OnDropDown);
        s.PressButton();
        ASSERT_TRUE(s.edit->List()->isVisible()) << c.rows;
        EXPECT_EQ(dropped.count(), 1);
        const int row = c.items.isEmpty() ? s.edit->ItemHeight()
                                          : s.edit->List()->visualItemRect(s.edit->List()->item(0)).height();
        EXPECT_GT(row, 0);
        EXPECT_EQ(s.edit->List()->height(), c.rows * row + 8) << c.rows;
        EXPECT_EQ(s.edit->List()->width(), s.edit->width());
        s.PressButton();
        EXPECT_FALSE(s.edit->List()->isVisible());
    }
}

// The item found is marked, for a click or Enter to pick; the text stays as
// typed (2 or 20 typed is not made 200).
TEST(ComboEditTest, DroppingTheListMarksTheFirstItemStartingWithTheTextWhateverItsCase)
{
    const struct {
        const char* typed;
        int row;
    } cases[] = {{"ab", 0}, {"AB", 0}, {"x", 1}, {"zz", -1}, {"", -1}, {"2", 2}, {"20", 2}};
    for (const auto& c : cases) {
        Shown s({QStringLiteral("abc"), QStringLiteral("xab"), QStringLiteral("200")});
        s.edit->setText(QString::fromUtf8(c.typed));
        s.PressButton();
        EXPECT_EQ(s.edit->List()->currentRow(), c.row) << c.typed;
        EXPECT_EQ(Utf8(s.edit->text()), c.typed);
        // Enter picks the item marked.
        QTest::keyClick(s.edit->List(), Qt::Key_Return);
        EXPECT_FALSE(s.edit->List()->isVisible()) << c.typed;
        EXPECT_EQ(Utf8(s.edit->text()), c.row >= 0 ? Utf8(s.edit->List()->item(c.row)->text()) : c.typed);
    }
}

TEST(ComboEditTest, ChoosingAnItemTakesItsTextAndClosesTheList)
{
    Shown s({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")});
    QSignalSpy clicked(s.edit, &TComboEdit_F::OnClick);
    s.PressButton();
    QListWidget* list = s.edit->List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(Utf8(s.edit->text()), "20");
    EXPECT_EQ(Utf8(s.edit->selectedText()), "20");
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(clicked.count(), 1);

    // A new width closes the list; the edit's own drop puts the list's
    // right edge under its own.
    s.PressButton();
    s.edit->SetDropDownWidth(200);
    EXPECT_FALSE(list->isVisible());
    s.edit->DropDown();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->width(), 200);
    EXPECT_EQ(list->frameGeometry().right() + 1, s.edit->mapToGlobal(QPoint(s.edit->width() - 1, 0)).x());
    EXPECT_EQ(Utf8(s.edit->selectedText()), "20");
}

}  // namespace
