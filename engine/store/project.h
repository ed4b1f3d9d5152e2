// The content of one engine project: layers, records, attribute definitions and the stored settings.
#pragma once

#include "engine/store/attribute_definition.h"
#include "engine/store/layer.h"
#include "engine/store/record_list.h"

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace Vek::engine
{
// Views a record can belong to.
constexpr int32_t view_count = 5;
// Width of each of the six unit texts.
constexpr std::size_t unit_text_size = 32;

struct unit_settings
{
    double factor = 1.0; // metres per project unit
    double value2 = 0.0;
    double value3 = 0.0;
    int32_t code = 77;
    int32_t value5 = 0;
    int32_t value6 = 0;
    std::array<std::string, 6> texts;
    bool operator==(const unit_settings&) const = default;
};

struct grid_settings
{
    double dx = 10.0;
    double dy = 10.0;
    double x0 = 0.0;
    double y0 = 0.0;
    int32_t on = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    bool operator==(const grid_settings&) const = default;
};

// One double and fourteen ints; the eleventh value (ints[9]) is the point-symbol size.
struct display_settings
{
    double value = 1.0;
    std::array<int32_t, 14> ints{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    bool operator==(const display_settings&) const = default;
};

struct image
{
    std::array<double, 4> reals{};
    int32_t value = 0;
    int32_t view = 0;
    std::string name;
    bool operator==(const image&) const = default;
};

struct project
{
    std::vector<layer> layers{layer{.name = "0"}};
    record_list records; // record handle n is records[n - 1]
    std::vector<attribute_definition> definitions;
    unit_settings units;
    std::array<grid_settings, view_count> grids{};
    display_settings display;
    std::vector<image> images;
    int32_t current_layer = 0;
    int32_t isolate_on = 0;
    int32_t isolate_layer = -1;
    int32_t app_major = 0;
    int32_t app_minor = 0;

    bool operator==(const project&) const = default;
};

// Every part of a project but its records: the settings an undo step keeps whole, copied and compared
// without the millions of points beside them.
inline auto settings_of(project& p)
{
    return std::tie(p.layers, p.definitions, p.units, p.grids, p.display, p.images, p.current_layer,
                    p.isolate_on, p.isolate_layer, p.app_major, p.app_minor);
}
inline auto settings_of(const project& p)
{
    return std::tie(p.layers, p.definitions, p.units, p.grids, p.display, p.images, p.current_layer,
                    p.isolate_on, p.isolate_layer, p.app_major, p.app_minor);
}
} // namespace Vek::engine
