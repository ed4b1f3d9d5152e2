// The Lambert conformal conic family: one standard parallel (EPSG 9801) and its west-orientated form (9826),
// two standard parallels (9802) and the Belgian (9803) and Michigan (1051) variants, with the analytic grid
// convergence of the cone.
#pragma once

#include "geo2/projections/base/map_projection.h"
#include "geo2/projections/base/reverse_projection.h"

namespace Vek::geo2
{
// Holds the cone and the forward and reverse formulas that the 1SP and 2SP branches below share.
// Those branches supply apply(), update(), the codes and the copies, and keep their own parameters
// out of here, so a change to the formulas reaches all five methods at once.
class lambert_conic_conformal_base : public map_projection
{
public:
    // None of the variants declared below overrides this again, so the west-orientated, Belgian
    // and Michigan forms take their convergence from here and a change has to hold for each of
    // them.
    double convergence(const geo_point& g) const override;

    // Radius of the origin parallel before the axis factors, cone constant, a times EPSG F, and the angle
    // taken from every theta (the Belgian variant's).
    double r0 = 0.0;
    // On a conformal cone this is the ratio of the angle between two meridians on the map to their
    // difference in longitude. A cone touching a sphere at 45 degrees has sin 45 = 0.7071, so
    // meridians 10 degrees apart meet at about 7.07 degrees.
    double n = 0.0;
    double a_f = 0.0;
    // Stays zero in a variant that does not set it, where taking it from theta changes nothing.
    double theta_offset = 0.0;

protected:
    using map_projection::map_projection;
    // Protected, so that nobody outside can copy the base part alone and lose the variant; whole
    // objects are copied through the public copy constructors and clone() of the classes below.
    lambert_conic_conformal_base(const lambert_conic_conformal_base&) = default;

    // From t and m at the parallel that fixes the cone and t at the origin.
    void set_cone(double n_value, double t_fix, double m_fix, double t_origin);
    // Not virtual: a variant that needs another easting convention wraps this in its own apply().
    point3 forward_raw(const point3& input) const;
    point3 reverse_raw(const point3& input) const;
};

class lambert_conic_conformal_1sp : public lambert_conic_conformal_base
{
public:
    lambert_conic_conformal_1sp();
    lambert_conic_conformal_1sp(const datum_ellipsoid& shape_value, const point2& origin_value,
                                const point2& false_origin_value, double k);
    lambert_conic_conformal_1sp(const lambert_conic_conformal_1sp&) = default;

    // The west-orientated form overrides this; the plain form hands out the shared result
    // unchanged.
    point3 apply(const point3& input) const override { return forward_raw(input); }
    // The caller owns the result. Each subclass overrides this and inverse(), because an inherited
    // one would return the parent's method under the parent's code and tag.
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::projected_metres; }
    int32_t method_code() const override { return 9801; }
    uint32_t tag() const override { return make_tag("fl1p"); }
    bool is_conformal() const override { return true; }
    void update() override;
    bool affects(parameter_id id) const override;

protected:
    std::string fixed_method_name() const override { return "Lambert Conformal Conic 1SP"; }
    // Virtual like apply(), and the two must be overridden as a pair: a point has to go back
    // through the same easting convention it came out by.
    virtual point3 reverse_apply(const point3& input) const { return reverse_raw(input); }
};

// Orientation 3 ("W N") counts eastings westward: easting = false easting - x, with the false easting held
// negated.
class lambert_conic_conformal_1sp_west : public lambert_conic_conformal_1sp
{
public:
    // Sets neither an orientation nor a sign of its own; held_orientation starts at 0.
    lambert_conic_conformal_1sp_west() = default;
    // Orientation 3, the false easting held negated.
    lambert_conic_conformal_1sp_west(const datum_ellipsoid& shape_value, const point2& origin_value,
                                     const point2& false_origin_value, double k);
    // Orientation 1: the plain 1SP projection.
    lambert_conic_conformal_1sp_west(const datum_ellipsoid& shape_value, const point2& origin_value,
                                     double false_easting, double false_northing, double k);
    // Copies held_orientation together with the false easting, so the copy knows whether its sign
    // is already turned and does not turn it a second time.
    lambert_conic_conformal_1sp_west(const lambert_conic_conformal_1sp_west&) = default;
    // From any member of the family: orientation 3 where it was 0, the false easting as stored.
    explicit lambert_conic_conformal_1sp_west(const lambert_conic_conformal_base& source);

    // Holding the false easting negated lets westward eastings come from an ordinary sum with its
    // sign flipped. For a false easting of 500000 and x = 2000, 2000 - 500000 = -498000, and its
    // negative, 498000, is 500000 - 2000.
    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    int32_t method_code() const override { return 9826; }
    uint32_t tag() const override { return make_tag("fl1w"); }
    // A move from orientation 1 to 3 has to turn the sign of the false easting, while setting 3
    // again must leave it; held_orientation is what tells the two cases apart.
    void changed(parameter_id id) override;
    bool affects(parameter_id id) const override;

protected:
    std::string fixed_method_name() const override { return "Lambert Conformal Conic 1SP West"; }
    point3 reverse_apply(const point3& input) const override;
    // Reads the current parameter and not held_orientation, so an object of this class with
    // orientation 1 counts as plain 1SP.
    bool west() const { return axis_orientation == 3; }

private:
    // The orientation the held false easting stands for, so that it is negated once per change.
    int32_t held_orientation = 0;
};

// A sibling of the 1SP class, not derived from it: the two share only the cone base, so a 2SP
// object cannot be passed where 1SP is asked for. The Belgian and Michigan forms inherit its
// apply(), reverse_apply() and coordinate types.
class lambert_conic_conformal_2sp : public lambert_conic_conformal_base
{
public:
    lambert_conic_conformal_2sp();
    // The scale k stands before the two parallels, and all three are doubles, so a call with them
    // in the wrong order still compiles.
    lambert_conic_conformal_2sp(const datum_ellipsoid& shape_value, const point2& origin_value,
                                const point2& false_origin_value, double k, double standard_parallel_1,
                                double standard_parallel_2);
    lambert_conic_conformal_2sp(const lambert_conic_conformal_2sp&) = default;

    point3 apply(const point3& input) const override { return forward_raw(input); }
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::projected_metres; }
    int32_t method_code() const override { return 9802; }
    uint32_t tag() const override { return make_tag("fl2p"); }
    bool is_conformal() const override { return true; }
    void update() override;
    bool affects(parameter_id id) const override;

protected:
    std::string fixed_method_name() const override { return "Lambert Conformal Conic 2SP"; }
    virtual point3 reverse_apply(const point3& input) const { return reverse_raw(input); }
    // Kept apart from the virtual update() and open to subclasses, so that an overriding update()
    // can ask for the cone without going through the whole 2SP version.
    void update_cone();
};

class lambert_conic_conformal_2sp_belgium : public lambert_conic_conformal_2sp
{
public:
    // The call is needed although the 2SP constructor has run: while a base is being built,
    // virtual calls reach the base's own update(), so the Belgian one can only run from this body.
    lambert_conic_conformal_2sp_belgium() { update(); }
    lambert_conic_conformal_2sp_belgium(const datum_ellipsoid& shape_value, const point2& origin_value,
                                        const point2& false_origin_value, double k,
                                        double standard_parallel_1, double standard_parallel_2);
    // Accepts any 2SP object, a Michigan one included. Explicit, so that a projection never
    // changes its method through a silent conversion.
    explicit lambert_conic_conformal_2sp_belgium(const lambert_conic_conformal_2sp& source);
    lambert_conic_conformal_2sp_belgium(const lambert_conic_conformal_2sp_belgium&) = default;

    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    int32_t method_code() const override { return 9803; }
    uint32_t tag() const override { return make_tag("fl2b"); }
    void update() override;
    void changed(parameter_id id) override;

protected:
    std::string fixed_method_name() const override { return "Lambert Conformal Conic 2SP Belgium"; }
};

class lambert_conic_conformal_2sp_michigan : public lambert_conic_conformal_2sp
{
public:
    // As in the Belgian form, update() must be called here to reach this class's version. By then
    // ellipsoid_scale has its default, which it did not yet have while the 2SP constructor ran.
    lambert_conic_conformal_2sp_michigan() { update(); }
    lambert_conic_conformal_2sp_michigan(const datum_ellipsoid& shape_value, const point2& origin_value,
                                         const point2& false_origin_value, double k,
                                         double standard_parallel_1, double standard_parallel_2);
    explicit lambert_conic_conformal_2sp_michigan(const lambert_conic_conformal_2sp& source);
    lambert_conic_conformal_2sp_michigan(const lambert_conic_conformal_2sp_michigan&) = default;

    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    int32_t method_code() const override { return 1051; }
    uint32_t tag() const override { return make_tag("fl2m"); }
    void update() override;
    void changed(parameter_id id) override;
    bool affects(parameter_id id) const override;

    // The ellipsoid scaling factor of the Michigan grids.
    double ellipsoid_scale = 1.0000382;

protected:
    std::string fixed_method_name() const override { return "Lambert Conformal Conic 2SP Michigan"; }
};

// The way back from grid to geographic coordinates. Built on the template for its own forward
// class, it has only clone() to add, since a copy must name the final type.
class reverse_lambert_conic_conformal_1sp : public reverse_projection<lambert_conic_conformal_1sp>
{
public:
    using reverse_projection::reverse_projection;
    std::unique_ptr<transform> clone() const override;
};

// Tied to the west type and not to plain 1SP, so that the wrapped projection keeps its orientation
// and the matching reverse_apply().
class reverse_lambert_conic_conformal_1sp_west : public reverse_projection<lambert_conic_conformal_1sp_west>
{
public:
    using reverse_projection::reverse_projection;
    std::unique_ptr<transform> clone() const override;
};

class reverse_lambert_conic_conformal_2sp : public reverse_projection<lambert_conic_conformal_2sp>
{
public:
    using reverse_projection::reverse_projection;
    std::unique_ptr<transform> clone() const override;
};

class reverse_lambert_conic_conformal_2sp_belgium
    : public reverse_projection<lambert_conic_conformal_2sp_belgium>
{
public:
    using reverse_projection::reverse_projection;
    std::unique_ptr<transform> clone() const override;
};

class reverse_lambert_conic_conformal_2sp_michigan
    : public reverse_projection<lambert_conic_conformal_2sp_michigan>
{
public:
    using reverse_projection::reverse_projection;
    std::unique_ptr<transform> clone() const override;
};
} // namespace Vek::geo2
