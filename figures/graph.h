#pragma once
// TGraph: a graph diagram (kind code 0, like the bare figure): named
// vertices with a position and named edges between two vertices, each
// carrying free labels (texts by key) and weights (numbers by key). The graph
// tools build it on a layer; its record "/Graph" holds two blocks, "Vertices"
// and "Edges", of "/vertex" and "/edge" sub-records.
//
// Names are unique within the vertices and within the edges; every edge is
// filed in the incident maps of both its ends. Maps iterate in the byte
// order of their keys. The bounds are stored values only: read and written
// with the record and framed by DrawGraph, never computed from the vertices.
//
// A graph copies and draws itself through CloneGraph and DrawGraph, so
// container copies, undo snapshots, the clipboard and the page drawing all
// carry it whole.

#include "figures/zukei.h"

#include <functional>
#include <map>
#include <memory>
#include <typeinfo>

class RecordCursor;
class TEdge;
class TVertex;

using TLabels = std::map<AnsiString, AnsiString>;
using TWeights = std::map<AnsiString, double>;
// Not owning: the edges meeting at a vertex.
using TEdges = std::map<AnsiString, TEdge*>;

// The progress shown while a graph block is read: the index of the line
// being read. May be empty.
using TGraphProgress = std::function<void(int)>;

// The base of vertices and edges.
class TGraphComponent {
public:
    explicit TGraphComponent(const AnsiString& name);
    TGraphComponent(const TGraphComponent& source);
    TGraphComponent& operator=(const TGraphComponent&) = delete;
    virtual TGraphComponent* Clone() const;
    virtual ~TGraphComponent();
    // Draws nothing in the base.
    virtual void Draw(TDCanvas2d* canvas) const;

    const AnsiString& GetName() const { return name_; }
    void SetName(const AnsiString& name) { name_ = name; }
    const TLabels& GetLabels() const { return labels_; }
    const TWeights& GetWeights() const { return weights_; }
    void SetLabel(const AnsiString& key, const AnsiString& value) { labels_[key] = value; }
    void SetWeight(const AnsiString& key, double value) { weights_[key] = value; }

    // The "name" key line and the ".label" and ".weight" lists.
    void WriteKeys(TRecordWriter* out, const AnsiString& indent) const;

private:
    AnsiString name_;
    TLabels labels_;
    TWeights weights_;
};

class TVertex : public TGraphComponent {
public:
    explicit TVertex(const AnsiString& name);
    // The position and the same incident edge pointers as the source: only
    // for a rebuild that ties them anew (TGraph::CloneGraph).
    TVertex(const TVertex& source);
    TGraphComponent* Clone() const override;
    ~TVertex() override;
    // A point mark and the name at the position.
    void Draw(TDCanvas2d* canvas) const override;
    virtual double GetX() const { return position_.x; }
    virtual double GetY() const { return position_.y; }
    virtual void SetX(double x) { position_.x = x; }
    virtual void SetY(double y) { position_.y = y; }

    TEdges& Incident() { return incident_; }
    const TEdges& Incident() const { return incident_; }
    // "name" renames the component (its filing name stays); "x" and "y" set
    // the position (0 when not a number). Keys match with case.
    void ReadKey(const AnsiString& key, const AnsiString& value);

private:
    XY position_;
    TEdges incident_;
};

class TEdge : public TGraphComponent {
public:
    TEdge(const AnsiString& name, TVertex* vertex1, TVertex* vertex2);
    // The same two vertex pointers: only for a rebuild.
    TEdge(const TEdge& source);
    TGraphComponent* Clone() const override;
    ~TEdge() override;
    // The line between the ends and the name at its middle.
    void Draw(TDCanvas2d* canvas) const override;
    TVertex* GetV1() const { return vertex1_; }
    TVertex* GetV2() const { return vertex2_; }
    // "name" only.
    void ReadKey(const AnsiString& key, const AnsiString& value);

private:
    friend class TGraph;
    TVertex* vertex1_;
    TVertex* vertex2_;
};

class TGraph final : public TZukei {
public:
    using TVertices = std::map<AnsiString, std::unique_ptr<TVertex>>;
    using TOwnedEdges = std::map<AnsiString, std::unique_ptr<TEdge>>;

    std::int32_t vertexCounter = 1;  // "v_index": grows with every vertex added
    std::int32_t edgeCounter = 1;    // "e_index"

    TGraph();
    ~TGraph() override;
    TGraph& operator=(const TGraph&) = delete;

    // ---------------------------------------- operations of TZukei
    // A whole copy (CloneGraph).
    TZukei* Clone() const override;
    // DrawGraph.
    void Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth) override;
    void DrawThin(TDCanvas2d* canvas, TGroup* blockDefs) override;
    // Native record "/Graph".
    void ReadProperty(std::string_view key, std::string_view value) override;
    void Write(TRecordWriter* out, const AnsiString& indent) const override;

    // ------------------------------------------------ operations of TGraph
    virtual TGraph* CloneGraph() const;
    virtual void DrawGraph(TDCanvas2d* canvas) const;

    // False when the name is taken.
    bool AddVertex(const AnsiString& name);
    // False, with a message, when an end is missing or the name is taken.
    bool AddEdge(const AnsiString& edgeName, const AnsiString& v1Name, const AnsiString& v2Name);
    bool DeleteVertex(const AnsiString& name);
    bool DeleteEdge(const AnsiString& name);
    TVertex* FindVertex(const AnsiString& name) const;
    TEdge* FindEdge(const AnsiString& name) const;
    // The vertex nearer than tol, the nearest first, of equal ones the first
    // by name; null when none.
    TVertex* NearestVertex(double x, double y, double tol) const;
    void Clear();
    const TVertices& Vertices() const { return vertices_; }
    const TOwnedEdges& Edges() const { return edges_; }

    // Reads one "Vertices" or "Edges" block from the line after its opening
    // line up to and including its closing line; index ends past it.
    void ReadGraph(const TStringList& lines, int& index, const TGraphProgress& progress = {});
    // The same from the cursor's next line on.
    void ReadGraph(RecordCursor& lines);

private:
    template <class Fetch>
    void ReadGraphFrom(Fetch fetch);
    TGraph(const TGraph& source);

    TVertices vertices_;
    TOwnedEdges edges_;
};

// The next line of lines at index without its leading TABs; index moves on
// and progress is told the index read. False at the end of the lines.
bool ReadGraphLine(const TStringList& lines, AnsiString& line, int& index, const TGraphProgress& progress = {});

// The figure as a graph, null for any other: the kind code first (a graph
// shares the bare figure's with polygons and paths), then the class, which
// costs a walk over many figures little beside a cast.
inline TGraph* AsGraph(TZukei* figure)
{
    return figure != nullptr && figure->kind == ZukeiKind::Basic && typeid(*figure) == typeid(TGraph)
               ? static_cast<TGraph*>(figure)
               : nullptr;
}
