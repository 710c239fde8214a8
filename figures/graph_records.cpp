// The graph figure's record "/Graph": its keys and the "Vertices" and
// "Edges" blocks with their "/vertex" and "/edge" sub-records.

#include "figures/graph.h"
#include "figures/recordcursor.h"

#include "figures/records.h"
#include "geometry/splitters.h"

#include <string_view>

namespace {

// A name on a sub-record's tag line: a line break would end the line.
AnsiString OneLine(AnsiString text)
{
    // Each break character becomes one space, so a CR LF pair turns into two and the length stays.
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

}  // namespace

// ------------------------------------------------------------------ writing

void TGraphComponent::WriteKeys(TRecordWriter* out, const AnsiString& indent) const
{
    // The component's own name is written apart from the filing name on the tag line, since the
    // two differ after a rename.
    WriteKeyLine(out, indent, "name", name_);
    TStringList labels;
    for (const auto& [key, value] : labels_)
        labels.Add(key + "," + value);
    WriteListLines(out, indent, "label", labels);
    TStringList weights;
    for (const auto& [key, value] : weights_)
        weights.Add(key + "," + RealText(value));
    WriteListLines(out, indent, "weight", weights);
}

void TGraph::Write(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    WriteTagLine(out, indent, "Graph");
    WriteCommon(out, indent);
    WriteSignedKey(out, indent, "v_index", vertexCounter);
    WriteSignedKey(out, indent, "e_index", edgeCounter);
    WriteRealKey(out, indent, "left", left);
    WriteRealKey(out, indent, "top", top);
    WriteRealKey(out, indent, "width", width);
    WriteRealKey(out, indent, "height", height);
    const AnsiString inner = indent + "\t";
    // Vertices go out before edges because AddEdge, which the reader calls, refuses an edge whose
    // ends are not there yet.
    WriteListOpen(out, indent, "Vertices");
    for (const auto& [key, vertex] : vertices_) {
        out->AddLine(inner, "/vertex name=" + OneLine(key));
        WriteRealKey(out, inner, "x", vertex->GetX());
        WriteRealKey(out, inner, "y", vertex->GetY());
        vertex->WriteKeys(out, inner);
    }
    WriteListClose(out, indent);
    WriteListOpen(out, indent, "Edges");
    for (const auto& [key, edge] : edges_) {
        // A null end is written as an empty name, so the v1 and v2 markers the reader searches for
        // are still on the line.
        const AnsiString v1 = edge->GetV1() != nullptr ? edge->GetV1()->GetName() : AnsiString();
        const AnsiString v2 = edge->GetV2() != nullptr ? edge->GetV2()->GetName() : AnsiString();
        out->AddLine(inner, "/edge name=" + OneLine(key) + " v1=" + OneLine(v1) + " v2=" + OneLine(v2));
        edge->WriteKeys(out, inner);
    }
    WriteListClose(out, indent);
}

// ------------------------------------------------------------------ reading

void TGraph::ReadProperty(std::string_view key, std::string_view value)
{
    WillChange();
    TZukei::ReadProperty(key, value);
    if (KeyIs(key, "v_index"))
        vertexCounter = ReadTruncated(value, 1.0);
    else if (KeyIs(key, "e_index"))
        edgeCounter = ReadTruncated(value, 1.0);
    else if (KeyIs(key, "left"))
        left = ReadReal(value, 1.0);
    else if (KeyIs(key, "top"))
        top = ReadReal(value, 1.0);
    else if (KeyIs(key, "width"))
        width = ReadReal(value, 1.0);
    else if (KeyIs(key, "height"))
        height = ReadReal(value, 1.0);
}

void TVertex::ReadKey(const AnsiString& key, const AnsiString& value)
{
    if (KeyIs(key, "name"))
        SetName(value);
    else if (KeyIs(key, "x"))
        SetX(ReadReal(value, 0.0));
    else if (KeyIs(key, "y"))
        SetY(ReadReal(value, 0.0));
}

void TEdge::ReadKey(const AnsiString& key, const AnsiString& value)
{
    if (KeyIs(key, "name"))
        SetName(value);
}

bool ReadGraphLine(const TStringList& lines, AnsiString& line, int& index, const TGraphProgress& progress)
{
    if (index < 0 || index >= lines.Count())
        return false;
    const AnsiString& raw = lines[index];
    const std::size_t start = raw.find_first_not_of('\t');
    // A line of nothing but TABs comes back empty, not as the end of the lines; ReadGraphFrom
    // skips it.
    line = start == AnsiString::npos ? AnsiString() : raw.substr(start);
    if (progress)
        progress(index);
    ++index;
    return true;
}

// Sorts lines by their first character: a closing brace ends the block, a slash opens a
// sub-record, a dot gives a key or a list, and other lines are passed over. At most one of vertex
// and edge is set at a time; current is the same object seen through the base, for the labels and
// weights both kinds share.
template <class Fetch>
void TGraph::ReadGraphFrom(Fetch fetch)
{
    WillChange();
    TGraphComponent* current = nullptr;
    TVertex* vertex = nullptr;
    TEdge* edge = nullptr;
    TTokenReader splitter;
    splitter.SetDelimiters(",");
    TStringList tokens;
    AnsiString line;
    while (fetch(line)) {
        if (line.empty())
            continue;
        if (line[0] == '}')
            return;
        if (line[0] == '/') {
            // The last sub-record is forgotten first, so that after an unknown or malformed tag
            // line the keys and rows that follow are dropped instead of landing on the record
            // before.
            current = nullptr;
            vertex = nullptr;
            edge = nullptr;
            const std::size_t blank = line.find(' ');
            if (blank == AnsiString::npos)
                continue;
            // In "/vertex name=A" the blank is at 7, so the six characters from 1 on give
            // "vertex".
            const AnsiString tag = line.substr(1, blank - 1);
            if (SameText(tag, "vertex")) {
                const std::size_t eq = line.find('=');
                if (eq == AnsiString::npos)
                    continue;
                // The name is the whole rest of the line, blanks and further equals signs
                // included. If it is taken, AddVertex adds nothing and FindVertex returns the
                // earlier vertex, which then takes the keys that follow.
                const AnsiString name = line.substr(eq + 1);
                AddVertex(name);
                vertex = FindVertex(name);
                current = vertex;
            } else if (SameText(tag, "edge")) {
                // Each search starts at the last find and passes a miss on, so the one test of r
                // covers all three. In "/edge name=E v1=A v2=B" p is 6, q is 12 and r is 17, which
                // cuts out E, A and B.
                const std::size_t p = line.find("name=");
                const std::size_t q = p == AnsiString::npos ? p : line.find(" v1=", p);
                const std::size_t r = q == AnsiString::npos ? q : line.find(" v2=", q);
                if (r == AnsiString::npos)
                    continue;
                const AnsiString name = line.substr(p + 5, q - (p + 5));
                const AnsiString first = line.substr(q + 4, r - (q + 4));
                const AnsiString second = line.substr(r + 4);
                AddEdge(name, first, second);
                // After a refusal this gives null for a name not on file, so the keys that follow
                // are dropped, or else the edge already filed under it, which then takes them.
                edge = FindEdge(name);
                current = edge;
            }
            continue;
        }
        if (line[0] != '.')
            continue;
        const std::size_t eq = line.find('=');
        // The equals sign is tested before the brace, so a value may hold an opening brace and
        // still be read as a key's.
        if (eq != AnsiString::npos) {
            const AnsiString key = Trim(std::string_view(line).substr(1, eq - 1));
            const AnsiString value = Trim(std::string_view(line).substr(eq + 1));
            if (vertex != nullptr)
                vertex->ReadKey(key, value);
            else if (edge != nullptr)
                edge->ReadKey(key, value);
            continue;
        }
        const std::size_t brace = line.find('{');
        if (brace == AnsiString::npos)
            continue;
        // A list: its rows are read up to its closing line, whatever its
        // name, so that an unknown list cannot end the block early.
        const AnsiString list = Trim(std::string_view(line).substr(1, brace - 1));
        AnsiString row;
        while (fetch(row)) {
            if (row.empty())
                continue;
            // This brace closes the list only; the block goes on with the next line.
            if (row[0] == '}')
                break;
            splitter.Split(row, &tokens);
            // Without a current sub-record the rows are still read, just to get past them. A row
            // that does not split into exactly two parts is skipped.
            if (current == nullptr || tokens.Count() != 2)
                continue;
            if (list == "label")
                current->SetLabel(tokens[0], tokens[1]);
            else if (list == "weight")
                // A weight that is not a number takes 0 and the reading goes on.
                current->SetWeight(tokens[0], ReadReal(tokens[1], 0.0));
        }
    }
}

void TGraph::ReadGraph(const TStringList& lines, int& index, const TGraphProgress& progress)
{
    WillChange();
    // The index is captured by reference, so the caller's own moves on with each line fetched,
    // list rows included.
    ReadGraphFrom([&](AnsiString& line) { return ReadGraphLine(lines, line, index, progress); });
}

void TGraph::ReadGraph(RecordCursor& lines)
{
    WillChange();
    // No TABs are stripped on this road: the line is judged by the first character the cursor
    // hands over.
    ReadGraphFrom([&lines](AnsiString& line) {
        std::string_view view;
        if (!lines.Next(view))
            return false;
        line.assign(view);
        return true;
    });
}
