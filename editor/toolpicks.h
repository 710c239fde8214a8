#pragma once
// The figures a document window's tools hold between clicks: the figure
// added last, the figures picked (a line, an arc, a polygon, ...), the
// figure whose handle is being dragged, with what belongs to them (the
// picked curve's kind, the polygon's vertex, the path's node). They belong
// to the window's document, so they must not outlive their figures: every
// figure slot enrols itself in the record when it is made, and the record
// forgets the slots as a whole, all of them when the document goes, the
// ones holding freed figures when the document frees some. A slot added
// for a later tool is forgotten with the others without further ado.
//
// What the tools keep as values (the picked segment, arc, lines and
// vertices) cannot dangle and stays as it is.

#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/freedfigures.h"
#include "figures/graph.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/sunpou.h"
#include "geometry/records.h"

#include <array>
#include <functional>
#include <vector>

class TToolPicks;

// A slot of the record, whatever the kind of figure it holds.
class TPickSlot {
public:
    TPickSlot(const TPickSlot&) = delete;
    TPickSlot& operator=(const TPickSlot&) = delete;
    virtual TZukei* Figure() const = 0;
    // Takes the figure when it is of the slot's kind; false otherwise.
    virtual bool TryHold(TZukei* figure) = 0;

protected:
    // forgotten: what else the record drops with the slot's figure.
    TPickSlot(TToolPicks& owner, std::function<void()> forgotten);
    ~TPickSlot() = default;
    virtual void Drop() = 0;

private:
    friend class TToolPicks;
    void Forget()
    {
        Drop();
        if (forgotten_)
            forgotten_();
    }
    std::function<void()> forgotten_;
};

template <class T>
class TPick final : public TPickSlot {
public:
    explicit TPick(TToolPicks& owner, std::function<void()> forgotten = {})
        : TPickSlot(owner, std::move(forgotten))
    {
    }
    TPick& operator=(T* figure)
    {
        figure_ = figure;
        return *this;
    }
    T* get() const { return figure_; }
    operator T*() const { return figure_; }
    T* operator->() const { return figure_; }
    TZukei* Figure() const override { return figure_; }
    bool TryHold(TZukei* figure) override
    {
        T* typed = dynamic_cast<T*>(figure);
        if (typed == nullptr)
            return false;
        figure_ = typed;
        return true;
    }

private:
    void Drop() override { figure_ = nullptr; }
    T* figure_ = nullptr;
};

// What the picks carry besides their figures, back to these values when the
// picks are forgotten as a whole.
struct TPickMarks {
    // 1: the tool picked a segment (Segment), 2: an arc (Enko, its record
    // in Arc); 0: nothing.
    int CurveKind = 0;
    int VertexIndex = -1;  // vertex of Polygon being moved
    int PathNode = -1;     // node of Path being dragged
};

class TToolPicks : public TPickMarks {
    // First of the members: the slots below enrol in it as they are made.
    std::vector<TPickSlot*> slots_;

public:
    TToolPicks() = default;
    TToolPicks(const TToolPicks&) = delete;
    TToolPicks& operator=(const TToolPicks&) = delete;

    TPick<TZukei> LastAdded{*this};
    TPick<TSen> Sen{*this};
    TPick<TSen> Sen2{*this};
    // A picked arc without its figure is no pick.
    TPick<TEnko> Enko{*this, [this] {
                          if (CurveKind == 2)
                              CurveKind = 0;
                      }};
    TPick<TSunpou> Sunpou{*this};
    TPick<TMoji> Moji{*this};
    TPick<TPolygon> Polygon{*this, [this] { VertexIndex = -1; }};
    TPick<TPolygon> Polygon2{*this};
    TPick<TSikaku> Sikaku{*this};
    TPick<TDPath> Path{*this, [this] { PathNode = -1; }};
    // The figure whose handle a resize of the selection drags.
    TPick<TZukei> ResizeFigure{*this};
    // The graph whose vertex an edge starts from.
    TPick<TGraph> Graph{*this};

    // Values taken from picks.
    TALine Segment{};
    TAArc Arc{};
    XY Vertex{}, Vertex2{};
    std::array<TAArc, 50> Arcs{};
    std::array<TALine, 50> Lines{};

    // Every slot and mark forgotten (the document goes).
    void ForgetAll();
    // The slots holding one of these figures forgotten, with what belongs
    // to them.
    void Forget(const TFreedFigures& freed);
    const std::vector<TPickSlot*>& Slots() const { return slots_; }

private:
    friend class TPickSlot;
};

inline TPickSlot::TPickSlot(TToolPicks& owner, std::function<void()> forgotten)
    : forgotten_(std::move(forgotten))
{
    owner.slots_.push_back(this);
}
