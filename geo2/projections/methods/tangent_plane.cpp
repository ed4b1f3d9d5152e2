/*
 * Builds the tangent plane as a chain of six steps, from geographic to geocentric coordinates and
 * on to the grid. The chain is derived from the parameters and must be rebuilt when one of them
 * changes. The reverse class keeps the same parameters but holds the chain inverted, so each
 * rebuild there has to end with one inversion.
 */
#include "geo2/projections/methods/tangent_plane.h"

#include "geo2/operations/affine/affine.h"
#include "geo2/operations/transforms/geocentric_conversion.h"

namespace Vek::geo2
{
namespace
{
using id_t = projection_parameter_id_t;
} // namespace

tangent_plane::tangent_plane(const datum_ellipsoid& shape_value, const point2& origin_value,
                             const point2& false_origin_value, double k, double origin_height,
                             double rotation)
    : map_projection(shape_value, origin_value, false_origin_value, k)
{
    // Height and angle must be stored before update() runs, as it reads them back through
    // origin_height() and rotation().
    further(id_t::origin_height) = origin_height;
    further(id_t::rectified_grid_angle) = rotation;
    mark_origin_parameters();
    mark_set(id_t::rectified_grid_angle, false);
    mark_set(id_t::origin_height, false);
    tangent_plane::update();
}

void tangent_plane::update()
{
    // Without this, a second update() would append six more steps behind the old ones.
    chain.clear();
    const geographic_to_geocentric to_geocentric(shape);
    // The origin passes through the same conversion as the points, so it lands on zero after the
    // translation.
    geocentric_origin = to_geocentric.apply({origin[0], origin[1], origin_height()});
    chain.append_copy(to_geocentric);
    chain.append(std::make_unique<affine>(
        make_translation(-geocentric_origin[0], -geocentric_origin[1], -geocentric_origin[2])));
    chain.append(std::make_unique<affine>(make_enu_rotation(origin[0], origin[1])));
    // The false origin comes off before turning and scaling: with no rotation and a scale of 2, a
    // false easting of 100 takes 150 m east to 50 and then to 100.
    chain.append(std::make_unique<affine>(make_translation(-false_origin[0], -false_origin[1], 0.0)));
    chain.append(std::make_unique<affine>(make_rotation_z(-rotation())));
    chain.append(std::make_unique<affine>(make_scale(scale_factor)));
}

// Names the parameters that update() reads; one added to the chain belongs here too.
bool tangent_plane::affects(parameter_id id) const
{
    switch (id)
    {
    case id_t::ellipsoid:
    case id_t::latitude_of_origin:
    case id_t::longitude_of_origin:
    case id_t::false_easting:
    case id_t::false_northing:
    case id_t::scale_factor:
    case id_t::rectified_grid_angle:
    case id_t::origin_height:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<transform> tangent_plane::inverse() const
{
    return std::make_unique<reverse_tangent_plane>(*this);
}

reverse_tangent_plane::reverse_tangent_plane(const datum_ellipsoid& shape_value, const point2& origin_value,
                                             const point2& false_origin_value, double k, double origin_height,
                                             double rotation)
    : tangent_plane(shape_value, origin_value, false_origin_value, k, origin_height, rotation)
{
    chain.invert();
}

reverse_tangent_plane::reverse_tangent_plane(const tangent_plane& forward) : tangent_plane(forward)
{
    // The source's chain must run forward, since inverting an already inverted one would give the
    // forward map again.
    chain.invert();
}

void reverse_tangent_plane::update()
{
    tangent_plane::update();
    chain.invert();
}

std::unique_ptr<transform> reverse_tangent_plane::inverse() const
{
    auto forward = std::make_unique<tangent_plane>(static_cast<const tangent_plane&>(*this));
    // The copy still carries the inverted chain, so it is rebuilt from the parameters in forward
    // order.
    forward->update();
    return forward;
}
} // namespace Vek::geo2
