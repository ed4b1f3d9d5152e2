// The transverse Mercator family (EPSG 9807, the zoned grid system 9824 and the south-orientated 9808):
// Krüger series in the third flattening to n^6, UTM recognition, closed-form convergence and point scale.
#pragma once

#include "geo2/projections/base/map_projection.h"

#include <array>

namespace Vek::geo2
{
class transverse_mercator_base : public map_projection
{
public:
    double convergence(const geo_point& g) const override;
    std::pair<double, double> scale_factors(const geo_point& g) const override;
    void update() override;
    bool affects(parameter_id id) const override;
    // The forward and reverse series part from each other tenfold with every sixth of the semi-major axis
    // from the central meridian, next to the equator: by 5 mm 70 degrees from it, by 30 cm at 75 and by
    // 125 m at 80, where PROJ still converts with the same series. Three times that holds them; the
    // answers for grid points past the poles come back thousands of kilometres off.
    double round_trip_tolerance(const point3& grid) const override;

    // Chooses the side over which a point beyond 90 degrees of the central meridian is folded.
    bool north = true;
    double series_radius = 0.0;
    double origin_arc = 0.0;
    double inverse_series_radius = 0.0;
    // To n^6, as PROJ carries them: the n^4 series of the guidance note drifts by a millimetre 55 degrees
    // off the central meridian and by a kilometre at 80, where PROJ still converts. Each series of sines
    // is held as the polynomial in the cosine of the double angle that sums it, the reverse's negated.
    std::array<double, 6> forward_series{};
    std::array<double, 6> reverse_series{};
    // Geodetic from conformal latitude: the reverse's closed form of what the isometric latitude solves.
    std::array<double, 6> latitude_series{};
    // Conformal from geodetic latitude, the forward's series in place of the isometric latitude.
    std::array<double, 6> conformal_series{};

protected:
    transverse_mercator_base() { derive_series(); }
    transverse_mercator_base(const datum_ellipsoid& shape_value, const point2& origin_value,
                             const point2& false_origin_value, double k);
    transverse_mercator_base(const transverse_mercator_base&) = default;

    void derive_series();
    // Raw (x, y) before the axis factors and the false origin, and back.
    point3 forward_raw(const point3& input) const;
    point3 reverse_raw(const point3& input) const;
    // reverse_raw, refused where the forward does not take its answer back onto the grid point.
    point3 confirmed_reverse_raw(const point3& input) const;
};

class transverse_mercator : public transverse_mercator_base
{
public:
    transverse_mercator() { update(); }
    transverse_mercator(const datum_ellipsoid& shape_value, const point2& origin_value,
                        const point2& false_origin_value, double k);
    transverse_mercator(const transverse_mercator&) = default;

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override { return std::make_unique<transverse_mercator>(*this); }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::projected_metres; }
    int32_t method_code() const override { return variant == 5 ? 9824 : 9807; }
    uint32_t tag() const override { return make_tag("futm"); }
    bool is_conformal() const override { return true; }
    bool is_utm() const override { return is_utm_north() || is_utm_south(); }
    virtual bool is_utm_north() const;
    virtual bool is_utm_south() const;
    void update() override;

protected:
    std::string fixed_method_name() const override { return "Transverse Mercator"; }
    bool is_utm_with_northing(double northing) const;
};

class reverse_transverse_mercator : public transverse_mercator
{
public:
    using transverse_mercator::transverse_mercator;
    explicit reverse_transverse_mercator(const transverse_mercator& forward) : transverse_mercator(forward) {}

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<reverse_transverse_mercator>(*this);
    }
    std::unique_ptr<transform> inverse() const override
    {
        return std::make_unique<transverse_mercator>(*this);
    }
    coordinate_type_t source_type() const override { return coordinate_type::projected_metres; }
    coordinate_type_t target_type() const override { return coordinate_type::geographic_radians; }
    int32_t method_code() const override { return -transverse_mercator::method_code(); }
    uint32_t tag() const override { return make_tag("rutm"); }
};

// Grid axes west and south while the axis orientation is 2; the stored false origin is then held negated.
class transverse_mercator_south : public transverse_mercator
{
public:
    transverse_mercator_south();
    // Orientation 2, the false origin held negated.
    transverse_mercator_south(const datum_ellipsoid& shape_value, const point2& origin_value,
                              const point2& false_origin_value, double k);
    // Orientation 1: plain transverse Mercator behaviour.
    transverse_mercator_south(const datum_ellipsoid& shape_value, const point2& origin_value,
                              double false_easting, double false_northing, double k);
    // The source's parameters as stored; orientation 2 when the source states none.
    explicit transverse_mercator_south(const transverse_mercator& source);
    transverse_mercator_south(const transverse_mercator_south&) = default;

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<transverse_mercator_south>(*this);
    }
    std::unique_ptr<transform> inverse() const override;
    int32_t method_code() const override { return 9808; }
    uint32_t tag() const override { return make_tag("ftms"); }
    void update() override;
    void changed(parameter_id id) override;
    bool affects(parameter_id id) const override;

protected:
    std::string fixed_method_name() const override { return "Transverse Mercator South Orientated"; }
    bool south_orientated() const { return axis_orientation == 2; }
    void set_hemisphere() { north = origin[1] > 0.0; }

private:
    int32_t held_orientation = 0;
};

class reverse_transverse_mercator_south : public transverse_mercator_south
{
public:
    using transverse_mercator_south::transverse_mercator_south;
    explicit reverse_transverse_mercator_south(const transverse_mercator_south& forward)
        : transverse_mercator_south(forward)
    {
    }

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<reverse_transverse_mercator_south>(*this);
    }
    std::unique_ptr<transform> inverse() const override
    {
        return std::make_unique<transverse_mercator_south>(*this);
    }
    coordinate_type_t source_type() const override { return coordinate_type::projected_metres; }
    coordinate_type_t target_type() const override { return coordinate_type::geographic_radians; }
    int32_t method_code() const override { return -9808; }
    uint32_t tag() const override { return make_tag("rtms"); }

protected:
    std::string fixed_method_name() const override { return "Transverse Mercator South"; }
};

// The UTM value of a parameter: longitude of origin 3 degrees, false easting 500000, false northing 0 or
// 10000000, scale factor 0.9996; 0 for any other id.
double utm_default_parameter(projection_parameter_id_t id, bool north);
} // namespace Vek::geo2
