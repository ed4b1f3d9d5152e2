// The definition half of every map projection: its ellipsoid, origin, false origin, scale factor, axis
// factors and further numeric parameters, each addressed by a projection parameter id.
#pragma once

#include "geo2/items/ellipsoids/datum_ellipsoid.h"
#include "geo2/items/methods/geodetic_method_item.h"
#include "geo2/items/methods/parameter_item.h"
#include "geo2/items/spheres/datum_sphere.h"
#include "geo2/operations/positions/coordinate_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace Vek::geo2
{
enum class projection_parameter_id_t : int32_t
{
    name,
    status,
    authority_name,
    authority_code,
    method_authority_name,
    method_authority_code,
    ellipsoid,
    latitude_of_origin,
    longitude_of_origin,
    false_easting,
    false_northing,
    scale_factor,
    standard_parallel_1,
    standard_parallel_2,
    azimuth,
    rectified_grid_angle,
    spare_angle,
    radius_of_auxiliary_sphere,
    origin_height,
    length_unit_name,
    length_unit_factor,
    angle_unit_name,
    angle_unit_factor,
    scale_unit_name,
    scale_unit_factor,
    spare_length,
    variant,
    axis_orientation,
    count
};

using point2 = std::array<double, 2>;

class projection_item : public geodetic_method_item, public parameter_item<projection_parameter_id_t>
{
public:
    using parameter_id = projection_parameter_id_t;

    projection_item();
    // Origin is (longitude, latitude), false origin (easting, northing); the axis factors become (k, k, 1).
    projection_item(const datum_ellipsoid& shape, const point2& origin, const point2& false_origin,
                    double scale_factor);
    // The sphere becomes an ellipsoid of its name and radius without flattening.
    projection_item(const datum_sphere& shape, const point2& origin, const point2& false_origin,
                    double scale_factor);
    projection_item(const projection_item&) = default;
    // Runs update once the values are in.
    projection_item& operator=(const projection_item& other);

    // Names and codes exactly, unit factors within the unit tolerance, the area by extent, the ellipsoid by
    // shape, every number, the variant, the orientation and the axis factors exactly.
    bool operator==(const projection_item& other) const;

    virtual void set_axis_factors(const point3& factors);
    virtual void set_axis_factors(double x, double y, double z);
    virtual void set_axis_scale(double k);

    double value(parameter_id id) const override;
    void set_value(parameter_id id, double number, bool announce) override;
    void set_text(parameter_id id, const std::string& text, bool announce) override;
    bool has_value(parameter_id id) const override;
    std::string text(parameter_id id) const override;
    int32_t kind(parameter_id id) const override;
    bool affects(parameter_id id) const override;

    void set_ellipsoid(const datum_ellipsoid& shape, bool announce);
    void set_variant(int32_t value, bool announce);
    void set_axis_orientation(int32_t value, bool announce);

    // The stored method name, else the projection's own.
    std::string method_name() const override;
    // The stored method authority when it has a name and a code, else "EPSG" with the projection's code.
    geo2::authority method_authority() const override;
    void set_default_area() override;
    void apply_coordinate_type_units() override {}

    datum_ellipsoid shape;
    point2 origin{0.0, 0.0};
    point2 false_origin{0.0, 0.0};
    double scale_factor = 1.0;
    point3 axis_factors{1.0, 1.0, 1.0};
    point3 reciprocal_axis_factors{1.0, 1.0, 1.0};
    // Ids 12 to 18.
    std::array<double, 7> further_parameters{};
    double spare_length = 0.0;
    int32_t variant = 0;
    int32_t axis_orientation = 0;

protected:
    // The ellipsoid of a sphere's name and radius without flattening: how a projection holds a sphere.
    static datum_ellipsoid sphere_ellipsoid(const datum_sphere& sphere)
    {
        return datum_ellipsoid(sphere.name, sphere.radius, 0.0);
    }
    // What a projection reports of itself where no method is stored.
    virtual std::string own_method_name() const { return {}; }
    virtual int32_t own_method_code() const { return 0; }
    // Without announcing: stores the numbers and marks ids 7 to 11.
    void mark_origin_parameters();
    // The same for ids 7 to 10, and 11 only for a k other than 1.
    void mark_origin_parameters(double k);
    // That and ids 12 and 13: the projections of two standard parallels.
    void mark_two_parallel_parameters(double k);
    double& further(parameter_id id) { return further_parameters[further_index(id)]; }
    double further(parameter_id id) const { return further_parameters[further_index(id)]; }

private:
    static size_t further_index(parameter_id id)
    {
        return static_cast<size_t>(id) - static_cast<size_t>(parameter_id::standard_parallel_1);
    }
};

// Fixed texts of the variant (1 "A", 2 "B", 3 "C") and axis orientation (1 "E N", 2 "W S", 3 "W N") ids.
std::string projection_variant_text(int32_t value);
std::string projection_axis_orientation_text(int32_t value);
} // namespace Vek::geo2
