// The loaders of the TIN models held in CAD models: engine projects ("pro") and vgf model files ("vgf").
// Both take the network from the layer group named by "geoid_layer_name" and the boundary from the one
// named by "area_layer_name". The files are read by the CAD layer, which installs its readers here.
#pragma once

#include "geo2/grids/tin/tin_loader.h"

#include <functional>

namespace Vek::geo2
{
// The group tree a model reader delivers: each group with its name attribute, the triangle meshes and
// the areas (already converted to rings; empty when a ring was not made of lines) it holds directly, in
// drawing order, then its child groups.
struct tin_model_group
{
    std::string name;
    std::vector<tin_mesh> meshes;
    std::vector<tin_area> areas;
    std::vector<tin_model_group> children;
};

// What a reader is given for linking terrain points itself when the model holds points only.
struct tin_link_rules
{
    double distance_m = 0.0;
    double angle_deg = 0.0;
};

// Reads the model file into the root group. A reader reports its own read errors and leaves the group
// empty; what it throws interrupts the load.
using tin_model_reader =
    std::function<void(const std::string& path, const tin_link_rules& rules, tin_model_group& root)>;

// Installs the reader of the format ("pro" or "vgf"); an empty function removes it.
void set_tin_model_reader(const std::string& format, tin_model_reader reader);

// Which areas of the area layer a format delivers: a project's last one, or every one of a vgf file's.
enum class area_choice
{
    last,
    every,
};

// The shared load of the two formats: the last group in depth-first order (each group before its
// children) named by the geoid layer gives the last mesh met in it; the area layer likewise gives its
// areas, the last one or all of them in walk order. Without an installed reader nothing is loaded.
class layered_tin_loader : public tin_loader
{
public:
    layered_tin_loader(std::string format, area_choice choice)
        : format_name(std::move(format)), areas_taken(choice)
    {
    }

    void register_prototype() override { register_if_absent(format_name, *this); }
    bool load(tin_mesh& mesh, std::vector<tin_area>& areas) override;

private:
    std::string format_name;
    area_choice areas_taken;
};

namespace pro
{
class pro_loader : public layered_tin_loader
{
public:
    pro_loader() : layered_tin_loader("pro", area_choice::last) {}

    std::unique_ptr<tin_loader> clone() const override { return std::make_unique<pro_loader>(*this); }
};
} // namespace pro

namespace vgf
{
class vgf_loader : public layered_tin_loader
{
public:
    vgf_loader() : layered_tin_loader("vgf", area_choice::every) {}

    std::unique_ptr<tin_loader> clone() const override { return std::make_unique<vgf_loader>(*this); }
};
} // namespace vgf
} // namespace Vek::geo2
