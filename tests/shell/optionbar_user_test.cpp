// A drafter types values into the option bar as anyone does: clicks into a
// box, selects what is there and types, each key going wherever the
// keyboard is. The box keeps the keyboard while the user types; Enter, Tab
// or a click in the drawing leaves it, and the next click in the drawing
// uses the value typed. Any text (letters, a division by zero, 5,000
// characters, numbers beyond what a double holds) stores the value the
// box falls back to, never infinity or NaN.

#include "mainwindow_fixture.h"
#include "tests/shell/scripted_insert_dialogs.h"
#include "tests/shell/scripted_picture_insert.h"
#include "tests/shell/text_attribute_answers.h"

#include "dialogs/attrselectdlg.h"
#include "platform/scripteddialogs.h"

#include "dialogs/listedit.h"
#include "dialogs/optionframe.h"
#include "dialogs/textinputdlg.h"
#include "document/figurefile.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/optionvalues.h"
#include "editor/toolmode.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "platform/encoding.h"
#include "tests/common/shown_text.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

class OptionBarUserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        // Whole millimetres on whole pixels: two pixels a millimetre.
        const int w = form_->PaintBox()->width(), h = form_->PaintBox()->height();
        form_->Canvas2d->SetWindow(-20, -20, -20 + w / 2.0, -20 + h / 2.0);
        original_ = static_cast<TSen*>(form_->PageData->AddLine(30, 10, 30, 30, 0, 1));
        form_->RedrawView(true);
    }

    TOptionFrame& Bar() const { return *main_->OptionFrame(); }
    const TOptionValues& Values() const { return main_->OptionValues(); }
    bool KeyboardInDrawing() const
    {
        QWidget* focus = Focus();
        return focus != nullptr && (focus == form_ || form_->isAncestorOf(focus));
    }
    TZukei* Last() const
    {
        TGLayar* layer = form_->PageData->CurrentLayer();
        return layer->GetCount() > 0 ? layer->GetChild(layer->GetCount() - 1) : nullptr;
    }
    void Trigger(TActionId id) { main_->Action(id)->trigger(); }

    // The same with the text pasted at once.
    void PasteInto(QLineEdit* box, const QString& text)
    {
        QWidget* holder = KeyboardHolder(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        ASSERT_EQ(Focus(), holder) << Utf8(holder->objectName());
        QTest::keySequence(Focus(), QKeySequence::SelectAll);
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(Focus(), QKeySequence::Paste);
        ASSERT_EQ(Focus(), holder) << Utf8(holder->objectName()) << " after pasting";
    }
    void PressKey(Qt::Key key) { QTest::keyClick(Focus(), key); }

public:
    // ---- What the next clicks do with each kind of value (the table
    // below names them) ----

    // A line from (0,0) towards (20,0): as long as the length typed, on
    // the far side of its start when the length is negative.
    void DrawLineOfLength(double length)
    {
        const int before = FigureCount();
        Click(0, 0);
        Click(20, 0);
        ASSERT_EQ(FigureCount(), before + 1);
        auto* line = dynamic_cast<TSen*>(Last());
        ASSERT_NE(line, nullptr);
        EXPECT_NEAR(line->ends[0].x, 0, 1e-9);
        EXPECT_NEAR(line->ends[0].y, 0, 1e-9);
        EXPECT_NEAR(line->ends[1].x, length, 1e-9);
        EXPECT_NEAR(line->ends[1].y, 0, 1e-9);
    }
    // A line from (0,0) to a click 20 away in the direction typed: it runs
    // in that direction exactly.
    void DrawLineAtAngle(double degrees)
    {
        const int before = FigureCount();
        const double a = degrees * std::numbers::pi / 180.0;
        Click(0, 0);
        Click(20 * std::cos(a), 20 * std::sin(a));
        ASSERT_EQ(FigureCount(), before + 1);
        auto* line = dynamic_cast<TSen*>(Last());
        ASSERT_NE(line, nullptr);
        const double dx = line->ends[1].x - line->ends[0].x, dy = line->ends[1].y - line->ends[0].y;
        EXPECT_NEAR(std::atan2(dy, dx) * 180.0 / std::numbers::pi, degrees, 1e-9);
        EXPECT_NEAR(std::hypot(dx, dy), 20, 0.5);
    }
    // A radius places a circle of it at the click; none leaves the
    // ordinary circle tool, whose click is the centre.
    void PlaceCircleOfRadius(double radius)
    {
        const int before = FigureCount();
        Click(200, 150);
        if (radius == 0) {
            EXPECT_EQ(FigureCount(), before);
            EXPECT_EQ(Prompt(), U("円周点を指定してください。<L>任意点 <R>検索点"));
            return;
        }
        ASSERT_EQ(FigureCount(), before + 1);
        auto* circle = dynamic_cast<TEnko*>(Last());
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(circle->centre[0].x, 200);
        EXPECT_EQ(circle->centre[0].y, 150);
        EXPECT_DOUBLE_EQ(circle->radius, radius);
    }
    // The line (30,10)-(30,30) offset towards (40,22): by the distance
    // typed, or through the click when the distance is none.
    void OffsetTheLineBy(double distance)
    {
        const int before = FigureCount();
        Click(30, 20, Qt::LeftButton, QPoint(1, 0));
        Click(40, 22);
        ASSERT_EQ(FigureCount(), before + 1);
        auto* line = dynamic_cast<TSen*>(Last());
        ASSERT_NE(line, nullptr);
        const double x = distance > 0 ? 30 + distance : 40;
        EXPECT_NEAR(line->ends[0].x, x, 1e-9);
        EXPECT_NEAR(line->ends[1].x, x, 1e-9);
    }
    // The line (30,10)-(30,30) selected and copied by its lower end.
    void StartCopyOfTheLine()
    {
        Trigger(TActionId::ModeSelectShapesAction);
        Click(30, 20);
        ASSERT_EQ(form_->PageData->Selection.size(), 1u);
        ASSERT_EQ(form_->PageData->Selection.front(), original_);
        QTRY_VERIFY_WITH_TIMEOUT(main_->Action(TActionId::EditFukusha)->isEnabled(), 2000);
        Trigger(TActionId::EditFukusha);
        ASSERT_EQ(ToolMode, 10);
    }
    // The copy put down at (70,10), stretched upwards by the Y scale.
    void PlaceCopyScaledBy(double scale)
    {
        const int before = FigureCount();
        Click(30, 10, Qt::RightButton, QPoint(2, 2));
        Click(70, 10);
        ASSERT_EQ(FigureCount(), before + 1);
        auto* copy = dynamic_cast<TSen*>(Last());
        ASSERT_NE(copy, nullptr);
        EXPECT_NEAR(copy->ends[0].x, 70, 1e-9);
        EXPECT_NEAR(copy->ends[0].y, 10, 1e-9);
        EXPECT_NEAR(copy->ends[1].x, 70, 1e-9);
        EXPECT_NEAR(copy->ends[1].y, 10 + 20 * scale, 1e-9);
    }

protected:
    TSen* original_ = nullptr;
};

// ---- Each kind of box keeps what is typed, and the drawing uses it ----

struct BoxKind {
    const char* name;
    const char* box;
    double TOptionValues::*field;
    // The tool is started before each value is typed: by its launcher, or
    // by start where the launcher needs a selection first.
    TActionId launcher;
    void (OptionBarUserTest::*start)();
    // The value the box stores for a typed one.
    double (*stored)(double typed);
    void (OptionBarUserTest::*use)(double stored);
};

void PrintTo(const BoxKind& kind, std::ostream* os) { *os << kind.name; }

double AsTyped(double v) { return v; }
double NotAboveZeroIsNone(double v) { return v > 0 ? v : 0; }

const BoxKind kKinds[] = {
    {"Length", "LineLengthComboBox", &TOptionValues::lineLength, TActionId::DrawLineAction, nullptr, AsTyped,
     &OptionBarUserTest::DrawLineOfLength},
    {"Angle", "LineAngleComboBox", &TOptionValues::lineAngle, TActionId::DrawLineAction, nullptr, AsTyped,
     &OptionBarUserTest::DrawLineAtAngle},
    {"Radius", "ArcRComboBox", &TOptionValues::arcRadius, TActionId::DrawCircleAction, nullptr,
     NotAboveZeroIsNone, &OptionBarUserTest::PlaceCircleOfRadius},
    {"Offset", "LineOffsetComboBox", &TOptionValues::lineOffset, TActionId::EditDrawOffsetAction, nullptr,
     AsTyped, &OptionBarUserTest::OffsetTheLineBy},
    {"Scale", "EditScaleYBox", &TOptionValues::sy, TActionId::EditFukusha,
     &OptionBarUserTest::StartCopyOfTheLine, AsTyped, &OptionBarUserTest::PlaceCopyScaledBy},
};

class TypingIntoABox : public OptionBarUserTest, public ::testing::WithParamInterface<BoxKind> {};

TEST_P(TypingIntoABox, KeepsEveryKeyAndTheNextClickUsesTheValue)
{
    const BoxKind& kind = GetParam();
    const struct {
        const char* text;
        double value;
    } typed[] = {{"45", 45}, {"30.5", 30.5}, {"-2", -2}, {"1/3", 1.0 / 3.0}};
    for (const auto& t : typed) {
        SCOPED_TRACE(t.text);
        if (kind.start != nullptr) {
            ASSERT_NO_FATAL_FAILURE((this->*kind.start)());
        } else {
            Trigger(kind.launcher);
        }
        QLineEdit* box = Bar().Box(kind.box);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        ASSERT_NO_FATAL_FAILURE(TypeInto(box, QString::fromLatin1(t.text)));
        EXPECT_EQ(Utf8(box->text()), t.text);
        EXPECT_DOUBLE_EQ(Values().*kind.field, kind.stored(t.value));
        EXPECT_TRUE(form_->InputEnabled);
        ASSERT_NO_FATAL_FAILURE((this->*kind.use)(kind.stored(t.value)));
        // The click in the drawing took the keyboard with it.
        EXPECT_TRUE(KeyboardInDrawing());
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, TypingIntoABox, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<BoxKind>& info) { return std::string(info.param.name); });

TEST_F(OptionBarUserTest, EnterLeavesTheBoxForTheDrawingWithoutBeingTheDrawingsEnter)
{
    // Two points of a polyline wait for more.
    Trigger(TActionId::DrawPolyLineAction);
    Click(0, 0);
    Click(20, 0);
    const int before = FigureCount();
    QLineEdit* length = Bar().Box("LineLengthComboBox");
    ASSERT_NO_FATAL_FAILURE(TypeInto(length, "15"));
    PressKey(Qt::Key_Return);
    EXPECT_TRUE(KeyboardInDrawing());
    EXPECT_EQ(Utf8(length->text()), "15");
    EXPECT_EQ(Values().lineLength, 15);
    // The bar's Enter finished nothing; the next one is the drawing's.
    EXPECT_EQ(FigureCount(), before);
    PressKey(Qt::Key_Return);
    EXPECT_GT(FigureCount(), before);
}

TEST_F(OptionBarUserTest, TabLeavesTheBox)
{
    Trigger(TActionId::DrawBoxAction);
    QLineEdit* width = Bar().Box("BoxWidthComboBox");
    ASSERT_NO_FATAL_FAILURE(TypeInto(width, "150"));
    EXPECT_EQ(Values().boxWidth, 150);
    PressKey(Qt::Key_Tab);
    EXPECT_NE(Focus(), width);
    EXPECT_EQ(Utf8(width->text()), "150");
}

TEST_F(OptionBarUserTest, APickFromABoxsListGivesTheKeyboardToTheDrawing)
{
    Trigger(TActionId::DrawCircleAction);
    TListEdit_F* radius = Bar().Box("ArcRComboBox");
    ASSERT_NO_FATAL_FAILURE(TypeInto(radius, "4"));
    QTest::mouseClick(radius->Button(), Qt::LeftButton);
    QAbstractItemView* list = Bar().ComboBox1->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    ASSERT_GT(Bar().ComboBox1->count(), 1);
    const QModelIndex second = list->model()->index(1, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
    EXPECT_EQ(radius->text(), Bar().ComboBox1->itemText(1));
    EXPECT_EQ(Values().arcRadius, radius->text().toDouble());
    EXPECT_TRUE(KeyboardInDrawing());
}

// A text picked and the text tools' strip brought up (編集 > 編集): the
// font typed into the strip's font box goes to the text as it is typed.
// A name typed is one undo step, however long; an emptied box gives no
// font. (The names begin with a digit, which no font family does, so that
// the box completes nothing.)
TEST_F(OptionBarUserTest, AFontTypedIntoTheTextStripGoesToThePickedTextAtOnce)
{
    form_->PageData->AddText(40, 40, "abc", 3, 3, 0.5, 0, "IPAGothic", 0);
    form_->RedrawView(true);
    Trigger(TActionId::ModeSelectShapesAction);
    Click(43, 41);
    ASSERT_EQ(form_->PageData->Selection.size(), 1u);
    Trigger(TActionId::EditTextAction);
    ASSERT_EQ(form_->PageData->Selection.size(), 1u);
    ASSERT_TRUE(Bar().TextFontComboBox->isVisible());
    form_->PageData->Page->modified = 0;
    const int before = form_->UndoCount();
    const auto fontNow = [this] {
        const auto* text = dynamic_cast<const TMoji*>(form_->PageData->CurrentLayer()->GetChild(1));
        return text != nullptr ? text->GetFontName() : AnsiString("(no text)");
    };

    QLineEdit* font = Bar().TextFontComboBox->lineEdit();
    ASSERT_NO_FATAL_FAILURE(TypeInto(font, "9 kuvo face"));
    EXPECT_EQ(fontNow(), "9 kuvo face");
    EXPECT_EQ(form_->PageData->Page->modified, 1);
    EXPECT_EQ(form_->LastUndoCaption, Sjis(u8"文字属性"));
    EXPECT_EQ(form_->UndoCount(), before + 1);

    // Typed again after the keyboard left the box: a step of its own.
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(KeyboardInDrawing());
    ASSERT_NO_FATAL_FAILURE(TypeInto(font, "8 kuvo"));
    EXPECT_EQ(fontNow(), "8 kuvo");
    EXPECT_EQ(form_->UndoCount(), before + 2);

    // An emptied box names no font: the key let go changes nothing.
    QTest::keyClick(Focus(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Focus(), Qt::Key_Backspace);
    ASSERT_TRUE(font->text().isEmpty());
    EXPECT_EQ(fontNow(), "8 kuvo");
    EXPECT_EQ(form_->UndoCount(), before + 2);

    // Each step gives back the font before its name.
    for (const char* back : {"9 kuvo face", "IPAGothic"}) {
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        ASSERT_TRUE(main_->Action(TActionId::EditUndoAction)->isEnabled());
        main_->Action(TActionId::EditUndoAction)->trigger();
        EXPECT_EQ(fontNow(), back);
    }
}

// With no text selected, a font name typed waits for the next text: the
// drawing keeps its modified mark and its undo steps.
TEST_F(OptionBarUserTest, AFontTypedWithNoTextSelectedLeavesTheDrawingAsItWas)
{
    form_->PageData->AddText(40, 40, "abc", 3, 3, 0.5, 0, "IPAGothic", 0);
    form_->RedrawView(true);
    Trigger(TActionId::DrawTextAction);
    ASSERT_TRUE(form_->PageData->Selection.empty());
    ASSERT_TRUE(Bar().TextFontComboBox->isVisible());
    form_->PageData->Page->modified = 0;
    const int before = form_->UndoCount();

    ASSERT_NO_FATAL_FAILURE(TypeInto(Bar().TextFontComboBox->lineEdit(), "9 kuvo face"));
    EXPECT_EQ(Values().textFont, "9 kuvo face");
    EXPECT_EQ(form_->PageData->Page->modified, 0);
    EXPECT_EQ(form_->UndoCount(), before);
    const auto* text = dynamic_cast<const TMoji*>(form_->PageData->CurrentLayer()->GetChild(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetFontName(), "IPAGothic");
}

// ---- What is typed is seen whole ----

TEST_F(OptionBarUserTest, RadiiLengthsAndAnglesTypedAreSeenWhole)
{
    const struct {
        TActionId launcher;
        const char* box;
        const char* text;
    } typed[] = {
        {TActionId::DrawCircleAction, "ArcRComboBox", "910.00"},
        {TActionId::DrawLineAction, "LineLengthComboBox", "3640.125"},
        {TActionId::DrawLineAction, "LineAngleComboBox", "-90.001"},
        {TActionId::DrawBoxAction, "BoxWidthComboBox", "99999.99"},
        {TActionId::DrawSunpouAction, "SunpouOffset2Edit", "-12345.67"},
    };
    for (const auto& t : typed) {
        SCOPED_TRACE(t.box);
        Trigger(t.launcher);
        QLineEdit* box = Bar().findChild<QLineEdit*>(t.box);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        ASSERT_NO_FATAL_FAILURE(TypeInto(box, QString::fromLatin1(t.text)));
        EXPECT_EQ(Utf8(box->text()), t.text);
        EXPECT_TRUE(ShowsWholeText(*box));
    }
}

// ---- Bad input: every box of the bar takes any text ----

std::vector<double> DoubleValues(const TOptionValues& v)
{
    return {v.baseX, v.baseY, v.dX, v.dY, v.sx, v.sy, v.angle, v.zukeiAngle, v.zukeiScaleX, v.zukeiScaleY,
            v.boxAngle, v.polygonAngle, v.lineAngle, v.lineLength, v.lineWidth, v.bandWidth, v.lineOffset,
            v.polygonOffset, v.centerLineLength, v.trimLength, v.texAngle, v.texWidth, v.texHeight, v.tabWidth,
            v.roofDepth, v.arcRadius, v.circleTilt, v.circleStart, v.circleSweep, v.boxWidth, v.boxHeight,
            v.boxEdgeR, v.printOriginX, v.printOriginY, v.printZoom, v.textWidth, v.textHeight, v.textSpacing,
            v.textAngle, v.textPitch, v.textEditWidth, v.textEditHeight, v.textEditSpacing, v.sunpouWidth,
            v.sunpouHeight, v.sunpouSpacing, v.sunpouOffset1, v.sunpouOffset2, v.sunpouOffset3, v.sunpouAngle1,
            v.sunpouAngle2};
}

// What a box stores for a text that is no value: its value of 0 passed
// through its check. The print boxes take theirs on Enter.
struct Fallback {
    const char* box;
    double TOptionValues::*field;
    double value;
    bool takenOnEnter = false;
};

const Fallback kFallbacks[] = {
    {"EditAngleBox", &TOptionValues::angle, 0},
    {"EditScaleXBox", &TOptionValues::sx, 0},
    {"EditScaleYBox", &TOptionValues::sy, 0},
    {"EditDxEdit", &TOptionValues::dX, 0},
    {"EditDyEdit", &TOptionValues::dY, 0},
    {"ZukeiAngleBox", &TOptionValues::zukeiAngle, 0},
    {"ZukeiScaleXBox", &TOptionValues::zukeiScaleX, 0},
    {"ZukeiScaleYBox", &TOptionValues::zukeiScaleY, 0},
    {"LineAngleComboBox", &TOptionValues::lineAngle, 0},
    {"LineLengthComboBox", &TOptionValues::lineLength, 0},
    {"LineWidthComboBox", &TOptionValues::lineWidth, 0},
    {"LineOffsetComboBox", &TOptionValues::lineOffset, 0},
    {"LineCenterLineComboBox", &TOptionValues::centerLineLength, 0},
    {"LineTrimComboBox", &TOptionValues::trimLength, 0},
    {"ArcRComboBox", &TOptionValues::arcRadius, 0},
    {"TexAngleComboBox", &TOptionValues::texAngle, 0},
    {"TexWidthComboBox", &TOptionValues::texWidth, 0},
    {"TexHeightComboBox", &TOptionValues::texHeight, 0},
    {"PolygonAngleComboBox", &TOptionValues::polygonAngle, 0},
    {"TexLineEdit", &TOptionValues::bandWidth, 0},
    {"TexOffsetEdit", &TOptionValues::polygonOffset, 0},
    {"BoxAngleComboBox", &TOptionValues::boxAngle, 0},
    {"BoxWidthComboBox", &TOptionValues::boxWidth, 0},
    {"BoxHeightComboBox", &TOptionValues::boxHeight, 0},
    {"BoxEdgeRComboBox", &TOptionValues::boxEdgeR, 0},
    {"TextAngleComboBox", &TOptionValues::textAngle, 0},
    {"TextWEdit", &TOptionValues::textWidth, 3},
    {"TextHEdit", &TOptionValues::textHeight, 3},
    {"TextDEdit", &TOptionValues::textSpacing, 0},
    {"TextREdit", &TOptionValues::textPitch, 1.5 * 3},
    {"TextEditAngleComboBox", &TOptionValues::textAngle, 0},
    {"TextEditWEdit", &TOptionValues::textEditWidth, 3},
    {"TextEditHEdit", &TOptionValues::textEditHeight, 3},
    {"TextEditDEdit", &TOptionValues::textEditSpacing, 0},
    {"SunpouWEdit", &TOptionValues::sunpouWidth, 3},
    {"SunpouHEdit", &TOptionValues::sunpouHeight, 3},
    {"SunpouDEdit", &TOptionValues::sunpouSpacing, 0},
    {"SunpouOffset1Edit", &TOptionValues::sunpouOffset1, 0},
    {"SunpouOffset2Edit", &TOptionValues::sunpouOffset2, 0},
    {"SunpouOffset3Edit", &TOptionValues::sunpouOffset3, 0},  // on the second offset, now 0
    {"SunpouAngle1Edit", &TOptionValues::sunpouAngle1, 0},
    {"SunpouAngle2Edit", &TOptionValues::sunpouAngle2, 0},
    {"Memo_Print_Ox", &TOptionValues::printOriginX, 0, true},
    {"Memo_Print_Oy", &TOptionValues::printOriginY, 0, true},
    {"Memo_Print_Zoom", &TOptionValues::printZoom, 1, true},
};

// The boxes that store their text as it is.
const struct {
    const char* box;
    AnsiString TOptionValues::*field;
} kTextBoxes[] = {
    {"TextFontComboBox", &TOptionValues::textFont},
    {"TextEditFontComboBox", &TOptionValues::textEditFont},
    {"SunpouFontComboBox", &TOptionValues::sunpouFont},
    {"SunpouTextAttrComboBox", &TOptionValues::sunpouTextAttr},
};

TEST_F(OptionBarUserTest, EveryBoxTakesAnyTextKeepsTheKeyboardAndStoresNoInfinity)
{
    TOptionFrame& bar = Bar();
    // Every box a user can type into, with the strip it is on.
    std::vector<std::pair<QFrame*, QLineEdit*>> boxes;
    for (QFrame* strip : bar.Strips()) {
        for (QLineEdit* edit : strip->findChildren<QLineEdit*>()) {
            if (edit->isReadOnly() || edit->parent() == bar.ComboBox1 || !edit->isVisibleTo(strip))
                continue;
            boxes.emplace_back(strip, edit);
        }
    }
    ASSERT_GE(boxes.size(), std::size(kFallbacks) + std::size(kTextBoxes));
    const auto nameOf = [](QLineEdit* edit) {
        // A font box's edit is its combo box's.
        auto* combo = qobject_cast<QComboBox*>(edit->parent());
        return (combo != nullptr ? combo->objectName() : edit->objectName()).toStdString();
    };
    const auto allFinite = [this](const std::string& where) {
        const std::vector<double> values = DoubleValues(Values());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_TRUE(std::isfinite(values[i])) << where << ": value " << i << " is " << values[i];
    };

    // Texts that are no value. The long ones are pasted: typed, "1e400"
    // would pass through 10000, which a box of angles refuses.
    const struct {
        QString text;
        bool pasted;
    } noValues[] = {{"abc", false}, {"1/0", false}, {"1e400", true}, {QString(5000, QLatin1Char('(')), true}};
    for (const auto& [strip, box] : boxes) {
        const std::string name = nameOf(box);
        SCOPED_TRACE(name);
        bar.ShowStrip(strip);
        const Fallback* fallback = nullptr;
        for (const Fallback& f : kFallbacks)
            if (name == f.box)
                fallback = &f;
        AnsiString TOptionValues::*textField = nullptr;
        for (const auto& t : kTextBoxes)
            if (name == t.box)
                textField = t.field;
        ASSERT_TRUE(fallback != nullptr || textField != nullptr) << "a box missing from the tables";
        for (const auto& [text, pasted] : noValues) {
            if (pasted) {
                ASSERT_NO_FATAL_FAILURE(PasteInto(box, text));
            } else {
                ASSERT_NO_FATAL_FAILURE(TypeInto(box, text));
            }
            EXPECT_EQ(box->text(), text);
            if (textField != nullptr) {
                EXPECT_EQ(Cp932ToQString(Values().*textField), text);
            } else if (!fallback->takenOnEnter) {
                EXPECT_EQ(Values().*(fallback->field), fallback->value) << Utf8(text.left(20));
            }
            allFinite(name + " " + Utf8(text.left(20)));
        }
        PressKey(Qt::Key_Return);
        EXPECT_TRUE(KeyboardInDrawing());
        if (fallback != nullptr) {
            EXPECT_EQ(Values().*(fallback->field), fallback->value);
        }
    }

    // Numbers at the edge of what a double holds: whatever the strips
    // work out of them stays finite.
    for (const char* text : {"1.7e308", "-1.7e308"}) {
        for (const auto& [strip, box] : boxes) {
            const std::string name = nameOf(box);
            SCOPED_TRACE(name + " " + text);
            bar.ShowStrip(strip);
            ASSERT_NO_FATAL_FAILURE(TypeInto(box, QString::fromLatin1(text)));
            allFinite(name + " " + text);
            PressKey(Qt::Key_Return);
            EXPECT_TRUE(KeyboardInDrawing());
            allFinite(name + " " + text + " Enter");
        }
    }
}

// ---- Only what shows takes the keyboard ----

// A control the user can see: some of it is on screen, and the main window
// has it (or a part of it) at its middle, under nothing else.
bool OnScreen(const QWidget& control, const QWidget& window)
{
    if (control.visibleRegion().isEmpty())
        return false;
    const QWidget* at = window.childAt(control.mapTo(&window, control.rect().center()));
    return at != nullptr && (at == &control || control.isAncestorOf(at));
}

// Tab and Shift+Tab from a box of the strip that shows, twelve times: each
// stop is one the user sees, on that strip or in the drawing (which the
// keyboard reaches past either end of the strip); a digit typed at each
// stop changes none of the values of the strips that do not show.
TEST_F(OptionBarUserTest, TabAndShiftTabStopOnlyWhereTheUserSees)
{
    form_->PageData->AddText(60, 40, "abc", 3, 3, 0.5, 0, "IPAGothic", 0);
    form_->RedrawView(true);
    TOptionFrame& bar = Bar();
    const auto selectLine = [this] { Click(30, 20); };
    const auto selectText = [this] { Click(61, 41); };
    // The values of the coordinate strip and of the text-edit strip (with
    // the angle it shares with the text strip), as DoubleValues lists them.
    const std::vector<std::size_t> editValues = {2, 3, 4, 5, 6};
    const std::vector<std::size_t> textEditValues = {38, 40, 41, 42};
    QWidget* const drawing = nullptr;
    QWidget* const attributeButton = main_->findChild<QToolButton*>(QStringLiteral("AttrPenColorButton"));
    ASSERT_NE(attributeButton, nullptr);
    const struct {
        const char* what;
        std::function<void()> select;
        QFrame* strip;
        const std::vector<std::size_t>& own;
        QWidget* from;
        Qt::KeyboardModifiers keys;
        std::vector<QWidget*> firstStops;
    } cases[] = {
        {"Tab from 移動 Y", selectLine, bar.EditPanel, editValues, bar.EditDyEdit, Qt::NoModifier, {drawing}},
        {"Shift+Tab from 回転", selectLine, bar.EditPanel, editValues, bar.EditAngleBox, Qt::ShiftModifier, {drawing}},
        {"Tab from 回転", selectLine, bar.EditPanel, editValues, bar.EditAngleBox, Qt::NoModifier,
         {bar.EditScaleXBox, bar.EditScaleYBox, bar.EditDxEdit, bar.EditDyEdit, drawing}},
        {"Shift+Tab from 移動 Y", selectLine, bar.EditPanel, editValues, bar.EditDyEdit, Qt::ShiftModifier,
         {bar.EditDxEdit, bar.EditScaleYBox, bar.EditScaleXBox, bar.EditAngleBox, drawing}},
        {"Tab from the text's angle", selectText, bar.TextEditPanel, textEditValues, bar.TextEditAngleComboBox,
         Qt::NoModifier, {bar.TextEditWEdit, bar.TextEditHEdit, bar.TextEditDEdit, drawing}},
        {"Shift+Tab from the text's spacing", selectText, bar.TextEditPanel, textEditValues, bar.TextEditDEdit,
         Qt::ShiftModifier, {bar.TextEditHEdit, bar.TextEditWEdit, bar.TextEditAngleComboBox, drawing}},
        // The main window's own Tab order, which passes the attribute bar,
        // goes round to the option bar too.
        {"Tab from the attribute bar", selectText, bar.TextEditPanel, textEditValues, attributeButton,
         Qt::NoModifier, {}},
        {"Shift+Tab from the attribute bar", selectLine, bar.EditPanel, editValues, attributeButton,
         Qt::ShiftModifier, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Trigger(TActionId::ModeSelectShapesAction);
        form_->PageData->DeselectAll();
        ASSERT_NO_FATAL_FAILURE(c.select());
        ASSERT_EQ(form_->PageData->Selection.size(), 1u);
        ASSERT_EQ(bar.CurrentStrip(), c.strip);
        // The strip's rows show once the window has laid them out.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return OnScreen(*c.from, *main_) && std::ranges::all_of(c.firstStops, [&](QWidget* w) {
                           return w == drawing || OnScreen(*w, *main_);
                       });
            },
            5000));
        if (bar.isAncestorOf(c.from)) {
            QTest::mouseClick(c.from, Qt::LeftButton, {}, QPoint(4, c.from->height() / 2));
        } else {
            // A toolbar button takes the keyboard by Tab only.
            c.from->setFocus(Qt::TabFocusReason);
        }
        ASSERT_EQ(Focus(), c.from);
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE("Tab " + std::to_string(i + 1));
            QTest::keyClick(Focus(), Qt::Key_Tab, c.keys);
            QWidget* at = Focus();
            ASSERT_NE(at, nullptr);
            EXPECT_TRUE(OnScreen(*at, *main_)) << Utf8(at->objectName());
            if (std::size_t(i) < c.firstStops.size()) {
                if (c.firstStops[i] == drawing) {
                    EXPECT_TRUE(KeyboardInDrawing()) << Utf8(at->objectName());
                } else {
                    EXPECT_EQ(at, c.firstStops[i]) << Utf8(at->objectName());
                }
            }
            const bool inStrip = c.strip->isAncestorOf(at);
            for (QFrame* strip : bar.Strips())
                EXPECT_FALSE(strip != c.strip && strip->isAncestorOf(at))
                    << Utf8(at->objectName()) << " on " << Utf8(strip->objectName());
            const std::vector<double> before = DoubleValues(Values());
            QTest::keyClick(at, Qt::Key_7);
            const std::vector<double> after = DoubleValues(Values());
            for (std::size_t v = 0; v < before.size(); ++v) {
                const bool own = inStrip && std::ranges::find(c.own, v) != c.own.end();
                if (!own) {
                    EXPECT_EQ(after[v], before[v]) << "value " << v << " after 7 in " << Utf8(at->objectName());
                }
            }
        }
    }
}

// A text clicked in a selection mode brings up the text-edit strip whole:
// its second row (幅, 高さ, 間隔, 変換) shows under the first, and 変換 gives
// the selected text the width typed, as one step of Undo. Another tool's
// strip gives the row back.
TEST_F(OptionBarUserTest, TheTextEditStripShowsBothRowsAndItsButtonAppliesThem)
{
    auto* picked = static_cast<TMoji*>(form_->PageData->AddText(60, 40, "abc", 3, 3, 0.5, 0, "IPAGothic", 0));
    auto* other = static_cast<TMoji*>(form_->PageData->AddText(60, 10, "xyz", 3, 3, 0.5, 0, "IPAGothic", 0));
    form_->RedrawView(true);
    TOptionFrame& bar = Bar();
    auto* host = main_->findChild<QWidget*>(QStringLiteral("OptionFrameHost"));
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->height(), TOptionFrame::kStripHeight);

    Trigger(TActionId::ModeSelectShapesAction);
    Click(61, 41);
    ASSERT_EQ(form_->PageData->Selection.size(), 1u);
    ASSERT_EQ(bar.CurrentStrip(), bar.TextEditPanel);
    QWidget* const secondRow[] = {bar.TextEditWEdit, bar.TextEditHEdit, bar.TextEditDEdit, bar.TextEditButton,
                                  bar.ToEditButton};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::ranges::all_of(secondRow, [&](QWidget* w) { return OnScreen(*w, *main_); }); }, 5000));
    EXPECT_EQ(host->height(), 2 * TOptionFrame::kStripHeight);
    for (QWidget* firstRow : {static_cast<QWidget*>(bar.TextEditFontComboBox), static_cast<QWidget*>(bar.TextEditAngleComboBox),
                              static_cast<QWidget*>(bar.SpeedButton3)})
        EXPECT_TRUE(OnScreen(*firstRow, *main_)) << Utf8(firstRow->objectName());

    ScriptedDialogRunner dialogs;
    ScopedDialogRunner installedDialogs(dialogs);
    // The question answered for 文字幅 only.
    dialogs.Add(AnswerForTheWidthOnly);
    const int steps = form_->UndoCursor;
    ASSERT_NO_FATAL_FAILURE(TypeInto(bar.TextEditWEdit, U("5")));
    ASSERT_NO_FATAL_FAILURE(TypeInto(bar.TextEditHEdit, U("7")));
    QTest::mouseClick(bar.TextEditButton, Qt::LeftButton);
    EXPECT_TRUE(dialogs.AllStepsUsed());
    EXPECT_EQ(picked->GetCharWidth(), 5);
    EXPECT_EQ(picked->GetCharHeight(), 3);
    EXPECT_EQ(other->GetCharWidth(), 3);
    EXPECT_EQ(form_->UndoCursor, steps + 1);
    EXPECT_EQ(Cp932ToUtf8(form_->LastUndoCaption), "フォント名");
    main_->Action(TActionId::EditUndoAction)->trigger();
    auto* restored = dynamic_cast<TMoji*>(form_->PageData->CurrentLayer()->GetChild(1));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetCharWidth(), 3);
    EXPECT_EQ(form_->UndoCursor, steps);

    PressButton(TActionId::DrawLineAction);
    ASSERT_EQ(bar.CurrentStrip(), bar.LinePanel1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->height() == TOptionFrame::kStripHeight; }, 5000));
    EXPECT_TRUE(OnScreen(*bar.LineLengthComboBox, *main_));
    for (QWidget* w : secondRow)
        EXPECT_FALSE(OnScreen(*w, *main_)) << Utf8(w->objectName());
}

// A placing tool's figure strip, brought up before the text tool, stays
// below the strips that come after it, out of sight: the bar shows the
// current strip alone, at its own height. The text tool shows its two
// rows; its click takes the text strip into the text dialog, and the bar,
// while the dialog is up and after it closes, shows the coordinate strip
// the text tool brought up under its own, in one row.
struct Placing {
    const char* name;
    TActionId action;
};

void PrintTo(const Placing& placing, std::ostream* os) { *os << placing.name; }

class AfterAPlacingTool : public OptionBarUserTest, public ::testing::WithParamInterface<Placing> {
protected:
    ScriptedPictureInsert pictures_{40, 30};
    ScopedPictureInsert installedPictures_{pictures_};
    ScriptedFileBrowser figureFiles_;
    ScopedFileBrowser installedFigureFiles_{figureFiles_};
    ScriptedBlockList blocks_;
    ScopedBlockList installedBlocks_{blocks_};
};

TEST_P(AfterAPlacingTool, AStripShownEarlierNeverShowsAsTheBarsSecondRow)
{
    const AnsiString figureFile = FromFileSystemPath(temp_.path().toStdString()) + "/one.pdz";
    ASSERT_TRUE(SaveFigureFile(figureFile, TList{}, XY{}, nullptr, nullptr));
    figureFiles_.AddChoice(figureFile);
    blocks_.reply = 0;
    blocks_.edit = [](TPageData& doc) {
        auto* definition = new TGroup();
        definition->AddChild(new TSen(0, 0, 1, 0));
        doc.Reference->AddChild(definition);
    };
    TOptionFrame& bar = Bar();
    auto* host = main_->findChild<QWidget*>(QStringLiteral("OptionFrameHost"));
    ASSERT_NE(host, nullptr);
    // The strips some of which lies within the host, top down.
    const auto shown = [&] {
        QCoreApplication::processEvents();
        std::vector<std::pair<int, std::string>> strips;
        for (QFrame* strip : bar.Strips()) {
            if (strip->parentWidget() != &bar || !strip->isVisible())
                continue;
            const QRect onHost(strip->mapTo(host, QPoint(0, 0)), strip->size());
            if (onHost.intersects(host->rect()))
                strips.emplace_back(onHost.top(), Utf8(strip->objectName()));
        }
        std::ranges::sort(strips);
        std::vector<std::string> names;
        for (const auto& strip : strips)
            names.push_back(strip.second);
        return names;
    };
    const auto expectBar = [&](const char* step, int rows, const std::vector<std::string>& strips) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(QTest::qWaitFor([&] { return host->height() == rows * TOptionFrame::kStripHeight; }, 2000))
            << host->height();
        EXPECT_EQ(shown(), strips);
    };

    QMenu* insert = OpenMenu("挿入(&I)");
    ASSERT_NE(insert, nullptr);
    ASSERT_NO_FATAL_FAILURE(ChooseItem(*insert, main_->Action(GetParam().action)));
    ASSERT_EQ(bar.CurrentStrip(), bar.ZukeiPanel);
    expectBar("placing", 1, {"ZukeiPanel"});
    QTest::keyClick(form_->PaintBox(), Qt::Key_Escape);
    expectBar("Escape", 1, {"ZukeiPanel"});

    PressButton(TActionId::DrawTextAction);
    ASSERT_EQ(bar.CurrentStrip(), bar.TextPanel);
    expectBar("the text tool", 2, {"TextPanel"});
    bool dialogShown = false;
    // Looked at once the dialog is up and what its coming queued has run
    // (the bar laid out anew without the strip it took).
    const auto whileTheDialogIsUp = [&] {
        TTextInputDlg* dialog = windows_->TextInputDialog();
        ASSERT_TRUE(dialog->isVisible());
        dialogShown = true;
        expectBar("the text dialog up", 1, {"EditPanel"});
        QTest::keyClick(dialog->Memo1, Qt::Key_Escape);
    };
    QTimer::singleShot(0, [&] { QTimer::singleShot(0, whileTheDialogIsUp); });
    Click(100, 60);
    EXPECT_TRUE(dialogShown);
    EXPECT_FALSE(windows_->TextInputDialog()->isVisible());
    // The text row is back on the bar for the next text.
    expectBar("the text dialog closed", 2, {"TextPanel"});
}

INSTANTIATE_TEST_SUITE_P(Insert, AfterAPlacingTool,
                         ::testing::Values(Placing{"Picture", TActionId::InsertImageAction},
                                           Placing{"Figure", TActionId::InsertZukei2Action},
                                           Placing{"Block", TActionId::InsertBlockAction}),
                         [](const ::testing::TestParamInfo<Placing>& info) { return info.param.name; });

// The text-edit strip's second row comes up with a click on a text and
// goes with the next tool's strip: the bar's host grows and shrinks by a
// row, and the drawing area's top edge moves down and up by as much. The
// maximised drawing keeps its scale, and its sheet stays where it was on
// the screen, so that a click aimed before a switch lands where aimed.
TEST_F(OptionBarUserTest, TheBarsSecondRowLeavesTheSheetWhereItWasOnTheScreen)
{
    form_->PageData->AddText(60, 40, "abc", 3, 3, 0.5, 0, "IPAGothic", 0);
    TZukei* other = form_->PageData->AddText(150, 40, "xyz", 3, 3, 0.5, 0, "IPAGothic", 0);
    form_->RedrawView(true);
    auto* host = main_->findChild<QWidget*>(QStringLiteral("OptionFrameHost"));
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(host->height(), TOptionFrame::kStripHeight);
    const TGPage& page = *form_->PageData->Page;
    // Where a world point shows on the screen.
    const auto onScreen = [this](double x, double y) {
        form_->Canvas2d->WorldToScreen(x, y);
        return form_->PaintBox()->mapToGlobal(QPointF(x, y));
    };
    const double scale = form_->Canvas2d->ScaleX;
    const QPointF corners[] = {onScreen(page.left, page.top),
                               onScreen(page.left + page.width, page.top + page.height)};
    const int height = form_->PaintBox()->height();
    const std::vector<BarStep> steps = SecondRowComesAndGoes();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        ASSERT_NO_FATAL_FAILURE(TakeBarStep(step, *host));
        EXPECT_EQ(form_->PaintBox()->height(), height + TOptionFrame::kStripHeight - step.hostHeight);
        EXPECT_NEAR(form_->Canvas2d->ScaleX, scale, scale * 1e-9);
        const QPointF now[] = {onScreen(page.left, page.top), onScreen(page.left + page.width, page.top + page.height)};
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(now[i].x(), corners[i].x(), 1e-6) << "corner " << i;
            EXPECT_NEAR(now[i].y(), corners[i].y(), 1e-6) << "corner " << i;
        }
    }
    // A click aimed at the other text as the drawing showed before a text
    // was clicked picks that text.
    const QPointF aimed = onScreen(151, 41);
    Trigger(TActionId::ModeSelectShapesAction);
    Click(61, 41);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->height() == 2 * TOptionFrame::kStripHeight; }, 5000));
    QCoreApplication::processEvents();
    Click(Qt::LeftButton, form_->PaintBox()->mapFromGlobal(aimed).toPoint());
    EXPECT_EQ(form_->PageData->Selection, TList{other});
}

// The click that brings the text-edit strip's second row up is one press
// and one release at the same place on the screen: the row comes once the
// button is up, so the release lands where the press did and the text
// clicked is selected, not dragged by the row's height.
TEST_F(OptionBarUserTest, TheClickThatBringsTheSecondRowMovesNothing)
{
    auto* text = dynamic_cast<TMoji*>(form_->PageData->AddText(60, 40, "abc", 3, 3, 0.5, 0, "IPAGothic", 0));
    ASSERT_NE(text, nullptr);
    form_->RedrawView(true);
    auto* host = main_->findChild<QWidget*>(QStringLiteral("OptionFrameHost"));
    ASSERT_NE(host, nullptr);
    Trigger(TActionId::ModeSelectShapesAction);
    const int undo = form_->UndoCount();
    const XY before = text->startPoint;
    QWidget* box = form_->PaintBox();
    const QPoint pressed = ToPixel(*form_, 61, 41);
    const QPoint onScreen = box->mapToGlobal(pressed);
    QTest::mousePress(box, Qt::LeftButton, {}, pressed);
    QCoreApplication::processEvents();
    // The release comes where the mouse stands on the screen.
    QTest::mouseRelease(box, Qt::LeftButton, {}, box->mapFromGlobal(onScreen));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->height() == 2 * TOptionFrame::kStripHeight; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(form_->PageData->Selection, TList{text});
    EXPECT_EQ(text->startPoint.x, before.x);
    EXPECT_EQ(text->startPoint.y, before.y);
    EXPECT_EQ(form_->UndoCount(), undo);
    EXPECT_EQ(box->mapToGlobal(ToPixel(*form_, 61, 41)), onScreen);
}

// The drawings tiled side by side or one above the other, or standing as
// normal windows where the user put them: while the text-edit strip's
// second row comes and goes, every drawing's sheet keeps its scale and its
// place on the screen, and each window keeps its bottom edge where it was.
// A window whose top lies at (or above) the area's top edge, or so near it
// that the row would cover it, gives up to the row what the row covers and
// gets it back when the row goes; a window lower down keeps its place on
// the screen. No part of a window that showed goes out of the area but
// what the row covers, and the row's going brings every window back to
// where it stood and its sheet exactly where it showed (a window dragged
// up to the area's top edge among them).
struct DrawingLayout {
    const char* name;
    const char* menuItem;  // the Window menu's item that arranges them, or
    QRect behind, front;   // where the user put the normal windows
};

void PrintTo(const DrawingLayout& layout, std::ostream* os) { *os << layout.name; }

const DrawingLayout kLayouts[] = {
    {"TiledSideBySide", "垂直に並べて表示(&V)", {}, {}},
    {"TiledOneAboveTheOther", "上下に並べて表示(&H)", {}, {}},
    {"NormalLowerDownAndJustUnderTheTopEdge", nullptr, QRect(300, 10, 500, 420), QRect(40, 90, 560, 380)},
    {"NormalOutOverTheAreasTopLeftAndBottomEdges", nullptr, QRect(-60, -50, 520, 2000), QRect(420, 60, 560, 380)},
    {"NormalDraggedUpToTheAreasTopEdge", nullptr, QRect(24, 0, 795, 309), QRect(300, 120, 560, 380)},
};

class TheBarsSecondRowWithDrawingsAsWindows : public OptionBarUserTest,
                                               public ::testing::WithParamInterface<DrawingLayout> {};

TEST_P(TheBarsSecondRowWithDrawingsAsWindows, LeavesEachSheetAndWindowWhereItWasOnTheScreen)
{
    const DrawingLayout& layout = GetParam();
    // Two drawings, the later one in front.
    main_->FileNew1Execute();
    QMdiArea& area = *main_->MdiArea();
    QMdiSubWindow* const front = area.activeSubWindow();
    ASSERT_NE(front, nullptr);
    std::vector<QMdiSubWindow*> windows = main_->DocumentWindows();
    ASSERT_EQ(windows.size(), 2u);
    QMdiSubWindow* const behind = windows[0] == front ? windows[1] : windows[0];
    if (layout.menuItem != nullptr) {
        QMenu* menu = OpenMenu("ウィンドウ(&W)");
        ASSERT_NE(menu, nullptr);
        QAction* item = nullptr;
        for (QAction* entry : menu->actions())
            if (entry->text() == U(layout.menuItem))
                item = entry;
        ASSERT_NE(item, nullptr) << layout.menuItem;
        ASSERT_NO_FATAL_FAILURE(ChooseItem(*menu, item));
    } else {
        for (auto [window, place] : {std::pair{behind, layout.behind}, {front, layout.front}}) {
            window->showNormal();
            window->setGeometry(place);
        }
        area.setActiveSubWindow(front);
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(area.activeSubWindow(), front);
    for (QMdiSubWindow* window : windows)
        ASSERT_FALSE(window->isMaximized() || window->isMinimized());
    form_ = main_->ActiveForm();
    ASSERT_NE(form_, nullptr);
    // Two pixels a millimetre in the drawing in front, a text where it shows.
    const int w = form_->PaintBox()->width(), h = form_->PaintBox()->height();
    form_->Canvas2d->SetWindow(-20, -20, -20 + w / 2.0, -20 + h / 2.0);
    form_->PageData->AddText(60, 40, "abc", 3, 3, 0.5, 0, "IPAGothic", 0);
    form_->RedrawView(true);
    QCoreApplication::processEvents();

    auto* host = main_->findChild<QWidget*>(QStringLiteral("OptionFrameHost"));
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(host->height(), TOptionFrame::kStripHeight);
    const auto areaOnScreen = [&area] {
        return QRect(area.viewport()->mapToGlobal(QPoint(0, 0)), area.viewport()->size());
    };
    struct Seen {
        QRect window;                 // on the screen
        std::vector<QPointF> corners;  // the sheet's, on the screen
        double scale = 0;
    };
    const auto seen = [&] {
        std::vector<Seen> all;
        for (QMdiSubWindow* window : windows) {
            const auto* form = dynamic_cast<const TChildForm*>(window->widget());
            const TGPage& page = *form->PageData->Page;
            Seen s{QRect(area.viewport()->mapToGlobal(window->pos()), window->size()), {}, form->Canvas2d->ScaleX};
            for (auto [x, y] : {std::pair{page.left, page.top}, {page.left + page.width, page.top + page.height}}) {
                form->Canvas2d->WorldToScreen(x, y);
                s.corners.push_back(form->PaintBox()->mapToGlobal(QPointF(x, y)));
            }
            all.push_back(s);
        }
        return all;
    };
    const QRect areaBefore = areaOnScreen();
    const std::vector<Seen> before = seen();

    const std::vector<BarStep> steps = SecondRowComesAndGoes();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        ASSERT_NO_FATAL_FAILURE(TakeBarStep(step, *host));
        const QRect areaNow = areaOnScreen();
        ASSERT_EQ(areaNow.bottom(), areaBefore.bottom());
        ASSERT_EQ(areaNow.top(), areaBefore.top() + step.hostHeight - TOptionFrame::kStripHeight);
        const std::vector<Seen> now = seen();
        for (std::size_t i = 0; i < windows.size(); ++i) {
            SCOPED_TRACE(windows[i] == front ? "the window in front" : "the window behind");
            EXPECT_EQ(now[i].window.bottom(), before[i].window.bottom());
            EXPECT_EQ(now[i].window & areaNow, before[i].window & areaNow);
            if (areaNow == areaBefore) {
                // Back as they were: the very view, not one a rounding
                // off it, which would show a line on a pixel's edge a
                // pixel away.
                EXPECT_EQ(now[i].window, before[i].window);
                for (std::size_t c = 0; c < now[i].corners.size(); ++c) {
                    EXPECT_EQ(now[i].corners[c].x(), before[i].corners[c].x()) << "corner " << c;
                    EXPECT_EQ(now[i].corners[c].y(), before[i].corners[c].y()) << "corner " << c;
                }
            }
            EXPECT_NEAR(now[i].scale, before[i].scale, std::fabs(before[i].scale) * 1e-9);
            for (std::size_t c = 0; c < now[i].corners.size(); ++c) {
                EXPECT_NEAR(now[i].corners[c].x(), before[i].corners[c].x(), 1e-6) << "corner " << c;
                EXPECT_NEAR(now[i].corners[c].y(), before[i].corners[c].y(), 1e-6) << "corner " << c;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachLayout, TheBarsSecondRowWithDrawingsAsWindows, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<DrawingLayout>& info) { return info.param.name; });

}  // namespace
