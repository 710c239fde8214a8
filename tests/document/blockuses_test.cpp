// How often a drawing uses each block definition, as its saved text says
// ("use" of each definition): its inserts in the drawing, hidden layers
// included, the nested ones as a redraw of the whole drawing counts them,
// whatever the window drew last (nothing yet, or a view zoomed onto one
// insert, where the inserts out of view draw none of those inside them).

#include "tests/document/document_fixture.h"

#include "figures/block.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "platform/recordwriter.h"
#include "render/canvas2d.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The library: 0 a knob (a line); 1 a door (a line, two knobs); 2 a
// definition that inserts itself and a knob; 3 and 4 two definitions that
// insert each other.
enum { kKnob, kDoor, kItself, kLoopA, kLoopB, kDefinitions };

TBlock* Insert(int no, double x, double y)
{
    auto* b = new TBlock();
    b->no = no;
    b->dx = x;
    b->dy = y;
    return b;
}

TGroup* Holding(std::vector<TZukei*> members)
{
    auto* g = new TGroup();
    for (TZukei* m : members)
        g->AddChild(m);
    return g;
}

void FillLibrary(TPageData& doc)
{
    const std::vector<TZukei*> members[kDefinitions] = {
        {doctest::NewLine(0, 0, 2, 0)},
        {doctest::NewLine(0, 0, 0, 20), Insert(kKnob, 1, 8), Insert(kKnob, 1, 12)},
        {doctest::NewLine(0, 0, 5, 5), Insert(kItself, 10, 0), Insert(kKnob, 0, 5)},
        {doctest::NewLine(0, 0, 5, 0), Insert(kLoopB, 0, 10)},
        {doctest::NewLine(0, 0, 0, 5), Insert(kLoopA, 10, 0)},
    };
    for (int d = 0; d < kDefinitions; ++d) {
        TGroup* definition = Holding(members[d]);
        definition->no = d;
        doc.Reference->AddChild(definition);
    }
    for (TZukei* definition : doc.Reference->children)
        definition->UpdateBounds(doc.Reference.get());
}

// The use each definition's record in the saved text gives, in order.
std::vector<int> SavedUses(const TPageData& doc)
{
    TRecordWriter out;
    doc.BuildDocumentText(out);
    std::istringstream text{std::string(out.Bytes())};
    std::vector<int> uses;
    bool library = false;
    for (std::string line; std::getline(text, line);) {
        if (line.ends_with('\r'))
            line.pop_back();
        if (line == "/reference")
            library = true;
        else if (library && line.starts_with("\t.use="))
            uses.push_back(std::stoi(line.substr(6)));
    }
    return uses;
}

// The uses a redraw of the window x1..x2, y1..y2 counts.
std::vector<int> UsesDrawn(TPageData& doc, double x1, double y1, double x2, double y2)
{
    TDCanvas2d canvas(400, 400, doc.Palette.get());
    canvas.SetViewport(0, 0, 400, 400);
    canvas.SetWindow(x1, y1, x2, y2);
    canvas.Clear();
    doc.DrawLayers(&canvas, false);
    std::vector<int> uses;
    for (TZukei* definition : doc.Reference->children)
        uses.push_back(static_cast<TGroup*>(definition)->GetUse());
    return uses;
}

TEST(BlockUses, TheSavedUsesCountEveryInsertOfTheDrawingWhateverWasDrawnLast)
{
    struct Case {
        const char* what;
        // Puts the inserts into the document's two layers.
        std::function<void(TPageData&)> place;
        std::vector<int> uses;  // knob, door, itself, loop A, loop B
    };
    const Case cases[] = {
        {"two doors, far apart",
         [](TPageData& d) {
             d.Layers[0]->AddChild(Insert(kDoor, 0, 0));
             d.Layers[0]->AddChild(Insert(kDoor, 300, 200));
         },
         {4, 2, 0, 0, 0}},
        {"a door in a group in a group, and a knob of its own",
         [](TPageData& d) {
             d.Layers[0]->AddChild(Holding({Holding({Insert(kDoor, 300, 200)})}));
             d.Layers[1]->AddChild(Insert(kKnob, 0, 0));
         },
         {3, 1, 0, 0, 0}},
        {"a door in a hidden layer, which is in the drawing all the same",
         [](TPageData& d) {
             d.Layers[0]->AddChild(Insert(kDoor, 0, 0));
             d.Layers[1]->AddChild(Insert(kDoor, 300, 200));
             d.Layers[1]->show = 0;
         },
         {4, 2, 0, 0, 0}},
        {"a definition that inserts itself",
         [](TPageData& d) {
             d.Layers[0]->AddChild(Insert(kItself, 0, 0));
             d.Layers[0]->AddChild(Insert(kItself, 300, 200));
         },
         {2, 0, 2, 0, 0}},
        {"two definitions that insert each other",
         [](TPageData& d) {
             d.Layers[0]->AddChild(Insert(kLoopA, 0, 0));
             d.Layers[1]->AddChild(Insert(kLoopB, 300, 200));
         },
         {0, 0, 0, 2, 2}},
        {"inserts that name no definition",
         [](TPageData& d) {
             d.Layers[0]->AddChild(Insert(-1, 0, 0));
             d.Layers[0]->AddChild(Insert(kDefinitions, 300, 200));
             d.Layers[0]->AddChild(Insert(kDoor, 300, 200));
         },
         {2, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPageData doc;
        doctest::AddLayers(doc, {"0", "1"});
        FillLibrary(doc);
        c.place(doc);
        doc.Page->UpdateBounds(doc.Reference.get());
        EXPECT_EQ(SavedUses(doc), c.uses) << "nothing drawn yet";
        // A redraw draws nothing of a hidden layer, and so counts less.
        if (doc.Layers[1]->show != 0) {
            EXPECT_EQ(UsesDrawn(doc, -50, -50, 400, 400), c.uses) << "a redraw with the whole drawing in view";
        }
        // Zoomed onto the insert at the origin: those out of view count
        // themselves but draw nothing inside them.
        UsesDrawn(doc, -5, -5, 25, 25);
        EXPECT_EQ(SavedUses(doc), c.uses) << "drawn last zoomed onto one insert";
    }
}

}  // namespace
