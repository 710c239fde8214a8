#include "formats/jwwdocument.h"

#include "document/pagedata.h"
#include "figures/block.h"
#include "figures/blockuses.h"
#include "figures/enko.h"
#include "figures/figureblocks.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/ten.h"
#include "formats/drawingfile.h"
#include "formats/sheet.h"
#include "platform/beep.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/prompter.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

// Builds the drawing into a page and a block library of its own, so that a
// file that turns out broken half-way leaves the caller's document
// untouched. A layer is made when the first figure comes to it; the layers
// that receive none are made at the end only when all 256 are asked for.
class JwwDocumentBuilder : public JwwSink {
public:
    // The list of the figures read is made for the number the file's size
    // suggests, so that it seldom grows while they come (a guess: more
    // figures only grow it, fewer leave memory that is never touched).
    JwwDocumentBuilder(const TDPalette& palette, const JwwProgress& progress, bool keepHeader,
                       std::size_t fileBytes)
        : palette_(palette), progress_(progress), keepHeader_(keepHeader)
    {
        for (int pen = 0; pen < 10; ++pen)
            penColors_[static_cast<size_t>(pen)] = static_cast<int>(palette_.GetColor(pen));
        slotOf_.fill(kNoSlot);
        // Every layer made has its slot at once: the slots never move.
        slots_.reserve(TPageData::kLayerSlots);
        placed_.reserve(std::min(fileBytes / kBytesPerFigure, kMostFiguresForeseen));
    }

    ~JwwDocumentBuilder()
    {
        // A drawing given up half-way: its figures not yet in their layers.
        for (TZukei* f : placed_)
            delete f;
    }

    // Made when the header comes, named from it.
    std::unique_ptr<TGPage> page;
    std::unique_ptr<TGReference> reference = std::make_unique<TGReference>();
    // The header as read, kept only when the caller asks for it.
    std::unique_ptr<JWWHead> head;

    void Header(const JWWHead& h) override
    {
        if (keepHeader_)
            head = std::make_unique<JWWHead>(h);
        this->page = std::make_unique<TGPage>(h.layerNames, h.groupNames);
        TGPage& page = *this->page;
        double w, hgt;
        SetSheetFromPaperCode(page, static_cast<int>(h.paperSize), w, hgt);
        halfW_ = w / 2;
        halfH_ = hgt / 2;
        page.writeLayer = static_cast<std::int32_t>(h.writeGroup);
        if (h.writeGroup < 16)
            page.scale = UsableScale(h.groups[h.writeGroup].scale);
        for (int g = 0; g < 16; ++g) {
            const JwwLayerGroup& src = h.groups[static_cast<size_t>(g)];
            TJwwLayerGroup& dst = page.layerGroups[g];
            dst.state = static_cast<std::int32_t>(src.state);
            dst.writeLayer = static_cast<std::int32_t>(src.second);
            dst.scale = src.scale;
            dst.protect = static_cast<std::int32_t>(src.fourth);
            for (int l = 0; l < 16; ++l) {
                const JwwLayerState& ls = src.layers[static_cast<size_t>(l)];
                dst.layers[l].state = static_cast<std::int32_t>(ls.state);
                dst.layers[l].protect = static_cast<std::int32_t>(ls.second);
                if (src.state == 3 && ls.state == 3)
                    page.writeLayer = g * 16 + l;
            }
        }
        for (int i = 0; i < 10; ++i)
            page.jww.fs[i] = h.parallelDistances[static_cast<size_t>(i)];
        page.jww.ln = h.lastSizes[0];
        page.jww.bx = h.lastSizes[1];
        page.jww.by = h.lastSizes[2];
        page.jww.cr = h.lastSizes[3];
        page.jww.mwc = h.textWidth;
        page.jww.mhc = h.textHeight;
        page.jww.msc = h.textSpacing;
        for (int k = 1; k <= 10; ++k) {
            // The page is new: its font sets stand at their defaults.
            const JwwTextKind& t = h.textKinds[static_cast<size_t>(k - 1)];
            TFontAttributes& font = page.fonts[k];
            font.CharWidth = t.width;
            font.CharHeight = t.height;
            font.Spacing = t.spacing;
            font.ColorIndex = static_cast<int>(t.colorNo);
        }
    }

    void Line(const JwwLine& l, bool inBlock) override
    {
        if ((l.x1 - l.x2) * (l.x1 - l.x2) + (l.y1 - l.y2) * (l.y1 - l.y2) < 0.0001)
            return;
        // Made and bounded by one call.
        TZukei* f = blocks_.Make<TSen>(X(l.x1, inBlock), Y(l.y1, inBlock), X(l.x2, inBlock),
                                       Y(l.y2, inBlock));
        Place(f, l.h, inBlock);
    }

    void Arc(const JwwArc& a, bool inBlock) override
    {
        auto* f = blocks_.Make<TEnko>();
        f->radius = a.r;
        f->startAngle = a.start;
        f->arcAngle = a.sweep;
        f->tiltAngle = a.tilt;
        f->ratio = a.ratio;
        f->fullCircle = static_cast<std::int32_t>(a.fullCircle);
        f->centre[0].x = X(a.cx, inBlock);
        f->centre[0].y = Y(a.cy, inBlock);
        f->TEnko::UpdateBounds(nullptr);
        Place(f, a.h, inBlock);
    }

    void Point(const JwwPoint& p, bool inBlock) override
    {
        auto* f = blocks_.Make<TTen>();
        f->point.x = X(p.x, inBlock);
        f->point.y = Y(p.y, inBlock);
        f->userInt = static_cast<int>(p.spare);
        f->TTen::UpdateBounds(nullptr);
        Place(f, p.h, inBlock);
    }

    void Text(JwwText&& t, bool inBlock) override
    {
        // A vertical font is named with a leading "@".
        if (t.h.flags & 0x20)
            t.font.insert(t.font.begin(), '@');
        auto* f = blocks_.Make<TMoji>(std::move(t.font), std::move(t.text));
        f->TMoji::SetStyleCode(static_cast<double>(t.kind));
        f->charWidth = t.width;
        f->charHeight = t.height;
        f->spacing = t.spacing;
        f->angle = t.angle;
        f->startPoint.x = X(t.x1, inBlock);
        f->startPoint.y = Y(t.y1, inBlock);
        f->endPoint.x = X(t.x2, inBlock);
        f->endPoint.y = Y(t.y2, inBlock);
        f->TMoji::UpdateBounds(nullptr);
        Place(f, t.h, inBlock);
    }

    void Solid(const JwwSolid& s, bool inBlock) override
    {
        if (!s.circle) {
            auto* f = blocks_.Make<TPolygon>();
            for (int i = 0; i < 4; ++i)
                f->AddVertex(X(s.v[size_t(2 * i)], inBlock), Y(s.v[size_t(2 * i + 1)], inBlock));
            const TZukei scratch = Scratch(s.h);
            f->CopyAttributes(&scratch);
            const int color = s.hasColor ? static_cast<int>(s.color) : PenColor(s.h.penNo);
            f->SetPenColor(color);
            f->SetBrushColor(color);
            f->UpdateBounds(nullptr);
            Put(f, s.h, inBlock);
            return;
        }
        auto* f = blocks_.Make<TEnko>();
        f->SetRadius(s.v[2]);
        f->SetRatio(s.v[3]);
        f->SetTiltAngle(s.v[4]);
        f->SetStartAngle(s.v[5]);
        f->SetArcAngle(s.v[6]);
        f->SetFullCircle(s.v[7] == 100 ? 1 : 0);
        f->SetX(X(s.v[0], inBlock));
        f->SetY(Y(s.v[1], inBlock));
        TZukei scratch = Scratch(s.h);
        const int fill = s.hasColor ? static_cast<int>(s.color) : 0;
        scratch.SetPenColor(fill);
        scratch.SetBrushColor(fill);
        f->CopyAttributes(&scratch);
        f->SetPenColor(PenColor(s.h.penNo));
        f->UpdateBounds(nullptr);
        Put(f, s.h, inBlock);
    }

    void BlockInsert(const JwwBlockInsert& b, bool inBlock) override
    {
        auto* f = blocks_.Make<TBlock>();
        f->SetDx(X(b.x, inBlock));
        f->SetDy(Y(b.y, inBlock));
        f->SetScaleX(b.scaleX);
        f->SetScaleY(b.scaleY);
        f->SetAngle(b.angle);
        f->SetBlockNo(static_cast<int>(b.blockNo));
        SetHeaderAttributes(*f, b.h);
        f->penColor = PenColor(b.h.penNo);
        f->UpdateBounds(nullptr);
        Put(f, b.h, inBlock);
    }

    void BlockDefinition(const JwwBlockDefinition& d) override
    {
        auto* g = new TGroup();
        g->SetNo(static_cast<int>(d.number));
        g->SetUse(static_cast<int>(d.used));
        g->SetTime(static_cast<int>(d.time));
        g->SetRefName(d.name);
        g->SetName(d.name);
        g->SetPendingCount(d.count > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(d.count));
        const TZukei scratch = Scratch(d.h);
        g->CopyAttributes(&scratch);
        reference->AddChild(g);
        block_ = g;
    }

    void Progress(size_t position, size_t size) override
    {
        if (progress_)
            progress_(position, size);
    }

    // How far the drawing's inserts expand, measured before any of them or
    // any definition is bounded.
    TBlockExpansion Expansion() const
    {
        const TList none;
        return MeasureBlockExpansion(placed_, reference != nullptr ? reference->children : none,
                                     TDefinitionsCounted::Every);
    }

    // The block definitions measured once all of them are there, the
    // layers put on the page in their order (all 256, or those that
    // received figures) and the table filled.
    void Finish(JwwLayers which, std::array<TGLayar*, TPageData::kLayerSlots>& table)
    {
        if (page == nullptr)  // no header came: cannot happen with the reader
            page = std::make_unique<TGPage>();
        // Without definitions the library keeps the empty box it was made
        // with. Most drawings hold none, and bounding an empty library ran
        // code that nothing else in the reading runs, cold in a fresh process.
        if (TGroup* defs = reference.get(); !defs->children.empty()) {
            for (int i = 0; i < defs->GetCount(); ++i) {
                TZukei* def = defs->GetChild(i);
                def->SelectAllVertices(true);
                def->UpdateBounds(defs);
            }
            defs->UpdateBounds(defs);
        }
        HandOverFigures();
        table.fill(nullptr);
        // The page's list of layers grows once.
        page->children.reserve(which == JwwLayers::All ? std::size_t(TPageData::kLayerSlots)
                                                       : std::max<std::size_t>(slots_.size(), 1));
        if (which == JwwLayers::All) {
            slots_.reserve(TPageData::kLayerSlots);
            for (int i = 0; i < TPageData::kLayerSlots; ++i) {
                TGLayar* layer = PageLayer(i);
                BoundLayer(*layer, i);
                table[static_cast<size_t>(i)] = layer;
            }
            return;
        }
        KeepFilledLayers(table);
    }

private:
    static constexpr std::int16_t kNoSlot = -1;
    // Below what a line's record takes in a file, so that a drawing of lines
    // needs no more room than foreseen.
    static constexpr std::size_t kBytesPerFigure = 32;
    static constexpr std::size_t kMostFiguresForeseen = std::size_t(1) << 22;

    // A layer made, not yet on the page, and the box around its figures,
    // gathered as they came.
    struct LayerSlot {
        std::unique_ptr<TGLayar> layer;
        TChildrenBox box;
        bool blocks = false;  // holds block inserts
        std::size_t figures = 0;  // counted when handed over
    };

    // A run of figures read one after another into one layer: those from
    // its start in placed_ to the next run's.
    struct Run {
        int slot;
        std::size_t start;
    };

    std::size_t RunEnd(std::size_t run) const
    {
        return run + 1 < runs_.size() ? runs_[run + 1].start : placed_.size();
    }

    // Each layer's figures into its list, which grows once to its size.
    void HandOverFigures()
    {
        for (std::size_t r = 0; r < runs_.size(); ++r)
            slots_[static_cast<size_t>(runs_[r].slot)].figures += RunEnd(r) - runs_[r].start;
        for (LayerSlot& slot : slots_)
            slot.layer->children.reserve(slot.layer->children.size() + slot.figures);
        for (std::size_t r = 0; r < runs_.size(); ++r)
            slots_[static_cast<size_t>(runs_[r].slot)].layer->AddChildren(
                placed_.data() + runs_[r].start, RunEnd(r) - runs_[r].start);
        placed_.clear();
        runs_.clear();
    }

    // A run begins: the figures go to the layer of another index. False
    // while no header has come (cannot happen with the reader): no page to
    // take them, nor a run begun, so that every such figure comes here.
    [[gnu::noinline]] bool BeginRun(int index)
    {
        if (page == nullptr)
            return false;
        const int slot = SlotOf(index);
        lastSlot_ = &slots_[static_cast<size_t>(slot)];
        lastLayerIndex_ = index;
        runs_.push_back(Run{slot, placed_.size()});
        return true;
    }

    // The layer's box. Its figures were bounded as they came, the block
    // inserts without the definitions that followed them: a layer with
    // those is bounded again from its children.
    void BoundLayer(TGLayar& layer, int index)
    {
        if (layer.autoBounds == 0)
            return;
        const LayerSlot& box = slots_[static_cast<size_t>(slotOf_[static_cast<size_t>(index)])];
        if (!box.blocks) {
            layer.ChildrenChanged();
            box.box.ApplyTo(layer);
            return;
        }
        for (int i = 0; i < layer.GetCount(); ++i)
            if (TZukei* child = layer.GetChild(i); child->kind == ZukeiKind::Block)
                child->UpdateBounds(reference.get());
        layer.ChildrenChanged();
        layer.TakeBoundsOfChildren();
    }

    bool Made(int i) const { return slotOf_[static_cast<size_t>(i)] != kNoSlot; }

    // The slot of the layer of the index, the layer made on first use. Its
    // flags follow from the states of the layers before it in its group: a
    // state that names no flags keeps those of the layer before.
    int SlotOf(int i)
    {
        std::int16_t& slot = slotOf_[static_cast<size_t>(i)];
        if (slot != kNoSlot)
            return slot;
        // "レイヤ-" in code page 932, written out: converting it was the
        // reading's one use of the converter, whose tables a fresh process
        // had not touched yet.
        static constexpr std::string_view kUnnamed = "\x83\x8C\x83\x43\x83\x84-";
        auto layer = std::make_unique<TGLayar>();
        const AnsiString& name = page->layerNames[i];
        layer->layerName = name.empty() ? AnsiString(kUnnamed) + std::to_string(i) : name;
        const TJwwLayerGroup& group = page->layerGroups[i / 16];
        layer->scale = UsableScale(group.scale);
        const JwwLayerFlags& flags = GroupFlags(i / 16)[static_cast<size_t>(i % 16)];
        layer->show = flags.show;
        layer->search = flags.search;
        layer->edit = flags.edit;
        layer->print = flags.print;
        layer->transparent = flags.transparent;
        slot = static_cast<std::int16_t>(slots_.size());
        slots_.push_back(LayerSlot{std::move(layer), {}, false, 0});
        return slot;
    }

    // The flags of the group's sixteen layers, worked out in one pass when
    // the first of them is made.
    const std::array<JwwLayerFlags, 16>& GroupFlags(int g)
    {
        std::array<JwwLayerFlags, 16>& flags = groupFlags_[static_cast<size_t>(g)];
        if (groupFlagsMade_[static_cast<size_t>(g)])
            return flags;
        const TJwwLayerGroup& group = page->layerGroups[g];
        JwwLayerFlags previous;
        for (int l = 0; l < 16; ++l) {
            previous = JwwFlagsOfState(
                JwwEffectiveLayerState(static_cast<std::uint32_t>(group.state),
                                       static_cast<std::uint32_t>(group.layers[l].state)),
                previous);
            flags[static_cast<size_t>(l)] = previous;
        }
        groupFlagsMade_[static_cast<size_t>(g)] = true;
        return flags;
    }

    // The layer of the index, handed to the page behind those before it.
    TGLayar* PageLayer(int i)
    {
        std::unique_ptr<TGLayar>& layer = slots_[static_cast<size_t>(SlotOf(i))].layer;
        TGLayar* made = layer.get();
        page->AddChild(layer.release());
        return made;
    }

    // The page as the 256 layers would leave it once the empty ones are
    // dropped (the first one kept when all are empty, so that a layer
    // remains): the write layer's flags settled before the dropping, the
    // write layer staying on its layer or going to the nearest kept one
    // (the earlier of two as near), and the flags settled again around the
    // write layer where it ends.
    void KeepFilledLayers(std::array<TGLayar*, TPageData::kLayerSlots>& table)
    {
        const int firstWriteLayer = page->writeLayer;
        const bool anyFilled = !slots_.empty();
        auto kept = [&](int i) { return i >= 0 && i < TPageData::kLayerSlots && (anyFilled ? Made(i) : i == 0); };
        int count = 0;
        for (int i = 0; i < TPageData::kLayerSlots; ++i)
            count += kept(i) ? 1 : 0;
        int writeSlot = -1;
        for (int d = 0; writeSlot < 0 && d < TPageData::kLayerSlots; ++d) {
            if (kept(firstWriteLayer - d))
                writeSlot = firstWriteLayer - d;
            else if (kept(firstWriteLayer + d))
                writeSlot = firstWriteLayer + d;
        }
        int writeLayer = 0;
        for (int i = 0; i < writeSlot; ++i)
            writeLayer += kept(i) ? 1 : 0;
        for (int i = 0; i < TPageData::kLayerSlots && page->GetCount() < count; ++i) {
            if (anyFilled && !Made(i))
                continue;
            TGLayar* layer = PageLayer(i);
            BoundLayer(*layer, i);
            TPageData::SettleLayerFlags(*layer, i == firstWriteLayer, 1);
        }
        if (writeLayer < 0 || writeLayer >= count)
            writeLayer = 0;
        page->writeLayer = writeLayer;
        for (int i = 0; i < count; ++i) {
            auto* layer = static_cast<TGLayar*>(page->GetChild(i));
            table[static_cast<size_t>(i)] = layer;
            TPageData::SettleLayerFlags(*layer, i == writeLayer, 1);
        }
    }

    double X(double x, bool inBlock) const { return inBlock ? x : x + halfW_; }
    double Y(double y, bool inBlock) const { return inBlock ? y : y + halfH_; }

    // Pen numbers above 9 come seldom: the division only for them.
    int PenColor(uint16_t penNo) const
    {
        return penColors_[penNo < 10 ? penNo : penNo % 10];
    }

    // The header's attributes, stored as they are (no figure class does more
    // with them than store them).
    static void SetHeaderAttributes(TZukei& z, const JwwObjectHeader& h)
    {
        z.lineType = h.lineType;
        z.jwwPenNo = static_cast<std::int16_t>(h.penNo);
        z.penWidth = h.penWidth;
        z.jwwLayerNo = static_cast<std::int16_t>(h.layer);
        z.jwwLayerGroupNo = static_cast<std::int16_t>(h.group);
        z.jwwFlags = static_cast<std::int16_t>(h.flags);
    }

    static TZukei Scratch(const JwwObjectHeader& h)
    {
        TZukei z;
        SetHeaderAttributes(z, h);
        return z;
    }

    // Attributes, the pen colour of the pen number, then into its container;
    // the figure's kind has bounded it already. The figure is new: every
    // other attribute stands at the base kind's default, which no figure
    // class's constructor changes (the reading's tests hold them to it).
    void Place(TZukei* f, const JwwObjectHeader& h, bool inBlock)
    {
        SetHeaderAttributes(*f, h);
        f->penColor = PenColor(h.penNo);
        Put(f, h, inBlock);
    }

    // Every bounded figure passes here, inlined into its callers: a figure
    // that goes on in the layer of the one before, with room in the list,
    // takes the straight road, which calls nothing; any other is put aside.
    [[gnu::always_inline]] void Put(TZukei* f, const JwwObjectHeader& h, bool inBlock)
    {
        const int index = static_cast<int>((size_t(h.group) * 16 + h.layer) % 256);
        if ((inBlock && block_) || index != lastLayerIndex_ ||
            placed_.size() == placed_.capacity()) {
            PutAside(f, index, inBlock);
            return;
        }
        placed_.push_back(f);
        lastSlot_->box.Add(*f);
        if (f->kind == ZukeiKind::Block)
            lastSlot_->blocks = true;
    }

    // Into a block definition, or into the page behind a run begun or its
    // list grown.
    [[gnu::noinline]] void PutAside(TZukei* f, int index, bool inBlock)
    {
        if (inBlock && block_) {
            block_->AddChild(f);
            return;
        }
        if (index != lastLayerIndex_ && !BeginRun(index)) {
            delete f;
            return;
        }
        placed_.push_back(f);
        lastSlot_->box.Add(*f);
        if (f->kind == ZukeiKind::Block)
            lastSlot_->blocks = true;
    }

    // The figures are many and made at once: their memory comes in blocks.
    TFigureBlocks blocks_;
    const TDPalette& palette_;
    const JwwProgress& progress_;
    const bool keepHeader_;
    double halfW_ = 0.0, halfH_ = 0.0;
    TGroup* block_ = nullptr;
    std::array<int, 10> penColors_{};  // the palette's colours of the ten pens
    // The slot of the layer the last figure went to (figures come in runs
    // of one layer).
    LayerSlot* lastSlot_ = nullptr;
    int lastLayerIndex_ = -1;
    // The layers made, in the order made, and the slot of each index. Only
    // the layers that receive figures are made until the end, so a small
    // drawing makes a few.
    std::vector<LayerSlot> slots_;
    // The page's figures in the order read, the builder's until they go
    // into their layers at the end, and the runs of one layer they came in.
    std::vector<TZukei*> placed_;
    std::vector<Run> runs_;
    std::array<std::int16_t, TPageData::kLayerSlots> slotOf_{};
    std::array<std::array<JwwLayerFlags, 16>, 16> groupFlags_{};
    std::array<bool, 16> groupFlagsMade_{};
};

}  // namespace

bool LoadJwwBytes(TPageData& doc, std::string_view bytes, JWWHead* header,
                  const JwwProgress& progress, bool* versionTold, JwwLayers layers)
{
    auto builder = std::make_unique<JwwDocumentBuilder>(*doc.Palette, progress, header != nullptr,
                                                        bytes.size());
    switch (ReadJww(bytes, *builder)) {
    case JwwResult::Ok:
        break;
    case JwwResult::WrongVersion:
        ShowMessage(Sjis(u8"バージョンが違い読み込めません"));
        if (versionTold != nullptr)
            *versionTold = true;
        return false;
    case JwwResult::NotJww:
        // Some other file under the name (a text, nothing at all): no
        // drawing of another version, so the version message would mislead.
    case JwwResult::Broken:
        Beep();
        return false;
    }
    // A drawing whose inserts expand beyond what a drawing may hold is
    // refused before anything places a definition.
    if (!BlockExpansionAllowed(builder->Expansion())) {
        doc.ExpansionRefused = true;
        return false;
    }
    std::array<TGLayar*, TPageData::kLayerSlots> table{};
    builder->Finish(layers, table);
    doc.DeselectAll();
    std::swap(doc.Page, builder->page);
    std::swap(doc.Reference, builder->reference);
    doc.Layers = table;
    if (header && builder->head)
        *header = std::move(*builder->head);
    return true;
}

bool LoadJwwFile(TPageData& doc, const AnsiString& path, JWWHead* header,
                 const JwwProgress& progress, bool* versionTold, JwwLayers layers)
{
    std::string bytes;
    if (!ReadDrawingFile(path, bytes))
        return false;
    return LoadJwwBytes(doc, bytes, header, progress, versionTold, layers);
}
