/*
 * Creates points, lines, block inserts and filled containers on the heap for tests, handing each
 * back as a raw pointer, and compares a figure's bounds with expected ones.
 */
#pragma once
// Small builders of figure trees for the container, layer and block tests.

#include "figures/block.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "figures/ten.h"

#include "tests/common/nested_blocks.h"

#include <gtest/gtest.h>

namespace tree_test {

inline TSen* NewLine(double x1, double y1, double x2, double y2, int penColor = 0)
{
    auto* line = new TSen(x1, y1, x2, y2);
    line->penColor = penColor;
    return line;
}

inline TTen* NewPoint(double x, double y)
{
    auto* point = new TTen();
    point->point.x = x;
    point->point.y = y;
    // The coordinates are written directly, past the setters, so the bounds must be refreshed
    // here.
    point->UpdateBounds(nullptr);
    return point;
}

// Any container works that can be default-constructed and has AddChild and UpdateBounds.
template <class Container = TGroup>
Container* Holding(std::initializer_list<TZukei*> figures)
{
    auto* g = new Container();
    for (TZukei* f : figures)
        g->AddChild(f);
    // Runs after the last child is added, so the bounds take in all of them.
    g->UpdateBounds(nullptr);
    return g;
}

// The defaults give an insert that is shifted only, neither scaled nor turned.
inline TBlock* Insert(int no, double dx, double dy, double sx = 1, double sy = 1, double rad = 0)
{
    return nested_blocks::NewInsert(no, dx, dy, sx, sy, rad);
}

struct Bounds {
    double left, top, width, height;
};

inline void ExpectBounds(const TZukei& z, Bounds b)
{
    EXPECT_NEAR(z.left, b.left, 1e-9);
    EXPECT_NEAR(z.top, b.top, 1e-9);
    EXPECT_NEAR(z.width, b.width, 1e-9);
    EXPECT_NEAR(z.height, b.height, 1e-9);
}

}  // namespace tree_test
