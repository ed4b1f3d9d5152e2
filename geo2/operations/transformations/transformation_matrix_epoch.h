// The time-dependent and time-specific Helmert transformations: each parameter has a value at a reference
// epoch and a rate per year, and the parameters in force are those of the evaluation epoch.
#pragma once

#include "geo2/operations/transformations/transformation_matrix.h"

#include <cstdint>

namespace Vek::geo2
{
// The base of items that carry epochs.
class epoch_item
{
public:
    virtual ~epoch_item() = default;
};

namespace epoch_mode
{
inline constexpr int32_t none = 0;
inline constexpr int32_t at_given_epoch = 1;
inline constexpr int32_t at_present_epoch = 2;
inline constexpr int32_t time_specific = 3;
} // namespace epoch_mode

// The three units of a method, in the order length, angle, scale.
struct method_units
{
    unit_of_measure length;
    unit_of_measure angle;
    unit_of_measure scale;
};

// The seven parameters at the reference epoch and their rates per year.
struct helmert_rates
{
    point3 translation{0, 0, 0};
    point3 rotation{0, 0, 0};
    double scale_difference = 0.0;
};

class transformation_matrix_epoch : public transformation_matrix, public epoch_item
{
public:
    // Seven parameters without rates.
    transformation_matrix_epoch(int32_t mode, double reference, const helmert_rates& values,
                                const method_units& units, int32_t convention_value, int32_t form_value);
    // The same about an evaluation point.
    transformation_matrix_epoch(int32_t mode, double reference, const helmert_rates& values,
                                const point3& evaluation_point_value, const method_units& units,
                                int32_t convention_value, int32_t form_value);
    // With rates, evaluated at the given epoch (the present one when it is 0).
    transformation_matrix_epoch(int32_t mode, double reference, double given, const helmert_rates& values,
                                const helmert_rates& rates, const method_units& units,
                                int32_t convention_value, int32_t form_value);
    transformation_matrix_epoch(int32_t mode, double reference, double given, const helmert_rates& values,
                                const point3& evaluation_point_value, const helmert_rates& rates,
                                const method_units& units, int32_t convention_value, int32_t form_value);
    transformation_matrix_epoch(const transformation_matrix_epoch&) = default;
    transformation_matrix_epoch& operator=(const transformation_matrix_epoch&) = default;

    std::unique_ptr<transformation> clone() const override;
    void reverse() override;
    int32_t method_code() const override;
    std::string own_method_name() const override;
    bool is_time_dependent() const override { return true; }
    // The parameters in force are inverted; the reference values and rates are negated.
    void reverse_parameters() override;
    void reset_parameters() override;
    // Derives the parameters in force from the reference values and rates at the evaluation epoch.
    void update() override;

    int32_t mode = epoch_mode::none;
    double reference_epoch = 0.0;
    double given_epoch = 0.0;
    double evaluation_epoch = 0.0;
    helmert_rates reference_values;
    helmert_rates rates;

protected:
    void rescale_lengths(double factor) override;
    void rescale_angles(double factor) override;
    void rescale_scales(double factor) override;

private:
    void set_epochs(int32_t mode_value, double reference, double given);
    // Whether the definition names the epochs that make it time-dependent or time-specific.
    bool is_time_dependent_form() const;
    bool is_time_specific_form() const;
};
} // namespace Vek::geo2
