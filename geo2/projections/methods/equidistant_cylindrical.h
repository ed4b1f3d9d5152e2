// The equidistant cylindrical family: the ellipsoidal form (EPSG 1028) with the meridian arc as northing,
// the spherical form (1029) with the parallel's cosine in the axis factors, and plate carree (9825), which
// hands the geographic values on as grid values.
#pragma once

#include "geo2/projections/base/map_projection.h"
#include "geo2/projections/base/reverse_projection.h"

namespace Vek::geo2
{
// The ellipsoidal form. Its one derived value, standard_parallel_radius, lies beside the inherited
// parameters and matches them only as of the last update(); affects() names the parameters that
// call for a new one.
class equidistant_cylindrical : public map_projection
{
public:
    // Derives the radius at once, so that a default-built object does not keep the 0.0
    // initialiser. A virtual call in a constructor stops at this class, so an override in a
    // subclass would not run here.
    equidistant_cylindrical() { update(); }
    equidistant_cylindrical(const datum_ellipsoid& shape_value, const point2& origin_value,
                            const point2& false_origin_value, double k);
    // Latitude of origin 0 and scale 1: the parallel alone sets the eastings.
    equidistant_cylindrical(const datum_ellipsoid& shape_value, double longitude_of_origin,
                            double standard_parallel, const point2& false_origin_value);
    // The copy takes the derived radius along with the parameters, so clone() needs no update()
    // afterwards.
    equidistant_cylindrical(const equidistant_cylindrical&) = default;

    point3 apply(const point3& input) const override;
    // The caller owns the copy. It has exactly this type, so a subclass has to override clone()
    // again or lose its own part.
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<equidistant_cylindrical>(*this);
    }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::projected_metres; }
    int32_t method_code() const override { return 1028; }
    uint32_t tag() const override { return make_tag("fedc"); }
    // Meridians map to straight lines parallel to the northing axis, so grid north and true north
    // agree at every point.
    double convergence(const geo_point&) const override { return 0.0; }
    // Distances along a meridian keep one scale while those along a parallel stretch by the
    // inverse cosine of the latitude, so angles are not kept.
    bool is_conformal() const override { return false; }
    void update() override;
    bool affects(parameter_id id) const override;

    // The radius of the standard parallel: the latitude of origin where it is not 0, else parallel 1.
    double standard_parallel_radius = 0.0;

protected:
    std::string fixed_method_name() const override { return "Equidistant Cylindrical"; }
    // Goes from metres to radians, against source_type() and target_type(), which describe the
    // forward direction. It is protected, so outside callers go through the object that inverse()
    // returns.
    point3 reverse_apply(const point3& input) const;
};

// The spherical form keeps its radius among the further parameters instead of in a field of its
// own, and the constructors fix which latitude acts as the standard parallel.
class equidistant_cylindrical_spherical : public map_projection
{
public:
    equidistant_cylindrical_spherical() { update(); }
    // Variant 1: the latitude of origin is the standard parallel.
    equidistant_cylindrical_spherical(const datum_ellipsoid& shape_value, const point2& origin_value,
                                      const point2& false_origin_value, double k);
    // Turns the sphere into an ellipsoid and delegates, so both kinds of shape run through a
    // single constructor body.
    equidistant_cylindrical_spherical(const datum_sphere& shape_value, const point2& origin_value,
                                      const point2& false_origin_value, double k)
        : equidistant_cylindrical_spherical(sphere_ellipsoid(shape_value), origin_value, false_origin_value,
                                            k)
    {
    }
    // Variant 2: a standard parallel of its own.
    equidistant_cylindrical_spherical(const datum_ellipsoid& shape_value, const point2& origin_value,
                                      double standard_parallel, const point2& false_origin_value, double k);
    // The double in front of the false origin is what selects this overload; variant 1 has the
    // false origin itself in that place.
    equidistant_cylindrical_spherical(const datum_sphere& shape_value, const point2& origin_value,
                                      double standard_parallel, const point2& false_origin_value, double k)
        : equidistant_cylindrical_spherical(sphere_ellipsoid(shape_value), origin_value, standard_parallel,
                                            false_origin_value, k)
    {
    }
    equidistant_cylindrical_spherical(const equidistant_cylindrical_spherical&) = default;

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<equidistant_cylindrical_spherical>(*this);
    }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::projected_metres; }
    int32_t method_code() const override { return 1029; }
    uint32_t tag() const override { return make_tag("feds"); }
    double convergence(const geo_point&) const override { return 0.0; }
    // Two values are needed because the scales along the parallel and along the meridian part
    // company away from the standard parallel.
    std::pair<double, double> scale_factors(const geo_point& g) const override;
    bool is_conformal() const override { return false; }
    // The radius once, while it is not positive; the axis factors every time.
    void update() override;
    bool affects(parameter_id id) const override;

    // Reads the stored parameter on each call, so there is no second copy of the radius that could
    // fall out of step.
    double radius() const { return further(parameter_id::radius_of_auxiliary_sphere); }

protected:
    std::string fixed_method_name() const override { return "Equidistant Cylindrical Spherical"; }
    point3 reverse_apply(const point3& input) const;

private:
    void set_up(int32_t variant_value, double standard_parallel, double k);
    // Variant 3 measures the parallel from the latitude of origin.
    double parallel_angle(double phi) const;
};

// The identity as a projection: a longitude of 0.5 leaves apply() as an easting of 0.5, with no
// radius, origin or scale applied.
class plate_carree : public map_projection
{
public:
    // No update() is needed, as this class derives nothing from its parameters.
    plate_carree() = default;
    // The origin, false origin and scale are passed as 0, 0 and 1, the neutral values that agree
    // with an apply() that reads none of them.
    explicit plate_carree(const datum_ellipsoid& shape_value)
        : map_projection(shape_value, {0.0, 0.0}, {0.0, 0.0}, 1.0)
    {
    }
    explicit plate_carree(const datum_sphere& shape_value)
        : map_projection(shape_value, {0.0, 0.0}, {0.0, 0.0}, 1.0)
    {
    }
    plate_carree(const plate_carree&) = default;

    point3 apply(const point3& input) const override { return input; }
    std::unique_ptr<transform> clone() const override { return std::make_unique<plate_carree>(*this); }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::projected_metres; }
    int32_t method_code() const override { return 9825; }
    uint32_t tag() const override { return make_tag("fppc"); }
    double convergence(const geo_point&) const override { return 0.0; }
    bool is_conformal() const override { return false; }
    // Empty, and affects() is false for every id, because no parameter can alter the result.
    void update() override {}
    bool affects(parameter_id) const override { return false; }

protected:
    std::string fixed_method_name() const override { return "Plate Carree"; }
    // Returns the input itself, so a round trip is exact to the last bit.
    point3 reverse_apply(const point3& input) const { return input; }
};

// The way back as a transform of its own; the constructors come from the template, and clone() is
// overridden so that a copy keeps this concrete type.
class reverse_equidistant_cylindrical : public reverse_projection<equidistant_cylindrical>
{
public:
    using reverse_projection::reverse_projection;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<reverse_equidistant_cylindrical>(*this);
    }
};

class reverse_equidistant_cylindrical_spherical : public reverse_projection<equidistant_cylindrical_spherical>
{
public:
    using reverse_projection::reverse_projection;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<reverse_equidistant_cylindrical_spherical>(*this);
    }
};

class reverse_plate_carree : public reverse_projection<plate_carree>
{
public:
    using reverse_projection::reverse_projection;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<reverse_plate_carree>(*this);
    }
};
} // namespace Vek::geo2
