/*
 * Builds, edits, copies and draws a graph whose two maps own the vertices and the edges, while the
 * links between them are plain pointers: an edge points at its ends, and each end files the edge
 * by name in its incident map. AddEdge and DeleteEdge keep both sides of a link in step, and
 * DeleteVertex goes through DeleteEdge for that reason. CloneGraph ties its copies anew, as copied
 * pointers still lead into the source. Adding and deleting call WillChange before anything is
 * looked up.
 */
#include "figures/graph.h"

#include "geometry/measures.h"
#include "platform/colortext.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "render/canvas2d.h"

#include <vector>

// ---------------------------------------------------------------- components

TGraphComponent::TGraphComponent(const AnsiString& name) : name_(name) {}

TGraphComponent::TGraphComponent(const TGraphComponent& source) : name_(source.name_)
{
    for (const auto& [key, value] : source.labels_)
        SetLabel(key, value);
    for (const auto& [key, value] : source.weights_)
        SetWeight(key, value);
}

TGraphComponent* TGraphComponent::Clone() const
{
    return new TGraphComponent(*this);
}

TGraphComponent::~TGraphComponent() = default;

void TGraphComponent::Draw(TDCanvas2d*) const {}

TVertex::TVertex(const AnsiString& name) : TGraphComponent(name) {}

// The copied incident map still points at the edges of the source's graph, so it must be cleared
// and refilled before anyone follows it; Clone hands out a vertex in that same state.
TVertex::TVertex(const TVertex& source)
    : TGraphComponent(source), position_(MakeXY(source.position_.x, source.position_.y)), incident_(source.incident_)
{
}

TGraphComponent* TVertex::Clone() const
{
    return new TVertex(*this);
}

TVertex::~TVertex() = default;

void TVertex::Draw(TDCanvas2d* canvas) const
{
    if (canvas == nullptr)
        return;
    canvas->SetPenMode(pmCopy);
    canvas->DrawPointMark(position_.x, position_.y);
    canvas->DrawLabelAt(GetName(), position_.x, position_.y);
}

TEdge::TEdge(const AnsiString& name, TVertex* vertex1, TVertex* vertex2)
    : TGraphComponent(name), vertex1_(vertex1), vertex2_(vertex2)
{
}

TEdge::TEdge(const TEdge& source) : TGraphComponent(source), vertex1_(source.vertex1_), vertex2_(source.vertex2_) {}

TGraphComponent* TEdge::Clone() const
{
    return new TEdge(*this);
}

TEdge::~TEdge() = default;

void TEdge::Draw(TDCanvas2d* canvas) const
{
    if (canvas == nullptr || vertex1_ == nullptr || vertex2_ == nullptr)
        return;
    const double x1 = vertex1_->GetX(), y1 = vertex1_->GetY();
    const double x2 = vertex2_->GetX(), y2 = vertex2_->GetY();
    canvas->SetPenMode(pmCopy);
    canvas->DrawLine(x1, y1, x2, y2);
    // The name goes to the midpoint: ends at (0, 0) and (10, 4) put it at (5, 2).
    canvas->DrawLabelAt(GetName(), (x1 + x2) / 2.0, (y1 + y2) / 2.0);
}

// --------------------------------------------------------------------- graph

TGraph::TGraph() = default;

// The base's copy (name, bounds, attributes); vertices and edges are
// rebuilt by CloneGraph.
TGraph::TGraph(const TGraph& source) : TZukei(source) {}

TGraph::~TGraph()
{
    Clear();
}

bool TGraph::AddVertex(const AnsiString& name)
{
    WillChange();
    if (vertices_.count(name) != 0)
        return false;
    // The counter rises only for a vertex really added, and no deletion lowers it: two additions
    // to a new graph take it from 1 to 3.
    ++vertexCounter;
    vertices_.emplace(name, std::make_unique<TVertex>(name));
    return true;
}

bool TGraph::AddEdge(const AnsiString& edgeName, const AnsiString& v1Name, const AnsiString& v2Name)
{
    WillChange();
    TVertex* v1 = FindVertex(v1Name);
    if (v1 == nullptr) {
        ShowMessage(v1Name + Sjis(u8"は点として登録されていません。"));
        return false;
    }
    TVertex* v2 = FindVertex(v2Name);
    if (v2 == nullptr) {
        ShowMessage(v2Name + Sjis(u8"は点として登録されていません。"));
        return false;
    }
    // The incident maps are keyed by edge name too, so a second edge of the same name would
    // displace the first there. All checks come before the first link is made, so a refusal leaves
    // the maps as they were.
    if (edges_.count(edgeName) != 0) {
        ShowMessage(edgeName + Sjis(u8"はすでに登録されています。"));
        return false;
    }
    auto edge = std::make_unique<TEdge>(edgeName, v1, v2);
    // These pointers stay good when the edge goes into the map below, as only its ownership moves.
    // For an edge from a vertex to itself both lines write the same entry.
    v1->Incident()[edgeName] = edge.get();
    v2->Incident()[edgeName] = edge.get();
    edges_.emplace(edgeName, std::move(edge));
    ++edgeCounter;
    return true;
}

bool TGraph::DeleteEdge(const AnsiString& name)
{
    WillChange();
    const auto it = edges_.find(name);
    if (it == edges_.end())
        return false;
    // Both ends must forget the edge before the map frees it, or their incident maps would keep a
    // dangling pointer.
    TEdge* edge = it->second.get();
    if (edge->vertex1_ != nullptr)
        edge->vertex1_->Incident().erase(name);
    if (edge->vertex2_ != nullptr)
        edge->vertex2_->Incident().erase(name);
    edges_.erase(it);
    return true;
}

bool TGraph::DeleteVertex(const AnsiString& name)
{
    WillChange();
    const auto it = vertices_.find(name);
    if (it == vertices_.end())
        return false;
    // The names are copied out first because DeleteEdge erases from the very incident map this
    // loop walks.
    std::vector<AnsiString> incident;
    for (const auto& [edgeName, edge] : it->second->Incident())
        incident.push_back(edgeName);
    for (const AnsiString& edgeName : incident)
        DeleteEdge(edgeName);
    vertices_.erase(it);
    return true;
}

TVertex* TGraph::FindVertex(const AnsiString& name) const
{
    const auto it = vertices_.find(name);
    return it != vertices_.end() ? it->second.get() : nullptr;
}

TEdge* TGraph::FindEdge(const AnsiString& name) const
{
    const auto it = edges_.find(name);
    return it != edges_.end() ? it->second.get() : nullptr;
}

TVertex* TGraph::NearestVertex(double x, double y, double tol) const
{
    // The start value is also a ceiling: a vertex that far away is not found, however large tol
    // is. Both tests below are strict: with tol 5 a vertex at distance 5 is missed, and of two at
    // distance 3 the earlier in the map stays.
    double best = 99999999999999.0;
    TVertex* result = nullptr;
    for (const auto& [name, vertex] : vertices_) {
        const double d = PointDistance(vertex->GetX(), vertex->GetY(), x, y);
        if (d < tol && d < best) {
            best = d;
            result = vertex.get();
        }
    }
    return result;
}

void TGraph::Clear()
{
    // Edges go first, so none outlives the vertices it points at. The counters keep their values.
    edges_.clear();
    vertices_.clear();
}

TGraph* TGraph::CloneGraph() const
{
    auto* copy = new TGraph(*this);
    // The copies are tied to each other, never to the source's objects.
    std::map<const TVertex*, TVertex*> copied;
    // Vertices are copied before edges, since each copied edge looks up its new ends in the table
    // filled here.
    for (const auto& [key, vertex] : vertices_) {
        auto v = std::make_unique<TVertex>(*vertex);
        v->Incident().clear();  // refilled with the copied edges below
        copied[vertex.get()] = v.get();
        copy->vertices_.emplace(key, std::move(v));
    }
    auto copyOf = [&](const TVertex* v) -> TVertex* {
        const auto it = copied.find(v);
        return it != copied.end() ? it->second : nullptr;
    };
    for (const auto& [key, edge] : edges_) {
        auto e = std::make_unique<TEdge>(*edge);
        e->vertex1_ = copyOf(edge->vertex1_);
        e->vertex2_ = copyOf(edge->vertex2_);
        if (e->vertex1_ != nullptr)
            e->vertex1_->Incident()[key] = e.get();
        if (e->vertex2_ != nullptr)
            e->vertex2_->Incident()[key] = e.get();
        copy->edges_.emplace(key, std::move(e));
    }
    // Set directly: the copies went into the maps without AddVertex and AddEdge, so nothing has
    // counted them.
    copy->vertexCounter = vertexCounter;
    copy->edgeCounter = edgeCounter;
    return copy;
}

TZukei* TGraph::Clone() const
{
    return CloneGraph();
}

void TGraph::DrawGraph(TDCanvas2d* canvas) const
{
    if (canvas == nullptr)
        return;
    canvas->SetPenMode(pmCopy);
    // A solid pen of a pixel, whatever the figure drawn before left.
    canvas->SetPenStyle(1);
    canvas->SetPenWidth(1);
    canvas->SetPenRGB(clSkyBlue);
    canvas->DrawTextBoxFrame(2, left, top, width, height, 0.0);
    // Edges come before vertices, so that the point marks and names of the vertices are drawn over
    // the line ends.
    for (const auto& [name, edge] : edges_)
        edge->Draw(canvas);
    for (const auto& [name, vertex] : vertices_)
        vertex->Draw(canvas);
}

void TGraph::Draw(TDCanvas2d* canvas, TGroup*, bool)
{
    DrawGraph(canvas);
}

void TGraph::DrawThin(TDCanvas2d* canvas, TGroup*)
{
    DrawGraph(canvas);
}
