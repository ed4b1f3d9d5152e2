/*
 * Reads the limits of two float grid formats whose headers hold six floats and differ in axis
 * order and unit factor. Each load_header passes a decoding lambda to load_fixed_header, which
 * sets the data offset to 24. The lambdas have no format field to test and return true, so
 * acceptance rests on the geometry check that follows.
 */
#include "geo2/grids/formats/simple_header_loaders.h"

namespace Vek::geo2
{
bool east_north_loader::load_header()
{
    return load_fixed_header(24,
                             [this](const std::vector<uint8_t>& bytes, uint64_t)
                             {
                                 const byte_fields head(bytes, false);
                                 const double f = position_unit_factor(1);
                                 // Minimum, maximum and step, in that order; the outside factor
                                 // does not come from the file and is carried over.
                                 x_range = {head.get<float>(0) * f, head.get<float>(4) * f,
                                            head.get<float>(8) * f, x_range.outside_factor};
                                 y_range = {head.get<float>(12) * f, head.get<float>(16) * f,
                                            head.get<float>(20) * f, y_range.outside_factor};
                                 return true;
                             });
}

bool lat_lon_loader::load_header()
{
    return load_fixed_header(24,
                             [this](const std::vector<uint8_t>& bytes, uint64_t)
                             {
                                 const byte_fields head(bytes, false);
                                 const double f = position_unit_factor(2);
                                 // Latitudes come first here, so the first three floats fill
                                 // y_range: 40, 50 and 0.5 give 21 rows.
                                 y_range = {head.get<float>(0) * f, head.get<float>(4) * f,
                                            head.get<float>(8) * f, y_range.outside_factor};
                                 x_range = {head.get<float>(12) * f, head.get<float>(16) * f,
                                            head.get<float>(20) * f, x_range.outside_factor};
                                 return true;
                             });
}
} // namespace Vek::geo2
