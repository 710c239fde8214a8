// The edit commands as a drafter uses them in the main window: the internal
// clipboard between two drawings, the forwarding commands, the group name,
// the attribute filter and the option bar's copy.

#include "mainwindow_fixture.h"

#include "figures/block.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/selectsetting.h"
#include "render/mixstream.h"
#include "shell/attributebar.h"

#include <QBuffer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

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
        else if (row.action == A::EditOrderTopCutLineAction)
            EXPECT_EQ(a_->UndoCount(), before + 2) << name;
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

TEST_F(EditCommandsUserTest, TextsAndCutLinesComeToTheTopOfTheWholeDrawingInTwoSteps)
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
    Trigger(A::EditOrderTopCutLineAction);
    EXPECT_EQ(Layer(a_).children, (TList{plain, cut, text}));
    EXPECT_EQ(a_->UndoCount(), 2);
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
    bool ShowModal(QWidget*, TSelectSetting& setting) override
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
