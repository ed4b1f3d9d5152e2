// Helmert parameters (translation, rotations in radians, scale difference, optional evaluation point) as one
// affine transform, the parameters of the inverse Helmert, and the geographic-to-geographic chains.
#pragma once

#include "geo2/items/ellipsoids/ellipsoid.h"
#include "geo2/items/meridians/prime_meridian.h"
#include "geo2/operations/affine/affine.h"
#include "geo2/operations/transforms/combine.h"

#include <cstdint>

namespace Vek::geo2
{
// Variant 2: one small-angle matrix with 1 + ds on its diagonal; 1: the small-angle rotation, then the
// scale; any other: the full rotations Rx Ry Rz, then the scale.
affine make_rotation_scale(const point3& rotation, double ds, int32_t variant);
affine make_helmert(const point3& translation, const point3& rotation, double ds, int32_t variant);
// Rotated and scaled about the evaluation point.
affine make_helmert_centred(const point3& evaluation_point, const point3& translation, const point3& rotation,
                            double ds, int32_t variant);
// Scaled first, then the small-angle rotation.
affine make_helmert_small(const point3& translation, const point3& rotation, double ds);
affine make_affine_from_translation(const point3& translation);

// The parameters of the inverse transformation, in place; convention 0 negates the rotations before, 1
// after; parameters too small to matter become 0. Returns the convention.
int32_t invert_helmert_parameters(point3& evaluation_point, point3& translation, point3& rotation, double& ds,
                                  int32_t convention, int32_t variant);
// The same with the parameters in other units: lengths, angles and the scale difference are multiplied by
// their factors first and divided by them afterwards.
int32_t invert_helmert_parameters(point3& evaluation_point, point3& translation, point3& rotation, double& ds,
                                  int32_t convention, int32_t variant, double length_factor,
                                  double angle_factor, double scale_factor);
int32_t invert_helmert_parameters(point3& translation, point3& rotation, double& ds, int32_t convention,
                                  int32_t variant, double length_factor, double angle_factor,
                                  double scale_factor);
double inverse_scale_difference(double ds, double factor);
void zero_small_parameters(point3& evaluation_point, point3& translation, point3& rotation, double& ds);

// Geographic on the source ellipsoid, through a geocentric datum transform, to geographic on the target.
combine make_geographic_chain(const ellipsoid& source, const transform& datum_transform,
                              const ellipsoid& target);
// The same from and to longitudes counted from the datums' prime meridians.
combine make_geographic_chain_with_meridians(const prime_meridian& source_meridian, const ellipsoid& source,
                                             const transform& datum_transform, const ellipsoid& target,
                                             const prime_meridian& target_meridian);
} // namespace Vek::geo2
