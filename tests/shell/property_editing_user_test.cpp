// Property editing and the JWC export as a drafter uses them in the main
// window: a double click on a picked polygon opens its format dialog, one
// on a block insert its property dialog, and Ctrl+J writes the selection as
// a JWC drawing.

#include "mainwindow_fixture.h"

#include "dialogs/blockpropertydlg.h"
#include "figures/block.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "formats/jwcio.h"
#include "platform/filechooser.h"
#include "platform/scripteddialogs.h"
#include "tests/common/undo_bytes.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using A = TActionId;

// The format dialog played as the user plays it: what it was shown, and
// what the user does before OK (none: Cancel).
class ScriptedFormatDialog : public TFormatDialog {
public:
    std::vector<TFormatValues> shown;
    std::function<void(TFormatValues&)> reply;
    bool Run(QWidget*, TChildForm&, TFormatValues& values) override
    {
        shown.push_back(values);
        if (!reply)
            return false;
        reply(values);
        return true;
    }
};

class PropertyEditingUserTest : public MainWindowTest {
protected:
    bool ButtonsLightByThemselves() const override { return false; }

    ScriptedFormatDialog format_;
    ScopedFormatDialog installedFormat_{format_};
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
    TPolygon* square_ = nullptr;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        clock_.SetDoubleClickTime(500);
        clock_.SetTickCount(100000);
        square_ = NewSquare(20, 20, 30);
        square_->penColor = 0x00FF00;
        form_->PageData->CurrentLayer()->AddChild(square_);
        form_->PageData->CurrentLayer()->TakeBoundsOfChildren();
        form_->RedrawView(true);
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        ASSERT_NO_FATAL_FAILURE(PressButton(A::ModeSelectShapesAction));
    }
    TPolygon* SquareNow() const
    {
        return dynamic_cast<TPolygon*>(form_->PageData->CurrentLayer()->GetChild(0));
    }
    // An insert at (x, y), scaled and turned so, of the library's
    // definition "door", a square of the side with its lower left corner at
    // the origin, placed in the drawing and not selected.
    TBlock* PlaceDoor(double side, double x, double y, double sx = 1, double sy = 1, double rad = 0)
    {
        TPageData& doc = *form_->PageData;
        auto* definition = new TGroup();
        definition->SetNo(0);
        definition->refName = "door";
        definition->AddChild(NewSquare(0, 0, side));
        definition->UpdateBounds(nullptr);
        doc.Reference->AddChild(definition);
        auto* insert = new TBlock();
        insert->SetBlockNo(0);
        insert->SetDx(x);
        insert->SetDy(y);
        insert->SetScaleX(sx);
        insert->SetScaleY(sy);
        insert->SetAngle(rad);
        insert->UpdateBounds(doc.Reference.get());
        doc.CurrentLayer()->AddChild(insert);
        doc.CurrentLayer()->TakeBoundsOfChildren();
        return insert;
    }
};

TEST_F(PropertyEditingUserTest, ADoubleClickOnAPolygonOpensItsFormatAndOneUndoRestoresIt)
{
    format_.reply = [](TFormatValues& v) {
        v.penColor = 0x0000FF;
        v.transparency = 40;
    };
    Click(20, 35);  // the square's left side: picked
    ASSERT_EQ(form_->PageData->Selection.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    form_->PageData->Page->modified = 0;
    clock_.Advance(100);
    Click(20, 35);  // within the double-click time: its editor
    ASSERT_EQ(format_.shown.size(), 1u);
    EXPECT_EQ(format_.shown[0].kind, TFormatKind::Polygon);
    EXPECT_EQ(format_.shown[0].penColor, 0x00FF00);
    EXPECT_EQ(SquareNow()->penColor, 0x0000FF);
    EXPECT_EQ(SquareNow()->alpha, 153);
    EXPECT_EQ(form_->PageData->Page->modified, 1);

    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    main_->Action(A::EditUndoAction)->trigger();
    EXPECT_EQ(SquareNow()->penColor, 0x00FF00);
    EXPECT_EQ(SquareNow()->alpha, 255);
}

TEST_F(PropertyEditingUserTest, ACancelledFormatLeavesTheDrawingUnmodified)
{
    Click(20, 35);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    // Saved as it stands.
    form_->PageData->Page->modified = 0;
    main_->Action(A::EditSelectAction)->trigger();
    ASSERT_EQ(format_.shown.size(), 1u);
    EXPECT_EQ(SquareNow()->penColor, 0x00FF00);
    EXPECT_EQ(form_->PageData->Page->modified, 0);
}

TEST_F(PropertyEditingUserTest, CtrlJWritesTheSelectionAndSaysWhenItCannot)
{
    Click(20, 35);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    ASSERT_TRUE(main_->Action(A::ExportJwcAction)->isEnabled());
    const AnsiString path = FromFileSystemPath(temp_.filePath("plan.jwc").toStdString());
    chooser_.AddChoice(path);
    QTest::keySequence(main_.get(), QKeySequence(Qt::CTRL | Qt::Key_J));
    ASSERT_EQ(chooser_.Requests().size(), 1u);
    EXPECT_EQ(chooser_.Requests()[0].defaultExt, ".jwc");
    EXPECT_EQ(chooser_.Requests()[0].filter, Sjis(u8"JWCファイル(*.jwc)|*.jwc"));
    EXPECT_EQ(chooser_.Requests()[0].fileName, "");
    TJwcIO io;
    ASSERT_EQ(io.ReadFile(path), 0);
    EXPECT_EQ(io.GetLineCount(), 4);
    EXPECT_TRUE(prompter_.History().empty());

    // A folder that is not there: nothing written, the failure said.
    const AnsiString nowhere = FromFileSystemPath(temp_.filePath("none/plan.jwc").toStdString());
    chooser_.AddChoice(nowhere);
    main_->Action(A::ExportJwcAction)->trigger();
    EXPECT_FALSE(QFile::exists(temp_.filePath("none/plan.jwc")));
    ASSERT_EQ(prompter_.Texts().size(), 1u);
    EXPECT_EQ(prompter_.Texts()[0], Sjis(u8"保存に失敗しました。\n[Hint]選択範囲が保存されます。"));
}

// F2 on a block insert opens its property dialog; the width typed there
// is the insert's.
TEST_F(PropertyEditingUserTest, F2OnABlockInsertShowsItsSizeAndTakesTheTypedWidth)
{
    TPageData& doc = *form_->PageData;
    TBlock* insert = PlaceDoor(12.75, 100, 20);
    doc.DeselectAll();
    insert->SetSelected(true);
    doc.Selection.push_back(insert);
    ScriptedDialogRunner dialogs;
    ScopedDialogRunner installed(dialogs);
    QString shownWidth, shownName;
    dialogs.Add([&](QDialog& d) {
        auto& dialog = dynamic_cast<TBlockPropertyDlg&>(d);
        shownWidth = dialog.LabeledEditWidth->text();
        shownName = dialog.LabeledEditName->text();
        dialog.LabeledEditWidth->setText("20");
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    QTest::keyClick(main_.get(), Qt::Key_F2);
    EXPECT_EQ(shownName, U("0: door"));
    EXPECT_EQ(shownWidth, "12.75");
    double w = 0, h = 0;
    insert->GetSize(&w, &h, doc.Reference.get());
    EXPECT_DOUBLE_EQ(w, 20);
    EXPECT_DOUBLE_EQ(h, 12.75);
    EXPECT_EQ(doc.Page->modified, 1);
}

// A double click on a block insert shows its size and angle to five
// decimals, not the rounding left in them by a scale or a turn. OK with the
// boxes as shown, or typed again as shown, changes nothing and takes no
// step; a typed width is the insert's, and the rest stays as it was.
TEST_F(PropertyEditingUserTest, ADoubleClickOnABlockInsertShowsFiveDecimalsAndKeepsWhatIsNotTyped)
{
    const struct Case {
        const char* name;
        std::function<void(TBlockPropertyDlg&)> edit;
        bool changes;
    } cases[] = {
        {"left as shown", [](TBlockPropertyDlg&) {}, false},
        {"typed again as shown",
         [](TBlockPropertyDlg& d) {
             for (QLineEdit* box : {d.LabeledEditWidth, d.LabeledEditHeight, d.LabeledEditAngle}) {
                 const QString shown = box->text();
                 box->selectAll();
                 QTest::keyClicks(box, shown);
             }
         },
         false},
        {"a width typed",
         [](TBlockPropertyDlg& d) {
             d.LabeledEditWidth->selectAll();
             QTest::keyClicks(d.LabeledEditWidth, "20");
         },
         true},
    };
    // A definition 10 wide scaled and turned as a drafter's drawing leaves
    // it: 73.00000305175782 x 58.20369873046875, turned by 30 degrees.
    const double sx = 7.300000305175782, sy = 5.820369873046875, rad = 30 * std::numbers::pi / 180;
    // Undo puts back a drawing of its own: the insert is looked up anew.
    const auto insertNow = [this] { return dynamic_cast<TBlock*>(form_->PageData->CurrentLayer()->GetChild(1)); };
    const TBlock* placed = PlaceDoor(10, 100, 20, sx, sy, rad);
    ASSERT_EQ(placed, insertNow());
    form_->RedrawView(true);
    double w = 0, h = 0;
    insertNow()->GetSize(&w, &h, form_->PageData->Reference.get());
    ASSERT_NE(w, 73.0);
    ASSERT_NEAR(w, 73, 1e-5);
    ASSERT_NEAR(h, 58.2037, 1e-5);
    ASSERT_NE(rad * 180 / std::numbers::pi, 30.0);
    // The insert's middle.
    const double midX = 100 + 36.5 * std::cos(rad) - 29.1 * std::sin(rad);
    const double midY = 20 + 36.5 * std::sin(rad) + 29.1 * std::cos(rad);
    ASSERT_TRUE(form_->PaintBox()->rect().contains(ToPixel(*form_, midX, midY)));
    const std::string before = undo_bytes::Bytes(*form_->PageData);
    // Bit for bit: the records write fewer digits.
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPageData& doc = *form_->PageData;
        doc.DeselectAll();
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        doc.Page->modified = 0;
        const int steps = form_->UndoCount();
        ScriptedDialogRunner dialogs;
        ScopedDialogRunner installed(dialogs);
        std::string width, height, angle;
        dialogs.Add([&](QDialog& d) {
            auto& dialog = dynamic_cast<TBlockPropertyDlg&>(d);
            width = dialog.LabeledEditWidth->text().toStdString();
            height = dialog.LabeledEditHeight->text().toStdString();
            angle = dialog.LabeledEditAngle->text().toStdString();
            c.edit(dialog);
            QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        });
        clock_.Advance(1000);
        Click(midX, midY);  // picked
        ASSERT_EQ(doc.Selection.size(), 1u);
        ASSERT_EQ(doc.Selection[0], insertNow());
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        clock_.Advance(100);
        Click(midX, midY);  // within the double-click time: its dialog
        EXPECT_EQ(width, "73");
        EXPECT_EQ(height, "58.2037");
        EXPECT_EQ(angle, "30");
        const TBlock* insert = insertNow();
        EXPECT_EQ(bits(insert->GetScaleY()), bits(sy));
        EXPECT_EQ(bits(insert->GetAngle()), bits(rad));
        if (!c.changes) {
            EXPECT_EQ(bits(insert->GetScaleX()), bits(sx));
            EXPECT_EQ(undo_bytes::Bytes(doc), before);
            EXPECT_EQ(form_->UndoCount(), steps);
            EXPECT_EQ(doc.Page->modified, 0);
            continue;
        }
        insertNow()->GetSize(&w, &h, doc.Reference.get());
        EXPECT_DOUBLE_EQ(w, 20);
        EXPECT_EQ(form_->UndoCount(), steps + 1);
        EXPECT_EQ(doc.Page->modified, 1);
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        main_->Action(A::EditUndoAction)->trigger();
        EXPECT_EQ(undo_bytes::Bytes(*form_->PageData), before);
        EXPECT_EQ(bits(insertNow()->GetScaleX()), bits(sx));
    }
}

// A definition 20 x 20 placed at its own size: each size typed in the
// block dialog is the insert's, its definition's own too, with one undo
// step each, and the dialog opened again shows the size as it is, a large
// one in all its digits. Undo goes back one size at a time.
TEST_F(PropertyEditingUserTest, EverySizeTypedInTheBlockDialogIsTheInsertsAndShownAsItIs)
{
    const auto insertNow = [this] { return dynamic_cast<TBlock*>(form_->PageData->CurrentLayer()->GetChild(1)); };
    PlaceDoor(20, 100, 20);
    form_->RedrawView(true);
    const struct Step {
        QLineEdit* TBlockPropertyDlg::*box;
        const char* text;
        double width, height;
        const char* shownWidth;  // when the dialog opens
        const char* shownHeight;
    } steps[] = {
        {&TBlockPropertyDlg::LabeledEditWidth, "40", 40, 20, "20", "20"},
        {&TBlockPropertyDlg::LabeledEditWidth, "20", 20, 20, "40", "20"},
        {&TBlockPropertyDlg::LabeledEditHeight, "30", 20, 30, "20", "20"},
        {&TBlockPropertyDlg::LabeledEditHeight, "20", 20, 20, "20", "30"},
        {&TBlockPropertyDlg::LabeledEditWidth, "1e14", 1e14, 20, "20", "20"},
        {nullptr, nullptr, 1e14, 20, "100000000000000", "20"},
    };
    // The insert's size, and the drawing, after each step taken.
    std::vector<std::pair<double, double>> sizes;
    std::vector<std::string> drawings;
    const auto size = [&] {
        double w = 0, h = 0;
        insertNow()->GetSize(&w, &h, form_->PageData->Reference.get());
        return std::pair{w, h};
    };
    sizes.push_back(size());
    drawings.push_back(undo_bytes::Bytes(*form_->PageData));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text != nullptr ? step.text : "opened again");
        TPageData& doc = *form_->PageData;
        doc.DeselectAll();
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        const int undoSteps = form_->UndoCount();
        ScriptedDialogRunner dialogs;
        ScopedDialogRunner installed(dialogs);
        QString width, height;
        dialogs.Add([&](QDialog& d) {
            auto& dialog = dynamic_cast<TBlockPropertyDlg&>(d);
            width = dialog.LabeledEditWidth->text();
            height = dialog.LabeledEditHeight->text();
            if (step.box == nullptr) {
                QTest::mouseClick(dialog.Button2, Qt::LeftButton);
                return;
            }
            QLineEdit* box = dialog.*step.box;
            box->selectAll();
            QTest::keyClicks(box, QString::fromUtf8(step.text));
            QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        });
        // Inside the insert by its left side, wherever its size has taken
        // the rest.
        clock_.Advance(1000);
        Click(102, 30);  // picked
        ASSERT_EQ(doc.Selection.size(), 1u);
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        clock_.Advance(100);
        Click(102, 30);  // within the double-click time: its dialog
        EXPECT_TRUE(dialogs.AllStepsUsed());
        EXPECT_EQ(width, QString::fromUtf8(step.shownWidth));
        EXPECT_EQ(height, QString::fromUtf8(step.shownHeight));
        EXPECT_TRUE(prompter_.Texts().empty());
        EXPECT_DOUBLE_EQ(size().first, step.width);
        EXPECT_DOUBLE_EQ(size().second, step.height);
        EXPECT_EQ(form_->UndoCount(), undoSteps + (step.box != nullptr ? 1 : 0));
        if (step.box != nullptr) {
            sizes.push_back(size());
            drawings.push_back(undo_bytes::Bytes(*form_->PageData));
        }
    }
    for (std::size_t taken = sizes.size() - 1; taken > 0; --taken) {
        SCOPED_TRACE("undone back to step " + std::to_string(taken - 1));
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        main_->Action(A::EditUndoAction)->trigger();
        EXPECT_EQ(size(), sizes[taken - 1]);
        EXPECT_EQ(undo_bytes::Bytes(*form_->PageData), drawings[taken - 1]);
    }
}

// Two inserts selected, a door 20 wide and a speck whose definition is
// 1e-300 wide placed 10 wide: a width typed in the door's dialog goes to
// both, and 1e10 would scale the speck out of the numbers. It is refused
// with "倍率が不正です" before anything changes: no insert changes and no
// step is taken. A width both can take goes to both in one step.
TEST_F(PropertyEditingUserTest, TheBlockDialogRefusesASizeThatWouldTakeAnInsertOutOfTheNumbers)
{
    TPageData& doc = *form_->PageData;
    PlaceDoor(20, 100, 20);
    auto* speck = new TGroup();
    speck->SetNo(1);
    speck->refName = "speck";
    speck->AddChild(NewSquare(0, 0, 1e-300));
    speck->UpdateBounds(nullptr);
    doc.Reference->AddChild(speck);
    auto* insert = new TBlock();
    insert->SetBlockNo(1);
    insert->SetDx(150);
    insert->SetDy(20);
    insert->SetScaleX(1e301);
    insert->SetScaleY(1e301);
    insert->UpdateBounds(doc.Reference.get());
    doc.CurrentLayer()->AddChild(insert);
    doc.CurrentLayer()->TakeBoundsOfChildren();
    form_->RedrawView(true);
    const auto widths = [this] {
        TPageData& now = *form_->PageData;
        std::vector<double> found;
        for (const int i : {1, 2}) {
            double w = 0, h = 0;
            dynamic_cast<TBlock*>(now.CurrentLayer()->GetChild(i))->GetSize(&w, &h, now.Reference.get());
            found.push_back(w);
        }
        return found;
    };
    ASSERT_EQ(widths(), (std::vector<double>{20, 10}));
    const std::string before = undo_bytes::Bytes(doc);
    for (const char* text : {"1e10", "40"}) {
        SCOPED_TRACE(text);
        const bool taken = std::string(text) == "40";
        TPageData& now = *form_->PageData;
        now.DeselectAll();
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        // The speck, then the door with Shift: the door's dialog.
        clock_.Advance(1000);
        Click(155, 25);
        clock_.Advance(1000);
        Click(110, 30, Qt::LeftButton, {}, Qt::ShiftModifier);
        ASSERT_EQ(now.Selection.size(), 2u);
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        const int steps = form_->UndoCount();
        const std::size_t shown = prompter_.Texts().size();
        ScriptedDialogRunner dialogs;
        ScopedDialogRunner installed(dialogs);
        QString name;
        dialogs.Add([&](QDialog& d) {
            auto& dialog = dynamic_cast<TBlockPropertyDlg&>(d);
            name = dialog.LabeledEditName->text();
            dialog.LabeledEditWidth->selectAll();
            QTest::keyClicks(dialog.LabeledEditWidth, QString::fromUtf8(text));
            QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        });
        ASSERT_TRUE(main_->Action(A::EditSelectTextAction)->isEnabled());
        main_->Action(A::EditSelectTextAction)->trigger();  // 編集
        EXPECT_TRUE(dialogs.AllStepsUsed());
        EXPECT_EQ(name, U("0: door"));
        std::vector<AnsiString> said = prompter_.Texts();
        said.erase(said.begin(), said.begin() + std::ptrdiff_t(shown));
        if (!taken) {
            EXPECT_EQ(said, std::vector<AnsiString>{Sjis(u8"倍率が不正です")});
            EXPECT_EQ(widths(), (std::vector<double>{20, 10}));
            EXPECT_EQ(undo_bytes::Bytes(*form_->PageData), before);
            EXPECT_EQ(form_->UndoCount(), steps);
            continue;
        }
        EXPECT_TRUE(said.empty());
        const std::vector<double> now40 = widths();
        ASSERT_EQ(now40.size(), 2u);
        EXPECT_DOUBLE_EQ(now40[0], 40);
        EXPECT_DOUBLE_EQ(now40[1], 40);
        EXPECT_EQ(form_->UndoCount(), steps + 1);
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        main_->Action(A::EditUndoAction)->trigger();
        EXPECT_EQ(undo_bytes::Bytes(*form_->PageData), before);
    }
}

// A value in the block insert's dialog that is no usable number (no finite
// number, a width or a height not above 0 or of 1e15 or more, an angle of
// 1e15 or more either way) is refused by OK with a message naming its box: the dialog stays
// open with the text as typed, and キャンセル leaves the insert and the
// undo steps as they were. A usable value typed over it is taken.
TEST_F(PropertyEditingUserTest, TheBlockDialogRefusesAValueThatIsNoUsableNumberAndStaysOpen)
{
    struct Box {
        const char* caption;
        QLineEdit* TBlockPropertyDlg::*box;
        std::vector<const char*> refused;
        const char* taken;
    };
    const std::vector<const char*> common = {"NaN", "abc", "", "inf", "1e999", "-1e999"};
    std::vector<const char*> sizes = common, angles = common;
    sizes.insert(sizes.end(), {"0", "-5", "1e15", "1e300"});
    angles.insert(angles.end(), {"1e15", "-1e300"});
    const Box boxes[] = {{"幅", &TBlockPropertyDlg::LabeledEditWidth, sizes, "25"},
                         {"高さ", &TBlockPropertyDlg::LabeledEditHeight, sizes, "15"},
                         {"角度", &TBlockPropertyDlg::LabeledEditAngle, angles, "0"}};
    const auto insertNow = [this] { return dynamic_cast<TBlock*>(form_->PageData->CurrentLayer()->GetChild(1)); };
    PlaceDoor(10, 100, 20, 2, 2, 30 * std::numbers::pi / 180);
    form_->RedrawView(true);
    const std::string before = undo_bytes::Bytes(*form_->PageData);
    const double midX = 100 + 10 * std::cos(std::numbers::pi / 6) - 10 * std::sin(std::numbers::pi / 6);
    const double midY = 20 + 10 * std::sin(std::numbers::pi / 6) + 10 * std::cos(std::numbers::pi / 6);
    // Each text typed into the box and OK pressed; then キャンセル, or
    // (thenTaken) the box's usable value and OK.
    const auto edit = [&](const Box& b, const char* text, bool thenTaken) {
        TPageData& doc = *form_->PageData;
        doc.DeselectAll();
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        const int steps = form_->UndoCount();
        const std::size_t shown = prompter_.Texts().size();
        ScriptedDialogRunner dialogs;
        ScopedDialogRunner installed(dialogs);
        bool stayedOpen = false;
        QString kept;
        dialogs.Add([&](QDialog& d) {
            auto& dialog = dynamic_cast<TBlockPropertyDlg&>(d);
            QLineEdit* box = dialog.*b.box;
            box->selectAll();
            QTest::keyClicks(box, QString::fromUtf8(text));
            if (*text == '\0')
                QTest::keyClick(box, Qt::Key_Backspace);
            QTest::mouseClick(dialog.Button1, Qt::LeftButton);
            stayedOpen = dialog.isVisible();
            kept = box->text();
            if (thenTaken) {
                box->selectAll();
                QTest::keyClicks(box, QString::fromUtf8(b.taken));
                QTest::mouseClick(dialog.Button1, Qt::LeftButton);
            } else {
                QTest::mouseClick(dialog.Button2, Qt::LeftButton);
            }
        });
        clock_.Advance(1000);
        Click(midX, midY);  // picked
        ASSERT_EQ(doc.Selection.size(), 1u);
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        clock_.Advance(100);
        Click(midX, midY);  // within the double-click time: its dialog
        EXPECT_TRUE(dialogs.AllStepsUsed());
        EXPECT_EQ(dialogs.LeftOpen(), 0);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(kept, QString::fromUtf8(text));
        std::vector<AnsiString> said = prompter_.Texts();
        said.erase(said.begin(), said.begin() + std::ptrdiff_t(shown));
        EXPECT_EQ(said, std::vector<AnsiString>{Sjis(b.caption) + Sjis(u8"が不正です")});
        if (!thenTaken) {
            EXPECT_EQ(undo_bytes::Bytes(doc), before);
            EXPECT_EQ(form_->UndoCount(), steps);
            return;
        }
        EXPECT_NE(undo_bytes::Bytes(doc), before);
        EXPECT_EQ(form_->UndoCount(), steps + 1);
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        main_->Action(A::EditUndoAction)->trigger();
        EXPECT_EQ(undo_bytes::Bytes(*form_->PageData), before);
    };
    for (const Box& b : boxes) {
        for (const char* text : b.refused) {
            SCOPED_TRACE(std::string(b.caption) + " \"" + text + "\"");
            ASSERT_NO_FATAL_FAILURE(edit(b, text, false));
        }
        SCOPED_TRACE(std::string(b.caption) + " then " + b.taken);
        ASSERT_NO_FATAL_FAILURE(edit(b, "abc", true));
        ASSERT_NE(insertNow(), nullptr);
    }
}

}  // namespace
