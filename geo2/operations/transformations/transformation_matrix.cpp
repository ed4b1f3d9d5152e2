/*
 * Holds the Helmert parameters in the units of the method and turns them into an affine transform
 * in SI units when one is asked for. The variant decides the method code and name, while the
 * transform is built from the stored parameters, the convention and the form. Constructors store
 * units directly beside values already expressed in them, whereas the unit setters rescale the
 * stored values. Reversal rewrites the parameters in place, so a transform made earlier does not
 * follow it. The fixed heights are kept, converted and swapped along with the rest but do not
 * enter the matrix.
 */
#include "geo2/operations/transformations/transformation_matrix.h"

#include "geo2/operations/affine/helmert_composition.h"
#include "geo2/operations/datums/geodetic_datum.h"
#include "geo2/operations/transformations/transformation_matrix_operation.h"

#include <cmath>
#include <utility>

namespace Vek::geo2
{
namespace
{
constexpr int32_t identity_variant = 0;
constexpr int32_t translation_variant = 1;
constexpr int32_t seven_parameter_variant = 2;
constexpr int32_t evaluation_point_variant = 3;

// The limit itself counts as zero. A NaN compares false and so is not zero, which keeps a
// transformation holding one from passing as an identity.
bool is_zero(double value)
{
    return std::fabs(value) <= parameter_zero;
}

point3 scaled(const point3& p, double factor)
{
    return {p[0] * factor, p[1] * factor, p[2] * factor};
}
} // namespace

transformation_matrix::transformation_matrix()
    : transformation(transformation_kind_code::helmert, coordinate_type::geocentric_metres, 0.0, 0.0, 0.0,
                     1.0)
{
    length_unit = unit_of_measure_meter();
    angle_unit = unit_of_measure_arcsecond();
    scale_unit = unit_of_measure_part_per_million();
}

transformation_matrix::transformation_matrix(const point3& translation_value, const unit_of_measure& length)
    : transformation_matrix()
{
    set_variant(translation_variant, false);
    translation = translation_value;
    // Assigned directly because the translation is already in this unit. The setter would rescale
    // it from metres: 100 in a unit of 0.3048 m would become 328.08.
    length_unit = length;
    validate_units();
}

transformation_matrix::transformation_matrix(const point3& translation_value, const point3& rotation_value,
                                             double ds, const unit_of_measure& length,
                                             const unit_of_measure& angle,
                                             const unit_of_measure& scale_unit_value,
                                             int32_t convention_value, int32_t form_value)
    : transformation_matrix(translation_value, rotation_value, {0, 0, 0}, ds, length, angle, scale_unit_value,
                            convention_value, form_value)
{
    // The delegated constructor has marked the evaluation point variant, so the variant is set
    // again here. An evaluation point of zero leaves the rotation about the origin, which is the
    // seven-parameter form.
    set_variant(seven_parameter_variant, false);
}

transformation_matrix::transformation_matrix(const point3& translation_value, const point3& rotation_value,
                                             const point3& evaluation_point_value, double ds,
                                             const unit_of_measure& length, const unit_of_measure& angle,
                                             const unit_of_measure& scale_unit_value,
                                             int32_t convention_value, int32_t form_value)
    : transformation_matrix()
{
    set_variant(evaluation_point_variant, false);
    translation = translation_value;
    rotation = rotation_value;
    evaluation_point = evaluation_point_value;
    scale_difference = ds;
    convention = convention_value;
    form = form_value;
    length_unit = length;
    angle_unit = angle;
    scale_unit = scale_unit_value;
    validate_units();
}

std::unique_ptr<operation> transformation_matrix::create_operation() const
{
    return std::make_unique<transformation_matrix_operation>(*this);
}

std::unique_ptr<transformation> transformation_matrix::clone() const
{
    return std::make_unique<transformation_matrix>(*this);
}

std::unique_ptr<transform> transformation_matrix::create_transform() const
{
    if (is_identity())
        return std::make_unique<identity>();
    // The matrix needs radians, while the rotation is stored in the angle unit: 1 arc-second
    // becomes about 4.848e-6. The scaling works on a local copy, so the stored rotation and its
    // sign stay as defined.
    point3 rotation_radians = scaled(rotation, angle_unit.factor);
    // The compositions build the Coordinate Frame matrix from positive angles.
    if (convention == rotation_convention::position_vector)
        rotation_radians = scaled(rotation_radians, -1.0);
    // Lengths go in as metres and the scale difference as a plain ratio, so 2 parts per million
    // become 0.000002.
    return std::make_unique<affine>(make_helmert_centred(
        scaled(evaluation_point, length_unit.factor), scaled(translation, length_unit.factor),
        rotation_radians, scale_difference * scale_unit.factor, form));
}

// The evaluation point is left out on purpose: without rotation and scale difference it cancels,
// as P + (X - P) is X. The variant does not count either, so a seven-parameter method with all
// values zero is also an identity.
bool transformation_matrix::is_identity() const
{
    return is_zero(translation[0]) && is_zero(translation[1]) && is_zero(translation[2]) &&
           is_zero(rotation[0]) && is_zero(rotation[1]) && is_zero(rotation[2]) && is_zero(scale_difference);
}

void transformation_matrix::reverse()
{
    transformation::reverse();
    reverse_parameters();
    // Each height belongs to one side, so the heights change places with the direction. Whether
    // they are in use does not change.
    std::swap(source_height, target_height);
}

// The convention matters for variants 2 and 3 alone. The fixed-height form shares 1032 with the
// ordinary Coordinate Frame method, so the code by itself does not tell them apart. An unknown
// variant gives -1, distinct from the 0 of the identity.
int32_t transformation_matrix::method_code() const
{
    const bool position_vector = convention == rotation_convention::position_vector;
    switch (variant())
    {
    case identity_variant:
        return 0;
    case translation_variant:
        return 1031;
    case seven_parameter_variant:
        return position_vector ? 1033 : 1032;
    case evaluation_point_variant:
        return position_vector ? 1061 : 1034;
    case fixed_height_coordinate_frame_variant:
        return 1032;
    default:
        return -1;
    }
}

// Follows the same choices as method_code; a variant added to one switch needs its case in the
// other.
std::string transformation_matrix::own_method_name() const
{
    const bool position_vector = convention == rotation_convention::position_vector;
    switch (variant())
    {
    case identity_variant:
        return "Identity";
    case translation_variant:
        return "Geocentric Translations";
    case seven_parameter_variant:
        return position_vector ? "Position Vector" : "Coordinate Frame";
    case evaluation_point_variant:
        return position_vector ? "Molodensky-Badekas Position Vector" : "Molodensky-Badekas Coordinate Frame";
    case fixed_height_coordinate_frame_variant:
        return "Coordinate Frame";
    default:
        return "unknown transformation";
    }
}

void transformation_matrix::reverse_parameters()
{
    // The unit factors go along because the inversion combines rotations, lengths and scale, which
    // are stored in unrelated units.
    invert_helmert_parameters(evaluation_point, translation, rotation, scale_difference, convention, form,
                              length_unit.factor, angle_unit.factor, scale_unit.factor);
}

void transformation_matrix::reverse_by_transposed_rotation()
{
    transformation::reverse();
    std::swap(source_height, target_height);
    // x = T + P + (1 + s) R (X - P) is undone as X = P' - T + R' (x - P') / (1 + s) about P' = P + T: the
    // same form about the point where the forward direction puts the evaluation point.
    if (!is_zero(rotation[0]) || !is_zero(rotation[1]) || !is_zero(rotation[2]) || !is_zero(scale_difference))
    {
        // Must come before the translation changes sign below, as P' needs the forward one. With P
        // = 0 and T = 100 along the first axis, P' is 100 and the new translation -100, so the
        // image of the origin, 100, returns to 0. A pure translation skips this block and keeps
        // its variant and evaluation point.
        for (size_t i = 0; i < 3; ++i)
            evaluation_point[i] += translation[i];
        // The new factor is 1 / (1 + s), not 1 - s: 100 parts per million turn into about -99.99.
        scale_difference = inverse_scale_difference(scale_difference, scale_unit.factor);
        set_variant(evaluation_point_variant, false);
    }
    translation = scaled(translation, -1.0);
    rotation = scaled(rotation, -1.0);
}

// The fixed heights are cleared and switched off too, while the units stay as they are.
void transformation_matrix::reset_parameters()
{
    // Stored directly: a reset is no change of method to announce.
    set_variant(identity_variant, false);
    translation = {0, 0, 0};
    rotation = {0, 0, 0};
    scale_difference = 0.0;
    source_height = 0.0;
    target_height = 0.0;
    has_fixed_heights = false;
}

void transformation_matrix::rescale_after(const unit_of_measure& old_unit, const unit_of_measure& new_unit,
                                          void (transformation_matrix::*rescale)(double))
{
    // A value v in the old unit equals v * old / new in the new one, so 500 metres become 0.5 when
    // the unit changes to the kilometre. Equivalent units are skipped, which spares the values
    // needless rounding. The call through the member pointer is still virtual, so a derived class
    // rescales its additional values here. The new factor must not be zero.
    if (!new_unit.is_equivalent(old_unit))
        (this->*rescale)(old_unit.factor / new_unit.factor);
}

void transformation_matrix::set_length_unit(const std::string& unit_name, double factor)
{
    // A copy, since the base setter overwrites the member. The new unit is then read back from the
    // member, so the rescaling uses the unit as the base class stored it.
    const unit_of_measure old_unit = length_unit;
    transformation::set_length_unit(unit_name, factor);
    rescale_after(old_unit, length_unit, &transformation_matrix::rescale_lengths);
}

void transformation_matrix::set_length_unit(const unit_of_measure& unit)
{
    const unit_of_measure old_unit = length_unit;
    transformation::set_length_unit(unit);
    rescale_after(old_unit, length_unit, &transformation_matrix::rescale_lengths);
}

void transformation_matrix::set_angle_unit(const std::string& unit_name, double factor)
{
    const unit_of_measure old_unit = angle_unit;
    transformation::set_angle_unit(unit_name, factor);
    rescale_after(old_unit, angle_unit, &transformation_matrix::rescale_angles);
}

void transformation_matrix::set_angle_unit(const unit_of_measure& unit)
{
    const unit_of_measure old_unit = angle_unit;
    transformation::set_angle_unit(unit);
    rescale_after(old_unit, angle_unit, &transformation_matrix::rescale_angles);
}

void transformation_matrix::set_scale_unit(const std::string& unit_name, double factor)
{
    // From parts per million to parts per billion the factor is 0.000001 / 0.000000001 = 1000, so
    // a stored 2 becomes 2000.
    const unit_of_measure old_unit = scale_unit;
    transformation::set_scale_unit(unit_name, factor);
    rescale_after(old_unit, scale_unit, &transformation_matrix::rescale_scales);
}

void transformation_matrix::set_scale_unit(const unit_of_measure& unit)
{
    const unit_of_measure old_unit = scale_unit;
    transformation::set_scale_unit(unit);
    rescale_after(old_unit, scale_unit, &transformation_matrix::rescale_scales);
}

// Every length the class stores has to be listed here; one left out would change its physical size
// with the unit.
void transformation_matrix::rescale_lengths(double factor)
{
    translation = scaled(translation, factor);
    evaluation_point = scaled(evaluation_point, factor);
    source_height *= factor;
    target_height *= factor;
}

void transformation_matrix::rescale_angles(double factor)
{
    rotation = scaled(rotation, factor);
}

void transformation_matrix::rescale_scales(double factor)
{
    scale_difference *= factor;
}

void transformation_matrix::validate_angle_unit()
{
    if (angle_unit.factor < 0.0)
    {
        // The sign moves from the factor into the convention, so later conversions to radians use
        // a positive factor and the rotation values stay untouched. A second call finds a positive
        // factor and changes nothing; a positive factor never sets the convention back.
        angle_unit.set_factor(std::fabs(angle_unit.factor));
        convention = rotation_convention::position_vector;
    }
    transformation::validate_angle_unit();
}

void transformation_matrix::set_fixed_heights(double source_value, double target_value)
{
    source_height = source_value;
    target_height = target_value;
    has_fixed_heights = true;
    // A virtual call, so a derived class recomputes its parameters here as well.
    update();
}

void transformation_matrix::set_fixed_heights(double source_value, double target_value,
                                              const unit_of_measure& unit)
{
    // Goes through metres: 43 given in metres is stored as 0.043 when the method's length unit is
    // the kilometre.
    set_fixed_heights(source_value * unit.factor / length_unit.factor,
                      target_value * unit.factor / length_unit.factor);
}

// Both outputs are written even when the result is false, so the result has to be checked before
// the heights are used.
bool transformation_matrix::fixed_heights(double& source_value, double& target_value) const
{
    source_value = source_height;
    target_value = target_height;
    return has_fixed_heights;
}

bool transformation_matrix::fixed_heights(double& source_value, double& target_value,
                                          const unit_of_measure& unit) const
{
    source_value = source_height * length_unit.factor / unit.factor;
    target_value = target_height * length_unit.factor / unit.factor;
    return has_fixed_heights;
}

std::unique_ptr<transformation_matrix>
make_fixed_height_coordinate_frame(const transformation_matrix* helmert, const geodetic_datum* source,
                                   const geodetic_datum* target)
{
    if (!helmert || !source || !target)
        return nullptr;
    // The copy has exactly this type. From a time-dependent transformation it takes the parameters
    // in force and leaves the epochs and rates behind.
    auto copy = std::make_unique<transformation_matrix>(*helmert);
    copy->set_variant(fixed_height_coordinate_frame_variant, false);
    copy->set_source_ellipsoid(source->ellipsoid, false);
    copy->set_target_ellipsoid(target->ellipsoid, false);
    const datum_ellipsoid bessel = datum_ellipsoid_bessel_1841();
    // The heights at which the national transformations of these datums were fitted.
    constexpr double bessel_side_height = 0.0;
    constexpr double other_side_height = 43.0;
    // The ellipsoids just set decide the heights: Bessel as source gives 0 and 43, Bessel as
    // target 43 and 0. The source is tested first, so it gets 0 when both sides are Bessel. With
    // Bessel on neither side the copy keeps the heights and the flag it came with.
    if (copy->source_ellipsoid() == bessel)
        copy->set_fixed_heights(bessel_side_height, other_side_height);
    else if (copy->target_ellipsoid() == bessel)
        copy->set_fixed_heights(other_side_height, bessel_side_height);
    return copy;
}
} // namespace Vek::geo2
