/*
 * Carries geocentric positions through a Helmert transform in one direction and through its
 * inverse in the other. Both transforms come from set_transform, and forward and reverse throw
 * invalid_transformation while theirs is null. With fixed heights set, both directions go through
 * run_fixed_height, which needs the endpoint datums to split a height from the point and falls
 * back to the plain step without them. Changing the transform or the heights drops earlier
 * results, and renaming or renumbering the endpoints is passed on to the datums.
 */
#include "geo2/operations/transformations/transformation_matrix_operation.h"

#include "geo2/operations/errors/geo_errors.h"
#include "geo2/operations/transformations/transformation_matrix.h"

namespace Vek::geo2
{
namespace
{
// A null step gives a null copy, so an operation that has no transforms yet can still be cloned.
std::unique_ptr<transform> clone_of(const std::unique_ptr<transform>& step)
{
    return step ? step->clone() : nullptr;
}
} // namespace

transformation_matrix_operation::transformation_matrix_operation(std::unique_ptr<transform> forward_step)
    : transformation_operation(operation_kind::transformation_matrix, coordinate_type::geocentric_metres, {},
                               {})
{
    set_transform(std::move(forward_step));
}

transformation_matrix_operation::transformation_matrix_operation(std::unique_ptr<transform> forward_step,
                                                                 double source_height, double target_height)
    : transformation_matrix_operation(std::move(forward_step))
{
    set_fixed_heights(source_height, target_height);
}

transformation_matrix_operation::transformation_matrix_operation(const transformation_matrix& helmert)
    : transformation_matrix_operation(helmert.create_transform())
{
    // The heights are asked for in metres, the unit the rest of this operation computes in.
    // Fixed-height mode stays off when the definition reports none.
    double source_height = 0.0;
    double target_height = 0.0;
    if (helmert.fixed_heights(source_height, target_height, unit_of_measure_meter()))
        set_fixed_heights(source_height, target_height);
}

transformation_matrix_operation::transformation_matrix_operation(int32_t kind_code, std::string source_name,
                                                                 std::string target_name)
    : transformation_operation(kind_code, coordinate_type::geocentric_metres, std::move(source_name),
                               std::move(target_name))
{
}

transformation_matrix_operation::transformation_matrix_operation(const transformation_matrix_operation& other)
    : transformation_operation(other), to_target(clone_of(other.to_target)),
      to_source(clone_of(other.to_source)), source_fixed_height(other.source_fixed_height),
      target_fixed_height(other.target_fixed_height), fixed_heights(other.fixed_heights)
{
}

void transformation_matrix_operation::clear()
{
    to_target.reset();
    to_source.reset();
    datums.clear();
    clear_fixed_heights();
}

std::unique_ptr<operation> transformation_matrix_operation::clone() const
{
    return std::make_unique<transformation_matrix_operation>(*this);
}

const position_item& transformation_matrix_operation::forward(const position_item& input)
{
    // The test has to come before the fixed-height branch too, because run_fixed_height
    // dereferences the transform without checking it.
    if (!to_target)
        throw invalid_transformation(*this, input.coordinate);
    if (fixed_heights)
        return run_fixed_height(input, true);
    return run_forward(input, [this](const point3& p) { return to_target->apply(p); });
}

const position_item& transformation_matrix_operation::reverse(const position_item& input)
{
    if (!to_source)
        throw invalid_transformation(*this, input.coordinate);
    if (fixed_heights)
        return run_fixed_height(input, false);
    return run_reverse(input, [this](const point3& p) { return to_source->apply(p); });
}

const position_item& transformation_matrix_operation::run_fixed_height(const position_item& input,
                                                                       bool forward_step)
{
    // These are references to the operation's own endpoints, so storing into them is what records
    // the result, and the returned reference stays tied to this object.
    position_item& from = forward_step ? source : target;
    position_item& to = forward_step ? target : source;
    const transform& step = forward_step ? *to_target : *to_source;
    if (const position_item* answered = screen_input(input, forward_step))
        return *answered;
    from.store(input.coordinate, input.validity);
    // Fetched here explicitly because the test below asks for both datums before any derive call
    // has had a chance to load them.
    fetch_datum_operations();
    if (!datums.of(from, true) || !datums.of(to, true))
    {
        // Without the two datums the height cannot be taken apart from the point: replacing a geocentric
        // coordinate by a height would move the result by metres, so the plain Helmert step stands instead.
        to.store(step.apply(input.coordinate), input.validity);
        return to;
    }
    position_item& point = second_scratch;
    point = input;
    derive_by_reverse(point, from);
    const double fixed_height = forward_step ? source_fixed_height : target_fixed_height;
    // With a point at height 250 and a fixed height of 50, the difference is 200 and the step is
    // evaluated at 50. If the other side then gives 47, the result has height 247. Forward fixes
    // the source height and reverse the target height.
    const double height_difference = point.coordinate[2] - fixed_height;
    point.coordinate[2] = fixed_height;
    derive_by_forward(point, from);
    point.store(step.apply(point.coordinate));
    // The transformed point belongs to the other endpoint from here on, so it takes that index
    // before being turned into geographic form there.
    point.index = to.index;
    derive_by_reverse(point, to);
    point.coordinate[2] += height_difference;
    derive_by_forward(point, to);
    to.store(point.coordinate, point.validity);
    return to;
}

void transformation_matrix_operation::set_names(const std::string& source_name,
                                                const std::string& target_name, bool swap)
{
    // The base goes first: the datums are given source and target as that call leaves them, with
    // any swap already done.
    operation::set_names(source_name, target_name, swap);
    datums.set_names(source, target);
}

void transformation_matrix_operation::set_indices(int32_t source_index, int32_t target_index, bool swap)
{
    operation::set_indices(source_index, target_index, swap);
    datums.set_indices(source, target);
}

void transformation_matrix_operation::clear_positions()
{
    operation::clear_positions();
    datums.clear_positions();
}

bool transformation_matrix_operation::derive_by_reverse(position_item& item, const position_item& wanted)
{
    fetch_datum_operations();
    // The endpoint's datum operation is tried first. The base class is asked only when that
    // returns false, and its answer is then the result.
    return datums.derive(item, wanted, false) || operation::derive_by_reverse(item, wanted);
}

bool transformation_matrix_operation::derive_by_forward(position_item& item, const position_item& wanted)
{
    fetch_datum_operations();
    return datums.derive(item, wanted, true) || operation::derive_by_forward(item, wanted);
}

void transformation_matrix_operation::set_transform(std::unique_ptr<transform> forward_step)
{
    // The inverse is built before either member changes, so if inverse() throws, the old pair
    // stays in place. It also has to precede the move, which empties forward_step.
    std::unique_ptr<transform> inverse_step = forward_step ? forward_step->inverse() : nullptr;
    to_target = std::move(forward_step);
    to_source = std::move(inverse_step);
    forget_results();
}

void transformation_matrix_operation::set_fixed_heights(double source_height, double target_height)
{
    source_fixed_height = source_height;
    target_fixed_height = target_height;
    fixed_heights = true;
    forget_results();
}

void transformation_matrix_operation::clear_fixed_heights()
{
    // The flag alone decides the mode, so 0.0 is a valid fixed height and not a sign that none is
    // set.
    fixed_heights = false;
    source_fixed_height = 0.0;
    target_fixed_height = 0.0;
    forget_results();
}

void transformation_matrix_operation::fetch_datum_operations()
{
    datums.fetch(*this);
}
} // namespace Vek::geo2
