#include "figures/shaperecords.h"
#include "platform/bandworkers.h"
#include "platform/memorypolicy.h"

#include "figures/figurekinds.h"
#include "figures/layers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

namespace {

struct BoundList;
struct BoxFold;

struct ReadOptions {
    int mode = 0;
    TGroup* root = nullptr;
    const RecordProgress* progress = nullptr;
    bool figureFile = false;
    int imageBase = 0;
    bool* tooDeep = nullptr;
    // The last record of the root's own list, when it is a container whose
    // bounds are still to be taken (see ReadLevel's end).
    TGroup* pendingBounds = nullptr;
    // Lists are read on one thread: inside a piece of a list read in
    // pieces, and for the rest of a text once cutting into pieces failed.
    bool plainOnly = false;
    // The page's layers whose figures were bounded in the pieces that read
    // them (see ReadShapesList); null where none may be.
    std::vector<BoundList>* boundLists = nullptr;
    // The figures of a list read in pieces are bounded there.
    bool boundInPieces = false;
    // Inside such a piece: each figure of its own container is bounded as
    // soon as its record ends, while it is at hand, and its box taken.
    TGroup* boundHere = nullptr;
    BoxFold* boundBox = nullptr;
};

// The box TGroup::TakeBoundsOfChildren takes from the children, taken in
// runs that join to the same bits. Each side folds as std::min and std::max
// do there: a NaN on the first child stays, any later one is passed over.
// So a run folds over what is not NaN and keeps its first child's sides,
// which decide when the run turns out to be the first. A child without a
// box is passed over, as there.
struct BoxFold {
    double v[4] = {0.0, 0.0, 0.0, 0.0};  // x1, y1 (least), x2, y2 (most)
    bool some[4] = {false, false, false, false};
    double first[4] = {0.0, 0.0, 0.0, 0.0};
    bool any = false;

    void Take(int i, double x)
    {
        if (std::isnan(x))
            return;
        if (!some[i]) {
            v[i] = x;
            some[i] = true;
        } else if (i < 2) {
            v[i] = std::min(v[i], x);
        } else {
            v[i] = std::max(v[i], x);
        }
    }
    void Add(const TZukei& child)
    {
        if (!child.HasBox())
            return;
        const double sides[4] = {child.left, child.top, child.left + child.width, child.top + child.height};
        if (!any)
            std::copy(sides, sides + 4, first);
        any = true;
        for (int i = 0; i < 4; ++i)
            Take(i, sides[i]);
    }
    // Appends the run that follows.
    void Join(const BoxFold& later)
    {
        if (!later.any)
            return;
        if (!any) {
            *this = later;
            for (int i = 0; i < 4; ++i) {
                if (std::isnan(first[i])) {
                    v[i] = first[i];  // the first child's NaN stays
                    some[i] = true;
                }
            }
            return;
        }
        for (int i = 0; i < 4; ++i)
            if (later.some[i])
                Take(i, later.v[i]);
    }
};

void SettleFigure(TZukei& figure, BoxFold& box)
{
    figure.UpdateBounds(nullptr);
    box.Add(figure);
}

// A layer's list whose figures were bounded in its pieces, while they were
// at hand: the page's bounding at the end of the text only takes the
// layer's box from them. Should the text end otherwise, they are read
// again without bounds, as the plain reading leaves them.
struct BoundList {
    TGroup* layer = nullptr;
    std::size_t first = 0;  // the list's figures among the layer's children
    std::size_t count = 0;
    RecordCursor::Position start;  // the list's text
    std::size_t end = 0;
    int depth = 0;
    bool settled = false;  // bounded whole as the plain reading does
    BoxFold box;           // the box of the list's figures, taken in the pieces
};

// Lists whose rows belong to one figure class: under a record of another
// class they are read and dropped.
bool IsRowList(std::string_view name)
{
    return name == "xy" || name == "d" || name == "lines" || name == "uv" || name == "strings";
}

// TrimView, with the common case of no blank at either end decided here.
inline std::string_view Trimmed(std::string_view v)
{
    if (!v.empty() && static_cast<unsigned char>(v.front()) > ' ' && static_cast<unsigned char>(v.back()) > ' ')
        return v;
    return TrimView(v);
}

void SkipRows(RecordCursor& lines)
{
    std::string_view line;
    while (lines.Next(line))
        if (!line.empty() && line[0] == '}')
            return;
}

bool IsRootTag(std::string_view tag, const ReadOptions& o)
{
    const bool page = SameText(tag, "page");
    const bool reference = SameText(tag, "reference");
    if (o.figureFile)
        return page || reference;
    return o.mode == 0 ? page : reference;
}

RecordPass PassOf(const ReadOptions& o)
{
    if (o.figureFile)
        return RecordPass::FigureFile;
    return o.mode == 0 ? RecordPass::Page : RecordPass::Reference;
}

void BoundRoot(TGroup& root, ReadOptions& o);

// group->UpdateBounds, which bounds every figure of a layer whose list was
// bounded in pieces again, as the plain reading does.
void BoundWhole(TGroup& group, ReadOptions& o)
{
    group.UpdateBounds(nullptr);
    if (o.boundLists != nullptr && group.autoBounds != 0)
        for (BoundList& b : *o.boundLists)
            if (b.layer == &group)
                b.settled = true;
}

// How a level read in pieces (see ReadShapesList) stopped.
enum class LevelEnd {
    Ended,      // its "}", a reference tag or the end of the text
    AtStop,     // the stop offset reached between two of its records
    PastStop,   // a record ran over the stop offset
};

constexpr std::size_t kNoStop = std::string_view::npos;

TZukei* ReadShapesList(RecordCursor& lines, TGroup* group, ReadOptions& o, int depth);

TZukei* ReadLevel(RecordCursor& lines, TGroup* container, ReadOptions& o, int depth, std::size_t stop = kNoStop, LevelEnd* end = nullptr)
{
    TZukei* current = nullptr;
    std::string_view line;
    RecordCursor::Position before = lines.Tell();
    for (;;) {
        if (stop != kNoStop && before.offset >= stop) {
            // A piece of a level ends here, without the level's end.
            *end = before.offset == stop ? LevelEnd::AtStop : LevelEnd::PastStop;
            return current;
        }
        if (!lines.Next(line))
            break;
        if (line.empty()) {
            before = lines.Tell();
            continue;
        }
        if (line[0] == '/') {
            const std::string_view tag = line.substr(1);
            if (o.mode == 0 && tag.find("reference") != std::string_view::npos) {
                lines.Seek(before);  // the reference pass reads it again
                break;
            }
            // The record before ends here.
            if (o.boundBox != nullptr && container == o.boundHere && current != nullptr)
                SettleFigure(*current, *o.boundBox);
            if (IsRootTag(tag, o)) {
                // The root is never put into its own tree.
                current = container == nullptr ? o.root : nullptr;
            } else {
                TZukei* figure = CreateFigureForTag(tag, PassOf(o));
                if (figure != nullptr && container == nullptr) {
                    // Nothing would own it.
                    delete figure;
                    figure = nullptr;
                }
                if (figure != nullptr)
                    container->AddChild(figure);
                current = figure;
            }
        } else if (line[0] == '.') {
            const std::size_t eq = line.find('=');
            if (eq != std::string_view::npos) {
                if (current != nullptr) {
                    // Key and value are handed over where they lie in the
                    // text: a drawing has millions of key lines.
                    const std::string_view key = Trimmed(line.substr(1, eq - 1));
                    const std::string_view rest = line.substr(eq + 1);
                    const std::string_view value = o.figureFile || key != "string" ? Trimmed(rest) : rest;
                    if (o.figureFile)
                        current->ReadImportProperty(key, value, o.imageBase);
                    else
                        current->ReadProperty(key, value);
                }
            } else if (const std::size_t brace = line.find('{'); brace != std::string_view::npos) {
                const std::string_view name = TrimView(line.substr(1, brace - 1));
                auto* group = dynamic_cast<TGroup*>(current);
                if (name == "shapes") {
                    if (group != nullptr && depth < kMaxRecordDepth)
                        ReadShapesList(lines, group, o, depth + 1);
                    else if (group != nullptr && o.tooDeep != nullptr)
                        *o.tooDeep = true;
                } else if (!ReadFigureList(current, name, lines, PassOf(o)) && IsRowList(name)) {
                    SkipRows(lines);
                }
            }
        } else if (line[0] == '}') {
            break;
        }
        before = lines.Tell();
    }
    if (end != nullptr)
        *end = LevelEnd::Ended;
    auto* group = dynamic_cast<TGroup*>(current);
    if (depth == 1 && container == o.root && container != nullptr) {
        // The last record of the root's own list (the last layer of the
        // page) would be bounded here and then again, whole, by the root's
        // bounding when the text ends: it waits for that one. Nothing read
        // in between touches it.
        if (o.pendingBounds != nullptr)
            BoundWhole(*o.pendingBounds, o);
        o.pendingBounds = group;
        return current;
    }
    if (depth == 0 && o.pendingBounds != nullptr) {
        // The page bounds every layer; any other root only while its own
        // box follows its children.
        const bool covers = group != nullptr && group == o.root &&
                            (dynamic_cast<TGPage*>(group) != nullptr || group->autoBounds != 0);
        if (!covers)
            BoundWhole(*o.pendingBounds, o);
        o.pendingBounds = nullptr;
    }
    if (group != nullptr) {
        if (depth == 0 && group == o.root)
            BoundRoot(*group, o);
        else
            group->UpdateBounds(nullptr);
    }
    return current;
}

// ----------------------------------------------------------- big lists
// A big list of records (a layer of a large drawing) is read in pieces on
// several threads: the text is cut before tag lines that stand at the
// list's indent, each piece is read into a container of its own, and the
// pieces' figures are appended in order. A cut is only a guess, since
// indents carry no meaning for the reader: a piece is kept only when it
// stops exactly at the next cut between two of its records, and the last
// one where the list ends. Otherwise everything read in pieces is dropped
// and the list is read on one thread, so the result is always that of the
// plain reading.
//
// A big file's text lies in pages that the reading gives back as it passes
// them (ReleasableText): each piece gives back only what lies between its
// start and its stop, and reads nothing beyond its stop. A list that has
// to be read again after its pieces gave some of it back cannot be: the
// text is marked lost and the reading stops (ReleasedAfter), and the file
// is read again by its loader, giving nothing back.

constexpr std::size_t kPieceBytes = 512 * 1024;  // lists below two pieces are read at once
constexpr int kMostPieces = 8;

// The start of the first line after from that holds tabs TABs and then
// what begins with c; npos when there is none. A line break at or after
// from ends the line before it. The search goes from one c to the next: a
// tag's "/" is rare in a record text, and a long list of rows (a polygon's
// vertices) holds none at all.
std::size_t NextLineStart(std::string_view text, std::size_t from, std::size_t tabs, char c)
{
    for (std::size_t p = text.find(c, from); p != std::string_view::npos; p = text.find(c, p + 1)) {
        if (p < tabs + 1)
            continue;
        const std::size_t start = p - tabs;
        if (start - 1 >= from && text[start - 1] == '\n' &&
            text.substr(start, tabs).find_first_not_of('\t') == std::string_view::npos)
            return start;
    }
    return std::string_view::npos;
}

// The start of the first line of tabs - 1 TABs and "}" whose brace lies in
// [from, to) and whose line starts at or after floor; npos when there is
// none. "}" is rare in a record text and every line of a list begins with
// TABs, so the search goes from brace to brace.
std::size_t FindListEndIn(std::string_view text, std::size_t floor, std::size_t from, std::size_t to,
                          std::size_t tabs)
{
    std::size_t brace = from;
    while ((brace = text.find('}', brace)) != std::string_view::npos && brace < to) {
        const std::size_t lineStart = brace - std::min(brace, tabs - 1);
        if (lineStart >= floor && lineStart > 0 && text[lineStart - 1] == '\n' &&
            text.substr(lineStart, brace - lineStart).find_first_not_of('\t') == std::string_view::npos &&
            brace - lineStart == tabs - 1)
            return lineStart;
        ++brace;
    }
    return std::string_view::npos;
}

constexpr std::size_t kSearchPartBytes = 256u << 10;  // shorter texts are searched at once

// Where a list that starts at from ends: the first line of tabs - 1 TABs
// and "}" after it. A big text is searched in parts side by side, each for
// its first such line, and the earliest part that has one gives it.
std::size_t FindListEnd(std::string_view text, std::size_t from, std::size_t tabs)
{
    // Most lists (a group's, a block definition's) end within their first
    // stretch: found there, no thread is started to search the text after
    // them, which a library of many definitions would otherwise search once
    // for each.
    const std::size_t near = std::min(text.size(), from + kSearchPartBytes);
    if (const std::size_t end = FindListEndIn(text, from, from, near, tabs); end != std::string_view::npos ||
        near == text.size())
        return end;
    const std::size_t length = text.size() - near;
    const std::size_t threads = std::size_t(PartThreadCount());
    const std::size_t parts = std::min<std::size_t>({std::size_t(kMostPieces), threads, length / kSearchPartBytes});
    if (parts < 2)
        return FindListEndIn(text, from, near, text.size(), tabs);
    std::vector<std::size_t> found(parts, std::string_view::npos);
    const auto search = [&](std::size_t part) {
        const std::size_t begin = near + length * part / parts;
        const std::size_t end = part + 1 == parts ? text.size() : near + length * (part + 1) / parts;
        found[part] = FindListEndIn(text, from, begin, end, tabs);
    };
    RunOnNewThreads(parts, search);
    for (const std::size_t end : found)
        if (end != std::string_view::npos)
            return end;
    return std::string_view::npos;
}

// Whether the pieces gave back any of the text from start on, which a
// reading again would need: the text is then marked lost and the reading
// stops, to be done again from the file without giving anything back.
bool ReleasedAfter(RecordCursor& lines, RecordCursor::Position start, std::size_t end = kNoStop)
{
    ReleasableText* pages = lines.Pages();
    const std::string_view* text = lines.Text();
    if (pages == nullptr || text == nullptr)
        return false;
    const char* const from = text->data() + std::min(start.offset, text->size());
    const char* const to = text->data() + std::min(end, text->size());
    if (!pages->ReleasedIn(from, to))
        return false;
    pages->MarkLost();
    lines.StopReading();
    return true;
}

struct Piece {
    std::size_t begin = 0;
    std::size_t stop = kNoStop;
    TGroup figures;  // owns what the piece read until it is taken over
    TZukei* current = nullptr;
    RecordCursor::Position end;
    bool tooDeep = false;
    bool kept = false;
    BoxFold box;  // of its figures, when they are bounded here
};

void ReadPiece(std::string_view text, Piece& piece, const ReadOptions& options, int depth, ReleasableText* pages)
{
    try {
        const std::size_t bytes = (piece.stop == kNoStop ? text.size() : piece.stop) - piece.begin;
        ReadyThreadHeap(bytes + bytes / 4);
        ReadOptions o = options;
        o.progress = nullptr;
        o.tooDeep = &piece.tooDeep;
        o.pendingBounds = nullptr;
        o.plainOnly = true;
        // A piece sees the text up to its stop and no further: a record that
        // runs over the stop finds the text ended there and the piece is not
        // kept. So it never reads what the next piece may have given back,
        // and gives back only what lies between its start and its stop.
        RecordCursor lines(piece.stop == kNoStop ? text : text.substr(0, piece.stop), nullptr, pages);
        lines.Seek({piece.begin, 0});
        LevelEnd end = LevelEnd::Ended;
        o.boundLists = nullptr;
        if (options.boundInPieces) {
            o.boundHere = &piece.figures;
            o.boundBox = &piece.box;
        }
        piece.current = ReadLevel(lines, &piece.figures, o, depth, piece.stop, &end);
        piece.end = lines.Tell();
        // The last record, which no tag line ended (the others were
        // settled as they ended, in order).
        if (options.boundInPieces && piece.current != nullptr)
            SettleFigure(*piece.current, piece.box);
        // The list's growth slack would stand beside the whole drawing at
        // the peak of a load, once for every piece.
        piece.figures.children.shrink_to_fit();
        piece.kept = (piece.stop == kNoStop ? end == LevelEnd::Ended : end == LevelEnd::AtStop) &&
                     !(piece.stop != kNoStop && lines.RanPastEnd());
    } catch (...) {
        piece.kept = false;  // the plain reading meets the same trouble on its own
    }
}

// Reads the list into group from the line after its ".shapes {" on: in
// pieces when it is big, else as one level.
TZukei* ReadShapesList(RecordCursor& lines, TGroup* group, ReadOptions& o, int depth)
{
    const std::string_view* whole = lines.Text();
    const RecordCursor::Position start = lines.Tell();
    const std::size_t threads = std::size_t(PartThreadCount());
    // The root's own list keeps its bounding order (see ReadLevel's end).
    if (whole == nullptr || o.plainOnly || group == o.root || threads < 2 ||
        whole->size() - start.offset < 2 * kPieceBytes)
        return ReadLevel(lines, group, o, depth);
    const std::string_view text = *whole;

    // The indent of the list's first record is taken for all of them, and
    // the list is taken to end at the first "}" one indent less.
    std::size_t first = start.offset;
    while (first < text.size() && (text[first] == '\r' || text[first] == '\n'))
        ++first;
    std::size_t tabs = 0;
    while (first + tabs < text.size() && text[first + tabs] == '\t')
        ++tabs;
    const std::size_t guessedEnd = tabs > 0 && start.offset > 0 ? FindListEnd(text, start.offset, tabs) : kNoStop;
    const std::size_t extent = (guessedEnd == kNoStop ? text.size() : guessedEnd) - start.offset;
    if (tabs == 0 || extent < 2 * kPieceBytes)
        return ReadLevel(lines, group, o, depth);
    const int most = int(std::min<std::size_t>({std::size_t(kMostPieces), threads, extent / kPieceBytes}));
    const std::size_t step = extent / std::size_t(most);
    std::vector<std::unique_ptr<Piece>> pieces;
    std::size_t begin = start.offset;
    for (int i = 1; i <= most; ++i) {
        std::size_t cut = kNoStop;
        if (i < most) {
            cut = NextLineStart(text, start.offset + step * std::size_t(i), tabs, '/');
            if (cut != kNoStop && (cut <= begin || cut >= start.offset + extent))
                continue;  // no record begins in this stretch
        }
        auto piece = std::make_unique<Piece>();
        piece->begin = begin;
        piece->stop = cut;
        pieces.push_back(std::move(piece));
        if (cut == kNoStop)
            break;
        begin = cut;
    }
    if (pieces.size() < 2)
        return ReadLevel(lines, group, o, depth);

    // A layer of the page is bounded whole when the page's text ends: its
    // figures may be bounded in the pieces, while they are at hand.
    const auto* page = dynamic_cast<const TGPage*>(o.root);
    o.boundInPieces = o.boundLists != nullptr && depth == 2 && page != nullptr && !page->children.empty() &&
                      page->children.back() == group && group->autoBounds != 0 &&
                      (typeid(*group) == typeid(TGLayar) || typeid(*group) == typeid(TGroup));
    ReleasableText* const pages = lines.Pages();
    const ReadOptions& options = o;
    RunOnNewThreads(pieces.size(),
                    [&](std::size_t i) { ReadPiece(text, *pieces[i], options, depth, pages); });
    for (const auto& piece : pieces) {
        if (!piece->kept) {
            // Some cut fell inside a record: the list is read plainly, and
            // so is every later list of the text; the pieces' figures go
            // with them.
            o.plainOnly = true;
            o.boundInPieces = false;
            pieces.clear();
            if (ReleasedAfter(lines, start))
                return nullptr;
            lines.Seek(start);
            return ReadLevel(lines, group, o, depth);
        }
    }
    if (o.boundInPieces) {
        BoundList bound;
        bound.layer = group;
        bound.first = group->children.size();
        for (const auto& piece : pieces)
            bound.count += piece->figures.children.size();
        bound.start = start;
        bound.end = pieces.back()->end.offset;
        bound.depth = depth;
        for (const auto& piece : pieces)
            bound.box.Join(piece->box);
        o.boundLists->push_back(bound);
        o.boundInPieces = false;
    }
    int index = start.index;
    // The list is grown once and each piece's list let go as it is emptied:
    // a big drawing's pointer lists would otherwise stand twice at the peak.
    std::size_t total = group->children.size();
    for (const auto& piece : pieces)
        total += piece->figures.children.size();
    group->children.reserve(total);
    for (const auto& piece : pieces) {
        group->AddChildren(piece->figures.children.data(), piece->figures.children.size());
        TList().swap(piece->figures.children);
        if (piece->tooDeep && o.tooDeep != nullptr)
            *o.tooDeep = true;
        index += piece->end.index;
        if (const RecordProgress* progress = lines.Progress())
            (*progress)(index - index % 50);
    }
    lines.Seek({pieces.back()->end.offset, index});
    return pieces.back()->current;
}

// ----------------------------------------------------------- bounding
// Bounding a big layer (every arc's box, every text's frame) is shared out
// among threads too: each figure bounds only itself, and the layer's box is
// taken from the children's boxes afterwards, as TGroup::UpdateBounds does.
// A page's layer read in pieces was bounded in them already (BoundList).

constexpr std::size_t kFiguresPerThread = 8192;  // smaller layers are bounded at once

void BoundChildrenInParallel(TGroup& group)
{
    const std::size_t n = group.children.size();
    const std::size_t threads = std::size_t(PartThreadCount());
    const std::size_t parts = std::min<std::size_t>({std::size_t(kMostPieces), threads, n / kFiguresPerThread});
    if (parts < 2) {
        group.UpdateBounds(nullptr);
        return;
    }
    if (group.autoBounds == 0)
        return;
    const auto bound = [&group, n, parts](std::size_t part) {
        for (std::size_t i = n * part / parts; i < n * (part + 1) / parts; ++i)
            group.children[i]->UpdateBounds(nullptr);
    };
    RunOnNewThreads(parts, bound);
    group.TakeBoundsOfChildren();
}

// The root's bounding at the end of its text. The page bounds each of its
// layers (TGPage::UpdateBounds); a plain layer or group does so through
// its children, which may go in parallel.
void BoundRoot(TGroup& root, ReadOptions& o)
{
    auto* page = dynamic_cast<TGPage*>(&root);
    if (page == nullptr) {
        root.UpdateBounds(nullptr);
        return;
    }
    for (TZukei* child : page->children) {
        auto* layer = dynamic_cast<TGroup*>(child);
        const bool plainGroup = layer != nullptr && (typeid(*layer) == typeid(TGLayar) || typeid(*layer) == typeid(TGroup));
        if (!plainGroup) {
            child->UpdateBounds(nullptr);
            continue;
        }
        // Every figure of the layer bounded in its pieces: only the layer's
        // box is left to take.
        const BoundList* whole = nullptr;
        if (o.boundLists != nullptr && layer->autoBounds != 0) {
            for (BoundList& b : *o.boundLists) {
                if (b.layer != layer)
                    continue;
                b.settled = true;
                if (b.first == 0 && b.count == layer->children.size() && b.count > 0)
                    whole = &b;
            }
        }
        if (whole != nullptr && whole->box.any) {
            // The box the pieces took, as TakeBoundsOfChildren sets it.
            const BoxFold& box = whole->box;
            TChildrenBox taken;
            taken.x1 = box.v[0], taken.y1 = box.v[1], taken.x2 = box.v[2], taken.y2 = box.v[3];
            taken.any = true;
            taken.ApplyTo(*layer);
        } else if (whole != nullptr) {
            // Bounded, but none has a box: where they stand.
            layer->TakeBoundsOfChildren();
        } else {
            BoundChildrenInParallel(*layer);
        }
    }
}

// The figures of a list bounded in pieces that the text's end did not bound
// whole are read again in place, without bounds, as the plain reading
// leaves them.
void UnboundList(RecordCursor& cursor, const BoundList& b, const ReadOptions& options)
{
    std::vector<TZukei*>& children = b.layer->children;
    if (b.first + b.count > children.size())
        return;
    if (ReleasedAfter(cursor, b.start, b.end))
        return;
    const std::string_view text = *cursor.Text();
    ReadOptions o = options;
    o.progress = nullptr;
    bool tooDeep = false;
    o.tooDeep = &tooDeep;
    o.pendingBounds = nullptr;
    o.plainOnly = true;
    o.boundLists = nullptr;
    RecordCursor lines(text);
    lines.Seek(b.start);
    TGroup again;
    ReadLevel(lines, &again, o, b.depth);
    if (lines.Tell().offset != b.end || again.children.size() != b.count)
        return;  // not the same reading: cannot happen
    b.layer->ChildrenChanged();
    b.layer->SettleRuns();
    for (std::size_t i = 0; i < b.count; ++i) {
        delete children[b.first + i];
        children[b.first + i] = again.children[i];
    }
    again.children.clear();
}

TZukei* Read(RecordCursor& lines, TGroup* container, ReadOptions o)
{
    std::vector<BoundList> boundLists;
    o.boundLists = &boundLists;
    TZukei* const result = ReadLevel(lines, container, o, 0);
    for (const BoundList& b : boundLists)
        if (!b.settled && lines.Text() != nullptr)
            UnboundList(lines, b, o);
    return result;
}

// The list forms: the cursor walks the list from index on and hands the
// index back.
TZukei* ReadList(const TStringList& lines, int& index, TGroup* container, const ReadOptions& o)
{
    RecordCursor cursor(lines, index, o.progress);
    TZukei* result = Read(cursor, container, o);
    index = cursor.Index();
    return result;
}

}  // namespace

TZukei* ParseShapeRecords(RecordCursor& lines, TGroup* container, int mode, TGroup* root,
                          bool* tooDeep)
{
    ReadOptions o;
    o.mode = mode;
    o.root = root;
    o.tooDeep = tooDeep;
    return Read(lines, container, o);
}

TZukei* ParseShapeRecords(const TStringList& lines, int& index, TGroup* container, int mode,
                          TGroup* root, const RecordProgress* progress, bool* tooDeep)
{
    ReadOptions o;
    o.mode = mode;
    o.root = root;
    o.progress = progress;
    o.tooDeep = tooDeep;
    return ReadList(lines, index, container, o);
}

TZukei* ParseFigureFileRecords(const TStringList& lines, int& index, TGroup* container, int mode,
                               TGReference* root, const RecordProgress* progress, int imageBase)
{
    ReadOptions o;
    o.mode = mode;
    o.root = root;
    o.progress = progress;
    o.figureFile = true;
    o.imageBase = imageBase;
    return ReadList(lines, index, container, o);
}

TZukei* ParseFigureFileRecords(RecordCursor& lines, TGReference* root, int imageBase, bool* tooDeep)
{
    ReadOptions o;
    o.mode = 1;
    o.root = root;
    o.figureFile = true;
    o.imageBase = imageBase;
    o.tooDeep = tooDeep;
    return Read(lines, nullptr, o);
}
