/*
 * Decodes a JWW drawing in one forward pass over its bytes and hands each part to a JwwSink as
 * soon as it is read. ReadJww runs a reader for a single call: signature and version first, then
 * the header, then the object stream, which starts where the header ends, so a misread width there
 * spoils what follows. The sink gets the header before any figure, and a block definition before
 * the figures it holds. Because parts are delivered at once, a sink may have received much of a
 * drawing when the result is Broken, and its caller must then discard it.
 */
#include "formats/jwwreader.h"

#include "formats/bytereader.h"

#include <map>
#include <set>
#include <utility>

namespace {

class JwwReader {
public:
    JwwReader(std::string_view bytes, JwwSink& sink) : in_(bytes), sink_(sink) {}

    JwwResult Run()
    {
        // The signature's 8 bytes and the version's 4 make the 12. Checking them first lets these
        // reads stand outside the try, and a shorter input is NotJww, not Broken.
        if (in_.Size() < 12 || in_.Bytes(8) != "JwwData.")
            return JwwResult::NotJww;
        head_.magic = "JwwData.";
        head_.version = in_.U32();
        if (!IsReadableJwwVersion(head_.version))
            return JwwResult::WrongVersion;
        // A std::exception from the sink or from a failed allocation ends as Broken too, not only
        // bad input.
        try {
            ReadHeader();
            sink_.Header(head_);
            Walk();
            // Judged only after the walk, since a definition may insert one that comes later in
            // the file.
            if (HasBlockCycle())
                return JwwResult::Broken;
        } catch (const std::exception&) {
            return JwwResult::Broken;
        }
        return JwwResult::Ok;
    }

private:
    uint32_t V() const { return head_.version; }

    // An MFC string: a byte length, or 0xFF and a 16-bit length (0xFFFF and
    // a 32-bit length), then the bytes; the text ends at its first NUL. The
    // Unicode form (0xFF, 0xFFFE) is not part of this format.
    std::string Text()
    {
        uint32_t n = in_.U8();
        if (n == 0xFF) {
            n = in_.U16();
            if (n == 0xFFFE)
                throw BrokenInput("Unicode string");
            if (n == 0xFFFF)
                n = in_.U32();
        }
        std::string_view s = in_.Bytes(n);
        const size_t nul = s.find('\0');
        // All n bytes are consumed even when the text is cut: length 5 with "AB", NUL, "CD" gives
        // "AB", and the next field still starts after the fifth byte.
        if (nul != std::string_view::npos)
            s = s.substr(0, nul);
        return std::string(s);
    }

    // Keeps n bytes undecoded, in file order. Positions in the list depend on the version: from
    // 300 on, the extra 6 * 28 block moves the later ones up by one.
    void Store(size_t n) { head_.stored.emplace_back(in_.Bytes(n)); }

    // The fields carry no tags or offsets, so their order and widths are the format itself. A
    // field nobody uses must still be read or skipped.
    void ReadHeader()
    {
        head_.memo = Text();
        head_.paperSize = in_.U32();
        head_.writeGroup = in_.U32();
        for (JwwLayerGroup& g : head_.groups) {
            g.state = in_.U32();
            g.second = in_.U32();
            g.scale = in_.F64();
            g.fourth = in_.U32();
            for (JwwLayerState& l : g.layers) {
                l.state = in_.U32();
                l.second = in_.U32();
            }
        }
        Store(84);
        Store(24);
        Store(8);
        Store(40);
        for (std::string& name : head_.layerNames)
            name = Text();
        for (std::string& name : head_.groupNames)
            name = Text();
        Store(28);
        if (V() >= 300)
            in_.Skip(16);
        Store(4);
        Store(48);
        // 96 bytes in version 230, 112 in the others.
        Store(V() == 230 ? 4 * 24 : 4 * 28);
        if (V() >= 300)
            Store(6 * 28);
        for (double& d : head_.parallelDistances)
            d = in_.F64();
        Store(8);
        Store(80);
        Store(160);
        Store(128);
        Store(100);
        Store(64);
        Store(64);
        Store(40);
        for (double& d : head_.lastSizes)
            d = in_.F64();
        head_.solidColorMode = in_.U32();
        head_.solidColor = in_.U32();
        // These tables exist in version 420 alone; for the others nothing is read here and both
        // lists keep their initial state. Resizing first makes each loop read exactly the entries
        // the file holds.
        if (V() == 420) {
            Store(257 * 8);
            head_.penColors.resize(257);
            for (JWSXFExtPrtPenColor& p : head_.penColors) {
                p.name = Text();
                p.value1 = in_.U32();
                p.value2 = in_.U32();
                p.width = in_.F64();
            }
            Store(33 * 16);
            head_.lineTypes.resize(33);
            for (JWSXFExtSenshuPara& p : head_.lineTypes) {
                p.name = Text();
                p.value = in_.U32();
                for (double& d : p.params)
                    d = in_.F64();
            }
        }
        for (JwwTextKind& k : head_.textKinds) {
            k.width = in_.F64();
            k.height = in_.F64();
            k.spacing = in_.F64();
            k.colorNo = in_.U32();
        }
        head_.textWidth = in_.F64();
        head_.textHeight = in_.F64();
        head_.textSpacing = in_.F64();
        head_.textColorNo = in_.U32();
        head_.textKind = in_.U32();
        Store(16);
        Store(4);
        Store(48);
    }

    // Takes 13 bytes before version 351 and 15 from it on, when the pen width is added.
    JwwObjectHeader ReadJwwDataHeader()
    {
        JwwObjectHeader h;
        h.first = in_.U32();
        h.lineType = in_.U8();
        h.penNo = in_.U16();
        if (V() >= 351) {
            const uint16_t w = in_.U16();
            // A zero width leaves penWidth at the default of JwwObjectHeader.
            if (w > 0)
                h.penWidth = w;
        }
        h.layer = in_.U16();
        h.group = in_.U16();
        h.flags = in_.U16();
        return h;
    }

    void ReadJwwLine()
    {
        JwwLine l;
        l.h = ReadJwwDataHeader();
        // The comma operator fixes the order of the reads; as arguments of one call they could be
        // evaluated in another order.
        l.x1 = in_.F64(), l.y1 = in_.F64(), l.x2 = in_.F64(), l.y2 = in_.F64();
        sink_.Line(l, blockOpen_);
    }
    void ReadJwwArc()
    {
        JwwArc a;
        a.h = ReadJwwDataHeader();
        a.cx = in_.F64(), a.cy = in_.F64(), a.r = in_.F64();
        a.start = in_.F64(), a.sweep = in_.F64(), a.tilt = in_.F64(), a.ratio = in_.F64();
        a.fullCircle = in_.U32();
        sink_.Arc(a, blockOpen_);
    }
    void ReadJwwPoint()
    {
        JwwPoint p;
        p.h = ReadJwwDataHeader();
        p.x = in_.F64(), p.y = in_.F64();
        p.spare = in_.U32();
        sink_.Point(p, blockOpen_);
    }
    void ReadJwwText()
    {
        JwwText t;
        t.h = ReadJwwDataHeader();
        t.x1 = in_.F64(), t.y1 = in_.F64(), t.x2 = in_.F64(), t.y2 = in_.F64();
        t.kind = in_.U32();
        t.width = in_.F64(), t.height = in_.F64(), t.spacing = in_.F64(), t.angle = in_.F64();
        t.font = Text();
        t.text = Text();
        sink_.Text(std::move(t), blockOpen_);
    }
    void ReadJwwSolid()
    {
        JwwSolid s;
        s.h = ReadJwwDataHeader();
        // Both shapes store their values alike. The flag tells the sink whether they are corner
        // coordinates or a centre, radius, ratio and angles.
        s.circle = s.h.lineType > 100;
        for (double& d : s.v)
            d = in_.F64();
        // The colour is in the file only with pen 10. Reading it for another pen would take four
        // bytes of the next object.
        if (s.h.penNo == 10) {
            s.hasColor = true;
            s.color = in_.U32();
        }
        sink_.Solid(s, blockOpen_);
    }
    void ReadJwwBlockInsert()
    {
        JwwBlockInsert b;
        b.h = ReadJwwDataHeader();
        b.x = in_.F64(), b.y = in_.F64();
        b.scaleX = in_.F64(), b.scaleY = in_.F64(), b.angle = in_.F64();
        b.blockNo = in_.U32();
        // Only inserts inside a definition can close a cycle, so those on the page are not
        // recorded. Repeated inserts of one block collapse in the set.
        if (blockOpen_)
            inserts_[blockNo_].insert(b.blockNo);
        sink_.BlockInsert(b, blockOpen_);
    }
    // The parts follow without class tags, so their readers are called directly and the sink sees
    // plain figures, never a dimension. In version 420 that is three lines, a text and four
    // points, yet Walk counts the whole as one object of an open block.
    void ReadJwwDimension()
    {
        ReadJwwDataHeader();
        ReadJwwLine();
        ReadJwwText();
        if (V() == 420) {
            in_.U16();
            ReadJwwLine();
            ReadJwwLine();
            for (int i = 0; i < 4; ++i)
                ReadJwwPoint();
        }
    }
    // A block definition holds as many objects as it declares: one that a
    // new definition or the end of the stream cuts short is a broken file,
    // not a definition of fewer objects.
    void CheckBlockComplete() const
    {
        // A definition just filled may still be marked open here, since Walk closes it only when
        // the next object comes; equal counts are therefore complete.
        if (blockOpen_ && blockFilled_ < blockSize_)
            throw BrokenInput("block definition cut short");
    }

    void ReadJwwBlockDefinition()
    {
        CheckBlockComplete();
        JwwBlockDefinition d;
        d.h = ReadJwwDataHeader();
        d.number = in_.U32();
        d.used = in_.U32();
        d.time = in_.U32();
        d.name = Text();
        d.count = in_.U16();
        if (d.count == 0xFFFF)
            d.count = in_.U32();
        blockOpen_ = true;
        blockFilled_ = 0;
        blockSize_ = d.count;
        blockNo_ = d.number;
        // Makes an entry even for a definition without inserts, which is how HasBlockCycle tells a
        // defined block from a lacking one. Definitions sharing a number pool their inserts.
        inserts_[d.number];
        sink_.BlockDefinition(d);
    }

    void Walk()
    {
        blockOpen_ = false;
        blockSize_ = blockFilled_ = 0;
        // The list count says nothing the walk needs: it runs to a 0 tag or
        // the end of the file.
        sink_.Progress(0, in_.Size());
        if (in_.U16() == 0xFFFF)
            in_.U32();
        TPageDataList classes;
        uint32_t index = 1;
        while (!in_.AtEnd()) {
            sink_.Progress(in_.Position(), in_.Size());
            const uint16_t tag = in_.U16();
            if (tag == 0)
                break;
            uint32_t cls;
            // 0xFFFF and 0x7FFF are tested before the top bit: the first has that bit set and
            // would pass for a class index, the second would pass for an object reference.
            if (tag == 0xFFFF) {
                in_.U16();  // schema
                const uint16_t n = in_.U16();
                classes.Add(index, in_.Bytes(n));
                cls = index++;
            } else if (tag == 0x7FFF) {
                const uint32_t wide = in_.U32();
                // Skips the increment at the loop's end as well, because a reference creates no
                // object and takes no number. It does not count towards an open block either.
                if (!(wide & 0x80000000u))
                    continue;  // a reference to an object read before
                cls = wide & 0x7FFFFFFFu;
            } else if (tag & 0x8000) {
                cls = tag & 0x7FFFu;
            } else {
                continue;  // a reference to an object read before
            }
            const std::string* name = classes.Find(cls);
            if (!name || name->empty())
                throw BrokenInput("unknown class index");
            // Closed before the object is read, so that it goes to the page. With a declared count
            // of 2, the third object finds 2 == 2 and is outside; a count of 0 closes at the first
            // object.
            if (blockOpen_ && blockFilled_ == blockSize_)
                blockOpen_ = false;
            const bool counts = blockOpen_;
            if (*name == "CDataList") {
                ReadJwwBlockDefinition();
            } else {
                if (*name == "CDataSen")
                    ReadJwwLine();
                else if (*name == "CDataEnko")
                    ReadJwwArc();
                else if (*name == "CDataTen")
                    ReadJwwPoint();
                else if (*name == "CDataMoji")
                    ReadJwwText();
                else if (*name == "CDataSolid")
                    ReadJwwSolid();
                else if (*name == "CDataBlock")
                    ReadJwwBlockInsert();
                else if (*name == "CDataSunpou")
                    ReadJwwDimension();
                else
                    throw BrokenInput("unknown class");  // its fields have no known length
                if (counts)
                    ++blockFilled_;
            }
            ++index;
        }
        CheckBlockComplete();
    }

    // True when a block definition inserts itself, directly or through others.
    bool HasBlockCycle() const
    {
        std::map<uint32_t, int> state;  // 1 on the path, 2 done
        std::vector<std::pair<uint32_t, std::set<uint32_t>::const_iterator>> stack;
        for (const auto& [start, _] : inserts_) {
            if (state[start])
                continue;
            state[start] = 1;
            stack.emplace_back(start, inserts_.at(start).begin());
            while (!stack.empty()) {
                auto& [node, it] = stack.back();
                const auto& edges = inserts_.at(node);
                if (it == edges.end()) {
                    state[node] = 2;
                    stack.pop_back();
                    continue;
                }
                // Advanced before anything is pushed: emplace_back may move the stack's elements,
                // after which node and it no longer refer to them.
                const uint32_t next = *it++;
                if (!inserts_.count(next))
                    continue;  // inserts a definition that the file lacks
                if (state[next] == 1)
                    return true;
                if (state[next] == 0) {
                    state[next] = 1;
                    stack.emplace_back(next, inserts_.at(next).begin());
                }
            }
        }
        return false;
    }

    ByteReader in_;
    JwwSink& sink_;
    JWWHead head_;
    // These describe the definition being filled. While it is open, blockFilled_ stays at or below
    // blockSize_, and blockNo_ is its key in inserts_.
    bool blockOpen_ = false;
    uint32_t blockSize_ = 0;
    uint32_t blockFilled_ = 0;
    uint32_t blockNo_ = 0;
    std::map<uint32_t, std::set<uint32_t>> inserts_;  // definition -> definitions it inserts
};

}  // namespace

void TPageDataList::Add(uint32_t index, std::string_view name)
{
    entries_.push_back({std::string(name.substr(0, kMaxName)), index});
}

// Null when no class has the index, for instance when it belongs to an object. The pointer leads
// into entries_, so it should not be kept across an Add.
const std::string* TPageDataList::Find(uint32_t index) const
{
    for (const TNoList& e : entries_)
        if (e.index == index)
            return &e.name;
    return nullptr;
}

bool IsReadableJwwVersion(uint32_t version)
{
    // The reader's layout tests are tied to this list: some compare with >= and others with == 420
    // or == 230. A version added here needs each of them checked.
    return version == 230 || version == 300 || version == 351 || version == 420;
}

JwwResult ReadJww(std::string_view bytes, JwwSink& sink)
{
    return JwwReader(bytes, sink).Run();
}

// A group in state 0 or 1 imposes it on its layers, even 1 on a layer that is 0 itself. State 2
// only lowers a 3 to 2 and leaves 0 and 1 alone; 3 or an unknown state changes nothing.
int JwwEffectiveLayerState(uint32_t groupState, uint32_t layerState)
{
    const int l = static_cast<int>(layerState);
    switch (groupState) {
    case 3: return l;
    case 2: return layerState == 2 || layerState == 3 ? 2 : l;
    case 1: return 1;
    case 0: return 0;
    default: return l;
    }
}

// States 2 and 3 give the same flags. An unknown state repeats the previous flags, so a caller
// passing each result on gets, for states 1, 7, 3, the flags of 1 twice and then those of 3.
JwwLayerFlags JwwFlagsOfState(int state, const JwwLayerFlags& previous)
{
    switch (state) {
    case 0: return {false, false, false, false, false};
    case 1: return {true, false, false, false, true};
    case 2:
    case 3: return {true, true, true, true, true};
    default: return previous;
    }
}
