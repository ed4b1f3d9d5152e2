// The stereographic projections: the oblique form through the Gauss conformal sphere (EPSG 9809) and the
// polar form in its variants A, B and C (9810, 9829, 9830) with the Universal Polar Stereographic tests.
#pragma once

#include "geo2/projections/base/map_projection.h"
#include "geo2/projections/math/projection_math.h"

namespace Vek::geo2
{
// The forward map and, through inheritance, the base of its own inverse: both directions share one
// set of parameters and the constants derived from them. A copy takes the derived constants along,
// so cloning or reversing needs no fresh derivation.
class stereographic : public map_projection
{
public:
    // Within a constructor this call resolves to this class's own update(), even while a derived
    // object is being built.
    stereographic() { update(); }
    stereographic(const datum_ellipsoid& shape_value, const point2& origin_value,
                  const point2& false_origin_value, double k);
    stereographic(const stereographic&) = default;

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override { return std::make_unique<stereographic>(*this); }
    // Only declared here: making the reverse needs its complete type, which comes further down.
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::projected_metres; }
    int32_t method_code() const override { return 9809; }
    uint32_t tag() const override { return make_tag("fost"); }
    double convergence(const geo_point& g) const override;
    std::pair<double, double> scale_factors(const geo_point& g) const override;
    bool is_conformal() const override { return true; }
    void update() override;
    // Answers whether a change of this parameter touches the derived values, in which case
    // update() has to follow.
    bool affects(parameter_id id) const override;

    gauss_sphere sphere;
    double diameter = 0.0;
    // The pair starts as the sine and cosine of zero, so that the squares sum to one from the
    // outset.
    double sin_chi0 = 0.0;
    double cos_chi0 = 1.0;

protected:
    std::string fixed_method_name() const override { return "Oblique Stereographic"; }
    // The bare inverse, without the comparison against the forward map that the reverse class adds
    // in its apply().
    point3 reverse_raw(const point3& input) const;
    // (Lambda, chi) of a point on the conformal sphere, longitude counted from the origin.
    point3 on_sphere(const geo_point& g) const;
};

// Adds no state and overrides only what depends on direction. Convergence and scale factors are
// inherited, so they still take a geographic point here, not a grid point.
class reverse_stereographic : public stereographic
{
public:
    using stereographic::stereographic;
    explicit reverse_stereographic(const stereographic& forward) : stereographic(forward) {}

    point3 apply(const point3& input) const override
    {
        // The forward call is qualified because a plain apply() would dispatch back to this
        // override and recurse without end. The grid point goes along so that the answer,
        // projected again, can be held against it.
        return confirmed_answer(reverse_raw(input), input,
                                [this](const point3& answer) { return stereographic::apply(answer); });
    }
    std::unique_ptr<transform> clone() const override
    {
        // Without this override the inherited clone() would copy only the base part, and the copy
        // of a reverse would run forward.
        return std::make_unique<reverse_stereographic>(*this);
    }
    // Copies just the base part of this object, which is already a complete forward map with its
    // derived constants.
    std::unique_ptr<transform> inverse() const override { return std::make_unique<stereographic>(*this); }
    coordinate_type_t source_type() const override { return coordinate_type::projected_metres; }
    coordinate_type_t target_type() const override { return coordinate_type::geographic_radians; }
    int32_t method_code() const override { return -9809; }
    uint32_t tag() const override { return make_tag("rost"); }
};

class polar_stereographic : public map_projection
{
public:
    polar_stereographic() { update(); }
    // Variant A: the pole of the latitude of origin's sign.
    polar_stereographic(const datum_ellipsoid& shape_value, const point2& origin_value,
                        const point2& false_origin_value, double k);
    // Variant B, or with variant 3 variant C, whose false origin is the easting and northing at the false
    // origin.
    polar_stereographic(const datum_ellipsoid& shape_value, double longitude_of_origin,
                        double standard_parallel, const point2& false_origin_value,
                        int32_t variant_value = 2);
    polar_stereographic(const polar_stereographic&) = default;

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override { return std::make_unique<polar_stereographic>(*this); }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::projected_metres; }
    // Every variant other than 2 and 3 falls through to 9810, so an unset or unexpected value
    // reports as variant A.
    int32_t method_code() const override { return variant == 2 ? 9829 : variant == 3 ? 9830 : 9810; }
    uint32_t tag() const override { return make_tag("fpst"); }
    double convergence(const geo_point& g) const override;
    std::pair<double, double> scale_factors(const geo_point& g) const override;
    bool is_conformal() const override { return true; }
    // Both tests are virtual, so a derived class that changes one of them changes this answer too.
    bool is_ups() const override { return is_ups_north() || is_ups_south(); }
    // The pole is given in degrees, unlike the projection's geographic coordinates, which are in
    // radians.
    virtual bool is_ups_north() const { return is_ups_at(90.0); }
    virtual bool is_ups_south() const { return is_ups_at(-90.0); }
    void update() override;
    bool affects(parameter_id id) const override;

    double pole_sign = 1.0;
    double rho_factor = 0.0;
    double rho_f_term = 0.0;

protected:
    std::string fixed_method_name() const override;
    point3 reverse_raw(const point3& input) const;
    bool is_ups_at(double pole_degrees) const;
};

// Inherits the variant with the other parameters, so a reverse made from a variant C map stays
// variant C.
class reverse_polar_stereographic : public polar_stereographic
{
public:
    using polar_stereographic::polar_stereographic;
    explicit reverse_polar_stereographic(const polar_stereographic& forward) : polar_stereographic(forward) {}

    // Unlike the oblique reverse, this returns the bare inverse as it is, with no pass through the
    // forward map.
    point3 apply(const point3& input) const override { return reverse_raw(input); }
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<reverse_polar_stereographic>(*this);
    }
    std::unique_ptr<transform> inverse() const override
    {
        return std::make_unique<polar_stereographic>(*this);
    }
    coordinate_type_t source_type() const override { return coordinate_type::projected_metres; }
    coordinate_type_t target_type() const override { return coordinate_type::geographic_radians; }
    // Negates the forward code: variant 2 gives -9829. The call must stay qualified, as an
    // unqualified one would call itself.
    int32_t method_code() const override { return -polar_stereographic::method_code(); }
    uint32_t tag() const override { return make_tag("rpst"); }
};
} // namespace Vek::geo2
