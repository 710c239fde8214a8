// The edit commands as a drafter uses them in the main window: the internal
// clipboard between two drawings, the forwarding commands, the group name,
// the attribute filter and the option bar's copy.

#include "mainwindow_fixture.h"
#include "tests/shell/scripted_insert_dialogs.h"

#include "../common/pictures.h"
#include "document/pagedata.h"
#include "editor/childform.h"

#include "figures/block.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/selectsetting.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "platform/recordwriter.h"
#include "render/mixstream.h"
#include "shell/attributebar.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using A = TActionId;

std::string PictureBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TSen* NewLine(double x1, double y1, double x2, double y2)
{
    auto* line = new TSen();
    line->SetX1(x1);
    line->SetY1(y1);
    line->SetX2(x2);
    line->SetY2(y2);
    line->UpdateBounds(nullptr);
    return line;
}

class EditCommandsUserTest : public MainWindowTest {
protected:
    // The clock stands: the rules run when the test lets them.
    bool ButtonsLightByThemselves() const override { return false; }

    TChildForm* a_ = nullptr;
    QMdiSubWindow* aWindow_ = nullptr;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        a_ = form_;
        aWindow_ = main_->ActiveDocumentWindow();
    }
    TPageData& Doc(TChildForm* form) const { return *form->PageData; }
    TGLayar& Layer(TChildForm* form) const { return *form->PageData->CurrentLayer(); }
    // A second drawing, active.
    TChildForm* OpenSecond()
    {
        main_->FileNew1Execute();
        form_ = main_->ActiveForm();
        return form_;
    }
    void Activate(QMdiSubWindow* window)
    {
        main_->MdiArea()->setActiveSubWindow(window);
        form_ = main_->ActiveForm();
    }
    void Select(TChildForm* form, TZukei* f)
    {
        f->SetSelected(true);
        form->PageData->Selection.push_back(f);
    }
    // Presses the keys on the main window, after the rules had their moment.
    void Keys(QKeySequence keys)
    {
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        QTest::keySequence(main_.get(), keys);
    }
    void Trigger(TActionId id)
    {
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        QAction* action = main_->Action(id);
        ASSERT_TRUE(action->isEnabled()) << ActionName(id);
        action->trigger();
    }
    bool Enabled(TActionId id) const { return main_->Action(id)->isEnabled(); }
};

}  // namespace

TEST_F(EditCommandsUserTest, FiguresCopiedPasteIntoTheirDrawingAgainAndAgainAndIntoAnotherOnce)
{
    TSen* line = NewLine(20, 20, 60, 20);
    Layer(a_).AddChild(line);
    Select(a_, line);
    main_->OptionFrame()->SetBasePointX(40);
    main_->OptionFrame()->SetBasePointY(20);
    Keys(QKeySequence::Copy);
    EXPECT_EQ(a_->UndoCount(), 0);
    for (int paste = 1; paste <= 2; ++paste) {
        Keys(QKeySequence::Paste);
        ASSERT_EQ(Layer(a_).GetCount(), 1 + paste);
        auto* copy = dynamic_cast<TSen*>(Layer(a_).children.back());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetX1(), 20);
        EXPECT_EQ(copy->GetY2(), 20);
        EXPECT_EQ(Doc(a_).Selection, TList{copy});
    }
    TChildForm* b = OpenSecond();
    Keys(QKeySequence::Paste);
    EXPECT_EQ(Layer(b).GetCount(), 1);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    EXPECT_FALSE(Enabled(A::EditPaste1));
    EXPECT_FALSE(Enabled(A::EditPaste2));
    Activate(aWindow_);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    EXPECT_FALSE(Enabled(A::EditPaste1));
    EXPECT_TRUE(main_->ClipboardLists().Figures.empty());
}

TEST_F(EditCommandsUserTest, TheClipboardOutlivesItsDrawingUntilTheLastWindowCloses)
{
    TSen* line = NewLine(20, 20, 60, 20);
    Layer(a_).AddChild(line);
    Select(a_, line);
    Keys(QKeySequence::Copy);
    TChildForm* b = OpenSecond();
    QMdiSubWindow* bWindow = main_->ActiveDocumentWindow();
    Doc(a_).Page->modified = 0;
    aWindow_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Activate(bWindow);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    ASSERT_TRUE(Enabled(A::EditPaste1));
    Keys(QKeySequence::Paste);
    EXPECT_EQ(Layer(b).GetCount(), 1);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    EXPECT_FALSE(Enabled(A::EditPaste1));

    // Copied again, the clipboard goes with the last window.
    Keys(QKeySequence::SelectAll);
    Select(b, Layer(b).children[0]);
    Keys(QKeySequence::Copy);
    ASSERT_FALSE(main_->ClipboardLists().Figures.empty());
    Doc(b).Page->modified = 0;
    bWindow->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    EXPECT_TRUE(main_->ClipboardLists().Figures.empty());
}

// Cut, copy and paste as the user does them: a polygon with a picture and a
// block insert picked in A, copied, pasted after a click in B, where the
// picture and the definition come along; one Undo takes them away again.
TEST_F(EditCommandsUserTest, APictureAndABlockTravelToAnotherDrawingByTheBasePoints)
{
    Doc(a_).Images->AddEntryFromMemory("red", ".png", PictureBytes(8, 8));
    Doc(a_).RebuildThumbnails();
    TPolygon* square = NewSquare(20, 20, 30);
    square->imageIndex = 0;
    square->fullPicture = 1;
    Layer(a_).AddChild(square);
    auto* def = new TGroup();
    def->SetNo(0);
    def->SetName("door");
    def->AddChild(NewLine(0, 0, 20, 0));
    Doc(a_).Reference->AddChild(def);
    auto* insert = new TBlock();
    insert->SetBlockNo(0);
    insert->SetDx(80);
    insert->SetDy(30);
    insert->UpdateBounds(Doc(a_).Reference.get());
    Layer(a_).AddChild(insert);
    Layer(a_).TakeBoundsOfChildren();
    a_->RedrawView(true);
    ASSERT_NO_FATAL_FAILURE(PressButton(A::ModeSelectShapesAction));
    Click(20, 35);  // the square's left side
    QTest::mouseClick(a_->PaintBox(), Qt::LeftButton, Qt::ShiftModifier, ToPixel(*a_, 90, 30));
    ASSERT_EQ(Doc(a_).Selection.size(), 2u);
    main_->OptionFrame()->SetBasePointX(20);
    main_->OptionFrame()->SetBasePointY(20);
    Keys(QKeySequence::Copy);

    TChildForm* b = OpenSecond();
    b->RedrawView(true);
    Click(120, 100);  // the base point of B
    Keys(QKeySequence::Paste);
    ASSERT_EQ(Layer(b).GetCount(), 2);
    auto* pasted = dynamic_cast<TPolygon*>(Layer(b).children[0]);
    auto* placed = dynamic_cast<TBlock*>(Layer(b).children[1]);
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(placed, nullptr);
    // The click's point, within a pixel of (120, 100), is where the copied
    // base point lands.
    EXPECT_NEAR(b->EditBasePoint.x, 120, 0.5);
    EXPECT_NEAR(b->EditBasePoint.y, 100, 0.5);
    EXPECT_DOUBLE_EQ(pasted->vertices[0].x, b->EditBasePoint.x);
    EXPECT_DOUBLE_EQ(pasted->vertices[0].y, b->EditBasePoint.y);
    EXPECT_DOUBLE_EQ(placed->dx, b->EditBasePoint.x + 60);
    EXPECT_DOUBLE_EQ(placed->dy, b->EditBasePoint.y + 10);
    ASSERT_EQ(Doc(b).Images->Count(), 1);
    EXPECT_EQ(pasted->imageIndex, 0);
    ASSERT_EQ(Doc(b).Reference->GetCount(), 1);
    EXPECT_EQ(Doc(b).Reference->children[0]->name, "door");
    EXPECT_EQ(placed->GetBlockNo(), static_cast<TGroup*>(Doc(b).Reference->children[0])->GetNo());
    // The picture shows inside the square, the definition's line at the
    // insert's place.
    QCoreApplication::processEvents();
    const QImage& shown = b->ScreenPicture().Image();
    EXPECT_EQ(shown.pixel(ToPixel(*b, 135, 115)), QColor(200, 40, 40).rgb());
    EXPECT_NE(shown.pixel(ToPixel(*b, 35, 35)), QColor(200, 40, 40).rgb());
    const XY base = b->EditBasePoint;
    EXPECT_TRUE(InkBeside(base.x + 64, base.y + 10, base.x + 64, base.y + 40));
    EXPECT_FALSE(InkBeside(base.x + 90, base.y + 10, base.x + 64, base.y + 40));

    Keys(QKeySequence::Undo);
    EXPECT_EQ(Layer(b).GetCount(), 0);
    EXPECT_EQ(Doc(b).Page->modified, 1);
}

TEST_F(EditCommandsUserTest, ThePopUpMenuOfTheSelectModeDeletes)
{
    TSen* line = NewLine(20, 20, 60, 20);
    Layer(a_).AddChild(line);
    a_->RedrawView(true);
    ASSERT_NO_FATAL_FAILURE(PressButton(A::ModeSelectShapesAction));
    Click(40, 20);
    ASSERT_EQ(Doc(a_).Selection.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    QStringList items;
    bool chosen = false;
    // The menu opens inside the click: a timer answers it once it is up.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        answer.stop();
        for (QAction* action : menu->actions())
            if (action->isVisible())
                items << action->text();
        for (QAction* action : menu->actions())
            if (action->text() == U("削除(&D)")) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        menu->close();
    });
    answer.start(10);
    Click(100, 100, Qt::RightButton);
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(items.contains(U("切り取り(&T)")));
    EXPECT_TRUE(items.contains(U("元の位置に貼り付け(&Q)")));
    EXPECT_EQ(Layer(a_).GetCount(), 0);
}

// Each forwarding command runs the window's command, marks the document
// modified and pops the interrupts up, after its command or, for the text
// sizes, before it.
TEST_F(EditCommandsUserTest, EachForwardingCommandRunsMarksAndEndsTheInterrupts)
{
    const struct {
        TActionId action;
        bool unchecksFirst;
    } rows[] = {
        {A::EditUndoAction, false},         {A::EditDeleteAction, false},      {A::EditReGroupAction, false},
        {A::EditReBlockAction, false},      {A::EditOrderTopAction, false},    {A::EditOrderBottomAction, false},
        {A::EditOrderTopMojiAction, false}, {A::EditTextToStringsAction, false}, {A::EditTextUpAction, true},
        {A::EditTextDownAction, true},      {A::EditOrderTopCutLineAction, false},
    };
    auto* def = new TGroup();
    def->SetNo(0);
    def->AddChild(NewLine(0, 0, 5, 0));
    Doc(a_).Reference->AddChild(def);
    for (const auto& row : rows) {
        // A group, a block insert and a text, all selected; one step to undo.
        Doc(a_).DeselectAll();
        Layer(a_).DeleteAllChildren();
        auto* group = new TGroup();
        group->AddChild(NewLine(0, 0, 9, 9));
        group->AddChild(NewLine(1, 0, 9, 9));
        group->UpdateBounds(nullptr);
        Layer(a_).AddChild(group);
        auto* insert = new TBlock();
        insert->SetBlockNo(0);
        insert->UpdateBounds(Doc(a_).Reference.get());
        Layer(a_).AddChild(insert);
        auto* text = new TMoji();
        text->text = "ab";
        text->UpdateBounds(nullptr);
        Layer(a_).AddChild(text);
        a_->ClearUndoList();
        a_->UndoCursor = 0;
        a_->PushUndo("setup");
        for (TZukei* f : Layer(a_).children)
            Select(a_, f);
        // A line above them, which the top brings them over; for the texts
        // and cut lines to the top a cut line under it too: both move.
        if (row.action == A::EditOrderTopCutLineAction) {
            TSen* cut = NewLine(20, 30, 30, 30);
            cut->SetLineType(10);
            Layer(a_).AddChild(cut);
        }
        if (row.action == A::EditOrderTopAction || row.action == A::EditOrderTopMojiAction ||
            row.action == A::EditOrderTopCutLineAction)
            Layer(a_).AddChild(NewLine(20, 20, 30, 30));
        Doc(a_).Page->modified = 0;
        const int before = a_->UndoCount();
        const double height = text->charHeight;
        main_->Check(A::GetLengthAction, true);
        std::optional<int> stepsAtUncheck;
        const QMetaObject::Connection watch =
            QObject::connect(main_->Action(A::GetLengthAction), &QAction::toggled, [&](bool on) {
                if (!on && !stepsAtUncheck)
                    stepsAtUncheck = a_->UndoCount();
            });
        ASSERT_NO_FATAL_FAILURE(Trigger(row.action)) << ActionName(row.action);
        QObject::disconnect(watch);
        const std::string name(ActionName(row.action));
        // The command ran: a step taken (or, for Undo, given back), the
        // texts' size changed.
        if (row.action == A::EditUndoAction)
            EXPECT_EQ(a_->UndoCount(), before - 1) << name;
        else if (row.action == A::EditTextUpAction || row.action == A::EditTextDownAction)
            EXPECT_NE(text->charHeight, height) << name;
        else
            EXPECT_EQ(a_->UndoCount(), before + 1) << name;
        EXPECT_EQ(Doc(a_).Page->modified, 1) << name;
        EXPECT_FALSE(main_->Action(A::GetLengthAction)->isChecked()) << name;
        ASSERT_TRUE(stepsAtUncheck.has_value()) << name;
        if (row.unchecksFirst)
            EXPECT_EQ(*stepsAtUncheck, before) << name;
        else
            EXPECT_EQ(*stepsAtUncheck, a_->UndoCount()) << name;
    }
}

// One command, one step: one Undo gives back the order before both moves.
TEST_F(EditCommandsUserTest, TextsAndCutLinesComeToTheTopOfTheWholeDrawingInOneStep)
{
    auto* text = new TMoji();
    text->text = "t";
    text->UpdateBounds(nullptr);
    Layer(a_).AddChild(text);
    TSen* cut = NewLine(0, 0, 10, 0);
    cut->SetLineType(10);
    Layer(a_).AddChild(cut);
    TSen* plain = NewLine(0, 5, 10, 5);
    Layer(a_).AddChild(plain);
    const std::uint64_t steps = a_->UndoStepsTaken();
    Trigger(A::EditOrderTopCutLineAction);
    EXPECT_EQ(Layer(a_).children, (TList{plain, cut, text}));
    EXPECT_EQ(a_->UndoStepsTaken(), steps + 1);
    Trigger(A::EditUndoAction);
    ASSERT_EQ(Layer(a_).GetCount(), 3);
    EXPECT_EQ(dynamic_cast<TMoji*>(Layer(a_).children[0])->text, "t");
    EXPECT_EQ(Layer(a_).children[1]->GetLineType(), 10);
    EXPECT_EQ(Layer(a_).children[2]->GetLineType(), 1);
}

TEST_F(EditCommandsUserTest, AGroupTakesTheTypedNameOrNoneWhenCancelled)
{
    const AnsiString outside = QStringToCp932(U("扉\u00e9\U0001F600"));  // é and the emoji are no CP932
    for (const std::optional<AnsiString>& typed : {std::optional<AnsiString>(), std::optional(outside)}) {
        TSen* line = NewLine(20, 20, 60, 20);
        Layer(a_).AddChild(line);
        Select(a_, line);
        if (typed)
            prompter_.AddInput(*typed);
        Trigger(A::EditGroupAction);
        ASSERT_EQ(prompter_.History().size(), typed ? 2u : 1u);
        EXPECT_EQ(prompter_.History().back().caption, Sjis(u8"名前の設定"));
        EXPECT_EQ(prompter_.History().back().text, Sjis(u8"グループ名を入力してください。"));
        auto* group = dynamic_cast<TGroup*>(Layer(a_).children.back());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->name, typed.value_or(AnsiString()));
    }
    // The name kept with its replacement characters survives a save and a
    // load.
    EXPECT_NE(outside.find('?'), AnsiString::npos);
    const AnsiString file = FromFileSystemPath(temp_.path().toStdString()) + "/named.vp3";
    ASSERT_TRUE(Doc(a_).SaveToFile(file));
    TPageData read;
    ASSERT_TRUE(read.LoadFromFile(file));
    const auto* group = dynamic_cast<const TGroup*>(read.Layers[0]->children.back());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name, outside);
}

namespace {

class ScriptedFilter : public TAttrSelectDialog {
public:
    bool ShowModal(QWidget*, TChildForm&, TSelectSetting& setting) override
    {
        ++shown;
        setting.lines = true;
        return ok;
    }
    bool ok = false;
    int shown = 0;
};

}  // namespace

TEST_F(EditCommandsUserTest, AFilterCancelledLeavesTheSelectionAndTheModifiedMark)
{
    ScriptedFilter dialog;
    ScopedAttrSelectDialog installed(dialog);
    TSen* line = NewLine(20, 20, 60, 20);
    Layer(a_).AddChild(line);
    auto* text = new TMoji();
    text->text = "t";
    text->startPoint = XY{30, 20};
    text->UpdateBounds(nullptr);
    Layer(a_).AddChild(text);
    Select(a_, line);
    Select(a_, text);
    Doc(a_).Page->modified = 0;
    Keys(QKeySequence(Qt::Key_F8));
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(Doc(a_).Selection.size(), 2u);
    EXPECT_EQ(Doc(a_).Page->modified, 0);
    dialog.ok = true;
    Keys(QKeySequence(Qt::Key_F8));
    EXPECT_EQ(Doc(a_).Selection, TList{line});
    EXPECT_EQ(Doc(a_).Page->modified, 1);
}

TEST_F(EditCommandsUserTest, UndoMarksTheDrawingModifiedEvenBackAtItsSavedState)
{
    a_->PushUndo("x");
    Layer(a_).AddChild(NewLine(0, 0, 5, 5));
    Doc(a_).Page->modified = 0;  // saved with the line
    Keys(QKeySequence::Undo);
    EXPECT_EQ(Layer(a_).GetCount(), 0);
    EXPECT_EQ(Doc(a_).Page->modified, 1);
}

// The option bar's copy and the copy by the base point fill the clipboard
// as Copy does: a paste into the drawing copied from earlier then takes the
// figures for another's and brings their picture over.
TEST_F(EditCommandsUserTest, EveryCopyMakesItsDrawingTheClipboardsOnlySource)
{
    Doc(a_).Images->AddEntryFromMemory("a0", ".png", PictureBytes(4, 4));
    TSen* line = NewLine(20, 20, 60, 20);
    Layer(a_).AddChild(line);

    // Each way copies a square showing a picture of its own, at a place no
    // picture of the first drawing has by then.
    TChildForm* b = OpenSecond();
    QMdiSubWindow* bWindow = main_->ActiveDocumentWindow();
    const char* const pictures[] = {"b0", "b1", "b2"};
    for (const char* picture : pictures)
        Doc(b).Images->AddEntryFromMemory(picture, ".png", PictureBytes(5, 5));
    TPolygon* squares[] = {NewSquare(0, 0, 10), NewSquare(0, 50, 10)};
    for (int i = 0; i < 2; ++i) {
        squares[i]->imageIndex = i + 1;
        Layer(b).AddChild(squares[i]);
    }
    Layer(b).TakeBoundsOfChildren();
    b->RedrawView(true);

    const std::pair<const char*, std::function<void()>> ways[] = {
        {"the option bar's copy", [&] { main_->ApplyTransformToCopy(); }},
        {"the copy by the base point",
         [&] {
             Trigger(A::EditFukusha);
             Click(0, 50, Qt::RightButton);  // the base point, at the square's corner
             Click(40, 90);
         }},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(ways[i].first);
        Activate(aWindow_);
        a_->PageData->DeselectAll();
        Select(a_, line);
        Keys(QKeySequence::Copy);
        ASSERT_EQ(Doc(a_).ClipboardSource, 1);

        Activate(bWindow);
        const int before = Layer(b).GetCount();
        b->PageData->DeselectAll();
        Select(b, squares[i]);
        ways[i].second();
        ASSERT_EQ(Layer(b).GetCount(), before + 1);
        EXPECT_EQ(Doc(b).Page->modified, 1);
        EXPECT_EQ(Doc(a_).ClipboardSource, 0);

        Activate(aWindow_);
        Keys(QKeySequence::Paste);
        auto* pasted = dynamic_cast<TPolygon*>(Layer(a_).children.back());
        ASSERT_NE(pasted, nullptr);
        ASSERT_GE(pasted->imageIndex, 0);
        EXPECT_EQ(Doc(a_).Images->GetEntryName(pasted->imageIndex), pictures[i + 1]);
    }
}

// A picture removed from a drawing renumbers its pictures: the clipboard
// that drawing filled goes, rather than paste figures showing other
// pictures.
TEST_F(EditCommandsUserTest, RemovingAPictureEmptiesTheClipboardItsDrawingFilled)
{
    Doc(a_).Images->AddEntryFromMemory("p0", ".png", PictureBytes(4, 4));
    Doc(a_).Images->AddEntryFromMemory("p1", ".png", PictureBytes(5, 5));
    TPolygon* square = NewSquare(0, 0, 10);
    square->imageIndex = 1;
    Layer(a_).AddChild(square);
    Select(a_, square);
    Keys(QKeySequence::Copy);
    ASSERT_FALSE(main_->ClipboardLists().Figures.empty());
    ASSERT_TRUE(main_->AttributeBar().DeleteTextureImage(0));
    EXPECT_TRUE(main_->ClipboardLists().Figures.empty());
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    EXPECT_FALSE(Enabled(A::EditPaste1));
}

// A drafter copies and places block inserts (nested ones among them) and
// rectangles showing pictures: between two drawings, within one after its
// pictures or definitions moved, through a figure file, and with the block
// placement waiting while an Undo takes its step back. Whatever happened in
// between, the drawing saved and read back shows, for every insert (to any
// depth) and every rectangle, what was copied or chosen; the definitions and
// pictures it lacked came in once each and its own stayed as they were.

namespace {

TSikaku* NewRectangle(double x, double y, double side, int picture)
{
    auto* r = new TSikaku();
    const double xs[4] = {x, x + side, x + side, x};
    const double ys[4] = {y, y, y + side, y + side};
    for (int i = 0; i < 4; ++i) {
        r->SetCornerX(i, xs[i]);
        r->SetCornerY(i, ys[i]);
    }
    r->imageIndex = picture;
    r->UpdateBounds(nullptr);
    return r;
}

TBlock* NewInsert(int no, double x, double y)
{
    auto* insert = new TBlock();
    insert->SetBlockNo(no);
    insert->SetDx(x);
    insert->SetDy(y);
    return insert;
}

// A definition named name holding the figures, appended to the library.
void AddDefinition(TPageData& doc, const char* name, std::vector<TZukei*> figures)
{
    auto* def = new TGroup();
    def->refName = name;
    def->SetNo(doc.Reference->GetCount());
    for (TZukei* f : figures)
        def->AddChild(f);
    def->UpdateBounds(doc.Reference.get());
    doc.Reference->AddChild(def);
}

// What a figure shows, independent of numbers: an insert stands for what
// its definition shows (nested ones too), a rectangle for its picture's
// name and bytes, anything else for its record.
std::string Shown(const TZukei& f, const TPageData& doc, int depth = 0)
{
    if (depth > 8)
        return "<endless>";
    if (const auto* insert = dynamic_cast<const TBlock*>(&f)) {
        const TGroup* def = insert->no >= 0 && insert->no < doc.Reference->GetCount()
                                ? dynamic_cast<const TGroup*>(doc.Reference->GetChild(insert->no))
                                : nullptr;
        if (def == nullptr)
            return "insert of none";
        std::string shown = "insert of " + def->refName + " {";
        for (const TZukei* member : def->children)
            shown += Shown(*member, doc, depth + 1) + ";";
        return shown + "}";
    }
    if (const auto* group = dynamic_cast<const TGroup*>(&f)) {
        std::string shown = "group {";
        for (const TZukei* member : group->children)
            shown += Shown(*member, doc, depth + 1) + ";";
        return shown + "}";
    }
    if (dynamic_cast<const TSikaku*>(&f) != nullptr) {
        const int n = f.imageIndex;
        if (n < 0 || n >= doc.Images->Count())
            return "rectangle without picture";
        return "rectangle of " + doc.Images->GetEntryName(n) + ":" + std::string(doc.Images->EntryBytes(n));
    }
    TRecordWriter text;
    f.Write(&text, AnsiString());
    return std::string(text.Bytes());
}

// What each figure of the current layer shows, in order.
std::vector<std::string> LayerShows(const TPageData& doc)
{
    std::vector<std::string> shown;
    for (const TZukei* f : doc.CurrentLayer()->children)
        shown.push_back(Shown(*f, doc));
    return shown;
}

// The library's definitions' contents, then the pictures' names and bytes.
struct TOwnParts {
    std::vector<std::string> definitions, pictures;
    bool operator==(const TOwnParts&) const = default;
    // Whether these come first in later, which may hold more after them.
    bool BeginWith(const TOwnParts& own) const
    {
        return definitions.size() >= own.definitions.size() && pictures.size() >= own.pictures.size() &&
               std::equal(own.definitions.begin(), own.definitions.end(), definitions.begin()) &&
               std::equal(own.pictures.begin(), own.pictures.end(), pictures.begin());
    }
};

TOwnParts OwnParts(const TPageData& doc)
{
    TOwnParts parts;
    for (const TZukei* def : doc.Reference->children) {
        TRecordWriter text;
        for (const TZukei* member : static_cast<const TGroup*>(def)->children)
            member->Write(&text, AnsiString());
        parts.definitions.push_back(static_cast<const TGroup*>(def)->refName + std::string(text.Bytes()));
    }
    for (int i = 0; i < doc.Images->Count(); ++i)
        parts.pictures.push_back(doc.Images->GetEntryName(i) + ":" + std::string(doc.Images->EntryBytes(i)));
    return parts;
}

class PasteRehomingUserTest : public EditCommandsUserTest {
protected:
    AnsiString Path(const std::string& name) const
    {
        return FromFileSystemPath(temp_.path().toStdString()) + "/" + name;
    }
    void Show(TChildForm* form)
    {
        Layer(form).TakeBoundsOfChildren();
        form->PageData->RebuildThumbnails();
        form->RedrawView(true);
    }
    // The drawing of the active window saved under a new name and read back.
    std::unique_ptr<TPageData> SavedAndReadBack(const std::string& name)
    {
        const AnsiString path = Path(name + ".vp3");
        chooser_.AddChoice(path);
        EXPECT_NO_FATAL_FAILURE(LetTheRulesRun());
        main_->Action(A::FileSaveAs1)->trigger();
        auto read = std::make_unique<TPageData>();
        EXPECT_TRUE(read->LoadFromFile(path)) << name;
        return read;
    }

    // Drawing A: pictures red and green; definitions Inner (lines and a
    // rectangle of the green picture) and Outer (a square of lines holding
    // an insert of Inner); an insert of Outer and a rectangle of the red
    // picture in the layer. Returns those two figures.
    std::vector<TZukei*> FillA()
    {
        TPageData& doc = Doc(a_);
        doc.Images->AddEntryFromMemory("red", ".png", kuvo_test::EncodedPicture(8, 8, Qt::red));
        doc.Images->AddEntryFromMemory("green", ".png", kuvo_test::EncodedPicture(8, 8, Qt::green));
        AddDefinition(doc, "Inner", {new TSen(-2, -2, 2, 2), new TSen(-2, 2, 2, -2), NewRectangle(3, 3, 2, 1)});
        AddDefinition(doc, "Outer",
                      {new TSen(0, 0, 10, 0), new TSen(10, 0, 10, 10), new TSen(10, 10, 0, 10),
                       new TSen(0, 10, 0, 0), NewInsert(0, 5, 5)});
        TBlock* insert = NewInsert(1, 40, 40);
        insert->UpdateBounds(doc.Reference.get());
        TSikaku* rectangle = NewRectangle(80, 40, 10, 0);
        Layer(a_).AddChild(insert);
        Layer(a_).AddChild(rectangle);
        Show(a_);
        return {insert, rectangle};
    }
    // A new drawing B, active, with its own picture blue as 0 and a
    // triangle as definition 0 when asked.
    TChildForm* OpenTarget(bool ownParts = true)
    {
        TChildForm* b = OpenSecond();
        if (ownParts) {
            Doc(b).Images->AddEntryFromMemory("blue", ".png", kuvo_test::EncodedPicture(8, 8, Qt::blue));
            AddDefinition(Doc(b), "Triangle", {new TSen(0, 0, 6, 0), new TSen(6, 0, 3, 5), new TSen(3, 5, 0, 0)});
        }
        Show(b);
        Doc(b).Page->modified = 0;
        return b;
    }

    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
    ScriptedFileBrowser browser_;
    ScopedFileBrowser installedBrowser_{browser_};
    ScriptedBlockList blocks_;
    ScopedBlockList installedBlocks_{blocks_};
};

// Copied in A, pasted in another drawing, one with its own definition 0 and
// picture 0 and one empty: Outer shows its square with Inner inside it (not
// the target's triangle nor itself), both rectangles their own pictures.
TEST_F(PasteRehomingUserTest, InsertsNestedAndPicturesInsideDefinitionsComeOverWithAPaste)
{
    const std::vector<TZukei*> copied = FillA();
    std::vector<std::string> shownInA;
    for (TZukei* f : copied)
        shownInA.push_back(Shown(*f, Doc(a_)));
    ASSERT_EQ(shownInA[0].find("insert of Outer {"), 0u);
    ASSERT_NE(shownInA[0].find("insert of Inner {"), std::string::npos);
    ASSERT_NE(shownInA[0].find("rectangle of green"), std::string::npos);
    const struct {
        const char* target;
        bool ownParts;
    } targets[] = {{"a drawing with its own definition and picture", true}, {"an empty drawing", false}};
    for (const auto& t : targets) {
        SCOPED_TRACE(t.target);
        Activate(aWindow_);
        Doc(a_).DeselectAll();
        for (TZukei* f : copied)
            Select(a_, f);
        Keys(QKeySequence::Copy);
        TChildForm* b = OpenTarget(t.ownParts);
        const TOwnParts own = OwnParts(Doc(b));
        Keys(QKeySequence::Paste);
        ASSERT_EQ(Layer(b).GetCount(), 2);
        const std::unique_ptr<TPageData> saved = SavedAndReadBack(t.ownParts ? "b-own" : "b-empty");
        EXPECT_EQ(LayerShows(*saved), shownInA);
        // Its own definitions and pictures first, as they were; Outer,
        // Inner and the two pictures once each after them.
        const TOwnParts parts = OwnParts(*saved);
        EXPECT_TRUE(parts.BeginWith(own));
        EXPECT_EQ(parts.definitions.size(), own.definitions.size() + 2);
        EXPECT_EQ(parts.pictures.size(), own.pictures.size() + 2);
    }
}

// Within A: a picture deleted, a rectangle of a later picture copied, the
// delete undone; a definition deleted in the block list after the copy of
// an insert, or before it and then undone. The paste shows what was
// copied, and finds it among A's own: nothing comes in twice.
TEST_F(PasteRehomingUserTest, APasteIntoItsOwnDrawingGivesWhatWasCopiedAfterNumbersMoved)
{
    TPageData& doc = Doc(a_);
    for (const auto& [name, colour] :
         {std::pair{"red", QColor(Qt::red)}, {"green", QColor(Qt::green)}, {"blue", QColor(Qt::blue)}})
        doc.Images->AddEntryFromMemory(name, ".png", kuvo_test::EncodedPicture(8, 8, colour));
    AddDefinition(doc, "Triangle", {new TSen(0, 0, 6, 0), new TSen(6, 0, 3, 5), new TSen(3, 5, 0, 0)});
    AddDefinition(doc, "Bar", {new TSen(0, 0, 9, 0)});
    AddDefinition(doc, "Square", {new TSen(0, 0, 4, 0), new TSen(4, 0, 4, 4), new TSen(4, 4, 0, 4)});
    Layer(a_).AddChild(NewRectangle(0, 0, 10, 1));
    Layer(a_).AddChild(NewRectangle(20, 0, 10, 2));
    TBlock* square = NewInsert(2, 60, 0);
    square->UpdateBounds(doc.Reference.get());
    Layer(a_).AddChild(square);
    Show(a_);
    // The block list's delete as it makes it: the inserts follow.
    const auto deleteFirstDefinition = [](TPageData& d) {
        d.Reference->RenumberBlockRefs(0, -1);
        d.Page->RenumberBlockRefs(0, -1);
        d.Reference->DeleteChildAt(0);
    };
    const auto deleteInTheBlockList = [&] {
        blocks_.reply = 0;
        blocks_.edit = deleteFirstDefinition;
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        main_->Action(A::InsertBlockAction)->trigger();
        main_->Action(A::ModeSelectShapesAction)->trigger();
    };
    std::string copied;
    const auto copyFigure = [&](int at) {
        Doc(a_).DeselectAll();
        TZukei* f = Layer(a_).children[std::size_t(at)];
        copied = Shown(*f, Doc(a_));
        Select(a_, f);
        Keys(QKeySequence::Copy);
    };
    const struct {
        const char* road;
        std::function<void()> copyBetween;
    } roads[] = {
        {"a picture deleted, a rectangle copied, the delete undone",
         [&] {
             main_->AttributeBar().DeleteTextureImage(*a_, 0);
             copyFigure(1);  // blue, picture 1 now
             Keys(QKeySequence::Undo);
         }},
        {"an insert copied, an earlier definition deleted in the block list",
         [&] {
             copyFigure(2);
             deleteInTheBlockList();
         }},
        {"an earlier definition deleted in the block list, an insert copied, the delete undone",
         [&] {
             deleteInTheBlockList();
             copyFigure(2);
             Keys(QKeySequence::Undo);
         }},
    };
    int n = 0;
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        road.copyBetween();
        ASSERT_EQ(copied.find("none"), std::string::npos) << copied;
        const TOwnParts own = OwnParts(Doc(a_));
        const int before = Layer(a_).GetCount();
        Keys(QKeySequence::Paste);
        ASSERT_EQ(Layer(a_).GetCount(), before + 1);
        const std::unique_ptr<TPageData> saved = SavedAndReadBack("a" + std::to_string(n++));
        EXPECT_EQ(LayerShows(*saved).back(), copied);
        EXPECT_EQ(OwnParts(*saved), own);
    }
}

// 挿入 > ブロック図形: the first definition deleted in the block list and
// the other chosen; Ctrl+Z takes the list's step back while the chosen block
// waits at the mouse. The click places the chosen block, not the one that
// now has its number.
TEST_F(PasteRehomingUserTest, AWaitingBlockPlacementPlacesTheChosenBlockAfterAnUndo)
{
    TPageData& doc = Doc(a_);
    AddDefinition(doc, "Triangle", {new TSen(0, 0, 6, 0), new TSen(6, 0, 3, 5), new TSen(3, 5, 0, 0)});
    AddDefinition(doc, "Bar", {new TSen(0, 0, 9, 0)});
    Show(a_);
    TBlock probe;
    probe.SetBlockNo(1);
    const std::string chosen = Shown(probe, doc);
    blocks_.reply = 0;
    blocks_.edit = [](TPageData& d) {
        d.Reference->RenumberBlockRefs(0, -1);
        d.Page->RenumberBlockRefs(0, -1);
        d.Reference->DeleteChildAt(0);
    };
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    main_->Action(A::InsertBlockAction)->trigger();
    ASSERT_EQ(Doc(a_).Reference->GetCount(), 1);
    Keys(QKeySequence::Undo);
    ASSERT_EQ(Doc(a_).Reference->GetCount(), 2);
    Click(50, 50);
    const std::unique_ptr<TPageData> saved = SavedAndReadBack("placed");
    EXPECT_EQ(LayerShows(*saved), std::vector<std::string>{chosen});
}

// The insert of Outer and the rectangle saved as a figure file (F5), then
// loaded (挿入 > 図形) and placed (the figure strip's placement) into a
// drawing with its own definition 0 and picture 0: Outer, Inner and the
// pictures come with the file.
TEST_F(PasteRehomingUserTest, AFigureFileCarriesTheDefinitionsItsInsertsUse)
{
    const std::vector<TZukei*> saved = FillA();
    std::vector<std::string> shownInA;
    for (TZukei* f : saved) {
        shownInA.push_back(Shown(*f, Doc(a_)));
        Select(a_, f);
    }
    ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
    const AnsiString file = Path("outer.pdz");
    chooser_.AddChoice(file);
    main_->Action(A::EditSelectSaveAction)->trigger();
    ASSERT_TRUE(FileExists(file));
    const struct {
        const char* road;
        bool grouped;  // 挿入 > 図形 groups what it loads
        std::function<void()> bring;
    } roads[] = {
        {"loaded", true,
         [&] {
             browser_.AddChoice(file);
             main_->Action(A::InsertZukeiAction)->trigger();
         }},
        {"placed twice", false,
         [&] {
             browser_.AddChoice(file);
             main_->Action(A::InsertZukei2Action)->trigger();
             Click(100, 100);
             Click(150, 100);
         }},
    };
    int n = 0;
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        TChildForm* b = OpenTarget();
        const TOwnParts own = OwnParts(Doc(b));
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        road.bring();
        const std::unique_ptr<TPageData> read = SavedAndReadBack("f" + std::to_string(n++));
        std::vector<std::string> expected = shownInA;
        if (road.grouped)
            expected = {"group {" + shownInA[0] + ";" + shownInA[1] + ";}"};
        else
            expected.insert(expected.end(), shownInA.begin(), shownInA.end());
        EXPECT_EQ(LayerShows(*read), expected);
        const TOwnParts parts = OwnParts(*read);
        EXPECT_TRUE(parts.BeginWith(own));
        EXPECT_EQ(parts.definitions.size(), own.definitions.size() + 2);
        EXPECT_EQ(parts.pictures.size(), own.pictures.size() + 2);
    }
}

// The clipboard's picture file gone, changed by someone else, or never
// written: a paste into another drawing is refused with the file error,
// and that drawing, its undo list and the clipboard stay as they were.
TEST_F(PasteRehomingUserTest, APasteWhosePicturesCannotBeReadIsRefused)
{
    const std::vector<TZukei*> copied = FillA();
    const AnsiString clipFile = TPageData::ClipboardImageFile();
    const QString clipPath = QString::fromStdString(FileSystemPath(clipFile));
    const struct {
        const char* spoiled;
        std::function<void()> before, after;  // around the copy
    } cases[] = {
        {"gone", nullptr, [&] { QFile::remove(clipPath); }},
        {"changed", nullptr,
         [&] {
             QFile f(clipPath);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("not the pictures of the copy");
         }},
        {"not written", [&] { QFile::remove(clipPath); QDir().mkpath(clipPath); }, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoiled);
        Activate(aWindow_);
        Doc(a_).DeselectAll();
        for (TZukei* f : copied)
            Select(a_, f);
        if (c.before)
            c.before();
        Keys(QKeySequence::Copy);
        if (c.after)
            c.after();
        TChildForm* b = OpenTarget();
        const TOwnParts own = OwnParts(Doc(b));
        const std::size_t said = prompter_.History().size();
        Keys(QKeySequence::Paste);
        ASSERT_EQ(prompter_.History().size(), said + 1);
        EXPECT_EQ(prompter_.History().back().text, Sjis(u8"[ ") + clipFile + Sjis(u8" ]\nを開けませんでした。"));
        EXPECT_EQ(Layer(b).GetCount(), 0);
        EXPECT_EQ(b->UndoCount(), 0);
        EXPECT_EQ(Doc(b).Page->modified, 0);
        EXPECT_EQ(main_->ClipboardLists().Figures.size(), 2u);
        const std::unique_ptr<TPageData> read = SavedAndReadBack("r" + std::to_string(n++));
        EXPECT_EQ(read->CurrentLayer()->GetCount(), 0);
        EXPECT_EQ(OwnParts(*read), own);
        QDir(clipPath).removeRecursively();
    }
}

}  // namespace
