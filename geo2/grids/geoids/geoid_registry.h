// The process-wide prototypes of the geoid forms by key ("bilinear", "spline", "tin"), and create_geoid,
// which picks the form for a model definition and makes its geoid.
#pragma once

#include "geo2/grids/geoids/geoid.h"

#include <map>
#include <memory>
#include <string>

namespace Vek::geo2
{
class geoid_prototypes
{
public:
    // A new copy of the prototype stored under exactly this key, or null.
    std::unique_ptr<geoid> find(const std::string& key) const;
    // Stores a copy under the key, replacing one held there.
    void add(const std::string& key, const geoid& prototype);
    void clear() { prototypes.clear(); }

private:
    std::map<std::string, std::unique_ptr<geoid>> prototypes;
};

// Created and filled with the three forms on first use.
geoid_prototypes& geoid_registry();
// A later use creates a fresh registry.
void release_geoid_registry();

// A new geoid of the form the parameters' interpolation, format or file name call for, holding the
// parameters, its data file located and its shift built; null for code -1 or when no form applies. An
// engine-project file name turns into the name of the TIN model file exported from it.
std::unique_ptr<geoid> create_geoid(const grid_model_item& parameters);
} // namespace Vek::geo2
