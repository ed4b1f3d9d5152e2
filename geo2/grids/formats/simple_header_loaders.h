// The loaders of the grids with a header of six floats: "eednnd" (east, north) and "lldlld" (latitudes,
// longitudes).
#pragma once

#include "geo2/grids/formats/single_grid_loader.h"

namespace Vek::geo2
{
// Describes two grid formats of 4-byte float values to the shared loading code. Both store columns
// by ascending x and rows from the highest y down, and each registers a prototype under its own
// key, with clone making the loaders from it. What remains for load_header is the axis order and
// unit of the header.
class east_north_loader : public float_grid_loader
{
public:
    void register_prototype() override { register_if_absent("eednnd", *this); }
    std::unique_ptr<grid_loader> clone() const override { return std::make_unique<east_north_loader>(*this); }
    uint32_t value_size() const override { return 4; }
    bool columns_ascending() const override { return true; }
    bool rows_ascending() const override { return false; }
    bool load_header() override;
};

// Same node layout as east_north_loader; only the key and the header decoding differ.
class lat_lon_loader : public float_grid_loader
{
public:
    void register_prototype() override { register_if_absent("lldlld", *this); }
    std::unique_ptr<grid_loader> clone() const override { return std::make_unique<lat_lon_loader>(*this); }
    uint32_t value_size() const override { return 4; }
    bool columns_ascending() const override { return true; }
    bool rows_ascending() const override { return false; }
    bool load_header() override;
};
} // namespace Vek::geo2
