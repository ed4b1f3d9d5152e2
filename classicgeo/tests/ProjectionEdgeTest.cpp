// The classic projections at the edges of their domains against PROJ (data/projection_edge_reference.txt,
// made by data/make_projection_edge_reference.py): at and across the poles, beyond the equator, at and
// beyond 180 degrees from the central meridian and next to a cone's apex. Every point either agrees with
// PROJ or fails, leaving its output as it was; none comes back NaN or wrong.
#include "ProjectionTestSupport.h"

#include "testsupport/ReferenceRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
using namespace Vek::classicgeo::test;
using Vek::testsupport::LoadRows;

// Columns of a row.
enum
{
    kType,
    kA,
    kInverseFlattening,
    kParams,
    kDirection = kParams + 7,
    kExpect,
    kTolerance,
    kIn1,
    kIn2,
    kOut1,
    kOut2,
    kConvergence,
    kScale,
    kColumns
};

constexpr double kUnchecked = 1e299;
// What a failed call must leave in its output.
constexpr double kUntouched = -12345.678;

TEST(ProjectionEdges, AgreeWithProjOrFail)
{
    const auto rows = LoadRows("projection_edge_reference.txt");
    ASSERT_GE(rows.size(), 100u);
    for (const auto& r : rows)
    {
        ASSERT_EQ(r.size(), static_cast<size_t>(kColumns));
        const int type = static_cast<int>(r[kType]);
        const auto projection = MakeProjectionDeg(type, Ellipsoid("reference", r[kA], r[kInverseFlattening]),
                                                  r[kParams], r[kParams + 1], r[kParams + 2], r[kParams + 3],
                                                  r[kParams + 4], r[kParams + 5], r[kParams + 6]);
        ASSERT_NE(projection, nullptr) << type;
        std::ostringstream label;
        label.precision(12);
        label << "type " << type << (r[kDirection] == 0 ? " forward " : " inverse ") << r[kIn1] << " "
              << r[kIn2];
        const bool expect = r[kExpect] != 0;
        if (r[kDirection] == 0)
        {
            CGridPoint grid(kUntouched, kUntouched, 0.0);
            projection->GeoToGrid(At(*projection, r[kIn1], r[kIn2]), grid);
            if (!expect)
            {
                EXPECT_EQ(grid.easting, kUntouched) << label.str();
                EXPECT_EQ(grid.northing, kUntouched) << label.str();
                continue;
            }
            EXPECT_NEAR(grid.easting, r[kOut1], r[kTolerance]) << label.str();
            EXPECT_NEAR(grid.northing, r[kOut2], r[kTolerance]) << label.str();
            const CGeographicPoint at = At(*projection, r[kIn1], r[kIn2]);
            // PROJ prints 8 decimals and takes the scale by numerical derivatives.
            if (r[kConvergence] < kUnchecked)
            {
                EXPECT_NEAR(AngleDifference(projection->GetConvergence(at) / kDeg, r[kConvergence]), 0.0,
                            2e-8)
                    << label.str();
            }
            if (r[kScale] < kUnchecked)
            {
                EXPECT_NEAR(projection->GetPointScaleFactor(at) / r[kScale], 1.0, 1e-6) << label.str();
            }
        }
        else
        {
            CGeographicPoint geographic(projection->ellipsoid);
            geographic.latitude = kUntouched;
            geographic.longitude = kUntouched;
            projection->GridToGeo(CGridPoint(r[kIn1], r[kIn2], 0.0), geographic);
            if (!expect)
            {
                EXPECT_EQ(geographic.latitude, kUntouched) << label.str();
                EXPECT_EQ(geographic.longitude, kUntouched) << label.str();
                continue;
            }
            EXPECT_NEAR(GeographicSeparation(geographic.latitude / kDeg, geographic.longitude / kDeg,
                                             r[kOut1], r[kOut2]),
                        0.0, r[kTolerance])
                << label.str() << " gives " << geographic.latitude / kDeg << " "
                << geographic.longitude / kDeg;
        }
    }
}
} // namespace
