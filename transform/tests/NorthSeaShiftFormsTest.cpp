// The two libraries' forms of the ED50 North Sea shift through ED87 give the same ED50 and WGS 84 positions
// and refuse the same positions, both where the polynomial would be asked outside the area it was fitted
// on: a survey set up in either library must not get an answer the other refuses.
#include "classicgeo/shifts/DatumShiftFactory.h"
#include "classicgeo/tests/DatumShiftTestSupport.h"
#include "geo2/operations/errors/geo_errors.h"
#include "geo2/operations/transformations/norway_offshore.h"
#include "geo2/operations/transforms/geocentric_conversion.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>
#include <optional>

namespace north_sea_forms
{
namespace
{
using Vek::classicgeo::testing::MakeEllipsoid;
namespace geo2 = Vek::geo2;

constexpr double kRadian = std::numbers::pi / 180.0;
const auto kWgs84 = MakeEllipsoid("WGS 84", 6378137.0, 298.257223563);
const auto kInternational = MakeEllipsoid("International 1924", 6378388.0, 297.0);
const geo2::ellipsoid kGeo2Wgs84(6378137.0, 298.257223563);
const geo2::ellipsoid kGeo2International(6378388.0, 297.0);

struct Position
{
    double lat, lon, h;
};

std::optional<Position> Classic(int shiftId, const std::shared_ptr<CEllipsoid>& from, const Position& p)
{
    auto shift = NewDatumShift(shiftId, 1, {}, {}, {}, {}, kWgs84, kInternational, nullptr);
    CGeographicPoint in, out;
    in.Set(p.lat * kRadian, p.lon * kRadian, p.h, from);
    if (!shift->GeographicToGeographic(in, out))
        return std::nullopt;
    return Position{out.latitude / kRadian, out.longitude / kRadian, out.height};
}

std::optional<Position> Geo2(const geo2::transform& shift, const geo2::ellipsoid& from,
                             const geo2::ellipsoid& to, const Position& p)
{
    try
    {
        const geo2::point3 g = geo2::geocentric_to_geographic(to).apply(
            shift.apply(geo2::geographic_to_geocentric(from).apply({p.lon * kRadian, p.lat * kRadian, p.h})));
        return Position{g[1] / kRadian, g[0] / kRadian, g[2]};
    }
    catch (const geo2::undefined_result&)
    {
        return std::nullopt;
    }
}

TEST(NorthSeaShiftForms, BothLibrariesAnswerAndRefuseAlike)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Position positions[] = {{56, 3, 40},   {51.5, -4.5, 40}, {61.5, 10.5, 40}, {63.5, 5, 40},
                                  {66, 8, 40},   {70, 20, 40},     {70, 3, 40},      {45, 3, 40},
                                  {56, 20, 40},  {56, -10, 40},    {63.5, 20, 40},   {51, 0, 40},
                                  {56, nan, 40}, {nan, 3, 40}};
    // The classic shift ids of the interpolating and the polynomial-only modes, and geo2's variants.
    const struct
    {
        int shiftId;
        int32_t variant;
    } modes[] = {{1, geo2::norway_variant::interpolation}, {101, geo2::norway_variant::north_sea_polynomial}};
    int answered = 0, refused = 0;
    for (const auto& mode : modes)
        for (const Position& p : positions)
        {
            SCOPED_TRACE(testing::Message() << "shift " << mode.shiftId << " at " << p.lat << ", " << p.lon);
            const geo2::norway_offshore_1991 toWgs84(mode.variant);
            const geo2::reverse_norway_offshore_1991 toEd50(mode.variant);
            const struct
            {
                std::optional<Position> classic, geo2;
            } directions[] = {
                {Classic(mode.shiftId, kWgs84, p), Geo2(toEd50, kGeo2Wgs84, kGeo2International, p)},
                {Classic(mode.shiftId, kInternational, p), Geo2(toWgs84, kGeo2International, kGeo2Wgs84, p)},
            };
            for (const auto& d : directions)
            {
                ASSERT_EQ(d.classic.has_value(), d.geo2.has_value());
                if (!d.classic)
                {
                    ++refused;
                    continue;
                }
                ++answered;
                // A millimetre of the earth's surface.
                EXPECT_NEAR(d.classic->lat, d.geo2->lat, 1e-8);
                EXPECT_NEAR(d.classic->lon, d.geo2->lon, 1e-8 / std::cos(p.lat * kRadian));
                EXPECT_NEAR(d.classic->h, d.geo2->h, 1e-3);
            }
        }
    // Both kinds occur, so that agreeing is not agreeing on nothing.
    EXPECT_GT(answered, 10);
    EXPECT_GT(refused, 10);
}
} // namespace
} // namespace north_sea_forms
