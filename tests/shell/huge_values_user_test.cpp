// Huge numbers typed where an edit takes its scales, angle and distances,
// as a drafter trying the limits types them: scales of 1e308, 1e200 and
// -1e308, turns of 1e308, 1e20 and 1e15 degrees, distances of 1e308 and
// 1.7e308, over lines, circles, texts and block inserts. Whatever the road,
// every figure keeps finite values only and a size below 1e15 mm, the
// largest the block dialog and a placed picture take: a turn that large is
// refused with "角度が不正です", a scale whose result would not be finite
// or would reach that size with "倍率が不正です", a distance that would
// take a figure out of the numbers with "移動量が不正です", and then the
// drawing and its undo steps stay as they were; a usable result is taken
// as one step.

#include "mainwindow_fixture.h"
#include "tests/shell/scripted_insert_dialogs.h"
#include "tests/shell/scripted_picture_insert.h"

#include "dialogs/zukeidlg.h"
#include "document/figurefile.h"
#include "editor/tooltable.h"
#include "figures/block.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/scripteddialogs.h"
#include "tests/common/undo_bytes.h"

#include <QPushButton>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char8_t* const kBadScale = u8"倍率が不正です";
const char8_t* const kBadAngle = u8"角度が不正です";
const char8_t* const kBadMove = u8"移動量が不正です";

// Whether the records write a number as no number ("NAN", "INF", "-INF"):
// as a key's value, or as an item of a list's row.
bool WritesNoNumber(std::string_view records)
{
    std::size_t at = 0;
    while (at < records.size()) {
        std::size_t end = records.find('\n', at);
        if (end == std::string_view::npos)
            end = records.size();
        std::string_view line = records.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t tab = line.find_first_not_of('\t');
        if (tab == std::string_view::npos)
            continue;
        // ".key=value" or a row after its TABs.
        const std::size_t eq = line[tab] == '.' ? line.find('=') : tab - 1;
        if (eq == std::string_view::npos)
            continue;
        std::string_view values = line.substr(eq + 1);
        while (true) {
            const std::size_t comma = values.find(',');
            const std::string_view item = values.substr(0, comma);
            if (item == "NAN" || item == "INF" || item == "-INF")
                return true;
            if (comma == std::string_view::npos)
                break;
            values.remove_prefix(comma + 1);
        }
    }
    return false;
}

// The figures the edits are tried over: each alone in a drawing of its own.
struct Shape {
    const char* name;
    TZukei* (*make)();  // a new figure, its bounds computed
};

TZukei* NewLine()
{
    auto* line = new TSen(30, 10, 40, 30);
    line->UpdateBounds(nullptr);
    return line;
}

// A circle of radius 1e9 around (50, 20): its outline lies far outside
// the view, its centre inside.
TZukei* NewHugeCircle()
{
    auto* circle = new TEnko();
    circle->centre[0].x = 50;
    circle->centre[0].y = 20;
    circle->radius = 1e9;
    circle->arcAngle = 360;
    circle->fullCircle = 1;
    circle->UpdateBounds(nullptr);
    return circle;
}

const Shape kShapes[] = {{"a line", NewLine}, {"a circle of radius 1e9", NewHugeCircle}};

// A text typed into a box, and what comes of it over each shape: refused
// with the message, or taken (null).
struct Typed {
    TStripValue box;
    const char* text;
    const char8_t* overLine;
    const char8_t* overCircle;
};

class HugeValuesUserTest : public MainWindowTest {
protected:
    // The enabling rules run when the test moves the clock on: the many
    // cases need not wait for the program's own.
    bool ButtonsLightByThemselves() const override { return false; }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // About four pixels a millimetre around the origin.
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        form_->RedrawView(true);
    }
    std::string Bytes() const { return undo_bytes::Bytes(*form_->PageData); }
    std::vector<AnsiString> SaidSince(std::size_t shown) const
    {
        std::vector<AnsiString> texts = prompter_.Texts();
        texts.erase(texts.begin(), texts.begin() + std::ptrdiff_t(shown));
        return texts;
    }
    void Type(TOptionStrip strip, TStripValue value, const char* text)
    {
        ASSERT_NO_FATAL_FAILURE(TypeInto(strip, value, U(text)));
        if (*text == '\0')
            QTest::keyClick(Focus(), Qt::Key_Backspace);
    }
    // The strip's scales and angle at the case's text, the others at 1, 1
    // and 0; the figure strip's Y after its X, which a first X also sets.
    void TypeCase(TOptionStrip strip, const Typed& c)
    {
        for (const TStripValue box : {TStripValue::ScaleX, TStripValue::ScaleY, TStripValue::Angle}) {
            const char* plain = box == TStripValue::Angle ? "0" : "1";
            ASSERT_NO_FATAL_FAILURE(Type(strip, box, box == c.box ? c.text : plain));
        }
    }
    void UndoTo(int steps)
    {
        for (int taken = form_->UndoCursor - steps; taken > 0; --taken) {
            ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
            ASSERT_TRUE(main_->Action(TActionId::EditUndoAction)->isEnabled());
            main_->Action(TActionId::EditUndoAction)->trigger();
        }
    }
    // A new drawing holding only the figure, shown around the origin.
    void NewDrawingWith(TZukei* figure)
    {
        main_->FileNew1Execute();
        form_ = main_->ActiveForm();
        ASSERT_NE(form_, nullptr);
        form_->PageData->CurrentLayer()->AddChild(figure);
        form_->PageData->CurrentLayer()->TakeBoundsOfChildren();
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        form_->RedrawView(true);
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    }
    // The figure strip's placements: 挿入 > 図形 of the file, and the block
    // list's first definition.
    struct PlacementRoad {
        const char* name;
        int mode;
        std::function<void()> start;
    };
    std::vector<PlacementRoad> PlacementRoads(const AnsiString& file, ScriptedFileBrowser& browser,
                                              ScriptedDialogRunner& dialogs)
    {
        return {
            {"挿入 > 図形", 167,
             [this, file, &browser] {
                 browser.AddChoice(file);
                 main_->Action(TActionId::InsertZukei2Action)->trigger();
             }},
            {"ブロック図形", 168,
             [this, &dialogs] {
                 dialogs.Add([](QDialog& d) {
                     auto& list = static_cast<TZukeiDlg&>(d);
                     QTest::mouseClick(list.Grid(), Qt::LeftButton, {}, list.CellRect(0, 0).center());
                     QTest::mouseClick(list.OKBtn, Qt::LeftButton);
                 });
                 PressButton(TActionId::InsertBlockAction);
                 EXPECT_TRUE(dialogs.AllStepsUsed());
                 // The keys reach the main window once it is active again.
                 main_->activateWindow();
                 ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
             }},
        };
    }
    // What the road did with the case: the message and nothing changed, or
    // no message, a change of finite numbers, and Undo back to the start.
    void Expect(const char8_t* message, const std::string& drawn, int steps, std::size_t shown)
    {
        EXPECT_FALSE(WritesNoNumber(Bytes()));
        if (message != nullptr) {
            EXPECT_EQ(SaidSince(shown), std::vector<AnsiString>{Sjis(message)});
            EXPECT_EQ(Bytes(), drawn);
            EXPECT_EQ(form_->UndoCursor, steps);
            return;
        }
        EXPECT_EQ(SaidSince(shown), std::vector<AnsiString>{});
        EXPECT_NE(Bytes(), drawn);
        EXPECT_EQ(form_->UndoCursor, steps + 1);
        ASSERT_NO_FATAL_FAILURE(UndoTo(steps));
        EXPECT_EQ(Bytes(), drawn);
    }
    // The figure strip's scales at the text in X and Y, no turn, and a
    // click at (60, 40) in the placement's mode; what the click left is
    // checked (when asked), then what came of it as Expect says.
    void PlaceAtScale(int mode, const char* text, const char8_t* message, const std::string& drawn,
                      void (*check)(const TPageData&) = nullptr)
    {
        ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Figure, TStripValue::ScaleX, text));
        ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Figure, TStripValue::ScaleY, text));
        ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Figure, TStripValue::Angle, "0"));
        const int steps = form_->UndoCursor;
        const std::size_t shown = prompter_.Texts().size();
        Click(60, 40);
        EXPECT_EQ(ToolMode, mode);
        if (check != nullptr)
            check(*form_->PageData);
        ASSERT_NO_FATAL_FAILURE(Expect(message, drawn, steps, shown));
    }
};

// The texts of the scale and angle boxes. A scale of 1e200 would make the
// line far larger than anything that can be drawn, though within the
// numbers; one of 1e10 keeps the line below 1e15 mm, but not the circle; a
// turn of 1e15 degrees or more keeps no digit of a turn.
const Typed kTyped[] = {
    {TStripValue::ScaleX, "1e308", kBadScale, kBadScale},   {TStripValue::ScaleX, "1e200", kBadScale, kBadScale},
    {TStripValue::ScaleX, "1e10", nullptr, kBadScale},      {TStripValue::ScaleY, "1e10", nullptr, kBadScale},
    {TStripValue::ScaleX, "-1e308", kBadScale, kBadScale},  {TStripValue::ScaleY, "1e308", kBadScale, kBadScale},
    {TStripValue::ScaleY, "1e200", kBadScale, kBadScale},   {TStripValue::ScaleY, "-1e308", kBadScale, kBadScale},
    {TStripValue::Angle, "1e308", kBadAngle, kBadAngle},    {TStripValue::Angle, "1e20", kBadAngle, kBadAngle},
    {TStripValue::Angle, "1e15", kBadAngle, kBadAngle},     {TStripValue::Angle, "-1e15", kBadAngle, kBadAngle},
};

// The edit strip's scales and angle on every road that applies them to the
// selected figure: the strip's 移動 and 複写, Enter on the drawing, the
// move and the copy by base point from (50, 20) to (70, 10), and Enter in
// the strip's box.
TEST_F(HugeValuesUserTest, TheEditStripLeavesNoFigureOutOfTheNumbersOnAnyRoad)
{
    TOptionFrame* bar = main_->OptionFrame();
    struct Road {
        const char* name;
        TActionId tool;
        std::function<void()> apply;
    };
    const auto byBasePoint = [this] {
        Click(50, 20);
        Click(70, 10);
    };
    const Road roads[] = {
        {"the strip's 移動", TActionId::ModeSelectShapesAction,
         [bar] { QTest::mouseClick(bar->EditActionButton, Qt::LeftButton); }},
        {"the strip's 複写", TActionId::ModeSelectShapesAction,
         [bar] { QTest::mouseClick(bar->EditCopyActionButton, Qt::LeftButton); }},
        {"Enter on the drawing", TActionId::ModeSelectShapesAction,
         [this] { QTest::keyClick(form_->PaintBox(), Qt::Key_Return); }},
        {"the move by base point", TActionId::EditIdou, byBasePoint},
        {"the copy by base point", TActionId::EditFukusha, byBasePoint},
        {"Enter in the strip's box", TActionId::ModeSelectShapesAction,
         [] { QTest::keyClick(Focus(), Qt::Key_Return); }},
    };
    for (const Shape& shape : kShapes) {
        ASSERT_NO_FATAL_FAILURE(NewDrawingWith(shape.make()));
        const std::string drawn = Bytes();
        ASSERT_FALSE(WritesNoNumber(drawn));
        for (const Road& road : roads) {
            for (const Typed& c : kTyped) {
                SCOPED_TRACE(std::string(shape.name) + ", " + road.name + ", \"" + c.text + "\" in box " +
                             std::to_string(int(c.box)));
                // A click beside the figure lets the selection go and sets
                // the base point; then the figure is selected all alone.
                main_->Action(TActionId::ModeSelectShapesAction)->trigger();
                Click(50, 20);
                ASSERT_TRUE(form_->PageData->Selection.empty());
                ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
                main_->Action(TActionId::EditSelectAllAction)->trigger();
                ASSERT_EQ(form_->PageData->Selection.size(), 1u);
                ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
                if (road.tool != TActionId::ModeSelectShapesAction) {
                    ASSERT_TRUE(main_->Action(road.tool)->isEnabled());
                    main_->Action(road.tool)->trigger();
                }
                ASSERT_EQ(bar->CurrentStrip(), bar->EditPanel);
                ASSERT_NO_FATAL_FAILURE(TypeCase(TOptionStrip::Edit, c));
                const int steps = form_->UndoCursor;
                const std::size_t shown = prompter_.Texts().size();
                road.apply();
                ASSERT_NO_FATAL_FAILURE(
                    Expect(shape.make == NewLine ? c.overLine : c.overCircle, drawn, steps, shown));
            }
        }
    }
}

// The figure strip's scales and angle where a click places figures: a
// figure file holding the figure (挿入 > 図形) and an insert of a block
// definition holding it (ブロック図形), placed at (60, 40).
TEST_F(HugeValuesUserTest, ThePlacementsLeaveNoFigureOutOfTheNumbers)
{
    for (const Shape& shape : kShapes) {
        ASSERT_NO_FATAL_FAILURE(NewDrawingWith(NewLine()));
        const AnsiString file = FromFileSystemPath(temp_.path().toStdString()) + "/part.pdz";
        {
            std::unique_ptr<TZukei> figure(shape.make());
            ASSERT_TRUE(SaveFigureFile(file, TList{figure.get()}, XY{}, nullptr, nullptr));
        }
        auto* definition = new TGroup();
        definition->refName = "part";
        definition->AddChild(shape.make());
        definition->UpdateBounds(nullptr);
        form_->PageData->Reference->AddChild(definition);
        ScriptedFileBrowser browser;
        ScopedFileBrowser installedBrowser(browser);
        ScriptedDialogRunner dialogs;
        ScopedDialogRunner installedDialogs(dialogs);
        const std::vector<PlacementRoad> roads = PlacementRoads(file, browser, dialogs);
        for (const auto& road : roads) {
            road.start();
            ASSERT_EQ(ToolMode, road.mode) << road.name;
            ASSERT_EQ(main_->OptionFrame()->CurrentStrip(), main_->OptionFrame()->ZukeiPanel);
            const std::string drawn = Bytes();
            for (const Typed& c : kTyped) {
                SCOPED_TRACE(std::string(shape.name) + ", " + road.name + ", \"" + c.text + "\" in box " +
                             std::to_string(int(c.box)));
                ASSERT_NO_FATAL_FAILURE(TypeCase(TOptionStrip::Figure, c));
                const int steps = form_->UndoCursor;
                const std::size_t shown = prompter_.Texts().size();
                Click(60, 40);
                EXPECT_EQ(ToolMode, road.mode);
                // The figure strip's angle box refuses a turn of a whole
                // turn or more as it is typed, with its own message, and
                // holds what is left of the keys: the click places there.
                const bool turn = c.box == TStripValue::Angle;
                const char8_t* message = shape.make == NewLine ? c.overLine : c.overCircle;
                ASSERT_NO_FATAL_FAILURE(Expect(turn ? nullptr : message, drawn, steps, shown));
            }
        }
    }
}

// 挿入 > 画像 places the picture (50 x 25 mm) at the figure strip's scales:
// a scale that is not a positive finite number would place a picture of no
// size or turned over, which shows nothing of it, and one that makes it
// 1e15 mm or more (50 mm at 1e14 is 5e15) or throws it out of the numbers
// a picture that cannot be drawn; each is refused with
// its message, nothing placed and no step taken. Each text is tried in X
// and in Y, the other box holding a usable scale.
TEST_F(HugeValuesUserTest, APictureIsPlacedOnlyAtAPositiveScaleThatKeepsItFinite)
{
    ScriptedPictureInsert insert(50, 25);
    ScopedPictureInsert installed(insert);
    main_->Action(TActionId::InsertImageAction)->trigger();
    ASSERT_EQ(insert.calls, 1);
    ASSERT_EQ(ToolMode, 117);
    const struct {
        const char* text;
        const char8_t* message;  // null: placed
    } cases[] = {
        {"0", kBadScale},    {"NaN", kBadScale},  {"abc", kBadScale}, {"", kBadScale},
        {"-1", kBadScale},   {"inf", kBadScale},  {"1e308", kBadScale}, {"-1e300", kBadScale},
        {"1e300", kBadScale}, {"1e14", kBadScale}, {"1e12", nullptr}, {"2", nullptr}, {"0.5", nullptr},
    };
    const std::string drawn = Bytes();
    for (const char* good : {"1", "3"}) {
        for (const TStripValue box : {TStripValue::ScaleX, TStripValue::ScaleY}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(box == TStripValue::ScaleX ? "X \"" : "Y \"") + c.text + "\" beside " +
                             good);
                const bool inX = box == TStripValue::ScaleX;
                ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Figure, TStripValue::ScaleX, inX ? c.text : good));
                ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Figure, TStripValue::ScaleY, inX ? good : c.text));
                ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Figure, TStripValue::Angle, "0"));
                const int steps = form_->UndoCursor;
                const std::size_t shown = prompter_.Texts().size();
                Click(60, 40);
                EXPECT_EQ(ToolMode, 117);
                ASSERT_NO_FATAL_FAILURE(Expect(c.message, drawn, steps, shown));
            }
        }
    }
}

// The edit strip's roads that move the selection by a distance: its 移動
// and 複写, Enter on the drawing and in the strip's box, which take the
// distance typed in 移動 X and Y, and the move and the copy by base point,
// which take it picked: from a click at (50, 20) to the point that far
// from it. So far from the page no click reaches, so that point is handed
// to the tool as a click's world point is.
struct MoveRoad {
    const char* name;
    TActionId tool;  // the mode the values are typed in
    bool typed;      // the distance typed (else picked)
    std::function<void(double dx, double dy)> apply;
};

// A distance of 1e308 or 1.7e308 either way takes a line and a circle
// within the numbers once, and out of them a second time: the second is
// refused with "移動量が不正です", the first kept as one step, and every
// number stays finite (none written as INF).
TEST_F(HugeValuesUserTest, AMoveThatWouldLeaveTheNumbersIsRefusedOnEveryRoad)
{
    TOptionFrame* bar = main_->OptionFrame();
    const auto byBasePoint = [this](double dx, double dy) {
        Click(50, 20);
        const XY base = form_->BasePoint();
        form_->HandToolPoint(TToolPoint{XY{base.x + dx, base.y + dy}, Qt::LeftButton, {}, std::nullopt});
    };
    const MoveRoad roads[] = {
        {"the strip's 移動", TActionId::ModeSelectShapesAction, true,
         [bar](double, double) { QTest::mouseClick(bar->EditActionButton, Qt::LeftButton); }},
        {"the strip's 複写", TActionId::ModeSelectShapesAction, true,
         [bar](double, double) { QTest::mouseClick(bar->EditCopyActionButton, Qt::LeftButton); }},
        {"Enter on the drawing", TActionId::ModeSelectShapesAction, true,
         [this](double, double) { QTest::keyClick(form_->PaintBox(), Qt::Key_Return); }},
        {"Enter in the strip's box", TActionId::ModeSelectShapesAction, true,
         [](double, double) { QTest::keyClick(Focus(), Qt::Key_Return); }},
        {"the move by base point", TActionId::EditIdou, false, byBasePoint},
        {"the copy by base point", TActionId::EditFukusha, false, byBasePoint},
    };
    const struct {
        TStripValue box;
        const char* text;
        double distance;
    } distances[] = {
        {TStripValue::MoveX, "1e308", 1e308},     {TStripValue::MoveX, "-1e308", -1e308},
        {TStripValue::MoveX, "1.7e308", 1.7e308}, {TStripValue::MoveY, "1e308", 1e308},
        {TStripValue::MoveY, "-1e308", -1e308},   {TStripValue::MoveY, "1.7e308", 1.7e308},
    };
    for (const Shape& shape : kShapes) {
        ASSERT_NO_FATAL_FAILURE(NewDrawingWith(shape.make()));
        ASSERT_EQ(form_->PageData->CurrentLayer()->scale, 1.0);
        const std::string drawn = Bytes();
        for (const MoveRoad& road : roads) {
            for (const auto& d : distances) {
                SCOPED_TRACE(std::string(shape.name) + ", " + road.name + ", \"" + d.text + "\" in box " +
                             std::to_string(int(d.box)));
                const bool inX = d.box == TStripValue::MoveX;
                const int steps = form_->UndoCursor;
                std::string moved;
                for (int time = 0; time < 2; ++time) {
                    if (time == 0) {
                        main_->Action(TActionId::ModeSelectShapesAction)->trigger();
                        Click(50, 20);
                        ASSERT_TRUE(form_->PageData->Selection.empty());
                        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
                        main_->Action(TActionId::EditSelectAllAction)->trigger();
                    }
                    // The second time the figure moved (or its copy) is
                    // still selected.
                    ASSERT_EQ(form_->PageData->Selection.size(), 1u);
                    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
                    if (road.tool != TActionId::ModeSelectShapesAction) {
                        ASSERT_TRUE(main_->Action(road.tool)->isEnabled());
                        main_->Action(road.tool)->trigger();
                    }
                    ASSERT_EQ(bar->CurrentStrip(), bar->EditPanel);
                    ASSERT_NO_FATAL_FAILURE(TypeCase(TOptionStrip::Edit, Typed{TStripValue::Angle, "0", nullptr, nullptr}));
                    const char* typed = road.typed ? d.text : "0";
                    ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Edit, TStripValue::MoveY, inX ? "0" : typed));
                    ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Edit, TStripValue::MoveX, inX ? typed : "0"));
                    const std::size_t shown = prompter_.Texts().size();
                    road.apply(inX ? d.distance : 0.0, inX ? 0.0 : d.distance);
                    EXPECT_FALSE(WritesNoNumber(Bytes()));
                    EXPECT_EQ(form_->UndoCursor, steps + 1);
                    if (time == 0) {
                        EXPECT_EQ(SaidSince(shown), std::vector<AnsiString>{});
                        EXPECT_NE(Bytes(), drawn);
                        moved = Bytes();
                    } else {
                        EXPECT_EQ(SaidSince(shown), std::vector<AnsiString>{Sjis(kBadMove)});
                        EXPECT_EQ(Bytes(), moved);
                    }
                }
                ASSERT_NO_FATAL_FAILURE(UndoTo(steps));
                ASSERT_EQ(Bytes(), drawn);
            }
        }
    }
}

// The figures the scales are tried over, each in a drawing of its own
// whose definition 0 holds it (and whose definition 1 is the part an
// insert names).
TZukei* NewSmallLine()
{
    auto* line = new TSen(30, 10, 40, 30);
    line->UpdateBounds(nullptr);
    return line;
}

TZukei* NewCircle()
{
    auto* circle = new TEnko();
    circle->centre[0].x = 50;
    circle->centre[0].y = 20;
    circle->radius = 10;
    circle->arcAngle = 360;
    circle->fullCircle = 1;
    circle->UpdateBounds(nullptr);
    return circle;
}

constexpr double kTextAngle = 30.0;

TZukei* NewTurnedText()
{
    auto* text = new TMoji();
    text->SetText("ABC");
    text->startPoint = XY{40, 20};
    text->angle = kTextAngle;
    text->UpdateBounds(nullptr);
    return text;
}

TZukei* NewInsert()
{
    auto* insert = new TBlock();
    insert->no = 1;
    insert->dx = 40;
    insert->dy = 20;
    return insert;
}

const Shape kScaledShapes[] = {
    {"a line", NewSmallLine}, {"a circle", NewCircle}, {"a text", NewTurnedText}, {"a block insert", NewInsert}};

// Every text of the drawing lies at the angle it was made at.
void ExpectTextsUnturned(const TPageData& doc)
{
    const TGLayar* layer = doc.CurrentLayer();
    for (int i = 0; i < layer->GetCount(); ++i) {
        if (const auto* text = dynamic_cast<const TMoji*>(layer->GetChild(i))) {
            EXPECT_NEAR(text->angle, kTextAngle, 1e-9);
        }
    }
}

// Scales typed into both X and Y: those that make a figure 1e15 mm or more
// are refused with "倍率が不正です", whether the result would still be
// within the numbers (1e20, 1e16) or not; 1e12 and 2 keep a line, a circle,
// a text and an insert of a few millimetres below that size and are taken,
// a turned text keeping its angle. Every road that scales or places
// figures: the edit strip's 移動, 複写, Enter, the move and the copy by base
// point, and the figure strip's placement of a figure file (挿入 > 図形)
// and of a block (ブロック図形).
const struct {
    const char* text;
    const char8_t* message;  // null: taken
} kScales[] = {{"1e300", kBadScale}, {"1e20", kBadScale}, {"1e16", kBadScale},
               {"-1e300", kBadScale}, {"1e12", nullptr},  {"2", nullptr}};

TEST_F(HugeValuesUserTest, NoScaleMakesAFigureTooLargeToDrawOnAnyRoad)
{
    TOptionFrame* bar = main_->OptionFrame();
    const auto byBasePoint = [this] {
        Click(50, 20);
        Click(70, 10);
    };
    const struct {
        const char* name;
        TActionId tool;
        std::function<void()> apply;
    } editRoads[] = {
        {"the strip's 移動", TActionId::ModeSelectShapesAction,
         [bar] { QTest::mouseClick(bar->EditActionButton, Qt::LeftButton); }},
        {"the strip's 複写", TActionId::ModeSelectShapesAction,
         [bar] { QTest::mouseClick(bar->EditCopyActionButton, Qt::LeftButton); }},
        {"Enter on the drawing", TActionId::ModeSelectShapesAction,
         [this] { QTest::keyClick(form_->PaintBox(), Qt::Key_Return); }},
        {"the move by base point", TActionId::EditIdou, byBasePoint},
        {"the copy by base point", TActionId::EditFukusha, byBasePoint},
    };
    for (const Shape& shape : kScaledShapes) {
        ASSERT_NO_FATAL_FAILURE(NewDrawingWith(shape.make()));
        TGroup* defs = form_->PageData->Reference.get();
        auto* definition = new TGroup();
        definition->refName = "shape";
        definition->AddChild(shape.make());
        auto* part = new TGroup();
        part->refName = "part";
        part->AddChild(new TSen(0, 0, 10, 5));
        part->UpdateBounds(nullptr);
        defs->AddChild(definition);
        defs->AddChild(part);
        definition->UpdateBounds(defs);
        form_->PageData->CurrentLayer()->UpdateBounds(defs);
        form_->RedrawView(true);
        const std::string drawn = Bytes();
        ASSERT_FALSE(WritesNoNumber(drawn));
        for (const auto& road : editRoads) {
            for (const auto& c : kScales) {
                SCOPED_TRACE(std::string(shape.name) + ", " + road.name + ", \"" + c.text + "\"");
                main_->Action(TActionId::ModeSelectShapesAction)->trigger();
                Click(50, 20);
                ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
                main_->Action(TActionId::EditSelectAllAction)->trigger();
                ASSERT_EQ(form_->PageData->Selection.size(), 1u);
                ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
                if (road.tool != TActionId::ModeSelectShapesAction) {
                    ASSERT_TRUE(main_->Action(road.tool)->isEnabled());
                    main_->Action(road.tool)->trigger();
                }
                ASSERT_NO_FATAL_FAILURE(TypeCase(TOptionStrip::Edit, Typed{TStripValue::Angle, "0", nullptr, nullptr}));
                ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Edit, TStripValue::ScaleX, c.text));
                ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Edit, TStripValue::ScaleY, c.text));
                const int steps = form_->UndoCursor;
                const std::size_t shown = prompter_.Texts().size();
                road.apply();
                ExpectTextsUnturned(*form_->PageData);
                ASSERT_NO_FATAL_FAILURE(Expect(c.message, drawn, steps, shown));
            }
        }
        const AnsiString file = FromFileSystemPath(temp_.path().toStdString()) + "/shape.pdz";
        {
            std::unique_ptr<TZukei> figure(shape.make());
            ASSERT_TRUE(SaveFigureFile(file, TList{figure.get()}, XY{}, nullptr, nullptr));
        }
        ScriptedFileBrowser browser;
        ScopedFileBrowser installedBrowser(browser);
        ScriptedDialogRunner dialogs;
        ScopedDialogRunner installedDialogs(dialogs);
        const std::vector<PlacementRoad> placements = PlacementRoads(file, browser, dialogs);
        for (const auto& road : placements) {
            road.start();
            ASSERT_EQ(ToolMode, road.mode) << road.name;
            // The figure list's step, if any, is the start of what is tried.
            const std::string before = Bytes();
            for (const auto& c : kScales) {
                SCOPED_TRACE(std::string(shape.name) + ", " + road.name + ", \"" + c.text + "\"");
                ASSERT_NO_FATAL_FAILURE(PlaceAtScale(road.mode, c.text, c.message, before, ExpectTextsUnturned));
            }
        }
    }
}

// A block definition of the drawing named so, holding a line from the
// origin to (x, y).
void AddDefinition(TPageData& doc, const char* name, double x, double y)
{
    auto* definition = new TGroup();
    definition->refName = name;
    definition->AddChild(new TSen(0, 0, x, y));
    definition->UpdateBounds(nullptr);
    doc.Reference->AddChild(definition);
}

// Inner, a line of 10 x 5 mm, and Outer, a block holding an insert of
// Inner, as the drawing's definitions 0 and 1.
void AddInnerAndOuter(TPageData& doc)
{
    AddDefinition(doc, "Inner", 10, 5);
    auto* outer = new TGroup();
    outer->refName = "Outer";
    auto* inner = new TBlock();
    inner->no = 0;
    outer->AddChild(inner);
    doc.Reference->AddChild(outer);
    outer->UpdateBounds(doc.Reference.get());
}

// An insert of Outer at (40, 20), saved with 図形保存, which carries both
// definitions with the file, and placed with 挿入 > 図形 into drawings that
// hold no definition, others at the numbers the file gives Inner and Outer
// (a line of 5000 mm each), or the same ones. The file's figures are
// measured with the definitions they name, whatever the drawing holds: the
// scales are refused and taken as over any figure of that size.
TEST_F(HugeValuesUserTest, AFigureFilesInsertsAreMeasuredWithTheDefinitionsTheFileCarries)
{
    TPageData& source = *form_->PageData;
    AddInnerAndOuter(source);
    auto* insert = new TBlock();
    insert->no = 1;
    insert->dx = 40;
    insert->dy = 20;
    insert->UpdateBounds(source.Reference.get());
    ASSERT_GT(insert->width, 9.0);
    source.CurrentLayer()->AddChild(insert);
    source.CurrentLayer()->TakeBoundsOfChildren();
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    main_->Action(TActionId::EditSelectAllAction)->trigger();
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    const AnsiString file = FromFileSystemPath(temp_.path().toStdString()) + "/outer.pdz";
    ScriptedFileChooser chooser;
    ScopedFileChooser installedChooser(chooser);
    chooser.AddChoice(file);
    main_->Action(TActionId::EditSelectSaveAction)->trigger();
    ASSERT_TRUE(FileExists(file));

    const struct {
        const char* holds;
        std::function<void(TPageData&)> define;
    } targets[] = {
        {"no definition", [](TPageData&) {}},
        {"others at the same numbers",
         [](TPageData& doc) {
             AddDefinition(doc, "Long", 5000, 0);
             AddDefinition(doc, "Tall", 0, 5000);
         }},
        {"the same ones", AddInnerAndOuter},
    };
    ScriptedFileBrowser browser;
    ScopedFileBrowser installedBrowser(browser);
    for (const auto& target : targets) {
        ASSERT_NO_FATAL_FAILURE(NewDrawingWith(NewSmallLine()));
        target.define(*form_->PageData);
        browser.AddChoice(file);
        main_->Action(TActionId::InsertZukei2Action)->trigger();
        ASSERT_EQ(ToolMode, 167) << target.holds;
        const std::string before = Bytes();
        for (const auto& c : kScales) {
            SCOPED_TRACE(std::string(target.holds) + ", \"" + c.text + "\"");
            ASSERT_NO_FATAL_FAILURE(PlaceAtScale(167, c.text, c.message, before));
        }
    }
}

// A figure that was already 1e15 mm or more (as a file may hold it) is
// still moved, made smaller, mirrored and turned by the strip's 移動; only
// a scale that makes it larger again is refused.
TEST_F(HugeValuesUserTest, AFigureAlreadyThatLargeIsStillMovedAndMadeSmaller)
{
    auto* line = new TSen(0, 0, 2e15, 10);
    line->UpdateBounds(nullptr);
    ASSERT_NO_FATAL_FAILURE(NewDrawingWith(line));
    const std::string drawn = Bytes();
    const struct {
        const char* scale;
        const char* angle;
        const char* distance;
        const char8_t* message;  // null: taken
    } cases[] = {{"1", "0", "10", nullptr},  {"0.5", "0", "0", nullptr}, {"-1", "0", "0", nullptr},
                 {"1", "45", "0", nullptr},  {"2", "0", "0", kBadScale}, {"1.5", "0", "10", kBadScale}};
    TOptionFrame* bar = main_->OptionFrame();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("scale ") + c.scale + ", angle " + c.angle + ", distance " + c.distance);
        main_->Action(TActionId::ModeSelectShapesAction)->trigger();
        main_->Action(TActionId::EditSelectAllAction)->trigger();
        ASSERT_EQ(form_->PageData->Selection.size(), 1u);
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Edit, TStripValue::ScaleX, c.scale));
        ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Edit, TStripValue::ScaleY, c.scale));
        ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Edit, TStripValue::Angle, c.angle));
        ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Edit, TStripValue::MoveX, c.distance));
        ASSERT_NO_FATAL_FAILURE(Type(TOptionStrip::Edit, TStripValue::MoveY, "0"));
        const int steps = form_->UndoCursor;
        const std::size_t shown = prompter_.Texts().size();
        QTest::mouseClick(bar->EditActionButton, Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(Expect(c.message, drawn, steps, shown));
    }
}

}  // namespace
