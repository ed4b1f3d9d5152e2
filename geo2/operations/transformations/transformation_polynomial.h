// The EPSG polynomial transformations: general, reversible and complex polynomials, Madrid to ED50 and the
// Irish OSi/OSNI polynomial, as two coefficient vectors about an evaluation point with their scalings, an
// area of use and an optional Helmert companion that supplies heights.
#pragma once

#include "geo2/items/areas/area_of_use.h"
#include "geo2/operations/transformations/transformation.h"
#include "geo2/operations/transformations/transformation_matrix.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vek::geo2
{
namespace polynomial_variant
{
inline constexpr int32_t general = 0;
inline constexpr int32_t reversible = 1;
inline constexpr int32_t complex = 2;
inline constexpr int32_t madrid_to_ed50 = 3;
inline constexpr int32_t osi_osni = 1041;
} // namespace polynomial_variant

// The coefficients per axis a polynomial of the variant and degree has; 0 for an unknown variant.
int32_t coefficient_count(int32_t variant, int32_t degree);
// The degree a count of coefficients per axis gives.
int32_t degree_from_count(int32_t variant, int32_t count);
// The index of the term U^i V^j among n + 1 = degree + 1 powers; 0 for other variants.
int32_t coefficient_index(int32_t variant, int32_t powers, int32_t i, int32_t j);

class transformation_polynomial : public transformation
{
public:
    explicit transformation_polynomial(int32_t variant_value);
    // Takes coefficient_count(variant, degree) values from each array when both are given.
    transformation_polynomial(int32_t variant_value, int32_t degree_value, const double* first,
                              const double* second, const point3& evaluation, double source_scaling_value,
                              double target_scaling_value, const area_of_use_numbers& area_value,
                              const transformation_matrix* companion_value);
    transformation_polynomial(int32_t variant_value, const std::vector<double>& first,
                              const std::vector<double>& second, const point3& evaluation,
                              double source_scaling_value, double target_scaling_value,
                              const area_of_use_numbers& area_value,
                              const transformation_matrix* companion_value);
    transformation_polynomial(const transformation_polynomial& other);

    std::unique_ptr<operation> create_operation() const override;
    int32_t operation_type() const override { return operation_kind::transformation_poly; }
    std::unique_ptr<transformation> clone() const override;
    // Null for the variants and degrees without one, and where fewer coefficients are held than the degree
    // needs.
    std::unique_ptr<transform> create_transform() const override;
    bool is_identity() const override { return a.empty() || a.size() != b.size(); }
    int32_t method_code() const override;
    std::string own_method_name() const override;
    void update() override {}

    // The degree follows from the count of A; both are cut to the shorter.
    void set_coefficients(const std::vector<double>& first, const std::vector<double>& second);
    void set_coefficients(const double* first, const double* second);
    // Holds a clone, none for null or an identity.
    void set_companion(const transformation_matrix* helmert);
    const transformation_matrix* companion() const { return held_companion.get(); }
    const std::vector<double>& first_coefficients() const { return a; }
    const std::vector<double>& second_coefficients() const { return b; }

    int32_t degree = 0;
    point3 evaluation_point{0, 0, 0};
    double source_scaling = 1.0;
    double target_scaling = 1.0;
    area_of_use_numbers limits{-180.0, 180.0, -90.0, 90.0};

private:
    std::vector<double> a;
    std::vector<double> b;
    std::unique_ptr<transformation_matrix> held_companion;
};

// The polynomial of Ireland (OSi/OSNI, degree 3, shifts in arc-seconds) with its Helmert companion.
std::unique_ptr<transformation_polynomial> make_irish_polynomial(const transformation_matrix* companion);
// The reversible North Sea polynomial of degree 4 from ED50 to ED87 (shifts in degrees).
std::unique_ptr<transformation_polynomial> make_north_sea_polynomial();
} // namespace Vek::geo2
