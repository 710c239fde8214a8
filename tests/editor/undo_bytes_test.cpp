// Undo after each change of the document window gives back the document's
// saved bytes exactly, while its snapshots share the figures the change
// did not touch: the drawing holds a figure of every kind, some in groups
// and a block insert, every one selected; each change runs twice (two
// snapshots holding the same figures) and two Undos bring back the bytes of
// each step.
#include "childform_fixture.h"

#include "figures/block.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/sunpou.h"
#include "figures/ten.h"
#include "platform/recordwriter.h"
#include "render/mixstream.h"

#include <functional>
#include <string>

namespace {

using namespace childtest;

// The saved records of the layers and the block library. The page's own
// attributes are left out: after Undo they are the attribute pickers'
// values, as ever; so are the definitions' use counts, which every drawing
// counts anew.
std::string Bytes(const TPageData& doc)
{
    TRecordWriter out;
    for (const TZukei* layer : doc.Page->children)
        layer->Write(&out, "");
    doc.Reference->Write(&out, "");
    std::string text(out.Bytes()), kept;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        const std::string line = text.substr(at, end - at);
        if (line.find(".use=") == std::string::npos)
            kept += line;
        at = end;
    }
    return kept;
}

class UndoBytesTest : public ChildFormTest {
protected:
    std::unique_ptr<TChildForm> form;

    void Fill()
    {
        form = MakeForm(400, 300, 1.0);
        form->SetToolMode(2, "");
        TPageData& doc = *form->PageData;
        doc.Images->AddEntryFromMemory("pic0", ".png", "not really a picture");
        doc.Images->AddEntryFromMemory("pic1", ".png", "not really a picture");
        auto* definition = new TGroup();
        definition->SetNo(0);
        definition->AddChild(new TSen(0, 0, 4, 0));
        doc.Reference->AddChild(definition);
        auto* polygon = new TPolygon();
        for (const XY& v : {XY{0, 0}, XY{20, 0}, XY{20, 10}, XY{0, 10}})
            polygon->AddVertex(v.x, v.y);
        polygon->imageIndex = 1;
        auto* text = new TMoji();
        text->SetText("abc");
        auto* arc = new TEnko();
        arc->SetRadius(5);
        auto* group = new TGroup();
        group->AddChild(new TSen(1, 1, 5, 5));
        auto* inner = new TGroup();
        inner->AddChild(new TMoji());
        group->AddChild(inner);
        auto* insert = new TBlock();
        insert->SetBlockNo(0);
        auto* dimension = new TSunpou();
        for (TZukei* f : std::initializer_list<TZukei*>{new TSen(0, 0, 10, 10), arc, text, polygon, new TTen(),
                                                      new TSikaku(), dimension, group, insert}) {
            f->UpdateBounds(doc.Reference.get());
            doc.CurrentLayer()->AddChild(f);
            f->SetSelected(true);
            doc.Selection.push_back(f);
        }
        doc.Page->imageIndex = 0;
        doc.Page->penColor = 0x0000FF;
        doc.Page->brushColor = 0x00FF00;
        doc.Page->fontColor = 0xFF0000;
        doc.Page->lineType = 3;
        doc.Page->penWidth = 0.5;
        form->RedrawView(true);
    }
};

TEST_F(UndoBytesTest, UndoGivesBackTheBytesOfEveryStep)
{
    struct Row {
        const char* name;
        std::function<void(TChildForm&)> change;
    };
    const Row rows[] = {
        {"pen colour", [](TChildForm& f) { f.ApplyPenColor(); }},
        {"brush colour", [](TChildForm& f) { f.ApplyBrushColor(); }},
        {"font colour", [](TChildForm& f) { f.ApplyFontColor(); }},
        {"line type", [](TChildForm& f) { f.ApplyPenStyle(); }},
        {"pen width", [](TChildForm& f) { f.ApplyPenWidth(); }},
        {"line ends", [](TChildForm& f) { f.ApplyLineEnds(); }},
        {"text attributes", [](TChildForm& f) { f.ApplyTextAttributes(); }},
        {"texts larger", [](TChildForm& f) { f.EnlargeTexts(); }},
        {"texts smaller", [](TChildForm& f) { f.ShrinkTexts(); }},
        {"font settings", [](TChildForm& f) { f.ApplyFontSettings(true, true, true, true); }},
        {"texture", [](TChildForm& f) { f.ApplyTexture1(); }},
        {"texture fitted", [](TChildForm& f) { f.ApplyTexture2(); }},
        {"picture removed", [](TChildForm& f) { f.DeleteTextureImage(0); }},
        {"fill and outline",
         [](TChildForm& f) {
             f.PushUndo("fill");
             f.SetSelectionFill(true);
             f.SetSelectionOutline(false);
         }},
        {"texture sizes",
         [](TChildForm& f) {
             f.PushUndo("texture");
             f.ApplyTextureParams(3, 4, 0.5, true, 1, 2);
         }},
        {"numeric move", [](TChildForm& f) { f.MoveSelectionBy(7, 3); }},
        {"moved by Enter",
         [](TChildForm& f) {
             f.PushUndo("transform");
             f.TransformSelection(0, 0, 2, 1, 1.5, 1.5, 0.3);
         }},
        {"dragged", [](TChildForm& f) { f.FinishSelectOneDrag(4, 4); }},
        {"group dragged", [](TChildForm& f) { f.FinishGroupDrag(-3, 2); }},
        {"vertices dragged", [](TChildForm& f) { f.FinishPointAreaDrag(1, 1); }},
        {"deleted",
         [](TChildForm& f) {
             f.PushUndo("delete");
             f.PageData->DeleteSelection(&f.PageData->Selection);
         }},
        {"deleted in the tree",
         [](TChildForm& f) {
             f.PushUndo("delete");
             f.PageData->DeselectAll();
             for (TZukei* child : f.PageData->CurrentLayer()->children)
                 if (auto* group = dynamic_cast<TGroup*>(child); group != nullptr && group->GetCount() > 0)
                     f.PageData->Selection.push_back(group->children[0]);
             f.PageData->DeleteSelectionInTree(&f.PageData->Selection);
         }},
        {"grouped",
         [](TChildForm& f) {
             f.PushUndo("group");
             f.PageData->GroupSelection(&f.PageData->Selection, "g", f.PageData->Reference.get());
         }},
        {"ungrouped",
         [](TChildForm& f) {
             f.PushUndo("ungroup");
             f.PageData->Ungroup(&f.PageData->Selection, f.PageData->Reference.get());
         }},
        {"exploded",
         [](TChildForm& f) {
             f.PushUndo("explode");
             f.PageData->ExplodeBlocks(&f.PageData->Selection, f.PageData->Reference.get());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fill();
        const std::string first = Bytes(*form->PageData);
        row.change(*form);
        const std::string second = Bytes(*form->PageData);
        if (std::string(row.name) != "line ends")  // the ends given are those the lines have
            EXPECT_NE(second, first) << "the change changes something";
        // Whatever the first change left selected is changed again.
        if (form->PageData->Selection.empty())
            for (TZukei* f : form->PageData->CurrentLayer()->children) {
                f->SetSelected(true);
                form->PageData->Selection.push_back(f);
            }
        row.change(*form);
        form->Undo();
        EXPECT_EQ(Bytes(*form->PageData), second);
        form->Undo();
        EXPECT_EQ(Bytes(*form->PageData), first);
    }
}

}  // namespace
