// The document window's edit commands on its selection: the clipboard with
// its base points, delete and cut by the select mode, groups and blocks,
// texts split into characters, the drawing order and the attribute filter.

#include "childform_fixture.h"

#include "figures/block.h"
#include "figures/moji.h"
#include "figures/selectsetting.h"

#include <QLabel>

#include <vector>

using namespace childtest;

namespace {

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

template <class T>
T* Add(TGroup& container, T* figure)
{
    container.AddChild(figure);
    return figure;
}

// A window of one millimetre a pixel holding a line, and a group of two
// lines, with a clipboard shared as the main window shares it.
class EditCommandsTest : public MillimetreFormTest {
protected:
    TClipboardLists clipboard;
    TSen* line = nullptr;
    TGroup* group = nullptr;
    TSen* inner = nullptr;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MillimetreFormTest::SetUp());
        host.clipboard = &clipboard;
        line = Add(Layer(), NewLine(10, 10, 50, 10));
        group = new TGroup();
        inner = Add(*group, NewLine(10, 40, 50, 40));
        group->AddChild(NewLine(10, 60, 50, 60));
        group->UpdateBounds(nullptr);
        Layer().AddChild(group);
        Layer().TakeBoundsOfChildren();
        form->SetToolMode(tmSelectShapes, "");
        form->RedrawView(true);
    }
    TGLayar& Layer() const { return *form->PageData->CurrentLayer(); }
    TList& Selection() const { return form->PageData->Selection; }
    void Select(TZukei* f)
    {
        f->SetSelected(true);
        Selection().push_back(f);
    }
    // The cursor hint shown now (empty: none), and where.
    QLabel* ShownHint() const
    {
        for (QLabel* label : form->findChildren<QLabel*>())
            if (!label->isHidden())
                return label;
        return nullptr;
    }
    static double X1(const TZukei* f) { return static_cast<const TSen*>(f)->GetX1(); }
    static double Y1(const TZukei* f) { return static_cast<const TSen*>(f)->GetY1(); }
};

}  // namespace

TEST_F(EditCommandsTest, CopiesPastedInTheSameWindowLieOnTheirFiguresSelected)
{
    Select(line);
    host.options.baseX = 30;  // the option bar's base point, taken at the copy
    host.options.baseY = 10;
    form->CopySelection();
    EXPECT_EQ(form->UndoCount(), 0);  // a copy is no step
    EXPECT_EQ(form->EditBasePoint.x, 30);
    for (int paste = 1; paste <= 2; ++paste) {
        form->PasteClipboard();
        ASSERT_EQ(Layer().GetCount(), 2 + paste);
        TZukei* pasted = Layer().children.back();
        EXPECT_EQ(X1(pasted), 10) << paste;
        EXPECT_EQ(Y1(pasted), 10) << paste;
        EXPECT_EQ(Selection(), TList{pasted}) << paste;
        EXPECT_TRUE(pasted->selected) << paste;
        EXPECT_EQ(form->UndoCount(), paste);
        EXPECT_EQ(form->LastUndoCaption, Sjis(u8"貼り付け"));
    }
}

// The figures selected before a paste are no longer selected after it, and
// a click selects them again.
TEST_F(EditCommandsTest, AFigureSelectedBeforeAPasteIsPickedAgainByAClick)
{
    Select(line);
    host.options.baseX = 30;
    host.options.baseY = 10;
    form->CopySelection();
    form->EditBasePoint = XY{130, 70};  // the copy lies away from the line
    form->PasteClipboard();
    TZukei* pasted = Layer().children.back();
    ASSERT_EQ(Selection(), TList{pasted});
    EXPECT_FALSE(line->selected);
    Click(30, 10);
    EXPECT_EQ(Selection(), TList{line});
    EXPECT_TRUE(line->selected);
    EXPECT_FALSE(pasted->selected);
}

// A click in a select mode sets the window's edit base point; the paste
// moves by it minus the base point the copy was taken at, the paste in
// place by nothing.
TEST_F(EditCommandsTest, APasteMovesFromTheCopiedBasePointToTheClickedOne)
{
    Select(line);
    host.options.baseX = 30;
    host.options.baseY = 10;
    form->CopySelection();
    Click(130, 70);  // on no figure
    EXPECT_EQ(form->EditBasePoint.x, 130);
    EXPECT_EQ(form->EditBasePoint.y, 70);
    form->PasteClipboard();
    EXPECT_EQ(X1(Layer().children.back()), 110);
    EXPECT_EQ(Y1(Layer().children.back()), 70);
    form->PasteClipboardInPlace();
    EXPECT_EQ(X1(Layer().children.back()), 10);
    EXPECT_EQ(Y1(Layer().children.back()), 10);
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"元の位置へ貼付"));
    // Another window pastes from its own base point.
    auto other = MakeForm();
    other->EditBasePoint = XY{-5, 2};
    other->PasteClipboard();
    const TZukei* there = other->PageData->CurrentLayer()->children.back();
    EXPECT_EQ(X1(there), 10 - 35);
    EXPECT_EQ(Y1(there), 10 - 8);
}

TEST_F(EditCommandsTest, ACutOfNothingEmptiesTheClipboardAndIsAStep)
{
    Select(line);
    form->CopySelection();
    ASSERT_EQ(clipboard.Figures.size(), 1u);
    form->PageData->DeselectAll();
    form->CutSelection();
    EXPECT_TRUE(clipboard.Figures.empty());
    EXPECT_EQ(form->UndoCount(), 1);
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"切り取り"));
    EXPECT_EQ(Layer().GetCount(), 2);
}

// Delete takes a figure selected inside a group alone only in the shapes
// mode; cut does so in every mode but the groups mode.
TEST_F(EditCommandsTest, DeleteAndCutTakeFiguresInsideGroupsByTheMode)
{
    const struct {
        void (TChildForm::*command)();
        int mode;
        bool alone;  // the inner line goes alone, the group stays
    } rows[] = {
        {&TChildForm::DeleteSelection, tmSelectShapes, true},
        {&TChildForm::DeleteSelection, tmSelectGroups, false},
        {&TChildForm::DeleteSelection, tmSelectMembers, false},
        {&TChildForm::CutSelection, tmSelectShapes, true},
        {&TChildForm::CutSelection, tmSelectGroups, false},
        {&TChildForm::CutSelection, tmSelectMembers, true},
    };
    for (const auto& row : rows) {
        ASSERT_NO_FATAL_FAILURE(SetUp());
        form->SetToolMode(row.mode, "");
        Select(inner);
        Select(line);
        (form.get()->*row.command)();
        EXPECT_TRUE(Selection().empty());
        if (row.alone) {
            ASSERT_EQ(Layer().GetCount(), 1) << row.mode;
            EXPECT_EQ(Layer().children[0], group);
            EXPECT_EQ(group->GetCount(), 1);
        } else {
            // Only the top-level line goes; the inner one stays in its group.
            ASSERT_EQ(Layer().GetCount(), 1) << row.mode;
            EXPECT_EQ(group->GetCount(), 2) << row.mode;
        }
        if (row.command == &TChildForm::CutSelection)
            EXPECT_EQ(clipboard.Figures.size(), row.alone ? 2u : 1u) << row.mode;
        TearDown();
    }
    SetUp();
}

TEST_F(EditCommandsTest, GroupUngroupAndBlockReleaseShowTheirHints)
{
    auto* def = new TGroup();
    def->SetNo(0);
    def->AddChild(NewLine(0, 0, 5, 0));
    form->PageData->Reference->AddChild(def);
    auto* insert = new TBlock();
    insert->SetBlockNo(0);
    insert->UpdateBounds(form->PageData->Reference.get());
    Layer().AddChild(insert);
    const struct {
        const char8_t* hint;
        std::function<void()> run;
    } rows[] = {
        {u8"セレクト図形をグループ化しました",
         [&] {
             Select(line);
             form->GroupSelection(Sjis(u8"名"));
         }},
        {u8"グループを解除しました",
         [&] {
             Select(Layer().children.back());
             form->UngroupSelection();
         }},
        {u8"ブロックを解除し、基本図形に変換・追加しました",
         [&] {
             Select(insert);
             form->ExplodeSelectedBlocks();
         }},
    };
    int steps = 0;
    for (const auto& row : rows) {
        row.run();
        EXPECT_EQ(form->UndoCount(), ++steps);
        QLabel* hint = ShownHint();
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(QStringToCp932(hint->text()), Sjis(row.hint));
        EXPECT_EQ(hint->x(), 20 + 10);  // the hint stands beside its point
        EXPECT_EQ(hint->y() + hint->height(), 20);
        hint->hide();
    }
    // With nothing selected none of them does anything.
    form->GroupSelection("");
    form->UngroupSelection();
    form->ExplodeSelectedBlocks();
    EXPECT_EQ(form->UndoCount(), steps);
    EXPECT_EQ(ShownHint(), nullptr);
}

TEST_F(EditCommandsTest, UngroupingPutsTheChildrenAndTheFigureAtTheEndUnselected)
{
    TSen* top = Add(Layer(), NewLine(0, 90, 5, 90));  // stays where it is
    Select(group);
    Select(line);
    form->UngroupSelection();
    ASSERT_EQ(Layer().GetCount(), 4);
    EXPECT_EQ(Layer().children[0], top);
    // In the layer's order: the line, then the group's children.
    EXPECT_EQ(Y1(Layer().children[1]), 10);
    EXPECT_EQ(Y1(Layer().children[2]), 40);
    EXPECT_EQ(Y1(Layer().children[3]), 60);
    EXPECT_TRUE(Selection().empty());
    // None keeps a selected mark, which would keep a click from picking it.
    for (const TZukei* f : Layer().children)
        EXPECT_FALSE(f->selected);
    const QPoint onLine = ToPixel(*form, 30, 10);
    form->SetToolMode(tmSelectShapes, "");
    QTest::mouseClick(form->PaintBox(), Qt::LeftButton, {}, onLine);
    EXPECT_EQ(Selection(), TList{Layer().children[1]});
}

TEST_F(EditCommandsTest, SplittingTextsLeavesCharactersInTheWriteLayerAndTheLineUnselected)
{
    form->PageData->CreateLayer(1, "1", true, true, true, true, true, 1.0);
    form->PageData->RebuildLayerTable();
    TMoji* text = Add(*form->PageData->Layers[1], new TMoji());
    text->text = "abc";
    text->UpdateBounds(nullptr);
    // Nothing selected: the hint, no step.
    form->SplitSelectedTexts();
    ASSERT_NE(ShownHint(), nullptr);
    EXPECT_EQ(QStringToCp932(ShownHint()->text()), Sjis(u8"選択されていません"));
    EXPECT_EQ(form->UndoCount(), 0);

    Select(line);
    Select(text);
    form->SplitSelectedTexts();
    EXPECT_EQ(form->UndoCount(), 1);
    EXPECT_EQ(form->PageData->Layers[1]->GetCount(), 0);
    ASSERT_EQ(Layer().GetCount(), 5);
    EXPECT_EQ(Layer().children[0], line);
    EXPECT_FALSE(line->selected);
    std::string characters;
    for (int i = 2; i < 5; ++i) {
        const auto* ch = dynamic_cast<const TMoji*>(Layer().children[std::size_t(i)]);
        ASSERT_NE(ch, nullptr);
        characters += ch->text;
    }
    EXPECT_EQ(characters, "abc");
    EXPECT_TRUE(Selection().empty());
}

// With the write layer's slot pointing past the layers, the characters
// have nowhere to go: the texts stay.
TEST_F(EditCommandsTest, SplittingTextsWithoutAWriteLayerKeepsTheTexts)
{
    TGLayar& layer = Layer();
    TMoji* text = Add(layer, new TMoji());
    text->text = "abc";
    text->UpdateBounds(nullptr);
    Select(text);
    const std::size_t count = layer.children.size();
    form->PageData->Page->writeLayer = 200;
    form->SplitSelectedTexts();
    EXPECT_EQ(layer.children.size(), count);
    EXPECT_EQ(layer.children.back(), text);
}

// In the shapes mode a figure selected inside its group moves within the
// group; elsewhere the group it is in moves whole when selected.
TEST_F(EditCommandsTest, TheDrawingOrderMovesWithinGroupsOnlyInTheShapesMode)
{
    Select(inner);
    form->OrderSelectionTop();
    EXPECT_EQ(group->children.back(), inner);
    EXPECT_EQ(Layer().children.back(), group);
    EXPECT_EQ(form->LastUndoCaption, Sjis(u8"ｵｰﾀﾞｰﾄｯﾌﾟ"));
    form->OrderSelectionBottom();
    EXPECT_EQ(group->children.front(), inner);

    form->PageData->DeselectAll();
    form->SetToolMode(tmSelectGroups, "");
    Select(group);
    form->OrderSelectionBottom();
    EXPECT_EQ(Layer().children.front(), group);
    form->OrderSelectionTop();
    EXPECT_EQ(Layer().children.back(), group);
    EXPECT_EQ(group->children.front(), inner);  // unchanged within
    EXPECT_EQ(form->UndoCount(), 4);
}

TEST_F(EditCommandsTest, TheFilterKeepsFiguresLyingOnTheSelectionsBox)
{
    TSelectSetting lines;
    lines.lines = true;
    auto* text = new TMoji();
    text->text = "t";
    text->startPoint = XY{20, 20};
    text->UpdateBounds(nullptr);
    Layer().AddChild(text);
    Select(line);  // on the selection's box: its lower edge and its sides
    Select(inner);
    Select(text);
    form->FilterSelection(&lines);
    EXPECT_EQ(Selection(), (TList{line, inner}));
    EXPECT_FALSE(text->selected);
    // A box whose right edge, worked out as its left edge and width,
    // falls short of the line's end by the rounding (0.4 + 1.3 < 1.7).
    form->PageData->DeselectAll();
    TSen* edge = Add(Layer(), NewLine(0.4, 5, 1.7, 5));
    ASSERT_LT(edge->left + edge->width, 1.7);
    Select(edge);
    form->FilterSelection(&lines);
    EXPECT_EQ(Selection(), TList{edge});
}

// A snapshot taken while this document filled the clipboard does not make
// it the source again once another document has filled it since.
TEST_F(EditCommandsTest, UndoLeavesWhichDocumentFilledTheClipboardAsItIs)
{
    Select(line);
    form->CopySelection();
    form->PushUndo("x");
    form->PageData->ClipboardSource = 0;  // another drawing copied since
    form->Undo();
    EXPECT_EQ(form->PageData->ClipboardSource, 0);
}
