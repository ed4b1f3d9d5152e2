// The one list of the projection methods: each EPSG method code with its name and a maker of a forward
// projection with default parameters, for the readers that build projections from a method code.
#pragma once

#include "geo2/projections/base/map_projection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vek::geo2
{
struct projection_method
{
    int32_t code;
    std::string name;
    std::unique_ptr<map_projection> (*make)();
};

const std::vector<projection_method>& projection_methods();
// Null for a code no method has; a negative code gives the reverse projection.
std::unique_ptr<map_projection> make_projection(int32_t method_code);
} // namespace Vek::geo2
