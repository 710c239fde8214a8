#pragma once
// Block libraries whose definitions nest: definition i holds a line and
// `branching` inserts of definition i + 1 (the last one its line alone,
// from (0, 0) to (10, 10); the others' from (0, 0) to (10, 0)), so
// that one insert of definition 0 draws a chain (branching 1) or a tree
// (branching 2) `levels` deep. The inserts of one level stand side by side,
// each a little moved, so that every copy is drawn somewhere of its own.

#include "figures/block.h"
#include "figures/blockuses.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/sen.h"

#include <memory>

namespace nested_blocks {

inline TBlock* NewInsert(int no, double dx, double dy, double sx = 1.0, double sy = 1.0, double rad = 0.0)
{
    auto* insert = new TBlock();
    insert->no = no;
    insert->dx = dx;
    insert->dy = dy;
    insert->sx = sx;
    insert->sy = sy;
    insert->rad = rad;
    return insert;
}

// Appends the definitions to the library (numbered from its count on, which
// the inserts name).
inline void AppendNested(TGReference& library, int levels, int branching)
{
    const int first = library.GetCount();
    for (int i = 0; i < levels; ++i) {
        auto* definition = new TGroup();
        definition->no = first + i;
        // The last one's line slants up, so that it stands clear of the
        // frame around the whole.
        definition->AddChild(new TSen(0.0, 0.0, 10.0, i + 1 < levels ? 0.0 : 10.0));
        if (i + 1 < levels)
            for (int k = 0; k < branching; ++k)
                definition->AddChild(NewInsert(first + i + 1, 0.5 + 0.25 * k, 0.5));
        definition->UpdateBounds(nullptr);
        library.AddChild(definition);
    }
}

// An insert of the first of those definitions, at (x, y).
inline TBlock* InsertOfNested(int first, double x, double y) { return NewInsert(first, x, y); }

// The most levels of the branching whose drawing (an insert of the first
// definition on a page) the program still takes.
inline int MostLevelsTaken(int branching)
{
    for (int levels = 1;; ++levels) {
        TGReference library;
        AppendNested(library, levels + 1, branching);
        std::unique_ptr<TZukei> insert(InsertOfNested(0, 0.0, 0.0));
        const TList figures{insert.get()};
        if (!BlockExpansionAllowed(MeasureBlockExpansion(figures, library.children, TDefinitionsCounted::Every)))
            return levels;
    }
}

}  // namespace nested_blocks
