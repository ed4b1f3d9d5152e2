/*
 * Builds and runs datum transformations that work directly on longitude, latitude and height. The
 * transformation holds the parameters and picks a transform by variant; the operation takes that
 * transform, derives its inverse and keeps both. Forward and reverse then share one routine that
 * differs only in which step it applies and which of the two positions it fills. The operation
 * works on its own transforms, so changing the parameters afterwards does not reach an operation
 * already built.
 */
#include "geo2/operations/transformations/transformation_geographic.h"

#include "geo2/operations/errors/geo_errors.h"
#include "geo2/operations/transformations/geographic_offset.h"
#include "geo2/operations/transformations/molodensky.h"

#include <cmath>

namespace Vek::geo2
{
namespace
{
// Averaging is ignored for the full method: (false, true) still gives molodensky.
int32_t variant_of(bool abridged, bool averaged)
{
    if (!abridged)
        return geographic_variant::molodensky;
    return averaged ? geographic_variant::averaged_abridged_molodensky
                    : geographic_variant::abridged_molodensky;
}
} // namespace

transformation_geographic::transformation_geographic(double longitude_offset, double latitude_offset,
                                                     double height_offset)
    : transformation(transformation_kind_code::geographic_offsets, coordinate_type::geographic_radians,
                     longitude_offset, latitude_offset, height_offset, 1.0)
{
}

// The base's three offset slots hold geocentric translations here, not angles; the variant set
// below is what tells the two meanings apart.
transformation_geographic::transformation_geographic(const datum_ellipsoid& source,
                                                     const datum_ellipsoid& target, const point3& shift,
                                                     bool abridged, bool averaged)
    : transformation(transformation_kind_code::geographic_offsets, coordinate_type::geographic_radians,
                     source, target, shift[0], shift[1], shift[2], 1.0)
{
    set_variant(variant_of(abridged, averaged), false);
}

std::unique_ptr<operation> transformation_geographic::create_operation() const
{
    return std::make_unique<transformation_geo_operation>(*this);
}

std::unique_ptr<transformation> transformation_geographic::clone() const
{
    return std::make_unique<transformation_geographic>(*this);
}

std::unique_ptr<transform> transformation_geographic::create_transform() const
{
    // Tested before the variant, so an unchanged datum costs no Molodensky computation but still
    // yields a transform that an operation can run.
    if (is_identity())
        return std::make_unique<identity>();
    const point3& shift = offsets();
    switch (variant())
    {
    case geographic_variant::offsets:
        return std::make_unique<geographic_offset>(shift[0], shift[1], shift[2]);
    case geographic_variant::molodensky:
        return std::make_unique<molodensky>(source_ellipsoid(), target_ellipsoid(), shift);
    // Both abridged variants arrive here and differ only in the averaging flag.
    default:
        return std::make_unique<molodensky_abridged>(source_ellipsoid(), target_ellipsoid(), shift,
                                                     variant() ==
                                                         geographic_variant::averaged_abridged_molodensky);
    }
}

bool transformation_geographic::is_identity() const
{
    // The ellipsoids count as well as the shifts: a zero shift between different ellipsoids still
    // changes coordinates under the Molodensky methods.
    const point3& shift = offsets();
    return std::fabs(shift[0]) <= parameter_zero && std::fabs(shift[1]) <= parameter_zero &&
           std::fabs(shift[2]) <= parameter_zero && source_ellipsoid() == target_ellipsoid();
}

void transformation_geographic::reverse()
{
    transformation::reverse();
    // The stored inverse becomes the scale, and set_scale derives the new inverse from it: a scale
    // of 2 turns into 0.5 with inverse 2.
    set_scale(inverse_scale(), false);
    const point3& shift = offsets();
    // The negated triple is complete before set_offsets overwrites the stored values that shift
    // may refer to.
    set_offsets({-shift[0], -shift[1], -shift[2]}, false);
    update();
}

int32_t transformation_geographic::method_code() const
{
    switch (variant())
    {
    case geographic_variant::offsets:
        // A height offset within the tolerance makes this the two-dimensional method: a height of
        // 0 gives 9619, a height of 5 gives 9660. own_method_name uses the same test, so code and
        // name agree.
        return std::fabs(offsets()[2]) <= parameter_zero ? 9619 : 9660;
    case geographic_variant::molodensky:
        return 9604;
    case geographic_variant::abridged_molodensky:
    case geographic_variant::averaged_abridged_molodensky:
        return 9605;
    default:
        return -1;
    }
}

std::string transformation_geographic::own_method_name() const
{
    switch (variant())
    {
    case geographic_variant::offsets:
        return std::fabs(offsets()[2]) <= parameter_zero ? "Geographic2D Offsets" : "Geographic3D Offsets";
    case geographic_variant::molodensky:
        return "Molodensky";
    case geographic_variant::abridged_molodensky:
    case geographic_variant::averaged_abridged_molodensky:
        return "Abridged Molodensky";
    default:
        return "unknown transformation";
    }
}

transformation_geo_operation::transformation_geo_operation(int32_t kind_code, std::string source_name,
                                                           std::string target_name)
    : transformation_operation(kind_code, coordinate_type::geographic_radians, std::move(source_name),
                               std::move(target_name))
{
}

transformation_geo_operation::transformation_geo_operation(std::unique_ptr<transform> forward_step)
    : transformation_geo_operation(operation_kind::transformation_geo, {}, {})
{
    // Going through replace gives the inverse step as well. A null transform is accepted here, and
    // running the operation then throws.
    replace(std::move(forward_step));
}

transformation_geo_operation::transformation_geo_operation(const transformation& definition)
    : transformation_geo_operation(definition.create_transform())
{
}

transformation_geo_operation::transformation_geo_operation(const transformation_geo_operation& other)
    : transformation_operation(other), to_target(other.to_target ? other.to_target->clone() : nullptr),
      to_source(other.to_source ? other.to_source->clone() : nullptr)
{
}

void transformation_geo_operation::clear()
{
    to_target.reset();
    to_source.reset();
}

std::unique_ptr<operation> transformation_geo_operation::clone() const
{
    return std::make_unique<transformation_geo_operation>(*this);
}

const position_item& transformation_geo_operation::convert(const position_item& item)
{
    // The type is a set of bit flags, so this catches a geocentric position whatever other bits it
    // carries. The steps below expect geographic coordinates.
    if (item.type & coordinate_type::geocentric)
        return convert_through_datum(item, false);
    return operation::convert(item);
}

const position_item& transformation_geo_operation::forward(const position_item& input)
{
    return run(input, true);
}

const position_item& transformation_geo_operation::reverse(const position_item& input)
{
    return run(input, false);
}

const position_item& transformation_geo_operation::run(const position_item& input, bool forward_step)
{
    const transform* step = forward_step ? to_target.get() : to_source.get();
    // An operation without transforms, as after clear(), fails before any stored position is
    // touched.
    if (!step)
        throw invalid_transformation(*this, input.coordinate);
    position_item& from = forward_step ? source : target;
    position_item& to = forward_step ? target : source;
    // When the screening already has an answer, it is returned and the transform is not applied.
    if (const position_item* answered = screen_input(input, forward_step))
        return *answered;
    from.store(input.coordinate, input.validity);
    to.store(input.coordinate, input.validity);
    position_item& work = first_scratch;
    // The working item starts as a copy of the input side, so that it carries that side's
    // description; only its coordinate and validity are then replaced.
    work = from;
    work.store(step->apply(input.coordinate), input.validity);
    derive_by_forward(work, to);
    // Written after the derivation, so the result ends with exactly the coordinate and validity
    // left in the working item.
    to.coordinate = work.coordinate;
    to.validity = work.validity;
    return to;
}

void transformation_geo_operation::replace(std::unique_ptr<transform> forward_step)
{
    // The inverse has to be taken before the move below empties forward_step. If building it
    // throws, the two steps already held stay as they were.
    std::unique_ptr<transform> inverse_step = forward_step ? forward_step->inverse() : nullptr;
    to_target = std::move(forward_step);
    to_source = std::move(inverse_step);
    forget_results();
}
} // namespace Vek::geo2
