// Cassini-Soldner, polyconic, Mercator, oblique Mercator, Lambert and Albers against PROJ over their areas
// of use (data/projection_reference.txt, made by data/make_conic_cylindric_reference.py).
#include "ProjectionTestSupport.h"

#include "testsupport/ReferenceRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

namespace
{
using namespace Vek::classicgeo::test;
using Vek::testsupport::LoadRows;

// Columns of a row.
enum
{
    kRefType,
    kRefA,
    kRefInverseFlattening,
    kRefParams,
    kLat = kRefParams + 7,
    kLon,
    kEasting,
    kNorthing,
    kLatBack,
    kLonBack,
    kRefConvergence,
    kMeridianScale,
    kParallelScale,
    kRefColumns
};

TEST(ProjectionReference, ForwardInverseConvergenceAndScaleAgreeWithProj)
{
    const auto rows = LoadRows("projection_reference.txt");
    ASSERT_EQ(rows.size(), 576u);
    std::set<int> types;
    for (const auto& r : rows)
    {
        ASSERT_EQ(r.size(), static_cast<size_t>(kRefColumns));
        const int type = static_cast<int>(r[kRefType]);
        types.insert(type);
        const auto projection =
            MakeProjectionDeg(type, Ellipsoid("reference", r[kRefA], r[kRefInverseFlattening]), r[kRefParams],
                              r[kRefParams + 1], r[kRefParams + 2], r[kRefParams + 3], r[kRefParams + 4],
                              r[kRefParams + 5], r[kRefParams + 6]);
        ASSERT_NE(projection, nullptr) << type;
        std::ostringstream label;
        label.precision(12);
        label << "type " << type << " at " << r[kLat] << " " << r[kLon];

        const CGridPoint grid = Forward(*projection, r[kLat], r[kLon]);
        EXPECT_NEAR(grid.easting, r[kEasting], 1e-3) << label.str();
        EXPECT_NEAR(grid.northing, r[kNorthing], 1e-3) << label.str();
        const CGeographicPoint back = Inverse(*projection, r[kEasting], r[kNorthing]);
        EXPECT_NEAR(back.latitude / kDeg, r[kLatBack], 1e-9) << label.str();
        EXPECT_NEAR(back.longitude / kDeg, r[kLonBack], 1e-9) << label.str();

        const CGeographicPoint at = At(*projection, r[kLat], r[kLon]);
        // PROJ prints 8 decimals. The numerical convergence is the direction of a 6 m meridian chord, which
        // turns from the tangent by up to 1e-5 degree where the meridians' images curve most (the
        // polyconic 14 degrees from its central meridian); the numerical scale is taken over 200 m.
        const bool numerical = projection->IsConformal() == 0 || type == 9 || type == 13;
        EXPECT_NEAR(projection->GetConvergence(at) / kDeg, r[kRefConvergence], numerical ? 1e-5 : 1e-8)
            << label.str();
        EXPECT_NEAR(projection->GetPointScaleFactor(at), r[kMeridianScale], numerical ? 2e-7 : 1e-8)
            << label.str();
        if (projection->IsConformal())
        {
            EXPECT_NEAR(r[kMeridianScale], r[kParallelScale], 2e-8) << label.str();
        }
    }
    EXPECT_EQ(types, (std::set<int>{5, 6, 7, 8, 9, 13, 17, 19, 22}));
}
} // namespace
