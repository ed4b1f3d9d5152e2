/*
 * Holds the definition of a polynomial transformation and builds the runtime operation from it.
 * The variant fixes how many coefficients a degree needs, so it is set before the coefficients,
 * which are kept as two lists of equal length. create_operation combines the polynomial from
 * create_transform with the reduction to the evaluation point, the scalings, the area and an
 * optional Helmert companion, and returns null when no polynomial can be built. Two factory
 * functions at the end supply ready-made definitions.
 */
#include "geo2/operations/transformations/transformation_polynomial.h"

#include "geo2/items/angles/packed_angles.h"
#include "geo2/operations/transformations/north_sea_polynomial.h"
#include "geo2/operations/transformations/polynomial_transforms.h"
#include "geo2/operations/transformations/transformation_matrix_operation.h"
#include "geo2/operations/transformations/transformation_poly_operation.h"

#include <algorithm>
#include <cmath>

namespace Vek::geo2
{
namespace
{
// Both lists must hold at least as many values as the polynomial's array, since copy_n does not
// check; create_transform tests the count beforehand. Surplus values are ignored.
template <class polynomial_type>
std::unique_ptr<transform> make_polynomial(const std::vector<double>& a, const std::vector<double>& b)
{
    typename polynomial_type::coefficients first{};
    typename polynomial_type::coefficients second{};
    std::copy_n(a.begin(), first.size(), first.begin());
    std::copy_n(b.begin(), second.size(), second.begin());
    return std::make_unique<polynomial_type>(first, second);
}

// The degree is a template choice, so only 2 to 6 can be built. Any other degree gives null, which
// create_operation passes on to its caller.
std::unique_ptr<transform> make_complete(int32_t degree, const std::vector<double>& a,
                                         const std::vector<double>& b)
{
    switch (degree)
    {
    case 2:
        return make_polynomial<polynomial_2>(a, b);
    case 3:
        return make_polynomial<polynomial_3>(a, b);
    case 4:
        return make_polynomial<polynomial_4>(a, b);
    case 5:
        return make_polynomial<polynomial_5>(a, b);
    case 6:
        return make_polynomial<polynomial_6>(a, b);
    default:
        return nullptr;
    }
}

std::unique_ptr<transform> make_product(int32_t degree, const std::vector<double>& a,
                                        const std::vector<double>& b)
{
    switch (degree)
    {
    case 2:
        return make_polynomial<polynomial<2>>(a, b);
    case 3:
        return make_polynomial<polynomial<3>>(a, b);
    case 4:
        return make_polynomial<polynomial<4>>(a, b);
    case 5:
        return make_polynomial<polynomial<5>>(a, b);
    case 6:
        return make_polynomial<polynomial<6>>(a, b);
    default:
        return nullptr;
    }
}

std::string degree_name(const char* family, int32_t degree)
{
    return std::string(family) + " Polynomial of Degree " + std::to_string(degree);
}
} // namespace

// General and reversible polynomials stop at a total degree: degree 4 needs 5 * 6 / 2 = 15 values.
// osi_osni lets each variable reach the degree on its own, so degree 3 needs 4 * 4 = 16. The count
// is for one list; the second needs as many.
int32_t coefficient_count(int32_t variant, int32_t degree)
{
    switch (variant)
    {
    case polynomial_variant::general:
    case polynomial_variant::reversible:
        return (degree + 1) * (degree + 2) / 2;
    case polynomial_variant::complex:
        return 2 * degree;
    case polynomial_variant::madrid_to_ed50:
        return 5;
    case polynomial_variant::osi_osni:
        return (degree + 1) * (degree + 1);
    default:
        return 0;
    }
}

// Undoes coefficient_count and rounds down for counts in between. For the general variant 15 gives
// (11 - 3) / 2 = 4, and 14 gives (10 - 3) / 2 = 3. An empty list gives -1 there, which
// create_transform rejects.
int32_t degree_from_count(int32_t variant, int32_t count)
{
    switch (variant)
    {
    case polynomial_variant::general:
    case polynomial_variant::reversible:
        return (static_cast<int32_t>(std::sqrt(8.0 * count + 1.0)) - 3) / 2;
    case polynomial_variant::complex:
        return count / 2;
    case polynomial_variant::madrid_to_ed50:
        return 1;
    case polynomial_variant::osi_osni:
        return static_cast<int32_t>(std::sqrt(static_cast<double>(count))) - 1;
    default:
        return 0;
    }
}

int32_t coefficient_index(int32_t variant, int32_t powers, int32_t i, int32_t j)
{
    switch (variant)
    {
    case polynomial_variant::general:
    case polynomial_variant::reversible:
    {
        // Terms are grouped by total power t, and t * (t + 1) / 2 terms come before the group.
        // Inside it the power i falls: for t = 3, i = 3 and j = 0 is at index 6, and i = 1 and j =
        // 2 is at 6 + 2 = 8. powers is not used here.
        const int32_t t = i + j;
        return t * (t + 1) / 2 + (t - i);
    }
    case polynomial_variant::osi_osni:
        // A square table stored row by row: with powers = 4, i = 2 and j = 1 is at index 9.
        return i * powers + j;
    default:
        return 0;
    }
}

transformation_polynomial::transformation_polynomial(int32_t variant_value)
    : transformation(transformation_kind_code::polynomial, 0, 0.0, 0.0, 0.0, 1.0)
{
    set_variant(variant_value, false);
}

transformation_polynomial::transformation_polynomial(int32_t variant_value, int32_t degree_value,
                                                     const double* first, const double* second,
                                                     const point3& evaluation, double source_scaling_value,
                                                     double target_scaling_value,
                                                     const area_of_use_numbers& area_value,
                                                     const transformation_matrix* companion_value)
    : transformation(transformation_kind_code::polynomial, coordinate_type::geographic_degrees, 0.0, 0.0, 0.0,
                     1.0),
      degree(degree_value), evaluation_point(evaluation), source_scaling(source_scaling_value),
      target_scaling(target_scaling_value), limits(area_value)
{
    // The order matters: set_coefficients asks variant() and the degree from the initializer list
    // how many values to read through the pointers. Both arrays must be at least that long.
    set_variant(variant_value, false);
    set_coefficients(first, second);
    set_companion(companion_value);
}

transformation_polynomial::transformation_polynomial(int32_t variant_value, const std::vector<double>& first,
                                                     const std::vector<double>& second,
                                                     const point3& evaluation, double source_scaling_value,
                                                     double target_scaling_value,
                                                     const area_of_use_numbers& area_value,
                                                     const transformation_matrix* companion_value)
    : transformation(transformation_kind_code::polynomial, coordinate_type::geographic_degrees, 0.0, 0.0, 0.0,
                     1.0),
      evaluation_point(evaluation), source_scaling(source_scaling_value),
      target_scaling(target_scaling_value), limits(area_value)
{
    set_variant(variant_value, false);
    // No degree is passed in this form; it follows from the length of the first list and the
    // variant set just before.
    set_coefficients(first, second);
    set_companion(companion_value);
}

transformation_polynomial::transformation_polynomial(const transformation_polynomial& other)
    : transformation(other), degree(other.degree), evaluation_point(other.evaluation_point),
      source_scaling(other.source_scaling), target_scaling(other.target_scaling), limits(other.limits)
{
    // The variant has come over with the base copy, so the count can be interpreted here. The
    // companion is duplicated by set_companion, because each definition owns its own.
    set_coefficients(other.a, other.b);
    set_companion(other.held_companion.get());
}

std::unique_ptr<operation> transformation_polynomial::create_operation() const
{
    std::unique_ptr<transform> evaluated = create_transform();
    if (!evaluated)
        return nullptr;
    // The offset is the negated evaluation point, so the polynomial sees differences from it: with
    // the point (-8, 53, 0), the position (-7, 54, 0) is reduced to (1, 1, 0).
    auto reduction =
        std::make_unique<offset>(point3{-evaluation_point[0], -evaluation_point[1], -evaluation_point[2]});
    std::unique_ptr<transformation_matrix_operation> heights =
        held_companion ? std::make_unique<transformation_matrix_operation>(*held_companion) : nullptr;
    auto built = std::make_unique<transformation_poly_operation>(std::move(evaluated), std::move(reduction),
                                                                 source_scaling, target_scaling, limits,
                                                                 std::move(heights));
    // The operation starts out in radians. Without this call a definition in degrees would be
    // evaluated in the wrong unit and with the wrong tolerance.
    built->set_work_type(static_cast<coordinate_type_t>(coordinate_type()));
    return built;
}

std::unique_ptr<transformation> transformation_polynomial::clone() const
{
    return std::make_unique<transformation_polynomial>(*this);
}

std::unique_ptr<transform> transformation_polynomial::create_transform() const
{
    // Tested before the coefficients, so an identity definition yields a working step even when
    // its lists are empty.
    if (is_identity())
        return std::make_unique<identity>();
    // Too few coefficients would make make_polynomial read past the end of the lists. More than
    // needed is accepted.
    if (degree < 0 || static_cast<int64_t>(a.size()) < coefficient_count(variant(), degree))
        return nullptr;
    switch (variant())
    {
    case polynomial_variant::osi_osni:
        return make_product(degree, a, b);
    case polynomial_variant::general:
    case polynomial_variant::reversible:
        return make_complete(degree, a, b);
    // The complex and Madrid variants have counts, codes and names but no transform, so
    // create_operation returns null for them unless the definition is an identity.
    default:
        return nullptr;
    }
}

// A result of -1 means the combination has no code, which can hold for a degree that
// create_transform does build, such as a general polynomial of degree 5. The code does not
// identify the variant by itself: 9648 is returned for general degree 6 and for osi_osni.
int32_t transformation_polynomial::method_code() const
{
    switch (variant())
    {
    case polynomial_variant::general:
        switch (degree)
        {
        case 2:
            return 9645;
        case 3:
            return 9646;
        case 4:
            return 9647;
        case 6:
            return 9648;
        default:
            return -1;
        }
    case polynomial_variant::reversible:
        switch (degree)
        {
        case 2:
            return 9649;
        case 3:
            return 9650;
        case 4:
            return 9651;
        case 13:
            return 9654;
        default:
            return -1;
        }
    case polynomial_variant::complex:
        return degree == 2 ? 9652 : degree == 3 ? 9653 : -1;
    case polynomial_variant::madrid_to_ed50:
        return 9617;
    case polynomial_variant::osi_osni:
        return 9648;
    default:
        return -1;
    }
}

std::string transformation_polynomial::own_method_name() const
{
    const int32_t code = method_code();
    switch (variant())
    {
    case polynomial_variant::general:
        return code < 0 ? "unknown operation" : degree_name("General", degree);
    case polynomial_variant::reversible:
        return code < 0 ? "unknown operation" : degree_name("Reversible", degree);
    case polynomial_variant::complex:
        return code < 0 ? "unknown operation" : degree_name("Complex", degree);
    case polynomial_variant::madrid_to_ed50:
        return "Madrid to ED50 Polynomial";
    case polynomial_variant::osi_osni:
        return "OSi/OSNI Polynomial";
    default:
        return "unknown transformation";
    }
}

void transformation_polynomial::set_coefficients(const std::vector<double>& first,
                                                 const std::vector<double>& second)
{
    // The degree follows the first list alone, while both lists are cut to the shorter one. With
    // 15 and 10 values in the general variant, the degree is 4 but 10 values are kept, and
    // create_transform then returns null.
    degree = degree_from_count(variant(), static_cast<int32_t>(first.size()));
    const size_t count = std::min(first.size(), second.size());
    a.assign(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(count));
    b.assign(second.begin(), second.begin() + static_cast<std::ptrdiff_t>(count));
}

void transformation_polynomial::set_coefficients(const double* first, const double* second)
{
    // If either pointer is null, the coefficients already held stay as they are.
    if (!first || !second)
        return;
    // The complex variant gives a negative count for a negative degree; without the lower bound
    // the cast would turn it into a huge length.
    const size_t count = static_cast<size_t>(std::max(coefficient_count(variant(), degree), 0));
    a.assign(first, first + count);
    b.assign(second, second + count);
}

void transformation_polynomial::set_companion(const transformation_matrix* helmert)
{
    if (helmert && helmert == held_companion.get())
        return;
    // The definition keeps its own copy and the caller keeps the argument. Null or an identity
    // removes the companion, which leaves the heights to the polynomial alone.
    held_companion.reset(helmert && !helmert->is_identity() ? new transformation_matrix(*helmert) : nullptr);
}

std::unique_ptr<transformation_polynomial> make_irish_polynomial(const transformation_matrix* companion)
{
    // Sixteen values per list match degree 3 of this variant. By coefficient_index with four
    // powers, 5.703 at index 10 belongs to i = 2 and j = 2.
    static constexpr double a[16] = {0.763, 0.123, 0.183, -0.374,  -4.487, -0.515, 0.414,   13.11,
                                     0.215, -0.57, 5.703, 113.743, -0.265, 2.852,  -61.678, -265.898};
    static constexpr double b[16] = {-2.81, -4.68, 0.17,    2.163,    -0.341, -0.119,  3.913,   18.867,
                                     1.196, 4.877, -27.795, -284.294, -0.887, -46.666, -95.377, -853.95};
    // The name is more than a label: the operation applies an area only when it has one.
    const area_of_use_numbers ireland("Ireland", packed_dms_to_degrees(-10.33), packed_dms_to_degrees(-5.2),
                                      packed_dms_to_degrees(51.23), packed_dms_to_degrees(55.25));
    // Reduced differences are multiplied by 0.1 and the polynomial's values are divided by 3600,
    // so a difference of 1.5 degrees is evaluated as 0.15.
    return std::make_unique<transformation_polynomial>(
        polynomial_variant::osi_osni, 3, a, b,
        point3{packed_dms_to_degrees(-7.42), packed_dms_to_degrees(53.3), 0.0}, 0.1, 3600.0, ireland,
        companion);
}

std::unique_ptr<transformation_polynomial> make_north_sea_polynomial()
{
    // The latitude list goes first because the operation reads the first polynomial value as the
    // latitude shift. Degree 4 makes the constructor read 15 values from each table. Only latitude
    // is reduced, the scalings of 1.0 change nothing, and without a companion the height is the
    // polynomial step's own.
    return std::make_unique<transformation_polynomial>(
        polynomial_variant::reversible, 4, north_sea::latitude_coefficients.data(),
        north_sea::longitude_coefficients.data(), point3{0.0, north_sea::latitude_origin, 0.0}, 1.0, 1.0,
        area_of_use_numbers(-180.0, 180.0, -90.0, 90.0), nullptr);
}
} // namespace Vek::geo2
