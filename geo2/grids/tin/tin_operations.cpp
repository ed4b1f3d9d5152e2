/*
 * Corrects heights by a triangle network read from a file. Loading clones the format's prototype,
 * hands its mesh and areas to the shift, and has the shift triangulate when no triangles came with
 * the file. A conversion stores the input at one endpoint, lets the shift find the triangle and
 * its plane value, and stores the result at the other endpoint. Both directions share this path
 * and differ in the endpoints' roles and the sign of the correction.
 */
#include "geo2/grids/tin/tin_operations.h"

#include "core/log/VLog.h"
#include "geo2/operations/errors/geo_errors.h"

#include <algorithm>
#include <exception>

namespace Vek::geo2
{
namespace
{
// Angles reach the neighbouring steps in radians.
coordinate_type_t endpoint_type(uint16_t flag_word)
{
    if (flag_word & coordinate_type::degrees)
        return static_cast<coordinate_type_t>((flag_word & ~coordinate_type::degrees) |
                                              coordinate_type::radians);
    return flag_word;
}
} // namespace

tin_shift_operation::tin_shift_operation(uint16_t flag_word, int32_t kind_code, std::string format,
                                         const scale_point& factor_values, double no_data_value)
    : operation(flag_word, flag_word, {}, {}, kind_code), format_name(std::move(format)), flags(flag_word),
      factors(factor_values), no_data(no_data_value)
{
    // The endpoints hold radians where the flag word says degrees, while the flags member keeps
    // the word as it was given.
    source.set_type(endpoint_type(flag_word));
    target.set_type(endpoint_type(flag_word));
}

// The loader and the network are left at their defaults here; a derived copy has to load the file
// again itself.
tin_shift_operation::tin_shift_operation(const tin_shift_operation& other)
    : operation(other), format_name(other.format_name), flags(other.flags), factors(other.factors),
      no_data(other.no_data)
{
}

void tin_shift_operation::load(const std::string& file)
{
    loader.reset();
    const tin_loader* prototype = find_tin_loader(format_name);
    if (!prototype)
        return;
    loader = prototype->clone();
    try
    {
        loader->set_file(file);
        // An unresolved name would reach the reader as given, outside the data folders.
        if (loader->is_loaded() || !loader->exists())
            return;
        tin_mesh mesh;
        std::vector<tin_area> areas;
        if (!loader->load(mesh, areas))
            return;
        // If nothing but empty areas came, the list ends up empty, which the shift takes as no
        // boundary at all. Left in, they would count as a boundary to be tested.
        areas.erase(
            std::remove_if(areas.begin(), areas.end(), [](const tin_area& area) { return area.empty(); }),
            areas.end());
        shift.set_mesh(mesh, areas);
        // build_triangles clears the areas, so the boundary set above lasts only for a mesh that
        // brought its own triangles.
        if (!shift.has_triangles())
            shift.build_triangles(true);
    }
    catch (const std::exception& e)
    {
        // A network that cannot be read or triangulated is no network: every position reports the failure.
        shift.set_mesh({}, {});
        VLog::Log(VLog::Warning, "geo2: TIN model '%s' cannot be used: %s", file.c_str(), e.what());
    }
}

bool tin_shift_operation::correct(const point3& input, bool forward_step, point3& output, validity_t& marks)
{
    point3 at = input;
    double h = 0.0;
    // prepare_at selects the triangle that plane_value then reads, so the order matters. With h =
    // 40, a height of 150 goes forward to 110 and 110 goes back to 150: x and y do not change, so
    // both directions look up the same place.
    if (shift.prepare_at(at) && shift.plane_value(at[0], at[1], h))
    {
        output = {input[0], input[1], forward_step ? input[2] - h : input[2] + h};
        return true;
    }
    marks |= validity::vertical_model_failed;
    output = apply_error_policy(input, true);
    return false;
}

const position_item& tin_shift_operation::forward(const position_item& input)
{
    return convert(input, true);
}

const position_item& tin_shift_operation::reverse(const position_item& input)
{
    return convert(input, false);
}

const position_item& tin_shift_operation::convert(const position_item& input, bool forward_step)
{
    if (const position_item* answered = screen_input(input, forward_step))
        return *answered;
    position_item& from = forward_step ? source : target;
    position_item& to = forward_step ? target : source;
    from.store(input.coordinate, input.validity);
    point3 output;
    validity_t marks = input.validity;
    // The returned flag is not needed: on failure, output and marks already carry the policy's
    // answer and the failure mark.
    correct(input.coordinate, forward_step, output, marks);
    to.store(output, marks);
    return to;
}

tin_height_operation::tin_height_operation(uint16_t flag_word, std::string format,
                                           const scale_point& factor_values, double no_data_value,
                                           const std::string& file)
    : tin_shift_operation(flag_word, operation_kind::tin_height, std::move(format), factor_values,
                          no_data_value)
{
    // Sets bits 4 to 7 and clears bits 0 to 3, so 0x1203 becomes 0x12F0. The endpoint types were
    // set from the unchanged word before this.
    flags = static_cast<uint16_t>((flags | 0x00F0) & ~0x000F);
    load(file);
}

tin_height_operation::tin_height_operation(const tin_height_operation& other) : tin_shift_operation(other)
{
    // The file name lives in the loader, so a copy taken after clear() starts without a network.
    if (other.loader)
        load(other.loader->file());
}
} // namespace Vek::geo2
