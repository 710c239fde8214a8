#pragma once

#include <cmath>

// Whether a value the drawing holds is given back as it was: one that is no
// number stays one, so a setting left alone is no change.
inline bool SameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
