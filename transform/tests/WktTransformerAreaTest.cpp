// The EPSG areas of the WKT transformer's set-up: the area its transformations are looked for in, the
// dataset's user area, and the centre of the area both systems are used in, across the antimeridian too.
#include "testsupport/Cct.h"
#include "transform/WktTransformer.h"
#include "transform/tests/TransformFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

namespace
{
class WktTransformerArea : public transform_fixtures::ProjDatasetSuite
{
protected:
    // The dataset's user area as west, east, south, north.
    static std::array<double, 4> UserArea()
    {
        db->LoadAreas();
        Vek::geo2::area_of_use_degrees area;
        EXPECT_TRUE(db->GetAreaOfUse(Vek::geo2::EpsgDatabase::kUserDefinedAreaCode, area));
        return {area.west.value(), area.east.value(), area.south.value(), area.north.value()};
    }

    // The box of a system's area in the dataset as west, east, south, north, its east beyond 180 degrees
    // when it crosses the antimeridian; the boxes come from the dataset, not this file, as proj.db's
    // releases move their edges.
    static std::array<double, 4> Box(Vek::geo2::epsg_code system)
    {
        db->LoadAreas();
        Vek::geo2::area_of_use_degrees area;
        EXPECT_TRUE(db->GetAreaOfUse(db->GetCrsAreaCode(system), area)) << system;
        const double west = area.west.value();
        const double east = area.east.value();
        return {west, east < west ? east + 360.0 : east, area.south.value(), area.north.value()};
    }

    static bool CrossesTheAntimeridian(Vek::geo2::epsg_code system) { return Box(system)[1] > 180.0; }

    // Where two boxes meet, the second taken a turn either way when that is where they do; empty when they
    // do not meet at all.
    static std::optional<std::array<double, 4>> Common(const std::array<double, 4>& a,
                                                       const std::array<double, 4>& b)
    {
        for (const double turn : {0.0, 360.0, -360.0})
        {
            const double west = std::max(a[0], b[0] + turn);
            const double east = std::min(a[1], b[1] + turn);
            const double south = std::max(a[2], b[2]);
            const double north = std::min(a[3], b[3]);
            if (west < east && south < north)
                return std::array<double, 4>{west, east, south, north};
        }
        return std::nullopt;
    }
};

TEST_F(WktTransformerArea, TheProjectedEndOrTheOneThatIsNotTheWorldGivesTheArea)
{
    const struct
    {
        Vek::geo2::epsg_code source;
        Vek::geo2::epsg_code target;
        Vek::geo2::epsg_code areaOf;
        const char* label;
    } rows[] = {
        {32632, 4326, 32632, "a projected source"},
        {4326, 31467, 31467, "a projected target"},
        {4326, 4258, 4258, "a world source"},
        {4258, 4326, 4258, "a world target"},
    };
    ASSERT_EQ(db->GetCrsAreaCode(4326), 1262) << "WGS 84 is used over the world";
    for (const auto& row : rows)
    {
        const Vek::geo2::epsg_code area = db->GetCrsAreaCode(row.areaOf);
        ASSERT_NE(area, 0) << row.label;
        ASSERT_NE(area, 1262) << row.label;
        const auto source = System(row.source);
        const auto target = System(row.target);
        WktTransformer transformer(db, nullptr, source.get(), target.get(), 0);
        ASSERT_TRUE(transformer.IsValid()) << row.label;
        EXPECT_EQ(transformer.AreaCode(), area) << row.label;
    }
}

TEST_F(WktTransformerArea, TwoGeographicSystemsSearchInTheBoxBothCover)
{
    // ED50 and ETRS89 in Europe; then NAD83 in Canada and ETRS89, which meet nowhere: the user area is the
    // world, not the box the set-up before left behind.
    const auto ed50 = System(4230);
    const auto etrs89 = System(4258);
    const auto canada = System(4617);
    ASSERT_FALSE(CrossesTheAntimeridian(4230));
    ASSERT_FALSE(CrossesTheAntimeridian(4258));
    const auto european = Common(Box(4230), Box(4258));
    ASSERT_TRUE(european.has_value());
    ASSERT_FALSE(Common(Box(4617), Box(4258)).has_value());
    const struct
    {
        const WktCrs* source;
        const WktCrs* target;
        std::array<double, 4> area;
    } rows[] = {
        {ed50.get(), etrs89.get(), *european},
        {canada.get(), etrs89.get(), {-180.0, 180.0, -90.0, 90.0}},
    };
    for (const auto& row : rows)
    {
        WktTransformer transformer(db, nullptr, row.source, row.target, 0);
        const auto area = UserArea();
        for (size_t i = 0; i < area.size(); ++i)
            EXPECT_DOUBLE_EQ(area[i], row.area[i]) << row.source->Name() << " " << i;
    }
}

TEST_F(WktTransformerArea, TheCentreIsTheMiddleOfTheCommonArea)
{
    const struct
    {
        Vek::geo2::epsg_code source;
        Vek::geo2::epsg_code target;
        int crossing;
        const char* label;
    } rows[] = {
        {4230, 4258, 0, "ED50 and ETRS89"},
        // Alaska's area crosses the antimeridian, Canada's lies west of it.
        {4617, 3338, 1, "Canada and Alaska"},
        // Both cross it: the middle lies beyond 180 degrees east and comes back as a western longitude.
        {4267, 3338, 2, "NAD27 and Alaska"},
    };
    for (const auto& row : rows)
    {
        ASSERT_EQ(int(CrossesTheAntimeridian(row.source)) + int(CrossesTheAntimeridian(row.target)),
                  row.crossing)
            << row.label;
        const auto common = Common(Box(row.source), Box(row.target));
        ASSERT_TRUE(common.has_value()) << row.label;
        double longitude = ((*common)[0] + (*common)[1]) / 2.0;
        if (row.crossing == 2)
        {
            ASSERT_GT(longitude, 180.0) << row.label;
            longitude -= 360.0;
        }
        const double latitude = ((*common)[2] + (*common)[3]) / 2.0;
        const auto source = System(row.source);
        const auto target = System(row.target);
        WktTransformer transformer(db, nullptr, source.get(), target.get(), 0);
        WktTransformer::Point centre;
        ASSERT_TRUE(transformer.CentrePoint(centre)) << row.label;
        EXPECT_NEAR(centre.x, longitude, 1e-9) << row.label;
        EXPECT_NEAR(centre.y, latitude, 1e-9) << row.label;
        EXPECT_EQ(centre.z, 0.0) << row.label;
    }

    // Areas that do not meet, and no projection to fall back on.
    const auto canada = System(4617);
    const auto etrs89 = System(4258);
    WktTransformer apart(db, nullptr, canada.get(), etrs89.get(), 0);
    WktTransformer::Point centre;
    EXPECT_FALSE(apart.CentrePoint(centre));
}

TEST_F(WktTransformerArea, AProjectedSourceGetsTheCentreInItsOwnCoordinates)
{
    // Gauss-Krüger zone 3 and DHDN: the common area is the zone's.
    const auto zone = System(31467);
    const auto dhdn = System(4314);
    const auto box = Box(31467);
    const auto common = Common(box, Box(4314));
    ASSERT_TRUE(common.has_value());
    ASSERT_EQ(*common, box) << "the zone lies inside DHDN's area";
    WktTransformer transformer(db, nullptr, zone.get(), dhdn.get(), 0);
    WktTransformer::Point centre;
    ASSERT_TRUE(transformer.CentrePoint(centre));
    const auto expected =
        Vek::TestSupport::RunCct("+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel",
                                 {{(box[0] + box[1]) / 2.0, (box[2] + box[3]) / 2.0, 0.0}});
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_NEAR(centre.x, expected[0][0], 1e-3);
    EXPECT_NEAR(centre.y, expected[0][1], 1e-3);
}
} // namespace
