/*
 * Carries points through a tree of grid shifts in both directions. forward and reverse first let
 * screen_input answer; otherwise they call shift_point, which finds the covering shift, applies it
 * and, when that fails, marks the point and takes the error policy's answer. Both then store
 * source and target, the pair that stored_end_differs later tests for reuse. Concrete classes fill
 * the tree from a grid loader through add_shift, whose nesting lets shift_at return the most
 * specific shift.
 */
#include "geo2/grids/operations/grid_shift_operation.h"

#include "core/log/VLog.h"

#include <cmath>
#include <mutex>
#include <set>

namespace Vek::geo2
{
namespace
{
// Bounds the loop in reverse: passes 0 to 19 make at most 20 corrections and 19 further forward
// evaluations.
constexpr int max_corrections = 19;
} // namespace

bool note_missing_grid_file(const std::string& file)
{
    // The set lives as long as the process and is shared by all operations, hence the lock. Names
    // are compared as given, so two spellings of one path are reported separately.
    static std::mutex guard;
    static std::set<std::string> reported;
    {
        const std::lock_guard lock(guard);
        if (!reported.insert(file).second)
            return false;
    }
    VLog::Log(VLog::Warning,
              "geo2: grid file '%s' cannot be found: the positions it covers are not corrected",
              file.c_str());
    return true;
}

grid_shift_operation::grid_shift_operation(int32_t kind_code, coordinate_type_t code, int32_t method,
                                           int32_t fallback, std::string format,
                                           const scale_point& factor_values, double no_data_value)
    : operation(0, 0, {}, {}, kind_code), format_name(std::move(format)), interpolation(method),
      fallback_interpolation(fallback), factors(factor_values), no_data(no_data_value)
{
    set_type_code(code);
}

// The shifts are not copied; a derived copy constructor has to build its own.
grid_shift_operation::grid_shift_operation(const grid_shift_operation& other)
    : operation(other), format_name(other.format_name), interpolation(other.interpolation),
      fallback_interpolation(other.fallback_interpolation), type_code(other.type_code),
      factors(other.factors), no_data(other.no_data)
{
}

void grid_shift_operation::set_type_code(coordinate_type_t code)
{
    // For code 0x1233 a height grid gets 0x12F0 and a position grid 0x120F; is_position later
    // reads the low nibble to tell them apart.
    type_code = kind == operation_kind::grid_height
                    ? static_cast<coordinate_type_t>((code & ~0x00FF) | 0x00F0)
                    : static_cast<coordinate_type_t>((code & ~0x00F0) | 0x000F);
    coordinate_type_t endpoint = code;
    if (endpoint & coordinate_type::degrees)
        endpoint =
            static_cast<coordinate_type_t>((endpoint & ~coordinate_type::degrees) | coordinate_type::radians);
    source.set_type(endpoint);
    target.set_type(endpoint);
}

std::unique_ptr<grid_loader> grid_shift_operation::create_loader() const
{
    const grid_loader* prototype = find_grid_loader(format_name);
    return prototype ? prototype->clone() : nullptr;
}

bool grid_shift_operation::open_loader(grid_loader& loader, const std::string& file, double scale,
                                       double mask) const
{
    // The reset goes first so that it cannot undo the units and file given next, and exists() is
    // asked only after set_file has looked for the file.
    loader.reset();
    loader.set_units(type_code, scale, mask);
    loader.set_file(file);
    if (!loader.exists())
        note_missing_grid_file(file);
    return loader.prepare();
}

int32_t grid_shift_operation::shift_method() const
{
    return interpolation == 0 || interpolation == 1 ? interpolation : -1;
}

int32_t grid_shift_operation::shift_fallback() const
{
    // Only method 1 has a fallback, and only 0 is passed on: method and fallback (1, 0) give 0,
    // while (0, 0) and (1, 1) give -1.
    return shift_method() == 1 && fallback_interpolation == 0 ? 0 : -1;
}

bounded_shift* grid_shift_operation::shift(std::size_t index) const
{
    if (shifts.empty())
        return nullptr;
    return index < shifts.size() ? shifts[index].get() : shifts.front().get();
}

bounded_shift* grid_shift_operation::shift_at(const point3& point) const
{
    if (shifts.size() == 1)
    {
        bounded_shift* only = shifts.front().get();
        if (!only)
            return nullptr;
        if (bounded_shift* found = only->find_containing(point))
            return found;
        // prepare_at may move the point it is given, so it is tried on a copy. This lets an only
        // shift take points that find_containing turns down.
        point3 copy{point[0], point[1], 0.0};
        return only->prepare_at(copy) ? only : nullptr;
    }
    // The first shift that holds the point strictly inside wins over the first that holds it on its edge.
    bounded_shift* first = nullptr;
    for (const auto& candidate : shifts)
    {
        if (!candidate || !candidate->contains(point))
            continue;
        if (candidate->contains_strictly(point))
            return candidate->find_containing(point);
        // Two grids meeting at x = 10 both hold a point there, neither of them strictly; the
        // earlier in the list is taken.
        if (!first)
            first = candidate.get();
    }
    return first ? first->find_containing(point) : nullptr;
}

void grid_shift_operation::add_shift(const bounded_shift& new_shift, const std::string& parent)
{
    // A parent is found only if it was added before its child; otherwise the child goes to the top
    // level. A sub-shift whose name the parent's tree already holds is dropped.
    if (!parent.empty())
        for (const auto& entry : shifts)
            if (bounded_shift* parent_shift = entry ? entry->find(parent) : nullptr)
            {
                if (!parent_shift->find(new_shift.name))
                    parent_shift->add_sub_shift(new_shift);
                return;
            }
    auto copy = new_shift.clone();
    if (auto* as_shift = dynamic_cast<bounded_shift*>(copy.get()))
    {
        // Released only after the cast succeeded, so a clone of another kind is still destroyed by
        // copy.
        copy.release();
        shifts.emplace_back(as_shift);
    }
}

bool grid_shift_operation::apply_covering_shift(point3& point) const
{
    bounded_shift* found = shift_at(point);
    return found && apply_shift(*found, point);
}

bool grid_shift_operation::shift_point(point3& point, validity_t& marks) const
{
    if (apply_covering_shift(point))
        return true;
    if (is_position())
    {
        marks |= validity::rejected;
        point = apply_error_policy(point, false);
    }
    else if ((type_code & 0xFF) > 0x0F)
    {
        marks |= validity::vertical_model_failed;
        point = apply_error_policy(point, true);
    }
    return false;
}

const position_item& grid_shift_operation::forward(const position_item& input)
{
    if (const position_item* answered = screen_input(input, true))
        return *answered;
    source.store(input.coordinate, input.validity);
    point3 point = input.coordinate;
    validity_t marks = input.validity;
    shift_point(point, marks);
    target.store(point, marks);
    return target;
}

const position_item& grid_shift_operation::reverse(const position_item& input)
{
    if (const position_item* answered = screen_input(input, false))
        return *answered;
    const point3 wanted = input.coordinate;
    target.store(wanted, input.validity);
    validity_t marks = input.validity;
    point3 image = wanted;
    point3 result = wanted;
    if (shift_point(image, marks))
    {
        // Heights need no iteration: a wanted 100 with image 60 lost 40, so the source is 2 * 100
        // - 60 = 140. This works because the offset is looked up by horizontal position, which
        // stays the same.
        if (is_position())
        {
            const double t = input.tolerance > 0.0 ? input.tolerance : target.tolerance;
            point3 estimate = wanted;
            double h = image[0] - wanted[0];
            double l = image[1] - wanted[1];
            // Each pass moves the estimate by the residual of its forward image; the correction is applied
            // once more after the residual falls below the tolerance, so the answer is the inverse and not
            // merely a point whose image is near the input.
            for (int pass = 0; pass <= max_corrections; ++pass)
            {
                // With wanted 10.00 and image 10.30, h is 0.30 and the estimate 9.70; if that maps
                // to 9.98, h becomes -0.02 and the next estimate 9.72.
                estimate[0] -= h;
                estimate[1] -= l;
                estimate[2] = wanted[2];
                if (std::abs(h) <= t && std::abs(l) <= t)
                    break;
                if (pass == max_corrections)
                    break;
                image = estimate;
                if (!shift_point(image, marks))
                    break;
                h = image[0] - wanted[0];
                l = image[1] - wanted[1];
            }
            result = estimate;
        }
        else
            for (std::size_t k = 0; k < 3; ++k)
                result[k] = 2.0 * wanted[k] - image[k];
    }
    // A failed step leaves the wanted point, marked.
    if (marks & validity::invalid_marks & ~input.validity)
        result = wanted;
    source.store(result, marks);
    return source;
}
} // namespace Vek::geo2
