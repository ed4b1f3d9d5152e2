// The reversible North Sea polynomial of degree 4 from ED50 to ED87 (Norwegian Mapping Authority 1990:1):
// with U = latitude - 55° and V = longitude in degrees, the latitude and longitude shifts in degrees.
#pragma once

#include <array>

namespace Vek::geo2::north_sea
{
// Terms 1, U, V, U², UV, V², U³, U²V, UV², V³, U⁴, U³V, U²V², UV³, V⁴.
inline constexpr std::array<double, 15> latitude_coefficients = {
    -5.56098e-06, -1.55391e-06, -4.0262e-07,  -5.09693e-07, -8.19775e-07,
    -2.47592e-07, 1.36682e-07,  1.86198e-07,  1.2335e-07,   5.68797e-08,
    -2.32217e-09, -7.69931e-09, -7.86953e-09, -6.12216e-09, -4.01382e-09};
inline constexpr std::array<double, 15> longitude_coefficients = {
    1.48944e-05, 2.68191e-06,  2.4529e-06,   2.944e-07,    1.5226e-06,
    9.10592e-07, -3.68241e-07, -8.51732e-07, -5.66713e-07, -1.85188e-07,
    2.84312e-08, 6.84853e-08,  5.00828e-08,  4.15937e-08,  7.62236e-09};
inline constexpr double latitude_origin = 55.0;
} // namespace Vek::geo2::north_sea
