/*
 * Keeps two layers of Helmert parameters: the values at the reference epoch with their yearly
 * rates, and the inherited parameters in force, from which the transform is built. Construction
 * loads the reference values into both layers, chooses the evaluation epoch and then lets update
 * move the parameters in force to it. A change of unit rescales both layers, since update adds one
 * to the other without converting. The mode and the epochs together decide whether a
 * time-dependent, a time-specific or an ordinary method code is reported.
 */
#include "geo2/operations/transformations/transformation_matrix_epoch.h"

#include "core/time/VEKTime.h"

namespace Vek::geo2
{
namespace
{
// A factor of 1 leaves its kind alone, so one helper serves both the change of a single unit and
// the negation of everything.
void scale_values(helmert_rates& values, double length, double angle, double scale)
{
    for (size_t i = 0; i < 3; ++i)
    {
        values.translation[i] *= length;
        values.rotation[i] *= angle;
    }
    values.scale_difference *= scale;
}
} // namespace

// The 0.0 passed on means that no epoch is given. With zero rates the parameters in force equal
// the reference values whatever the evaluation epoch is.
transformation_matrix_epoch::transformation_matrix_epoch(int32_t mode_value, double reference,
                                                         const helmert_rates& values,
                                                         const method_units& units, int32_t convention_value,
                                                         int32_t form_value)
    : transformation_matrix_epoch(mode_value, reference, 0.0, values, helmert_rates{}, units,
                                  convention_value, form_value)
{
}

transformation_matrix_epoch::transformation_matrix_epoch(int32_t mode_value, double reference,
                                                         const helmert_rates& values,
                                                         const point3& evaluation_point_value,
                                                         const method_units& units, int32_t convention_value,
                                                         int32_t form_value)
    : transformation_matrix_epoch(mode_value, reference, 0.0, values, evaluation_point_value, helmert_rates{},
                                  units, convention_value, form_value)
{
}

// The base constructor puts the reference values in force first, and they stay there whenever
// update returns early. The epochs must be set before update, which reads the mode and both the
// reference and evaluation epochs.
transformation_matrix_epoch::transformation_matrix_epoch(int32_t mode_value, double reference, double given,
                                                         const helmert_rates& values,
                                                         const helmert_rates& rate_values,
                                                         const method_units& units, int32_t convention_value,
                                                         int32_t form_value)
    : transformation_matrix(values.translation, values.rotation, values.scale_difference, units.length,
                            units.angle, units.scale, convention_value, form_value),
      reference_values(values), rates(rate_values)
{
    set_epochs(mode_value, reference, given);
    update();
}

transformation_matrix_epoch::transformation_matrix_epoch(int32_t mode_value, double reference, double given,
                                                         const helmert_rates& values,
                                                         const point3& evaluation_point_value,
                                                         const helmert_rates& rate_values,
                                                         const method_units& units, int32_t convention_value,
                                                         int32_t form_value)
    : transformation_matrix(values.translation, values.rotation, evaluation_point_value,
                            values.scale_difference, units.length, units.angle, units.scale, convention_value,
                            form_value),
      reference_values(values), rates(rate_values)
{
    set_epochs(mode_value, reference, given);
    update();
}

void transformation_matrix_epoch::set_epochs(int32_t mode_value, double reference, double given)
{
    mode = mode_value;
    reference_epoch = reference;
    if (mode == epoch_mode::time_specific)
    {
        // Evaluation at the reference epoch makes the elapsed time zero, so the rates have no
        // effect and the given epoch is ignored.
        given_epoch = reference;
        evaluation_epoch = reference;
    }
    else if (given != 0.0)
    {
        given_epoch = given;
        evaluation_epoch = given;
    }
    else
    {
        given_epoch = 0.0;
        // The present is read once, at construction: the object and its copies keep that epoch
        // however long they live. The given epoch stays 0, so mode at_given_epoch does not count
        // as time-dependent in this case.
        evaluation_epoch = mode != epoch_mode::none && reference != 0.0 ? CurrentDecimalYear() : 0.0;
    }
}

std::unique_ptr<transformation> transformation_matrix_epoch::clone() const
{
    return std::make_unique<transformation_matrix_epoch>(*this);
}

void transformation_matrix_epoch::reverse()
{
    transformation::reverse();
    reverse_parameters();
    std::swap(source_height, target_height);
}

// An epoch of 0 means that none is named. The present-epoch mode needs the reference epoch alone,
// the given-epoch mode needs both.
bool transformation_matrix_epoch::is_time_dependent_form() const
{
    return (mode == epoch_mode::at_present_epoch && reference_epoch != 0.0) ||
           (mode == epoch_mode::at_given_epoch && reference_epoch != 0.0 && given_epoch != 0.0);
}

bool transformation_matrix_epoch::is_time_specific_form() const
{
    return mode == epoch_mode::time_specific && reference_epoch != 0.0;
}

// Without the epochs its mode needs, the transformation reports the ordinary code of the base
// class. Otherwise variant 2 alone has codes of its own: with Position Vector rotations and a
// reference epoch of 2005.0, mode at_present_epoch gives 1053 and time_specific 1065. Variants 0,
// 1 and 3 give 0.
int32_t transformation_matrix_epoch::method_code() const
{
    const bool dependent = is_time_dependent_form();
    if (!dependent && !is_time_specific_form())
        return transformation_matrix::method_code();
    const bool position_vector = convention == rotation_convention::position_vector;
    switch (variant())
    {
    case 2:
        if (dependent)
            return position_vector ? 1053 : 1056;
        return position_vector ? 1065 : 1066;
    case 0:
    case 1:
    case 3:
        return 0;
    default:
        return -1;
    }
}

// The names do not tell the time-dependent form from the time-specific one; that difference shows
// in method_code.
std::string transformation_matrix_epoch::own_method_name() const
{
    if (!is_time_dependent_form() && !is_time_specific_form())
        return transformation_matrix::own_method_name();
    switch (variant())
    {
    case 0:
        return "Identity";
    case 1:
        return "Geocentric Translations";
    case 2:
    case 3:
        return convention == rotation_convention::position_vector ? "Position Vector" : "Coordinate Frame";
    default:
        return "unknown transformation";
    }
}

void transformation_matrix_epoch::reverse_parameters()
{
    transformation_matrix::reverse_parameters();
    // Negating value and rate together negates their sum at any epoch: 5 with a rate of 0.1 is 6
    // after ten years, and -5 with -0.1 is -6.
    scale_values(reference_values, -1.0, -1.0, -1.0);
    scale_values(rates, -1.0, -1.0, -1.0);
}

void transformation_matrix_epoch::reset_parameters()
{
    transformation_matrix::reset_parameters();
    // Without this the next update could bring the old parameters back. The mode and the epochs
    // are kept.
    reference_values = {};
    rates = {};
}

// Starts from the reference values on each call, not from the parameters in force, so repeated
// calls do not add up. A translation of 5 at 2000.0 with a rate of 0.2 is 7 at 2010.0 and 4 at
// 1995.0, as the years may be negative. When it returns early, the parameters in force stay as
// they are.
void transformation_matrix_epoch::update()
{
    if (mode == epoch_mode::none || reference_epoch == 0.0)
        return;
    const double years = evaluation_epoch - reference_epoch;
    if (years == 0.0)
        return;
    for (size_t i = 0; i < 3; ++i)
    {
        translation[i] = reference_values.translation[i] + rates.translation[i] * years;
        rotation[i] = reference_values.rotation[i] + rates.rotation[i] * years;
    }
    scale_difference = reference_values.scale_difference + rates.scale_difference * years;
}

// The rates are lengths per year and take the same factor as the values. From metre to millimetre,
// 0.05 with a rate of 0.001 becomes 50 with a rate of 1.
void transformation_matrix_epoch::rescale_lengths(double factor)
{
    transformation_matrix::rescale_lengths(factor);
    scale_values(reference_values, factor, 1.0, 1.0);
    scale_values(rates, factor, 1.0, 1.0);
}

// Reached through the base class's angle unit setters; the translations and scale differences in
// both sets keep their values.
void transformation_matrix_epoch::rescale_angles(double factor)
{
    transformation_matrix::rescale_angles(factor);
    scale_values(reference_values, 1.0, factor, 1.0);
    scale_values(rates, 1.0, factor, 1.0);
}

// The rate of the scale difference is stored in the scale unit per year, so it has to change
// together with the reference value.
void transformation_matrix_epoch::rescale_scales(double factor)
{
    transformation_matrix::rescale_scales(factor);
    scale_values(reference_values, 1.0, 1.0, factor);
    scale_values(rates, 1.0, 1.0, factor);
}
} // namespace Vek::geo2
