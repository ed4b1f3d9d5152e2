// The conversion steps of a TIN model: the network is read through the TIN loader of the format and
// triangulated when the file brings points only; heights are corrected by the plane of the triangle
// holding the position.
#pragma once

#include "geo2/grids/grid_loader.h"
#include "geo2/grids/operations/grid_shift_operation.h"
#include "geo2/grids/tin/tin_loader.h"
#include "geo2/grids/tin/tin_shift.h"
#include "geo2/operations/base/operation.h"

#include <memory>
#include <string>

namespace Vek::geo2
{
class tin_shift_operation : public operation
{
public:
    // Drops the loader; the network stays.
    void clear() override { loader.reset(); }

    const position_item& forward(const position_item& input) override;
    const position_item& reverse(const position_item& input) override;
    bool source_differs(const point3& value) const override
    {
        return stored_end_differs(source, target, value);
    }
    bool target_differs(const point3& value) const override
    {
        return stored_end_differs(target, source, value);
    }

    // Reads the network of the file through a clone of the format's prototype. A network that cannot be
    // read or triangulated leaves the operation without one: every position then fails.
    void load(const std::string& file);

    const tin_shift& network_shift() const { return shift; }

    std::string format_name;
    uint16_t flags;
    scale_point factors;
    double no_data;

protected:
    tin_shift_operation(uint16_t flag_word, int32_t kind_code, std::string format,
                        const scale_point& factor_values, double no_data_value);
    tin_shift_operation(const tin_shift_operation& other);

    std::unique_ptr<tin_loader> loader;
    tin_shift shift;

private:
    const position_item& convert(const position_item& input, bool forward_step);
    // The corrected point, or the error policy's answer marked as a failed height model.
    bool correct(const point3& input, bool forward_step, point3& output, validity_t& marks);
};

class tin_height_operation : public tin_shift_operation
{
public:
    tin_height_operation(uint16_t flag_word, std::string format, const scale_point& factor_values,
                         double no_data_value, const std::string& file);
    // The copy reads the network again from the source's file.
    tin_height_operation(const tin_height_operation& other);

    std::unique_ptr<operation> clone() const override
    {
        return std::make_unique<tin_height_operation>(*this);
    }
};
} // namespace Vek::geo2
