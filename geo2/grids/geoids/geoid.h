// The computing object of a geoid model: a grid model definition that builds a grid or TIN shift from its
// parameters, and from that the height operation; with its grid and TIN forms.
#pragma once

#include "geo2/grids/definitions/shift.h"
#include "geo2/items/models/grid_model_item.h"
#include "geo2/operations/base/operation_builder.h"

#include <memory>

namespace Vek::geo2
{
class geoid : public operation_builder, public grid_model_item
{
public:
    // A copy has no shift until it needs one.
    geoid(const geoid& other) : operation_builder(other), grid_model_item(other) {}
    geoid& operator=(const geoid& other);

    // Builds the shift first when there is none; a new operation each call, null without a shift.
    std::unique_ptr<operation> create_operation() const override;
    int32_t operation_type() const override;
    // The definitions are equal.
    virtual bool is_same(const geoid& other) const { return grid_model_item::operator==(other); }
    virtual std::unique_ptr<geoid> clone() const = 0;
    virtual std::unique_ptr<shift> create_shift() const = 0;

    // Replaces the shift by a new one filled from the parameters.
    void rebuild_shift();
    // Refreshes the shift's values from the parameters; it is not rebuilt.
    void update() override;
    const shift* current_shift() const { return cached.get(); }

protected:
    geoid() = default;
    // Copies the parameters into the shift: the coordinate type of the file unit, and in the concrete
    // forms what their operation needs.
    virtual void fill_shift(shift& target) const;

private:
    void ensure_shift() const;

    // Built on first need, also from a const request for an operation.
    mutable std::unique_ptr<shift> cached;
};

// A geoid over a grid file; a plain one leaves the interpolation to the shift.
class geoid_grid : public geoid
{
public:
    geoid_grid() = default;
    geoid_grid(const geoid_grid&) = default;
    std::unique_ptr<geoid> clone() const override { return std::make_unique<geoid_grid>(*this); }
    std::unique_ptr<shift> create_shift() const override;

protected:
    // Height components, the format, the model file and the no-data value.
    void fill_shift(shift& target) const override;
};

class geoid_grid_bilinear : public geoid_grid
{
public:
    geoid_grid_bilinear() = default;
    geoid_grid_bilinear(const geoid_grid_bilinear&) = default;
    std::unique_ptr<geoid> clone() const override { return std::make_unique<geoid_grid_bilinear>(*this); }

protected:
    void fill_shift(shift& target) const override;
};

// Spline interpolation, with bilinear where the spline has too few nodes.
class geoid_grid_spline : public geoid_grid
{
public:
    geoid_grid_spline() = default;
    geoid_grid_spline(const geoid_grid_spline&) = default;
    std::unique_ptr<geoid> clone() const override { return std::make_unique<geoid_grid_spline>(*this); }

protected:
    void fill_shift(shift& target) const override;
};

// A geoid over a TIN model file.
class geoid_tin : public geoid
{
public:
    geoid_tin() = default;
    geoid_tin(const geoid_tin&) = default;
    std::unique_ptr<geoid> clone() const override { return std::make_unique<geoid_tin>(*this); }
    std::unique_ptr<shift> create_shift() const override;

protected:
    // Height components, the format and the model file.
    void fill_shift(shift& target) const override;
};

// The coordinate type a geoid's shift works in, by the model's file unit; 0 for none of the five.
uint16_t geoid_coordinate_type(int32_t file_unit);
} // namespace Vek::geo2
