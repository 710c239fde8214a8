// The document window's clean-up of the selected lines (overlapping lines
// merged, reversed twins removed) and select all. The tidies themselves are
// the geometry's (geometry/linetidy); the window picks the lines, asks,
// lengthens and deletes them and reports.

#include "editor/childform.h"

#include "document/pagedata.h"
#include "figures/bandeddraw.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "geometry/linetidy.h"
#include "platform/encoding.h"
#include "platform/numtext.h"
#include "platform/prompter.h"

#include <cmath>
#include <vector>

namespace {

bool Within(double v) { return std::fabs(v) < 1e300; }

bool BoxWithin(const TZukei& f)
{
    return Within(f.left) && Within(f.top) && Within(f.left + f.width) && Within(f.top + f.height);
}

// A line, an arc or a text of ordinary coordinates lies within a box of
// every place: marked as its own test marks a figure inside, without the
// test. False for any other figure, which asks its own test.
bool MarkedInside(TZukei& f, TList& sel)
{
    switch (BandClassOf(f)) {
    case BandFigureClass::Line: {
        auto& line = static_cast<TSen&>(f);
        if (!Within(line.ends[0].x) || !Within(line.ends[0].y) || !Within(line.ends[1].x) || !Within(line.ends[1].y))
            return false;
        line.ends[0].selected = line.ends[1].selected = 1;
        break;
    }
    case BandFigureClass::Arc:
        if (!BoxWithin(f))
            return false;
        static_cast<TEnko&>(f).centre[0].selected = 1;
        break;
    case BandFigureClass::Text:
        if (!BoxWithin(f))
            return false;
        f.SelectAllVertices(true);
        break;
    default:
        return false;
    }
    f.selected = 1;
    sel.push_back(&f);
    return true;
}

}  // namespace

void TChildForm::TidyOverlappingLines() { TidyLines(true); }

void TChildForm::TidySameLines() { TidyLines(false); }

void TChildForm::TidyLines(bool overlapping)
{
    TPageData& doc = *PageData;
    if (doc.Selection.size() < 2) {
        ShowMessage(Sjis(u8"２つ以上の図形を選択してください"));
        return;
    }
    const AnsiString question =
        overlapping ? Sjis(u8"重複線整理を開始しますか。\n\r対象は書き込み線色・線種です。\n\r"
                           u8"整理される線分は、レイヤに関係なく整理されます。")
                    : Sjis(u8"同一線整理を開始しますか。\n\r対象は書き込み線色・線種です。\n\r"
                           u8"整理される線分は、レイヤに関係なく整理されます。");
    if (MessageDlg(question, MessageKind::Information, MessageButtons::YesCancel) != MessageResult::Yes) {
        // Nothing changed: no step.
        ShowCursorHint(50, 50, Sjis(u8"再描画しました"));
        RedrawView(false);
        return;
    }
    std::size_t removed = 0;
    {
        BeginProgress(overlapping ? Sjis(u8"重複線を整理中") : Sjis(u8"同一線を整理中"));
        // The lines of the page's line type and pen colour, in selection
        // order.
        const TGPage& page = *doc.Page;
        std::vector<TSen*> taking;
        std::vector<TALine> records;
        taking.reserve(doc.Selection.size());
        records.reserve(doc.Selection.size());
        for (TZukei* f : doc.Selection) {
            auto* line = dynamic_cast<TSen*>(f);
            if (line == nullptr || line->GetLineType() != page.GetLineType() || line->GetPenColor() != page.GetPenColor())
                continue;
            taking.push_back(line);
            records.push_back(MakeTALine(line->GetX1(), line->GetY1(), line->GetX2(), line->GetY2()));
        }
        TLineTidy tidy(std::move(records));
        if (overlapping)
            TidyOverlapping(tidy);
        else
            TidyIdentical(tidy);
        TList lengthened, gone;
        for (std::size_t i = 0; i < taking.size(); ++i) {
            if (tidy.removed[i] != 0)
                gone.push_back(taking[i]);
            else if (tidy.lengthened[i] != 0)
                lengthened.push_back(taking[i]);
        }
        // The step is taken once the tidy has found a line to change: lines
        // already tidy change nothing and take no step.
        if (!lengthened.empty() || !gone.empty())
            PushUndo(overlapping ? Sjis(u8"重複線整理") : Sjis(u8"同一線整理"));
        NoteChangedFigures(lengthened);
        NoteChangedFigures(gone);
        doc.Own(lengthened);
        for (std::size_t i = 0; i < taking.size(); ++i) {
            if (tidy.removed[i] != 0 || tidy.lengthened[i] == 0)
                continue;
            TSen& line = *taking[i];
            const TALine& to = tidy.lines[i];
            line.SetX1(to.x1);
            line.SetY1(to.y1);
            line.SetX2(to.x2);
            line.SetY2(to.y2);
            // The new ends bound the line: selections, the view's culling
            // and the layer's index look at its box.
            line.UpdateBounds(doc.Reference.get());
        }
        doc.FiguresEdited(lengthened);
        NoteChangedFigures(lengthened);
        doc.DeselectAll();
        removed = gone.size();
        if (removed > 0)
            doc.DeleteSelectionInTree(&gone);
        EndProgress();
    }
    if (removed >= 1)
        ShowMessage(IntToStr(std::int64_t(removed)) + Sjis(u8"個整理しました"));
    else
        ShowCursorHint(50, 50, Sjis(u8"再描画しました"));
    RedrawChanged();
}

void TChildForm::SelectAll()
{
    TPageData& doc = *PageData;
    doc.DeselectAll();
    // What a box around every figure selects, so a box of every place:
    // no bounding is asked for (it would bound every figure and drop the
    // layers' indexes). Not the page's box, which is the sheet's: the
    // figures beyond the sheet belong to the drawing too.
    constexpr double kMost = 1e300;
    TGroup* defs = doc.Reference.get();
    TGPage& page = *doc.Page;
    if (OpenForSelection(page)) {
        for (TZukei* child : page.children) {
            // A layer's children one by one, not through its index, which
            // would list every one of them first.
            auto* layer = dynamic_cast<TGLayar*>(child);
            if (layer == nullptr) {
                child->SelectInRect(&doc.Selection, -kMost, -kMost, kMost, kMost, false, defs);
                continue;
            }
            if (!OpenForSelection(*layer))
                continue;
            for (TZukei* figure : layer->children)
                if (!MarkedInside(*figure, doc.Selection))
                    figure->SelectInRect(&doc.Selection, -kMost, -kMost, kMost, kMost, false, defs);
        }
    }
    RedrawView(false);
    ReprojectInputPoints();
}
