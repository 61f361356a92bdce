// Properties every curve that a reader returns must have.
#pragma once

#include <cmath>

#include "curve.h"
#include "fuzz_outcome.h"

// Ascending by speed; a NaN speed (a file may hold "nan") orders nothing, so such a curve is
// only required to be whole.
template <class Value>
void RequireSorted(const Curve<Value>& curve) {
    for (std::size_t k = 1; k < curve.size(); ++k) Require(!CompareSpeed(curve[k], curve[k - 1]), "curve not sorted");
}
