#include "geo2/operations/errors/geo_errors.h"
#include "geo2/projections/methods/new_zealand_map_grid.h"
#include "geo2/projections/tests/Angles.h"
#include "geo2/projections/tests/ProjectionGrid.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>

using namespace Vek::geo2;

namespace
{
// Over the main islands and the Chatham Islands across the antimeridian, against PROJ's nzmg; the two
// Newton steps of the reverse return every point to 1e-8 degree (a millimetre).
TEST(NewZealandMapGridTest, GridAgreesWithProj)
{
    const auto defining = [](int) { return std::make_unique<new_zealand_map_grid>(); };
    EXPECT_EQ(Vek::geo2::fixtures::check_reference_grid(22, defining, 1e-8), 30);
}

TEST(NewZealandMapGridTest, DefiningGrid)
{
    const new_zealand_map_grid grid;
    const point3 origin = grid.apply({173 * deg, -41 * deg, 4});
    EXPECT_EQ(origin[0], 2510000.0);
    EXPECT_EQ(origin[1], 6023150.0);
    EXPECT_EQ(origin[2], 4);
    EXPECT_EQ(grid.shape.semi_major_axis, 6378388.0);
    EXPECT_EQ(nzmg_default_parameter(projection_parameter_id_t::false_northing), 6023150.0);
    EXPECT_EQ(nzmg_default_parameter(projection_parameter_id_t::ellipsoid), 0.0);
    const point3 back = grid.inverse()->apply(grid.apply({175 * deg, -40 * deg, 0}));
    EXPECT_NEAR(back[0] / deg, 175, 1e-9);
    EXPECT_NEAR(back[1] / deg, -40, 1e-9);
    const auto [k, h] = grid.scale_factors({175 * deg, -40 * deg});
    EXPECT_NEAR(k, h, 1e-7);
    EXPECT_EQ(grid.inverse()->tag(), make_tag("rnzm"));
    EXPECT_EQ(grid.inverse()->method_code(), -9811);
}

// A root of the derivative of the grid's polynomial (the published B coefficients), found by Newton's
// method on the derivative itself.
std::complex<double> root_of_derivative()
{
    using complex = std::complex<double>;
    const std::array<complex, 6> b = {complex{0.7557853228, 0.0},         complex{0.249204646, 0.003371507},
                                      complex{-0.001541739, 0.041058560}, complex{-0.10162907, 0.01727609},
                                      complex{-0.26623489, -0.36249218},  complex{-0.6870983, -1.1651967}};
    complex zeta{0.5, 0.5};
    for (int step = 0; step < 100; ++step)
    {
        complex first = 0.0, second = 0.0;
        for (std::size_t n = 6; n-- > 0;)
        {
            second = second * zeta + first;
            first = first * zeta + static_cast<double>(n + 1) * b[n];
        }
        zeta -= first / second;
    }
    return zeta;
}

// Where the polynomial's derivative vanishes the Newton step has no direction: the point is refused
// rather than given as NaN or flung afar, as is a grid point that is not a number.
TEST(NewZealandMapGridTest, NewtonStepWithoutADirectionIsRefused)
{
    const std::complex<double> root = root_of_derivative();
    EXPECT_THROW(new_zealand_map_grid::newton_step({0.1, 0.1}, root), undefined_result);
    EXPECT_NO_THROW(new_zealand_map_grid::newton_step({0.1, 0.1}, root + 0.01));
    const new_zealand_map_grid grid;
    EXPECT_THROW(grid.inverse()->apply({std::nan(""), 6023150.0, 0}), undefined_result);
}
} // namespace
