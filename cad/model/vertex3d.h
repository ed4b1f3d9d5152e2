// A point in space: the plane point of the grid and TIN code with a height.
#pragma once

#include "geo2/grids/interpolation/grid_values.h"

namespace Vek
{
template <class T, class Z> struct vertex3d : vertex<T>
{
    Z z{};

    vertex3d() = default;
    vertex3d(T px, T py, Z pz) : vertex<T>{px, py}, z(pz) {}

    friend bool operator==(const vertex3d&, const vertex3d&) = default;
};
} // namespace Vek
