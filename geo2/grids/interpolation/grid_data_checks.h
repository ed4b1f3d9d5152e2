// The tests that decide which grid node values take part in an interpolation: every value, values away
// from a no-data mask, or values inside a range.
#pragma once

#include "geo2/grids/interpolation/grid_values.h"

#include <array>
#include <cmath>
#include <memory>

namespace Vek::geo2
{
class grid_data_check
{
public:
    grid_data_check() = default;
    grid_data_check(const grid_data_check&) = default;
    grid_data_check& operator=(const grid_data_check&) = default;
    virtual ~grid_data_check() = default;

    virtual grid_data_check& self() { return *this; }
    virtual std::unique_ptr<grid_data_check> clone() const
    {
        return std::make_unique<grid_data_check>(*this);
    }
    virtual bool accepts(const vertex<double>& value) const { return accepts(value.x) && accepts(value.y); }
    virtual bool accepts(double) const { return true; }
};

class grid_mask_check final : public grid_data_check
{
public:
    grid_mask_check(double scale_value, double mask_value)
        : stored_scale(scale_value), stored_mask(mask_value)
    {
    }

    std::unique_ptr<grid_data_check> clone() const override
    {
        return std::make_unique<grid_mask_check>(*this);
    }
    bool accepts(const vertex<double>& value) const override { return accepts(value.x) && accepts(value.y); }
    // Inline, as an interpolation tests every corner it reads.
    bool accepts(double value) const override { return !(std::abs(stored_mask - value) <= tolerance); }
    virtual void assign(const grid_mask_check& other);
    virtual double scale() const { return stored_scale; }
    virtual double mask() const { return stored_mask; }
    // A scale of 0 counts as 1; the mask is then given in the scaled unit.
    virtual void normalise();

private:
    static constexpr double tolerance = 1e-4;

    double stored_scale;
    double stored_mask;
};

class grid_min_max_check final : public grid_data_check
{
public:
    using pair = std::array<double, 2>;

    grid_min_max_check(const pair& scale_value, const pair& minimum_value, const pair& maximum_value)
        : stored_scale(scale_value), stored_minimum(minimum_value), stored_maximum(maximum_value)
    {
    }

    std::unique_ptr<grid_data_check> clone() const override
    {
        return std::make_unique<grid_min_max_check>(*this);
    }
    bool accepts(const vertex<double>& value) const override
    {
        return stored_minimum[0] <= value.x && value.x <= stored_maximum[0] && stored_minimum[1] <= value.y &&
               value.y <= stored_maximum[1];
    }
    // Heights are held to the x bounds.
    bool accepts(double value) const override
    {
        return stored_minimum[0] <= value && value <= stored_maximum[0];
    }
    virtual void assign(const grid_min_max_check& other);
    virtual const pair& scale() const { return stored_scale; }
    virtual const pair& minimum() const { return stored_minimum; }
    virtual const pair& maximum() const { return stored_maximum; }
    // Zero scales count as 1; the bounds are scaled and each pair ordered.
    virtual void normalise();

private:
    pair stored_scale;
    pair stored_minimum;
    pair stored_maximum;
};
} // namespace Vek::geo2
