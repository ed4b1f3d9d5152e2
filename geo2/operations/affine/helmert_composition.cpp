/*
 * Turns Helmert parameters into a single affine by composing translation, rotation and scale
 * matrices, and computes the parameters of the reverse Helmert. Because compose runs its second
 * argument first, the nested calls read from the inside out. The inversion works in place on the
 * caller's parameters, and its overloads with factors convert the units around the same core. The
 * geographic chains wrap a datum transform between conversions to and from geocentric coordinates.
 */
#include "geo2/operations/affine/helmert_composition.h"

#include "geo2/operations/transforms/geocentric_conversion.h"

#include <cmath>

namespace Vek::geo2
{
namespace
{
constexpr double length_zero = 1e-6;
// Also the limit for the scale difference, which like a rotation in radians is a pure ratio.
constexpr double angle_zero = 1e-9;

point3 negated(const point3& p)
{
    return {-p[0], -p[1], -p[2]};
}

// Values exactly at the limit are kept. A negative zero left by a negation becomes a plain 0 as
// well.
void zero_below(point3& p, double limit)
{
    for (double& v : p)
        if (std::fabs(v) < limit)
            v = 0.0;
}

void scale_all(point3& p, double factor)
{
    for (double& v : p)
        v *= factor;
}
} // namespace

affine make_rotation_scale(const point3& rotation, double ds, int32_t variant)
{
    // ds is a plain ratio, so one part per million is passed as 1e-6.
    const double s = 1.0 + ds;
    if (variant == 2)
        return affine(make_small_rotation_scaled(rotation[0], rotation[1], rotation[2], s));
    const affine rotate(variant == 1 ? make_small_rotation(rotation) : make_rotation_xyz(rotation));
    return compose(affine(make_scale(s)), rotate);
}

// The translation comes last and is therefore neither rotated nor scaled.
affine make_helmert(const point3& translation, const point3& rotation, double ds, int32_t variant)
{
    return compose(affine(make_translation(translation)), make_rotation_scale(rotation, ds, variant));
}

affine make_helmert_centred(const point3& evaluation_point, const point3& translation, const point3& rotation,
                            double ds, int32_t variant)
{
    // The evaluation point is moved to the origin, and added back at the end, so it is itself only
    // translated: the point P maps to P + translation.
    const affine to_centre(make_translation(negated(evaluation_point)));
    const affine rotated = compose(make_rotation_scale(rotation, ds, variant), to_centre);
    const affine shifted = compose(affine(make_translation(translation)), rotated);
    return compose(affine(make_translation(evaluation_point)), shifted);
}

affine make_helmert_small(const point3& translation, const point3& rotation, double ds)
{
    const affine scaled_then_rotated =
        compose(affine(make_small_rotation(rotation)), affine(make_scale(1.0 + ds)));
    return compose(affine(make_translation(translation)), scaled_then_rotated);
}

affine make_affine_from_translation(const point3& translation)
{
    return affine(make_translation(translation));
}

// Solves (1 + ds)(1 + result) = 1 for factor 1: ds = 0.25 gives -0.25 / 1.25 = -0.2, and 1.25 *
// 0.8 = 1. The factor turns ds into a ratio while the result stays in the unit of ds; ds * factor
// must not be -1.
double inverse_scale_difference(double ds, double factor)
{
    return -ds / (ds * factor + 1.0);
}

void zero_small_parameters(point3& evaluation_point, point3& translation, point3& rotation, double& ds)
{
    zero_below(evaluation_point, length_zero);
    zero_below(translation, length_zero);
    zero_below(rotation, angle_zero);
    if (std::fabs(ds) < angle_zero)
        ds = 0.0;
}

int32_t invert_helmert_parameters(point3& evaluation_point, point3& translation, point3& rotation, double& ds,
                                  int32_t convention, int32_t variant)
{
    // The sign must be settled before the translation is rotated below. For convention 1 the
    // rotation as given already turns the matrix the reverse way, so its negation waits until
    // afterwards.
    if (convention == 0)
        rotation = negated(rotation);
    if (variant == 2 || evaluation_point != point3{0, 0, 0})
    {
        ds = -ds;
        // The reverse operation turns about the image of the evaluation point, so the translation
        // is added before its sign changes. With point 100 and translation 10 the new point is
        // 110, and -10 leads back to 100.
        for (size_t i = 0; i < 3; ++i)
            evaluation_point[i] += translation[i];
        translation = negated(translation);
    }
    else
    {
        // ds is inverted first because the translation must be scaled by the inverse scale.
        // Without rotation, ds = 0.25 and translation 10 give -0.2 and -8: 4 goes to 15, and 15 *
        // 0.8 - 8 = 4.
        ds = inverse_scale_difference(ds, 1.0);
        translation = negated(make_rotation_scale(rotation, ds, variant).apply(translation));
    }
    if (convention == 1)
        rotation = negated(rotation);
    zero_small_parameters(evaluation_point, translation, rotation, ds);
    return convention;
}

int32_t invert_helmert_parameters(point3& evaluation_point, point3& translation, point3& rotation, double& ds,
                                  int32_t convention, int32_t variant, double length_factor,
                                  double angle_factor, double scale_factor)
{
    scale_all(evaluation_point, length_factor);
    scale_all(translation, length_factor);
    scale_all(rotation, angle_factor);
    ds *= scale_factor;
    // The cut-off limits apply to the converted values. With scale_factor 1e-6 a ds of 0.0005
    // becomes 5e-10, below 1e-9, and comes back as 0.
    const int32_t result =
        invert_helmert_parameters(evaluation_point, translation, rotation, ds, convention, variant);
    // Dividing back requires all three factors to be nonzero.
    scale_all(evaluation_point, 1.0 / length_factor);
    scale_all(translation, 1.0 / length_factor);
    scale_all(rotation, 1.0 / angle_factor);
    ds /= scale_factor;
    return result;
}

int32_t invert_helmert_parameters(point3& translation, point3& rotation, double& ds, int32_t convention,
                                  int32_t variant, double length_factor, double angle_factor,
                                  double scale_factor)
{
    point3 evaluation_point{0, 0, 0};
    return invert_helmert_parameters(evaluation_point, translation, rotation, ds, convention, variant,
                                     length_factor, angle_factor, scale_factor);
}

combine make_geographic_chain(const ellipsoid& source, const transform& datum_transform,
                              const ellipsoid& target)
{
    return combine(geographic_to_geocentric(source), datum_transform, geocentric_to_geographic(target));
}

combine make_geographic_chain_with_meridians(const prime_meridian& source_meridian, const ellipsoid& source,
                                             const transform& datum_transform, const ellipsoid& target,
                                             const prime_meridian& target_meridian)
{
    // The source meridian enters with a plus sign and the target meridian with a minus sign, so
    // the datum transform between them works on longitudes counted from one common zero.
    return combine(longitude_rotation({source_meridian.longitude, 0, 0}), geographic_to_geocentric(source),
                   datum_transform, geocentric_to_geographic(target),
                   longitude_rotation({-target_meridian.longitude, 0, 0}));
}
} // namespace Vek::geo2
