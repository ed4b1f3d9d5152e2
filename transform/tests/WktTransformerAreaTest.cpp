// The EPSG areas of the WKT transformer's set-up: the area its transformations are looked for in, the
// dataset's user area, and the centre of the area both systems are used in, across the antimeridian too.
#include "testsupport/Cct.h"
#include "transform/WktTransformer.h"
#include "transform/tests/TransformFixtures.h"

#include <gtest/gtest.h>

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
};

TEST_F(WktTransformerArea, TheProjectedEndOrTheOneThatIsNotTheWorldGivesTheArea)
{
    const struct
    {
        Vek::geo2::epsg_code source;
        Vek::geo2::epsg_code target;
        int64_t area;
        const char* label;
    } rows[] = {
        {32632, 4326, 2062, "a projected source"},
        {4326, 31467, 1625, "a projected target"},
        {4326, 4258, 1298, "a world source"},
        {4258, 4326, 1298, "a world target"},
    };
    for (const auto& row : rows)
    {
        const auto source = System(row.source);
        const auto target = System(row.target);
        WktTransformer transformer(db, nullptr, source.get(), target.get(), 0);
        ASSERT_TRUE(transformer.IsValid()) << row.label;
        EXPECT_EQ(transformer.AreaCode(), row.area) << row.label;
    }
}

TEST_F(WktTransformerArea, TwoGeographicSystemsSearchInTheBoxBothCover)
{
    // ED50 and ETRS89 in Europe; then NAD83 in Canada and ETRS89, which meet nowhere: the user area is the
    // world, not the box the set-up before left behind.
    const auto ed50 = System(4230);
    const auto etrs89 = System(4258);
    const auto canada = System(4617);
    const struct
    {
        const WktCrs* source;
        const WktCrs* target;
        std::array<double, 4> area;
    } rows[] = {
        {ed50.get(), etrs89.get(), {-16.1, 40.18, 32.88, 84.73}},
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
        double longitude;
        double latitude;
        const char* label;
    } rows[] = {
        {4230, 4258, (-16.1 + 40.18) / 2.0, (32.88 + 84.73) / 2.0, "ED50 and ETRS89"},
        // Alaska's area crosses the antimeridian, Canada's lies west of it.
        {4617, 3338, (-141.01 - 129.99) / 2.0, (51.3 + 71.4) / 2.0, "Canada and Alaska"},
        // Both cross it: the middle lies beyond 180 degrees east and comes back as a western longitude.
        {4267, 3338, (172.42 + 230.01) / 2.0 - 360.0, (51.3 + 71.4) / 2.0, "NAD27 and Alaska"},
    };
    for (const auto& row : rows)
    {
        const auto source = System(row.source);
        const auto target = System(row.target);
        WktTransformer transformer(db, nullptr, source.get(), target.get(), 0);
        WktTransformer::Point centre;
        ASSERT_TRUE(transformer.CentrePoint(centre)) << row.label;
        EXPECT_NEAR(centre.x, row.longitude, 1e-9) << row.label;
        EXPECT_NEAR(centre.y, row.latitude, 1e-9) << row.label;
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
    WktTransformer transformer(db, nullptr, zone.get(), dhdn.get(), 0);
    WktTransformer::Point centre;
    ASSERT_TRUE(transformer.CentrePoint(centre));
    const auto expected =
        Vek::TestSupport::RunCct("+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel",
                                 {{(7.5 + 10.51) / 2.0, (47.27 + 55.09) / 2.0, 0.0}});
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_NEAR(centre.x, expected[0][0], 1e-3);
    EXPECT_NEAR(centre.y, expected[0][1], 1e-3);
}
} // namespace
