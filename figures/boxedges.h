#pragma once
// Whether taking a child out of a container can move the container's box.

#include "figures/zukei.h"

#include <cmath>
#include <limits>

// Whether a child's box (left, top, width, height) lies clear of the
// container's edges, so that taking it out leaves the container's box as
// it is. Judged widely: a box within a few units of rounding of an edge is
// on it (the container's far edges come back from its width and height),
// and so is a box, or a container, that is no number. A wrong yes would
// leave a box too big; a wrong no costs only a bounding from the boxes the
// other children keep.
inline bool ClearOfEdges(const double box[4], const TZukei& container)
{
    const double x1 = container.left, y1 = container.top;
    const double x2 = x1 + container.width, y2 = y1 + container.height;
    constexpr double kUnits = 16.0 * std::numeric_limits<double>::epsilon();
    const double slackX = kUnits * (std::fabs(x1) + std::fabs(x2));
    const double slackY = kUnits * (std::fabs(y1) + std::fabs(y2));
    const double cx2 = box[0] + box[2], cy2 = box[1] + box[3];
    return box[0] > x1 + slackX && box[1] > y1 + slackY && cx2 < x2 - slackX && cy2 < y2 - slackY;
}
