// The normal-aspect cylindrical conformal projections: the ellipsoidal Mercator in its variants A (EPSG
// 9804), B (9805) and C (1044), and the Popular Visualisation Pseudo Mercator (1024), the spherical formulas
// on ellipsoidal coordinates.
#pragma once

#include "geo2/projections/base/map_projection.h"

namespace Vek::geo2
{
// Each forward class maps geographic radians to projected metres, and its reverse class derives
// from it, so both directions share one set of parameters and derived values. The constructors
// leave an object ready for use, with update() computing the derived values from the parameters.
// The reverse class overrides apply() to call the protected reverse_raw() of its base and swaps
// the source and target types. Calling inverse() copies the object into the opposite class, so a
// pair holds equal parameters but no shared state.
class mercator : public map_projection
{
public:
    // Inside a constructor the virtual call reaches this class's own update(), even while a
    // derived object is being built.
    mercator() { update(); }
    // Variant A.
    mercator(const datum_ellipsoid& shape_value, const point2& origin_value, const point2& false_origin_value,
             double k);
    // Variant B: latitude of origin 0, scale factor 1.
    mercator(const datum_ellipsoid& shape_value, double longitude_of_origin, double standard_parallel,
             const point2& false_origin_value);
    // Variant C: origin (longitude, latitude of false origin), scale factor 1.
    mercator(const datum_ellipsoid& shape_value, const point2& origin_value, double standard_parallel,
             const point2& false_origin_value);
    mercator(const mercator&) = default;
    mercator& operator=(const mercator& other) = default;

    // Variant C whose standard parallel is derived from the scale factor.
    static mercator variant_c_from_scale(const datum_ellipsoid& shape_value, const point2& origin_value,
                                         const point2& false_origin_value, double k);

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override { return std::make_unique<mercator>(*this); }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::projected_metres; }
    // The variant alone picks the code: 2 gives 9805, 3 gives 1044, and any other value counts as
    // variant A.
    int32_t method_code() const override { return variant == 2 ? 9805 : variant == 3 ? 1044 : 9804; }
    uint32_t tag() const override { return make_tag("fmer"); }
    // In the normal aspect the meridians are parallel vertical lines, so grid north and true north
    // agree at every point.
    double convergence(const geo_point&) const override { return 0.0; }
    std::pair<double, double> scale_factors(const geo_point& g) const override;
    bool is_conformal() const override { return true; }
    void update() override;
    bool affects(parameter_id id) const override;

    // Variant C: the grid northing of the latitude of false origin.
    double origin_northing = 0.0;

protected:
    std::string fixed_method_name() const override;
    point3 forward_raw(const point3& input) const;
    // Not virtual, and kept in the forward class so that the reverse class can use it on the
    // members it inherits.
    point3 reverse_raw(const point3& input) const;
};

// A reverse projection is also a mercator, so a cast to mercator succeeds for both directions; the
// sign of method_code() or the source type tells them apart. Convergence and scale factors are
// inherited and still take a geographic point, not a grid point.
class reverse_mercator : public mercator
{
public:
    using mercator::mercator;
    // The copy brings the derived values along with the parameters, so update() need not run
    // again.
    explicit reverse_mercator(const mercator& forward) : mercator(forward) {}

    point3 apply(const point3& input) const override { return reverse_raw(input); }
    std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_mercator>(*this); }
    // Only the mercator part of this object is copied, which gives the result the forward versions
    // of the virtual methods.
    std::unique_ptr<transform> inverse() const override { return std::make_unique<mercator>(*this); }
    coordinate_type_t source_type() const override { return coordinate_type::projected_metres; }
    coordinate_type_t target_type() const override { return coordinate_type::geographic_radians; }
    // The qualified call is needed: without it the method would call itself without end. Variant B
    // gives -9805.
    int32_t method_code() const override { return -mercator::method_code(); }
    uint32_t tag() const override { return make_tag("rmer"); }
};

class pseudo_mercator : public map_projection
{
public:
    // The sphere radius is a derived value, so even a default object needs update() before its
    // first use.
    pseudo_mercator() { update(); }
    pseudo_mercator(const datum_ellipsoid& shape_value, const point2& origin_value,
                    const point2& false_origin_value, double k);
    pseudo_mercator(const datum_sphere& shape_value, const point2& origin_value,
                    const point2& false_origin_value, double k);
    pseudo_mercator(const datum_ellipsoid& shape_value, const point2& origin_value, double standard_parallel,
                    const point2& false_origin_value, double k);
    pseudo_mercator(const datum_sphere& shape_value, const point2& origin_value, double standard_parallel,
                    const point2& false_origin_value, double k);
    pseudo_mercator(const pseudo_mercator&) = default;

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override { return std::make_unique<pseudo_mercator>(*this); }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::projected_metres; }
    int32_t method_code() const override { return 1024; }
    uint32_t tag() const override { return make_tag("fweb"); }
    // As in the true Mercator, the meridians are vertical lines, so the grid is not turned against
    // north.
    double convergence(const geo_point&) const override { return 0.0; }
    // Along the parallel and along the meridian.
    std::pair<double, double> scale_factors(const geo_point& g) const override;
    // On an ellipsoid the parallel and the meridian are stretched by different amounts, because
    // their radii of curvature differ while the formulas use one sphere radius for both.
    bool is_conformal() const override { return false; }
    // The scale in the direction of an azimuth, without the axis factors.
    virtual double scale_in_azimuth(const geo_point& g, double azimuth) const;
    // The largest angular distortion, radians.
    virtual double angular_distortion(const geo_point& g) const;
    // The sphere radius follows the ellipsoid.
    void update() override { further(parameter_id::radius_of_auxiliary_sphere) = shape.semi_major_axis; }
    // Nothing but the ellipsoid enters update(), so no other parameter can make the radius stale.
    bool affects(parameter_id id) const override { return id == parameter_id::ellipsoid; }

protected:
    std::string fixed_method_name() const override { return "Popular Visualisation Pseudo Mercator"; }
    // Read from the stored parameter that update() fills, not from the ellipsoid directly.
    double radius() const { return further(parameter_id::radius_of_auxiliary_sphere); }
    point3 reverse_raw(const point3& input) const;

private:
    void mark_constructed(int32_t variant_value, double standard_parallel, double k);
};

class reverse_pseudo_mercator : public pseudo_mercator
{
public:
    using pseudo_mercator::pseudo_mercator;
    // Carries the sphere radius over with the other parameters, so no update() follows.
    explicit reverse_pseudo_mercator(const pseudo_mercator& forward) : pseudo_mercator(forward) {}

    point3 apply(const point3& input) const override { return reverse_raw(input); }
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<reverse_pseudo_mercator>(*this);
    }
    // Copies the forward part alone, dropping the reverse overrides.
    std::unique_ptr<transform> inverse() const override { return std::make_unique<pseudo_mercator>(*this); }
    coordinate_type_t source_type() const override { return coordinate_type::projected_metres; }
    coordinate_type_t target_type() const override { return coordinate_type::geographic_radians; }
    // A plain constant will do here, since the forward method has a single code whatever the
    // variant.
    int32_t method_code() const override { return -1024; }
    uint32_t tag() const override { return make_tag("rweb"); }
};
} // namespace Vek::geo2
