// The height models a vertical datum owns: each a grid model definition tied to a geodetic datum that
// builds the operation giving its corrected height; and the fixed height offset among them.
#pragma once

#include "geo2/items/models/grid_model_item.h"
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

class vertical_model : public operation_builder, public grid_model_item
{
public:
    virtual std::unique_ptr<vertical_model> clone() const = 0;
    virtual bool is_valid() const = 0;
    // The same model kind on the same geodetic datum; the concrete models compare their values too.
    virtual bool equals(const vertical_model& other) const;
    virtual int32_t method_code() const { return 0; }
    virtual std::string own_method_name() const { return {}; }
    // The code and data file name by which a datum finds the model: the definition's own, 0 and empty
    // for a fixed offset; a model computed by another object answers with that object's.
    virtual int32_t code() const { return grid_model_item::code(); }
    virtual std::string file_name() const { return grid_model_item::file_name(); }
    // The name of the geoid a geoid model holds, which names the vertical datum; empty for other models.
    virtual std::string geoid_name() const { return {}; }

    // The model's own method name, else the builder's.
    std::string method_name() const override;
    // The model's own method authority when complete, else "EPSG" with the builder's method code.
    geo2::authority method_authority() const override;
    // Kind 0 and no geodetic datum reference.
    void reset();
    void update() override {}

    std::string geodetic_datum_name;
    int32_t geodetic_datum_index = -1;
    geo2::authority geodetic_datum_authority;

protected:
    explicit vertical_model(int32_t kind_value);
    vertical_model(int32_t kind_value, std::string datum_name, int32_t datum_index);
    // The geodetic datum reference is named after the ellipsoid, which becomes the source ellipsoid.
    vertical_model(int32_t kind_value, const datum_ellipsoid& shape);
    vertical_model(const vertical_model&) = default;
    vertical_model& operator=(const vertical_model&) = default;

    // The same index other than -1, or else the same non-empty name.
    bool same_geodetic_datum(const vertical_model& other) const;
};

class fixed_vertical_offset : public vertical_model
{
public:
    // Not valid until an offset is given.
    fixed_vertical_offset();
    fixed_vertical_offset(double offset_metres, const std::string& datum_name, int32_t datum_index);
    fixed_vertical_offset(double value, const unit_of_measure& length_unit, const std::string& datum_name,
                          int32_t datum_index);
    fixed_vertical_offset(const fixed_vertical_offset&) = default;
    fixed_vertical_offset& operator=(const fixed_vertical_offset&) = default;

    std::unique_ptr<vertical_model> clone() const override
    {
        return std::make_unique<fixed_vertical_offset>(*this);
    }
    // An infinite offset counts as given.
    bool is_valid() const override;
    // Offsets within 0.1 mm on the same geodetic datum.
    bool equals(const vertical_model& other) const override;
    // A shift of the height alone, by the offset with its sign reversed: the offset is the height of the
    // model's surface, which a height above it loses.
    std::unique_ptr<operation> create_operation() const override;
    // The fixed shift kind when valid, else 0.
    int32_t operation_type() const override;
    // The model's own when above 0, else the configured default.
    double default_accuracy() const override;
    // No offset, kind 0 and no geodetic datum reference.
    void clear();

    double offset_metres() const { return offset; }

private:
    double offset;
};
} // namespace Vek::geo2
