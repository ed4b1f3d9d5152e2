// A sphere as a value: its radius in metres.
#pragma once

namespace Vek::geo2
{
class sphere
{
public:
    explicit sphere(double sphere_radius) : radius(sphere_radius) {}
    sphere(const sphere&) = default;
    sphere& operator=(const sphere&) = default;
    virtual ~sphere() = default;

    // Radii within 0.1 mm.
    bool operator==(const sphere& other) const;

    double radius;
};
} // namespace Vek::geo2
