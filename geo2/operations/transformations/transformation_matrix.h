// The Helmert family of datum transformations between geocentric systems: translations, three rotations
// and a scale difference, optionally about an evaluation point (Molodensky-Badekas), held in the units of
// the method; with the fixed-height form used for datums on the Bessel 1841 ellipsoid.
#pragma once

#include "geo2/operations/transformations/transformation.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vek::geo2
{
class geodetic_datum;

// How the rotations are to be read.
namespace rotation_convention
{
inline constexpr int32_t coordinate_frame = 0;
inline constexpr int32_t position_vector = 1;
} // namespace rotation_convention

// How the rotation matrix is built: exact rotations, small angles, or one matrix with the scale on its
// diagonal.
namespace matrix_form
{
inline constexpr int32_t affine_zyx = 0;
inline constexpr int32_t helmert_ra = 1;
inline constexpr int32_t variant_rc = 2;
} // namespace matrix_form

// The variant that marks the fixed-height Coordinate Frame form.
inline constexpr int32_t fixed_height_coordinate_frame_variant = 9281;

class transformation_matrix : public transformation
{
public:
    // Variant 0, the identity, in metre, arc-second and part per million.
    transformation_matrix();
    // Variant 1: translations only.
    transformation_matrix(const point3& translation_value, const unit_of_measure& length);
    // Variant 2: seven parameters.
    transformation_matrix(const point3& translation_value, const point3& rotation_value, double ds,
                          const unit_of_measure& length, const unit_of_measure& angle,
                          const unit_of_measure& scale_unit_value, int32_t convention, int32_t form);
    // Variant 3: seven parameters about an evaluation point.
    transformation_matrix(const point3& translation_value, const point3& rotation_value,
                          const point3& evaluation_point_value, double ds, const unit_of_measure& length,
                          const unit_of_measure& angle, const unit_of_measure& scale_unit_value,
                          int32_t convention, int32_t form);
    transformation_matrix(const transformation_matrix&) = default;
    transformation_matrix& operator=(const transformation_matrix&) = default;

    std::unique_ptr<operation> create_operation() const override;
    int32_t operation_type() const override { return operation_kind::transformation_matrix; }
    std::unique_ptr<transformation> clone() const override;
    // The similarity transformation in SI units, or an identity.
    std::unique_ptr<transform> create_transform() const override;
    bool is_identity() const override;
    void reverse() override;
    int32_t method_code() const override;
    std::string own_method_name() const override;
    virtual bool is_time_dependent() const { return false; }
    // The parameters of the opposite direction, in place.
    virtual void reverse_parameters();
    // The opposite direction as PROJ runs EPSG's Helmert methods backwards: the translation taken off, the
    // scale divided out and the rotation undone by the transposed small-angle matrix (which is the same
    // method with the rotations' signs reversed), about the evaluation point where there is one. The exact
    // inverse of the small-angle matrix parts from it by up to centimetres, EPSG's reversal of every
    // parameter's sign by as much again.
    void reverse_by_transposed_rotation();
    // Variant 0 and every parameter 0; the evaluation point, convention and form stay.
    virtual void reset_parameters();

    // Each keeps the parameters' physical meaning: the values are rescaled from the old unit to the new.
    void set_length_unit(const std::string& unit_name, double factor) override;
    void set_length_unit(const unit_of_measure& unit) override;
    void set_angle_unit(const std::string& unit_name, double factor) override;
    void set_angle_unit(const unit_of_measure& unit) override;
    void set_scale_unit(const std::string& unit_name, double factor) override;
    void set_scale_unit(const unit_of_measure& unit) override;
    // A negative angle unit says that the rotations follow the Position Vector convention.
    void validate_angle_unit() override;
    void update() override { validate_units(); }

    // In the method's length unit.
    void set_fixed_heights(double source_value, double target_value);
    // In the given unit.
    void set_fixed_heights(double source_value, double target_value, const unit_of_measure& unit);
    // Whether the fixed heights are on; the heights in the method's length unit, or in the given one.
    bool fixed_heights(double& source_value, double& target_value) const;
    bool fixed_heights(double& source_value, double& target_value, const unit_of_measure& unit) const;

    point3 translation{0, 0, 0};
    point3 rotation{0, 0, 0};
    point3 evaluation_point{0, 0, 0};
    double scale_difference = 0.0;
    double source_height = 0.0;
    double target_height = 0.0;
    bool has_fixed_heights = false;
    int32_t convention = rotation_convention::coordinate_frame;
    int32_t form = matrix_form::affine_zyx;

protected:
    // Multiply every value held in the unit of that kind by the factor.
    virtual void rescale_lengths(double factor);
    virtual void rescale_angles(double factor);
    virtual void rescale_scales(double factor);

private:
    void rescale_after(const unit_of_measure& old_unit, const unit_of_measure& new_unit,
                       void (transformation_matrix::*rescale)(double));
};

// A copy of the Helmert transformation in its fixed-height Coordinate Frame form for the two datums: the
// side on the Bessel 1841 ellipsoid evaluated at height 0, the other at 43 m. Null when any is missing.
std::unique_ptr<transformation_matrix>
make_fixed_height_coordinate_frame(const transformation_matrix* helmert, const geodetic_datum* source,
                                   const geodetic_datum* target);
} // namespace Vek::geo2
