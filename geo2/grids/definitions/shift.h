// The definition of a correction read from a grid or TIN file: which components it corrects, in which
// coordinates, from which format, with which interpolation, factors and no-data value. Asked for an
// operation, it builds the one that loads the files and applies them.
#pragma once

#include "geo2/items/bases/item_bases.h"
#include "geo2/items/methods/method_item.h"
#include "geo2/operations/base/operation_builder.h"

#include <cstdint>
#include <string>

namespace Vek::geo2
{
namespace shift_kind
{
inline constexpr int32_t grid = 0;
inline constexpr int32_t tin = 1;
} // namespace shift_kind

namespace shift_components
{
inline constexpr uint16_t position = 0x0F;
inline constexpr uint16_t height = 0xF0;
} // namespace shift_components

class shift : public operation_builder, public authorized_status_item, public method_item
{
public:
    shift(std::string name_text, int32_t kind);
    shift(const shift& other) = default;
    shift& operator=(const shift& other) = default;

    // Kind, components, type, format, interpolation, factors and no-data value equal; names, status and
    // authorities take no part. A NaN no-data value is never the same.
    virtual bool is_same(const shift& other) const;
    virtual std::unique_ptr<shift> clone() const = 0;
    virtual int32_t shift_method_code() const { return 0; }
    virtual std::string shift_method_name() const { return {}; }

    std::string method_name() const override;
    geo2::authority method_authority() const override;

    int32_t shift_kind;
    uint16_t components = 0;
    uint16_t type_code = 0;
    int32_t file_format = -1;
    int32_t interpolation = -1;
    double x_factor = 1.0;
    double y_factor = 1.0;
    double z_factor = 1.0;
    double no_data = 0.0;
};
} // namespace Vek::geo2
