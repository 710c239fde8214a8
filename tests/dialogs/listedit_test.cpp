/*
 * Checks an edit box with a button that borrows a drop-down list shared with other boxes. A click
 * on the button runs the box's handler, which attaches and fills the list; the list then opens
 * over the box, and a pick is written back as text. The list serves the box that attached it last,
 * so the order of SetCombo calls decides who gets its events. The Form fixture logs these events
 * in order, and tests clear the log after their setup.
 */
#include "dialogs/listedit.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A form with two boxes sharing one list, recording what the boxes do.
struct Form {
    // Declared first so that it is destroyed last: the list and boxes are its children but also
    // members, and must go before the form would delete them.
    QWidget form;
    TDropDownList list{&form};
    TListEdit_F a{&form};
    TListEdit_F b{&form};
    std::vector<std::string> calls;

    Form()
    {
        form.resize(300, 100);
        a.setGeometry(10, 10, 120, 22);
        b.setGeometry(10, 40, 120, 22);
        // Hidden explicitly, since otherwise showing the form would show the list as well.
        list.setVisible(false);
        for (TListEdit_F* box : {&a, &b}) {
            const std::string name = box == &a ? "a" : "b";
            QObject::connect(box, &QLineEdit::textChanged, [this, name](const QString& t) {
                calls.push_back(name + " changed " + t.toStdString());
            });
            box->OnClick = [this, name] { calls.push_back(name + " click"); };
        }
        form.show();
    }
    // Attaches and fills the list from a box's button handler, as the option bar does.
    void Offer(TListEdit_F& box, const QStringList& items)
    {
        box.OnButtonClick = [this, &box, items] {
            calls.push_back("button");
            // Attaches first, then fills. The handler runs before the list opens, so the entries
            // are ready by then.
            box.SetCombo(&list);
            list.clear();
            list.addItems(items);
            list.setEditable(true);
        };
    }
    void Pick(int index)
    {
        // QComboBox doesn't emit activated when the index is set from code, so a user's pick is
        // imitated by emitting it by hand.
        list.setCurrentIndex(index);
        emit list.activated(index);
    }
};

TEST(ListEditTest, StartsWithoutListAndWithDefaultButton)
{
    Form f;
    EXPECT_EQ(f.a.ComboBox(), nullptr);
    EXPECT_EQ(f.a.ItemIndex(), -1);
    EXPECT_EQ(f.a.ButtonWidth(), 18);
    EXPECT_FALSE(f.a.GetGlyph().isNull());
    EXPECT_GT(f.a.sizeHint().height(), 0);
}

TEST(ListEditTest, ButtonWithoutListOnlyFiresTheEvent)
{
    Form f;
    f.a.OnButtonClick = [&f] { f.calls.push_back("button"); };
    f.a.setText("7");
    // Drops the entry that setText has just logged.
    f.calls.clear();
    QTest::mouseClick(f.a.Button(), Qt::LeftButton);
    EXPECT_EQ(f.calls, std::vector<std::string>{"button"});
    EXPECT_FALSE(f.list.isVisible());
}

TEST(ListEditTest, ButtonOpensTheListOverTheBoxWithItsText)
{
    Form f;
    f.Offer(f.b, {"0", "15", "30"});
    f.b.setText("15");
    QTest::mouseClick(f.b.Button(), Qt::LeftButton);
    EXPECT_EQ(f.b.ComboBox(), &f.list);
    EXPECT_EQ(f.list.geometry(), f.b.geometry());
    EXPECT_TRUE(f.list.isVisible());
    // Filling an empty combo box makes its first entry current, so "15" shows that the box's text
    // was carried over afterwards.
    EXPECT_EQ(f.list.currentText(), "15");
    f.list.hidePopup();
}

TEST(ListEditTest, PickWritesTheEntryAndParksTheList)
{
    Form f;
    f.Offer(f.a, {"0", "15", "30"});
    f.a.setText("0");
    QTest::mouseClick(f.a.Button(), Qt::LeftButton);
    f.calls.clear();
    // Neither a valid index nor the -1 for none, so a change handler that never ran would be
    // noticed.
    int indexSeenByChange = -2;
    QObject::connect(&f.a, &QLineEdit::textChanged, [&] { indexSeenByChange = f.a.ItemIndex(); });
    f.Pick(2);
    EXPECT_EQ(f.a.text(), "30");
    // The index is already the new one while textChanged runs, so a handler may rely on it.
    EXPECT_EQ(indexSeenByChange, 2);
    EXPECT_EQ(f.a.ItemIndex(), 2);
    EXPECT_EQ(f.a.selectedText(), "30");
    EXPECT_EQ(f.list.pos(), QPoint(TListEdit_F::kParkedPosition, TListEdit_F::kParkedPosition));
    EXPECT_EQ(f.list.size(), f.a.size());
    EXPECT_EQ(f.calls, (std::vector<std::string>{"a changed 30", "a click"}));
}

TEST(ListEditTest, PickingTheShownEntryRunsNoChange)
{
    Form f;
    f.Offer(f.a, {"0", "15"});
    f.a.setText("15");
    QTest::mouseClick(f.a.Button(), Qt::LeftButton);
    f.calls.clear();
    f.Pick(1);
    // The text is the same, so no change is reported, but the pick still counts as a click.
    EXPECT_EQ(f.calls, std::vector<std::string>{"a click"});
}

TEST(ListEditTest, CloseWithoutPickKeepsTextAndTakesIndex)
{
    Form f;
    f.Offer(f.a, {"0", "15", "30"});
    f.a.setText("typed");
    QTest::mouseClick(f.a.Button(), Qt::LeftButton);
    // Moves the current entry without activated, as when the list is browsed but nothing is
    // picked.
    f.list.setCurrentIndex(1);
    f.calls.clear();
    f.list.hidePopup();
    EXPECT_EQ(f.a.text(), "typed");
    EXPECT_EQ(f.a.ItemIndex(), 1);
    EXPECT_TRUE(f.calls.empty());
}

TEST(ListEditTest, LastBoxThatAttachedTheListGetsItsEvents)
{
    Form f;
    f.Offer(f.a, {"1", "2"});
    f.Offer(f.b, {"3", "4"});
    QTest::mouseClick(f.a.Button(), Qt::LeftButton);
    f.list.hidePopup();
    QTest::mouseClick(f.b.Button(), Qt::LeftButton);
    // Entry 1 of the second box's list is "4". The first box attached the list earlier and must
    // get nothing.
    f.Pick(1);
    EXPECT_EQ(f.a.text(), "");
    EXPECT_EQ(f.b.text(), "4");
}

TEST(ListEditTest, CloseUpWithoutListClearsIndex)
{
    Form f;
    f.a.SetItemIndex(3);
    f.a.ListCloseUp();
    EXPECT_EQ(f.a.ItemIndex(), -1);
}

TEST(ListEditTest, ResizeKeepsButtonAtRightAndTextClear)
{
    Form f;
    for (int width : {60, 200}) {
        f.a.resize(width, 24);
        // QRect::right() is left + width - 1, so the button ends exactly at the box's last pixel.
        EXPECT_EQ(f.a.Button()->geometry().right(), width - 1);
        EXPECT_EQ(f.a.Button()->width(), 18);
        EXPECT_GE(f.a.textMargins().right(), 18);
    }
    f.a.SetButtonWidth(30);
    EXPECT_EQ(f.a.Button()->width(), 30);
    EXPECT_EQ(f.a.Button()->geometry().right(), f.a.width() - 1);
    EXPECT_GE(f.a.textMargins().right(), 30);
}

TEST(ListEditTest, CaptionAndGlyphPassToTheButton)
{
    Form f;
    f.a.SetCaption("x");
    EXPECT_EQ(f.a.GetCaption(), "x");
    EXPECT_EQ(f.a.Button()->text(), "x");
    // Two glyphs of 8 by 8 side by side; with the count set to 2, the icon takes the size of one.
    QPixmap two(16, 8);
    two.fill(Qt::red);
    f.a.SetGlyph(two);
    f.a.SetNumGlyphs(2);
    EXPECT_EQ(f.a.GetNumGlyphs(), 2);
    EXPECT_EQ(f.a.Button()->iconSize(), QSize(8, 8));
}

TEST(ListEditTest, FreedBoxLeavesTheListHarmless)
{
    Form f;
    auto* box = new TListEdit_F(&f.form);
    box->SetCombo(&f.list);
    delete box;
    f.list.addItem("1");
    // The list must have let go of the freed box, or the pick and the closing would call into it.
    f.Pick(0);
    f.list.hidePopup();

    // A box freed after another took the list over leaves that box its events.
    auto* old = new TListEdit_F(&f.form);
    old->SetCombo(&f.list);
    f.b.SetCombo(&f.list);
    // The freed box may detach just itself: the list now belongs to b, which must still receive
    // the pick.
    delete old;
    f.Pick(0);
    EXPECT_EQ(f.b.text(), "1");
}

}  // namespace
