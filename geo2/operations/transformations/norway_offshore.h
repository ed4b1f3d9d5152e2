// The Norway offshore transformations between ED50 geocentric coordinates on the Norwegian shelf and WGS 84
// geocentric coordinates, through ED87: the 1991 family (North Sea polynomial south of 62° N, a
// seven-parameter step north of 65° N, a blend between) and the 2001 family of direct steps. A position
// that needs the polynomial outside the North Sea area it was fitted on, or that is no number, is refused.
#pragma once

#include "geo2/operations/affine/affine.h"
#include "geo2/operations/transforms/geocentric_conversion.h"
#include "geo2/operations/transforms/transform.h"

#include <cstdint>

namespace Vek::geo2
{
// The four seven-parameter steps, built once for the program, and their inverses.
struct norway_offshore_steps
{
    affine ed87_to_wgs84;
    affine north_1991;
    affine north_2001;
    affine south_2001;
    affine wgs84_to_ed87;
    affine north_1991_inverse;
    affine north_2001_inverse;
    affine south_2001_inverse;
};
const norway_offshore_steps& norway_offshore_steps_of_program();

namespace norway_variant
{
inline constexpr int32_t interpolation = 0;
inline constexpr int32_t north_sea_polynomial = 1;
inline constexpr int32_t recommendation = 2;
inline constexpr int32_t approximation = 3;
} // namespace norway_variant

class norway_offshore_base : public transform
{
public:
    coordinate_type_t source_type() const override { return coordinate_type::geocentric_metres; }
    coordinate_type_t target_type() const override { return coordinate_type::geocentric_metres; }

    int32_t variant;

protected:
    explicit norway_offshore_base(int32_t variant_value);

    // ED50 geocentric to geographic and back, on International 1924.
    point3 geographic(const point3& p) const { return to_geographic.apply(p); }
    point3 geocentric(const point3& g) const { return to_geocentric.apply(g); }
    // The North Sea polynomial added (sign 1) or taken off (sign -1), evaluated at the given point.
    static point3 polynomial_step(const point3& g, double sign);
    // Throw undefined_result for a geographic point that is no number, or, with polynomial set, that lies
    // outside the area the polynomial was fitted on.
    static void refuse(const point3& g, bool polynomial);

private:
    geographic_to_geocentric to_geocentric;
    geocentric_to_geographic to_geographic;
};

class norway_offshore_1991 : public norway_offshore_base
{
public:
    explicit norway_offshore_1991(int32_t variant_value);

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<norway_offshore_1991>(*this);
    }
    std::unique_ptr<transform> inverse() const override;
    int32_t method_code() const override { return 9620; }
    std::string method_name() const override { return "Norway Offshore Interpolation"; }
    uint32_t tag() const override { return make_tag("fnor"); }

    affine north;
    affine ed87_to_wgs84;
};

class reverse_norway_offshore_1991 : public norway_offshore_base
{
public:
    explicit reverse_norway_offshore_1991(int32_t variant_value);

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<reverse_norway_offshore_1991>(*this);
    }
    std::unique_ptr<transform> inverse() const override;
    int32_t method_code() const override { return -9620; }
    std::string method_name() const override { return "Norway Offshore Interpolation"; }
    uint32_t tag() const override { return make_tag("rnor"); }

    affine north;
    affine ed87_to_wgs84;
};

class norway_offshore_2001 : public norway_offshore_base
{
public:
    explicit norway_offshore_2001(int32_t variant_value);

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<norway_offshore_2001>(*this);
    }
    std::unique_ptr<transform> inverse() const override;
    int32_t method_code() const override { return 9920; }
    std::string method_name() const override { return "Norway Offshore 2001"; }
    uint32_t tag() const override { return make_tag("fno1"); }

    affine ed87_to_wgs84;
    affine north;
    affine south;
};

class reverse_norway_offshore_2001 : public norway_offshore_base
{
public:
    explicit reverse_norway_offshore_2001(int32_t variant_value);

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<reverse_norway_offshore_2001>(*this);
    }
    std::unique_ptr<transform> inverse() const override;
    int32_t method_code() const override { return -9920; }
    std::string method_name() const override { return "Norway Offshore 2001"; }
    uint32_t tag() const override { return make_tag("rno1"); }

    affine ed87_to_wgs84;
    affine north;
    affine south;
};
} // namespace Vek::geo2
