/*
 * Shifts positions by a polynomial and finds the reverse by iterating on the same shift. Each
 * direction stores its input in one endpoint, derives the geographic form, converts it to the work
 * type's angle unit, applies or undoes the shift, then returns to the point's own unit and derives
 * the form of the other endpoint. If there is a Helmert companion, it supplies the height from the
 * endpoint stored at the start. The companion is kept in step with this operation's owner, names,
 * indices and node numbers.
 */
#include "geo2/operations/transformations/transformation_poly_operation.h"

#include "geo2/operations/errors/geo_errors.h"
#include "geo2/operations/transformations/transformation_item.h"

#include <algorithm>
#include <cmath>

namespace Vek::geo2
{
namespace
{
// Bounds the corrections in unshifted, so a shift that does not settle ends in a false return
// instead of an endless loop.
constexpr int max_passes = 20;
} // namespace

// convergence is computed from evaluation_type, which already has its default because it is
// declared earlier in the class. Keep that order when moving members.
transformation_poly_operation::transformation_poly_operation(
    std::unique_ptr<transform> polynomial_step, std::unique_ptr<transform> reduction, double source_scaling,
    double target_scaling, const area_of_use_numbers& area,
    std::unique_ptr<transformation_matrix_operation> companion)
    : transformation_operation(operation_kind::transformation_poly, coordinate_type::geocentric_metres, {},
                               {}),
      poly(std::move(polynomial_step)), reduce(std::move(reduction)), m(source_scaling),
      m_target(target_scaling), convergence(position_item::tolerance_for(evaluation_type)), limits(area),
      heights(std::move(companion))
{
    if (heights)
        heights->set_owner(owner);
}

transformation_poly_operation::transformation_poly_operation(const transformation_poly_operation& other)
    : transformation_operation(other), evaluation_type(other.evaluation_type),
      poly(other.poly ? other.poly->clone() : nullptr),
      reduce(other.reduce ? other.reduce->clone() : nullptr), m(other.m), m_target(other.m_target),
      convergence(other.convergence), limits(other.limits),
      heights(other.heights ? std::make_unique<transformation_matrix_operation>(*other.heights) : nullptr)
{
}

void transformation_poly_operation::clear()
{
    poly.reset();
    reduce.reset();
    heights.reset();
    datums.clear();
}

std::unique_ptr<operation> transformation_poly_operation::clone() const
{
    return std::make_unique<transformation_poly_operation>(*this);
}

void transformation_poly_operation::set_owner(operation_owner* new_owner)
{
    operation::set_owner(new_owner);
    if (heights)
        heights->set_owner(new_owner);
}

int32_t transformation_poly_operation::number_nodes(int32_t n)
{
    first_node = n;
    // The value returned by the companion is taken as the next free number. For n = 5 without a
    // companion the nodes are 5 and 6 and 7 is returned; if a companion numbered from 6 returns 8,
    // the second node is 8 and 9 is returned.
    second_node = heights ? heights->number_nodes(n + 1) : n + 1;
    return second_node + 1;
}

void transformation_poly_operation::set_work_type(coordinate_type_t type)
{
    evaluation_type = type;
    // The tolerance is compared with differences in the work type's units, so it has to change
    // together with the type.
    convergence = position_item::tolerance_for(type);
    forget_results();
}

bool transformation_poly_operation::area_applied() const
{
    // Limits in reversed order or without a name count as no area: points are then neither clamped
    // nor flagged.
    return limits.west <= limits.east && limits.south <= limits.north && !limits.name.empty();
}

bool transformation_poly_operation::outside_area(const point3& p) const
{
    return area_applied() && !limits.contains(p[0], p[1]);
}

point3 transformation_poly_operation::shifted(const point3& p) const
{
    // Only the copy is clamped. A point outside the area gets the shift found at the nearest edge,
    // added to its own coordinates. Clamping comes before the reduction because the limits are in
    // unreduced coordinates.
    point3 c = p;
    if (area_applied())
    {
        c[0] = std::clamp(c[0], limits.west, limits.east);
        c[1] = std::clamp(c[1], limits.south, limits.north);
    }
    c = reduce->apply(c);
    // A scaling of practically zero means no scaling, which for m_target below also avoids
    // dividing by zero. With m_target 3600, a polynomial value of 1.8 becomes a shift of 0.0005.
    if (std::fabs(m) > parameter_zero)
    {
        c[0] *= m;
        c[1] *= m;
    }
    const bool geographic = evaluation_type & coordinate_type::geographic;
    // The geographic polynomials take latitude first and give the latitude shift first.
    const point3 value = geographic ? poly->apply({c[1], c[0], c[2]}) : poly->apply(c);
    double dx = geographic ? value[1] : value[0];
    double dy = geographic ? value[0] : value[1];
    if (std::fabs(m_target) > parameter_zero)
    {
        dx /= m_target;
        dy /= m_target;
    }
    // The first two values are shifts added to the point, while the third is taken from the
    // polynomial step as the new coordinate itself.
    return {p[0] + dx, p[1] + dy, value[2]};
}

bool transformation_poly_operation::unshifted(const point3& t, point3& g) const
{
    // The first guess subtracts the shift found at the target, and each pass then subtracts the
    // remaining error. If the shift is a tenth of the coordinate and t is 11, the guesses run 9.9,
    // 10.01, 9.999 and close in on 10.
    const point3 first = shifted(t);
    for (size_t i = 0; i < 3; ++i)
        g[i] = t[i] - (first[i] - t[i]);
    for (int pass = 0;; ++pass)
    {
        const point3 at_guess = shifted(g);
        const point3 e{at_guess[0] - t[0], at_guess[1] - t[1], at_guess[2] - t[2]};
        // Only the two horizontal errors decide convergence; the third coordinate is corrected
        // along with them. A NaN error fails both comparisons, so it runs on to the pass limit and
        // is reported as not converged.
        if (std::fabs(e[0]) < convergence && std::fabs(e[1]) < convergence)
            return true;
        if (pass + 1 >= max_passes)
            return false;
        for (size_t i = 0; i < 3; ++i)
            g[i] -= e[i];
    }
}

position_item transformation_poly_operation::in_work_units(const position_item& item) const
{
    position_item converted = item;
    if (!converted.convert_angle_unit(evaluation_type))
        throw invalid_transformation(*this, item.coordinate);
    return converted;
}

void transformation_poly_operation::flag_area(position_item& item, const point3& work_point) const
{
    // The old mark is cleared first, so the flag reflects this point alone.
    item.validity &= static_cast<validity_t>(~validity::polynomial_outside);
    if (outside_area(work_point))
        item.validity |= validity::polynomial_outside;
}

const position_item& transformation_poly_operation::forward(const position_item& input)
{
    if (!poly || !reduce)
        throw invalid_transformation(*this, input.coordinate);
    if (const position_item* answered = screen_input(input, true))
        return *answered;
    // Has to be stored before the height step, because companion_height reads its starting point
    // from this endpoint and not from its argument.
    source.store(input.coordinate, input.validity);
    position_item& work = first_scratch;
    work = input;
    derive_by_reverse(work, source);
    position_item result = in_work_units(work);
    result.coordinate = shifted(result.coordinate);
    // The area holds limits in the work type's units: test there, before going back to the point's own.
    const point3 work_point = result.coordinate;
    // The point takes the other endpoint's identity before derive_by_forward, and its validity
    // starts again at defined, so marks that came with the input are not carried on from here.
    result.index = target.index;
    result.name = target.name;
    result.validity = validity::defined;
    result.convert_angle_unit(work.type);
    flag_area(result, work_point);
    work = result;
    if (heights)
        work.coordinate[2] = companion_height(work, true);
    derive_by_forward(work, target);
    target.coordinate = work.coordinate;
    target.validity = work.validity;
    return target;
}

const position_item& transformation_poly_operation::reverse(const position_item& input)
{
    if (!poly || !reduce)
        throw invalid_transformation(*this, input.coordinate);
    if (const position_item* answered = screen_input(input, false))
        return *answered;
    target.store(input.coordinate, input.validity);
    position_item& work = first_scratch;
    work = input;
    derive_by_reverse(work, target);
    position_item result = in_work_units(work);
    point3 guess{};
    // On failure guess holds the last iterate, which is why it is replaced before use.
    const bool converged = unshifted(result.coordinate, guess);
    // A diverging guess can run off to infinity: the point comes back unshifted and marked instead.
    if (!converged)
        guess = result.coordinate;
    result.coordinate = guess;
    result.index = source.index;
    result.name = source.name;
    result.validity = validity::defined;
    result.convert_angle_unit(work.type);
    flag_area(result, guess);
    // Set after validity was reset above; setting it earlier would lose the mark.
    if (!converged)
        result.validity |= validity::not_converged;
    work = result;
    // A guess that did not converge keeps the height it came with: the companion would fit it to a wrong
    // position.
    if (heights && converged)
        work.coordinate[2] = companion_height(work, false);
    derive_by_forward(work, source);
    // Only coordinate and validity are copied, so the endpoint keeps its own index, name and type.
    source.coordinate = work.coordinate;
    source.validity = work.validity;
    return source;
}

double transformation_poly_operation::companion_height(const position_item& result, bool forward_step)
{
    position_item& from = forward_step ? source : target;
    position_item& to = forward_step ? target : source;
    // A separate copy is needed because the companion returns a reference to an endpoint that its
    // next run overwrites.
    position_item moved;
    double height = result.coordinate[2];
    try
    {
        moved = forward_step ? heights->forward(from) : heights->reverse(from);
        moved.index = to.index;
        moved.name = to.name;
        derive_by_reverse(moved, to);
        height = moved.coordinate[2];
    }
    catch (const geo_error&)
    {
        // Without the companion's height the polynomial's own stands.
        return result.coordinate[2];
    }
    if (!(result.validity & validity::grid_failed))
        return height;
    try
    {
        // Outside the polynomial's area the two disagree: meet halfway between them.
        moved.coordinate = {result.coordinate[0], result.coordinate[1], height};
        moved.validity = validity::defined;
        derive_by_forward(moved, to);
        moved = forward_step ? heights->reverse(moved) : heights->forward(moved);
        moved.index = from.index;
        moved.name = from.name;
        derive_by_reverse(moved, from);
        // The companion's height is carried back by the companion in the opposite direction, and
        // half the gap to the polynomial's height is added. With a polynomial height of 100, a
        // companion height of 103 and 98 after the way back, the result is 103 + (100 - 98) / 2 =
        // 104.
        return height + (result.coordinate[2] - moved.coordinate[2]) / 2.0;
    }
    catch (const geo_error&)
    {
        // If the way back fails, the height from the first companion run is still good and is
        // kept.
        return height;
    }
}

void transformation_poly_operation::clear_positions()
{
    operation::clear_positions();
    if (heights)
        heights->clear_positions();
    datums.clear_positions();
}

void transformation_poly_operation::set_names(const std::string& source_name, const std::string& target_name,
                                              bool swap)
{
    operation::set_names(source_name, target_name, swap);
    if (heights)
        heights->set_names(source_name, target_name, false);
    datums.set_names(source, target);
}

void transformation_poly_operation::set_indices(int32_t source_index, int32_t target_index, bool swap)
{
    operation::set_indices(source_index, target_index, swap);
    if (heights)
        heights->set_indices(source_index, target_index, false);
    datums.set_indices(source, target);
}

bool transformation_poly_operation::derive_by_reverse(position_item& item, const position_item& wanted)
{
    datums.fetch(*this);
    // Reached from both forward and reverse for the first change of form, so fetch comes first to
    // have the datums ready. The base class is tried only when they cannot derive the item.
    return datums.derive(item, wanted, false) || operation::derive_by_reverse(item, wanted);
}

bool transformation_poly_operation::derive_by_forward(position_item& item, const position_item& wanted)
{
    datums.fetch(*this);
    return datums.derive(item, wanted, true) || operation::derive_by_forward(item, wanted);
}
} // namespace Vek::geo2
