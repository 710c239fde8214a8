#include "dialogs/listtyping.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window with an editable box offering the entries, the box showing
// shown, set to take typing so; what Enter hands over is noted.
struct Window {
    QWidget window;
    QComboBox box{&window};
    std::vector<std::string> entered;

    Window(TTypedText typing, const QStringList& entries, const QString& shown)
    {
        box.setEditable(true);
        box.addItems(entries);
        box.setEditText(shown);
        SetTypedText(&box, typing, [this](const QString& typed) { entered.push_back(typed.toStdString()); });
        window.resize(300, 100);
        box.setGeometry(10, 10, 200, 24);
        window.show();
        window.activateWindow();
    }
    QAbstractItemView* List() const { return box.view(); }
    // The list dropped, the keys pressed into it ('v' the down arrow,
    // '\b' Backspace), Enter.
    void TypeIntoTheList(const std::string& keys)
    {
        box.showPopup();
        QAbstractItemView* list = List();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 5000));
        for (const char ch : keys) {
            if (ch == 'v')
                QTest::keyClick(list, Qt::Key_Down);
            else if (ch == '\b')
                QTest::keyClick(list, Qt::Key_Backspace);
            else
                QTest::keyClick(list, ch);
        }
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 5000));
    }
};

const QStringList kScales = {"1", "10", "100", "200"};
const QStringList kFamilies = {"Alpha Sans", "Beta Serif", "beta mono", "Gamma"};

// Keys pressed into the dropped list of a box of numbers and of a box of
// names: what the box reads after Enter, and what Enter handed over as
// typed (nothing when an entry was picked).
TEST(ListTypingTest, KeysIntoTheDroppedList)
{
    const struct {
        const char* what;
        TTypedText typing;
        const char* shown;
        const char* keys;
        const char* reads;
        const char* entered;  // null: an entry was picked
    } cases[] = {
        {"a number typed over the one shown", TTypedText::AsIs, "100", "20", "20", "20"},
        {"a number the list has, typed", TTypedText::AsIs, "1", "200", "200", "200"},
        {"Backspace first empties the box", TTypedText::AsIs, "100", "\b5", "5", "5"},
        {"Backspace after a key takes it back", TTypedText::AsIs, "100", "34\b", "3", "3"},
        {"an entry marked with the arrows", TTypedText::AsIs, "5", "vv", "100", nullptr},
        {"typed after an entry was marked", TTypedText::AsIs, "1", "v7", "7", "7"},
        {"letters no entry starts with", TTypedText::AsIs, "1", "2x", "2x", "2x"},
        {"a name completed and picked", TTypedText::CompletesNames, "Gamma", "Be", "Beta Serif", nullptr},
        {"letter case aside, the entry's name", TTypedText::CompletesNames, "Gamma", "al", "Alpha Sans", nullptr},
        {"the completion taken back", TTypedText::CompletesNames, "Gamma", "Bet\b", "Bet", "Bet"},
        {"a name no entry starts with", TTypedText::CompletesNames, "Gamma", "Delta", "Delta", "Delta"},
        {"typed over a completion", TTypedText::CompletesNames, "Gamma", "beta m", "beta mono", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window w(c.typing, c.typing == TTypedText::AsIs ? kScales : kFamilies, QString::fromUtf8(c.shown));
        ASSERT_NO_FATAL_FAILURE(w.TypeIntoTheList(c.keys));
        EXPECT_EQ(w.box.currentText().toStdString(), c.reads);
        EXPECT_EQ(w.entered, c.entered != nullptr ? std::vector<std::string>{c.entered} : std::vector<std::string>{});
    }
}

// Each drop of the list waits for the first key to type over the value
// shown, whatever the edit's selection; no key completes a number.
TEST(ListTypingTest, EachDropTypesOverTheValueShown)
{
    Window w(TTypedText::AsIs, kScales, "1");
    for (const char* typed : {"2", "20", "3"}) {
        w.box.lineEdit()->deselect();
        ASSERT_NO_FATAL_FAILURE(w.TypeIntoTheList(typed));
        EXPECT_EQ(w.box.currentText().toStdString(), typed);
    }
    EXPECT_EQ(w.entered, (std::vector<std::string>{"2", "20", "3"}));
}

// Typed into the box's own edit: a box of numbers keeps the digits, a box
// of names completes them, the rest selected for the next key; a one-line
// edit of names the same.
TEST(ListTypingTest, KeysIntoTheEdit)
{
    Window numbers(TTypedText::AsIs, kScales, "");
    ASSERT_TRUE(QTest::qWaitForWindowActive(&numbers.window));
    numbers.box.setFocus();
    QTest::keyClicks(&numbers.box, "20");
    EXPECT_EQ(numbers.box.currentText(), "20");

    Window names(TTypedText::CompletesNames, kFamilies, "");
    ASSERT_TRUE(QTest::qWaitForWindowActive(&names.window));
    names.box.setFocus();
    QTest::keyClicks(&names.box, "Be");
    EXPECT_EQ(names.box.currentText(), "Beta Serif");
    EXPECT_EQ(names.box.lineEdit()->selectedText(), "ta Serif");
    QTest::keyClick(&names.box, Qt::Key_Backspace);
    EXPECT_EQ(names.box.currentText(), "Be");

    QWidget window;
    QLineEdit edit(&window);
    CompleteTypedNames(&edit, kFamilies);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit.setFocus();
    QTest::keyClicks(&edit, "ga");
    EXPECT_EQ(edit.text(), "gamma");
    EXPECT_EQ(edit.selectedText(), "mma");
}

}  // namespace
