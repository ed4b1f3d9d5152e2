// The Molodensky and abridged Molodensky datum shifts: geographic coordinates of one ellipsoid moved to
// another by three geocentric translations and the differences of the ellipsoids, without passing through
// geocentric coordinates. Each inverse is the method's approximate reverse, not an exact inverse.
#pragma once

#include "geo2/items/ellipsoids/ellipsoid.h"
#include "geo2/operations/transforms/transform.h"

namespace Vek::geo2
{
class molodensky_base : public transform
{
public:
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::geographic_radians; }
    // Recomputes what depends on the ellipsoids.
    virtual void precompute();

    ellipsoid source_shape;
    ellipsoid target_shape;
    point3 translation;
    double delta_a = 0.0;
    double delta_f = 0.0;

protected:
    molodensky_base(const ellipsoid& source, const ellipsoid& target, const point3& shift);
    molodensky_base(const molodensky_base&) = default;
};

class molodensky : public molodensky_base
{
public:
    molodensky(const ellipsoid& source, const ellipsoid& target, const point3& shift);
    molodensky(const molodensky& other);

    // Throws undefined_result where a radius of curvature plus the height vanishes; at a pole the longitude
    // shift is 0, and a point shifted past a pole comes out on the far meridian.
    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override { return std::make_unique<molodensky>(*this); }
    // The ellipsoids exchanged and the translations negated.
    std::unique_ptr<transform> inverse() const override;
    int32_t method_code() const override { return 9604; }
    std::string method_name() const override { return "Molodensky"; }
    uint32_t tag() const override { return make_tag("fsmo"); }
    void precompute() override;

private:
    double a_over_b_df = 0.0;
    double b_over_a_df = 0.0;
    double e2_over_a_da = 0.0;
    double a_da = 0.0;
};

class molodensky_abridged : public molodensky_base
{
public:
    molodensky_abridged(const ellipsoid& source, const ellipsoid& target, const point3& shift,
                        bool averaged_passes = false);
    molodensky_abridged(const molodensky_abridged& other);

    // At a pole the longitude shift is 0, and a point shifted past a pole comes out on the far meridian.
    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override { return std::make_unique<molodensky_abridged>(*this); }
    std::unique_ptr<transform> inverse() const override;
    int32_t method_code() const override { return 9605; }
    std::string method_name() const override { return "Abridged Molodensky"; }
    uint32_t tag() const override { return make_tag("famo"); }
    void precompute() override;

    // A second pass at the shifted point on the target ellipsoid, and the mean of the two.
    bool averaged;

private:
    point3 shifts(const ellipsoid& shape, double c, double longitude, double latitude) const;

    double k = 1.0;
    double c_source = 0.0;
    double c_target = 0.0;
};
} // namespace Vek::geo2
