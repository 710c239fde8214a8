// What is typed into a box that offers a list, as anyone types it: into
// the box itself, or into its list dropped with the box's arrow. A number
// typed is the number taken, and typed while the list is down it replaces
// the value the box showed, as typing over a selected value does (3
// shown, 5 typed: 5, never 35); an entry marked with the arrows or the
// mouse is still the one taken. A font box completes a family's first
// letters to the family's name.

#include "mainwindow_fixture.h"

#include "dialogs/sunpouform.h"
#include "dialogs/textinputdlg.h"
#include "editor/optionvalues.h"
#include "figures/moji.h"
#include "platform/encoding.h"
#include "platform/scripteddialogs.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A font family of this machine and first letters of its name that no
// family listed before it starts with, letter case aside; empty when the
// machine has no family named in three or more ASCII letters, digits and
// spaces.
std::pair<QString, QString> FamilyAndItsFirstLetters()
{
    const QStringList families = QFontDatabase::families();
    for (int i = 0; i < families.size(); ++i) {
        const QString& family = families[i];
        const bool typable = std::ranges::all_of(
            family, [](QChar ch) { return ch.unicode() < 0x80 && (ch.isLetterOrNumber() || ch == QLatin1Char(' ')); });
        if (family.size() < 3 || !typable)
            continue;
        const QString letters = family.left(std::max<qsizetype>(2, family.size() - 3));
        bool first = true;
        for (int before = 0; before < i && first; ++before)
            first = !families[before].startsWith(letters, Qt::CaseInsensitive);
        if (first)
            return {family, letters};
    }
    return {};
}

class ListTypingUserTest : public MainWindowTest {
protected:
    TOptionFrame& Bar() const { return *main_->OptionFrame(); }
    QAbstractItemView* List() const { return Bar().ComboBox1->view(); }

    // The box's list dropped with its arrow.
    void DropTheList(TListEdit_F* box) { DropTheList(box, List()); }
    static void DropTheList(TListEdit_F* box, QAbstractItemView* list)
    {
        QTest::mouseClick(box->Button(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 5000));
    }
    // A combo box's own list dropped with its arrow.
    static void DropTheList(QComboBox* box)
    {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 5000));
    }
    // The keys pressed into the list that is down, the program let run
    // between them: "\u2193" the down arrow, '\b' Backspace, '\n' Enter. The
    // entry marked when Enter was pressed is noted in marked.
    void PressIntoTheList(const std::string& keys, QString* marked = nullptr)
    {
        PressIntoTheList(List(), QString::fromStdString(keys), marked);
    }
    // What the edit of a dropped list read before Enter: its text and the
    // part of it selected.
    struct EditRead {
        QString text;
        QString selected;
    };
    static void PressIntoTheList(QAbstractItemView* list, const QString& keys, QString* marked = nullptr,
                                 EditRead* read = nullptr)
    {
        for (const QChar ch : keys) {
            ASSERT_TRUE(list->isVisible()) << "the list closed before '" << ch.toLatin1() << "' of " << Utf8(keys);
            if (ch == QChar(0x2193)) {
                QTest::keyClick(list, Qt::Key_Down);
            } else if (ch == '\b') {
                QTest::keyClick(list, Qt::Key_Backspace);
            } else if (ch == '\n') {
                if (marked != nullptr)
                    *marked = list->currentIndex().data().toString();
                QComboBox* box = nullptr;
                for (QWidget* w = list; w != nullptr && box == nullptr; w = w->parentWidget())
                    box = qobject_cast<QComboBox*>(w);
                if (read != nullptr && box != nullptr && box->lineEdit() != nullptr)
                    *read = {box->lineEdit()->text(), box->lineEdit()->selectedText()};
                QTest::keyClick(list, Qt::Key_Return);
            } else {
                QTest::keyClick(list, ch.toLatin1());
            }
            QTest::qWait(20);
        }
        ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 5000)) << "Enter left the list down";
    }
};

// Right after start, the text tool: in サイズ 幅 (showing 3) and 角度
// (showing 0) each list dropped and keys pressed into it. The first row
// is the program's first drop of a list. A text made afterwards takes
// the width and angle the boxes read.
TEST_F(ListTypingUserTest, WhatIsTypedIntoADroppedListReplacesTheValueShown)
{
    PressButton(TActionId::DrawTextAction);
    ASSERT_EQ(Bar().CurrentStrip(), Bar().TextPanel);
    TListEdit_F* const width = Bar().TextWEdit;
    TListEdit_F* const angle = Bar().TextAngleComboBox;
    ASSERT_EQ(width->text(), "3");
    ASSERT_EQ(angle->text(), "0");
    const TOptionValues& values = main_->OptionValues();
    const struct {
        const char* what;
        TListEdit_F* box;
        const char* keys;
        const char* reads;
    } cases[] = {
        {"幅: 5", width, "5\n", "5"},
        {"角度: 13", angle, "13\n", "13"},
        {"幅: 2.5", width, "2.5\n", "2.5"},
        {"角度: 45 over 13", angle, "45\n", "45"},
        // Backspace takes the value shown away as it takes a selection.
        {"幅: Backspace, then 7", width, "\b7\n", "7"},
        {"幅: 4, Backspace, 6", width, "4\b6\n", "6"},
        // The arrows mark an entry, and Enter takes it.
        {"幅: an entry marked with the arrows", width, "\u2193\u2193\n", nullptr},
        // A value the list offers shown: the list drops over it all the same.
        {"幅: 6 over an entry of the list", width, "6\n", "6"},
        // Typing after an entry was marked types the value again.
        {"角度: an entry marked, then 30", angle, "\u219330\n", "30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(DropTheList(c.box));
        QCoreApplication::processEvents();
        // Its edit, which shows what is typed, stands over the box.
        const auto where = [](const QWidget* w) {
            return std::to_string(w->x()) + "," + std::to_string(w->y()) + " " + std::to_string(w->width()) + "x" +
                   std::to_string(w->height());
        };
        EXPECT_EQ(where(Bar().ComboBox1), where(c.box));
        QString marked;
        ASSERT_NO_FATAL_FAILURE(PressIntoTheList(c.keys, &marked));
        if (c.reads == nullptr) {
            ASSERT_FALSE(marked.isEmpty()) << "no entry marked";
        }
        const QString reads = c.reads != nullptr ? QString::fromLatin1(c.reads) : marked;
        EXPECT_EQ(c.box->text(), reads);
        EXPECT_EQ(Bar().BoxValue(c.box), reads.toDouble());
    }
    EXPECT_EQ(values.textAngle, 30);

    // The next text is made at what the boxes read.
    ASSERT_NO_FATAL_FAILURE(DropTheList(width));
    ASSERT_NO_FATAL_FAILURE(PressIntoTheList("5\n"));
    EXPECT_EQ(values.textWidth, 5);
    QTimer::singleShot(0, [this] {
        TTextInputDlg* dialog = windows_->TextInputDialog();
        ASSERT_TRUE(dialog->isVisible());
        QTest::keyClicks(dialog->Memo1, "ab");
        QTest::keyClick(dialog->Memo1, Qt::Key_Return);
    });
    Click(10, 50);
    ASSERT_EQ(FigureCount(), 1);
    const auto* text = dynamic_cast<const TMoji*>(form_->PageData->CurrentLayer()->GetChild(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->charWidth, 5);
    EXPECT_EQ(text->angle, 30);
}

// An entry picked from a dropped list with the mouse is the value taken.
TEST_F(ListTypingUserTest, AnEntryPickedFromADroppedListIsTheValueTaken)
{
    PressButton(TActionId::DrawTextAction);
    TListEdit_F* const width = Bar().TextWEdit;
    ASSERT_NO_FATAL_FAILURE(DropTheList(width));
    // Typed first, then picked instead.
    QTest::keyClick(List(), '8');
    const int row = Bar().ComboBox1->findText(QStringLiteral("4.0"));
    ASSERT_GE(row, 0);
    const QModelIndex at = List()->model()->index(row, 0);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualRect(at).center());
    QAbstractItemView* list = List();
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 5000));
    EXPECT_EQ(width->text(), "4.0");
    EXPECT_EQ(main_->OptionValues().textWidth, 4);
}

// Every box of the bar whose list takes typing, its strip brought up: 2
// typed into its dropped list replaces what the box showed (a value every
// box takes, and one its list offers longer: 2.0, 20, 200).
TEST_F(ListTypingUserTest, EveryBoxOfTheBarTakesWhatIsTypedIntoItsDroppedList)
{
    int typedInto = 0;
    for (TListEdit_F* box : std::vector<TListEdit_F*>(Bar().Boxes())) {
        auto* strip = qobject_cast<QFrame*>(box->parentWidget());
        ASSERT_NE(strip, nullptr);
        SCOPED_TRACE(Utf8(strip->objectName() + " " + box->objectName()));
        Bar().ShowStrip(strip);
        if (!box->isVisible())
            continue;
        ASSERT_NO_FATAL_FAILURE(DropTheList(box));
        if (!Bar().ComboBox1->isEditable()) {
            QTest::keyClick(List(), Qt::Key_Escape);
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(PressIntoTheList("2\n"));
        EXPECT_EQ(Utf8(box->text()), "2");
        ++typedInto;
    }
    EXPECT_GT(typedInto, 30);
}

// A family's first letters typed into each font box of the bar (the text,
// text-edit and dimension strips), into the box and into its dropped list:
// the box reads the family's name, and the strip takes it.
TEST_F(ListTypingUserTest, AFamilysFirstLettersTypedIntoAFontBoxCompleteToItsName)
{
    const auto [family, letters] = FamilyAndItsFirstLetters();
    ASSERT_FALSE(family.isEmpty()) << "no font family with a name of ASCII letters";
    SCOPED_TRACE(Utf8(letters + " of " + family));
    form_->PageData->AddText(40, 40, "abc", 3, 3, 0.5, 0, "IPAGothic", 0);
    form_->RedrawView(true);
    const TOptionValues& values = main_->OptionValues();
    const struct {
        const char* strip;
        std::function<void()> bringUp;
        QComboBox* box;
        const AnsiString* font;
    } boxes[] = {
        {"文字", [this] { PressButton(TActionId::DrawTextAction); }, Bar().TextFontComboBox, &values.textFont},
        {"文字編集",
         [this] {
             main_->Action(TActionId::ModeSelectShapesAction)->trigger();
             Click(43, 41);
             ASSERT_EQ(form_->PageData->Selection.size(), 1u);
             main_->Action(TActionId::EditTextAction)->trigger();
         },
         Bar().TextEditFontComboBox, &values.textEditFont},
        {"寸法", [this] { PressButton(TActionId::DrawSunpouAction); }, Bar().SunpouFontComboBox, &values.sunpouFont},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.strip);
        ASSERT_NO_FATAL_FAILURE(b.bringUp());
        ASSERT_TRUE(b.box->isVisible());
        for (const bool dropped : {false, true}) {
            SCOPED_TRACE(dropped ? "into the dropped list" : "into the box");
            // A name of no family first, so that each road starts elsewhere.
            ASSERT_NO_FATAL_FAILURE(TypeInto(b.box->lineEdit(), QStringLiteral("9 kuvo")));
            QTest::keyClick(Focus(), Qt::Key_Return);
            ASSERT_EQ(*b.font, "9 kuvo");
            if (dropped) {
                ASSERT_NO_FATAL_FAILURE(DropTheList(b.box));
                EditRead read;
                ASSERT_NO_FATAL_FAILURE(PressIntoTheList(b.box->view(), letters + "\n", nullptr, &read));
                EXPECT_EQ(Utf8(read.text), Utf8(family)) << "as the list's edit read before Enter";
                EXPECT_EQ(Utf8(read.selected), Utf8(family.mid(letters.size())));
            } else {
                ASSERT_NO_FATAL_FAILURE(TypeInto(b.box->lineEdit(), letters));
                EXPECT_EQ(Utf8(b.box->lineEdit()->selectedText()), Utf8(family.mid(letters.size())))
                    << "the completion is selected, for the next key to type over";
                QTest::keyClick(Focus(), Qt::Key_Return);
            }
            EXPECT_EQ(Utf8(b.box->currentText()), Utf8(family));
            EXPECT_EQ(Cp932ToQString(*b.font), family);
        }
    }
}

// F7's dimension settings: a family's first letters typed into its font
// box or into the box's dropped list complete to the family's name, and a
// size typed into the dropped list of 幅 replaces the 3 shown.
TEST_F(ListTypingUserTest, TheDimensionSettingsCompleteAFamilyAndTakeASizeAsTyped)
{
    const auto [family, letters] = FamilyAndItsFirstLetters();
    ASSERT_FALSE(family.isEmpty()) << "no font family with a name of ASCII letters";
    SCOPED_TRACE(Utf8(letters + " of " + family));
    ScriptedDialogRunner dialogs;
    ScopedDialogRunner installedDialogs(dialogs);
    dialogs.Add([&](QDialog& d) {
        auto& form = dynamic_cast<TSunpouForm&>(d);
        QAbstractItemView* list = form.ComboBox1->view();
        // Into the box, clicked.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::mouseClick(form.TextFontComboBox, Qt::LeftButton, {}, QPoint(4, form.TextFontComboBox->height() / 2));
        // The window system's word that the dialog is active may come after
        // the click.
        ASSERT_TRUE(QTest::qWaitFor([&form] { return Focus() == form.TextFontComboBox; }, 5000));
        QTest::keyClicks(Focus(), letters);
        EXPECT_EQ(Utf8(form.TextFontComboBox->text()), Utf8(family));
        EXPECT_EQ(Cp932ToQString(form.WorkingText().GetFontName()), family);
        // Into its dropped list, over another name.
        form.TextFontComboBox->setText(QStringLiteral("9 kuvo"));
        ASSERT_NO_FATAL_FAILURE(DropTheList(form.TextFontComboBox, list));
        EditRead read;
        ASSERT_NO_FATAL_FAILURE(PressIntoTheList(list, letters + "\n", nullptr, &read));
        EXPECT_EQ(Utf8(read.text), Utf8(family)) << "as the list's edit read before Enter";
        EXPECT_EQ(Utf8(read.selected), Utf8(family.mid(letters.size())));
        EXPECT_EQ(Utf8(form.TextFontComboBox->text()), Utf8(family));
        EXPECT_EQ(Cp932ToQString(form.WorkingText().GetFontName()), family);
        // A size into the dropped list of 幅.
        ASSERT_EQ(form.TextWEdit->text(), "3");
        ASSERT_NO_FATAL_FAILURE(DropTheList(form.TextWEdit, list));
        ASSERT_NO_FATAL_FAILURE(PressIntoTheList(list, QStringLiteral("5\n")));
        EXPECT_EQ(form.TextWEdit->text(), "5");
        EXPECT_EQ(form.WorkingText().charWidth, 5);
        QTest::mouseClick(form.Button2, Qt::LeftButton);
    });
    QTest::keyClick(main_.get(), Qt::Key_F7);
    EXPECT_TRUE(dialogs.AllStepsUsed());
}

}  // namespace
