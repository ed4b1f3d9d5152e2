// The height models a vertical datum owns: each tied to a geodetic datum and building the operation that
// gives its corrected height; and the fixed height offset among them.
#pragma once

#include "geo2/items/bases/item_bases.h"
#include "geo2/items/units/unit_of_measure.h"
#include "geo2/operations/base/operation_builder.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vek::geo2
{
namespace vertical_model_kind
{
inline constexpr int32_t geoid_model = 1;
inline constexpr int32_t fixed_height_offset = 2;
inline constexpr int32_t grid_shift_model = 3;
inline constexpr int32_t geoid_height_model = 11;
inline constexpr int32_t height_correction_model = 12;
} // namespace vertical_model_kind

class vertical_model : public operation_builder
{
public:
    virtual int32_t model_type() const = 0;
    virtual std::unique_ptr<vertical_model> clone() const = 0;
    virtual bool is_valid() const = 0;
    // True only for a model of the same class with an equal definition.
    virtual bool equals(const vertical_model& other) const = 0;
    int32_t operation_type() const override { return model_type(); }
    virtual void set_status(status_type_t value) { status = value; }
    // The data file its definition names; empty for a model without one, as a fixed offset.
    virtual std::string file_name() const { return {}; }
    // 0 for a model without a code, as a fixed offset.
    virtual int32_t code() const { return 0; }

    std::string geodetic_datum_name;
    int32_t geodetic_datum_index = -1;
    status_type_t status = 0;

protected:
    vertical_model(std::string datum_name, int32_t datum_index)
        : geodetic_datum_name(std::move(datum_name)), geodetic_datum_index(datum_index)
    {
    }
    // The same index other than -1, or else the same non-empty name.
    bool same_geodetic_datum(const vertical_model& other) const;
};

class fixed_vertical_offset : public vertical_model
{
public:
    fixed_vertical_offset(double offset_metres, const std::string& datum_name, int32_t datum_index)
        : vertical_model(datum_name, datum_index), offset(offset_metres)
    {
    }
    fixed_vertical_offset(double value, const unit_of_measure& length_unit, const std::string& datum_name,
                          int32_t datum_index)
        : fixed_vertical_offset(value * length_unit.factor, datum_name, datum_index)
    {
    }

    int32_t model_type() const override { return vertical_model_kind::fixed_height_offset; }
    std::unique_ptr<vertical_model> clone() const override
    {
        return std::make_unique<fixed_vertical_offset>(*this);
    }
    bool is_valid() const override;
    // Offsets within 0.1 mm on the same geodetic datum.
    bool equals(const vertical_model& other) const override;
    // A shift of the height alone.
    std::unique_ptr<operation> create_operation() const override;

    double offset_metres() const { return offset; }

private:
    double offset;
};
} // namespace Vek::geo2
