// The root of the TIN model-file loaders: a loader that delivers a triangle network and its boundary
// areas, and the registry of their prototypes by format name.
#pragma once

#include "geo2/grids/loader.h"
#include "geo2/grids/tin/tin_areas.h"
#include "geo2/grids/tin/tin_mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace Vek::geo2
{
class tin_loader : public loader
{
public:
    void register_prototype() override = 0;
    virtual std::unique_ptr<tin_loader> clone() const = 0;
    // Fills the network and appends the boundary areas; false when nothing could be delivered.
    virtual bool load(tin_mesh& mesh, std::vector<tin_area>& areas) = 0;

    // Registers the prototype unless one is registered under the name already.
    static void register_if_absent(const std::string& format, const tin_loader& prototype);
};

// The prototype registered under the format name, null when there is none. The "vgf" loader is
// registered when the registry is first used; "pro" is registered on demand.
tin_loader* find_tin_loader(const std::string& format);
void register_tin_loader(const std::string& format, const tin_loader& prototype);
} // namespace Vek::geo2
