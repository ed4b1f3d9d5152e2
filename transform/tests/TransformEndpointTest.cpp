// Transform endpoints: datum names and kinds taken from the definition's manager, copies that start again
// from the source definition, and the epoch of a time-dependent Helmert.
#include "transform/TransformEndpoint.h"
#include "transform/tests/TransformFixtures.h"

#include <gtest/gtest.h>

namespace
{
using transform_fixtures::ed50_towgs84;
using transform_fixtures::wgs84_geographic;
using transform_fixtures::wgs84_utm;

TEST(TransformEndpoint, OnlyAGeographicWgs84SystemIsWgs84)
{
    const WktCrs geographic(nullptr, wgs84_geographic);
    const WktCrs utm(nullptr, wgs84_utm(31));
    const WktCrs ed50(nullptr, ed50_towgs84);
    const struct
    {
        const WktCrs* definition;
        bool wgs84;
        uint16_t kind;
        const char* label;
    } rows[] = {{&geographic, true, TransformEndpoint::kGeographicKind, "geographic WGS 84"},
                {&utm, false, 0x1004, "projected WGS 84"},
                {&ed50, false, TransformEndpoint::kGeographicKind, "another datum"}};
    for (const auto& row : rows)
    {
        const TransformEndpoint endpoint(row.definition, true);
        EXPECT_TRUE(endpoint.IsValid()) << row.label;
        EXPECT_EQ(endpoint.IsWgs84(), row.wgs84) << row.label;
        EXPECT_EQ(endpoint.PositionKind(), row.kind) << row.label;
        EXPECT_EQ(endpoint.ReferenceKind(), TransformEndpoint::kGeographicKind) << row.label;
        EXPECT_FALSE(endpoint.ReferenceDatumName().empty()) << row.label;
    }
    EXPECT_TRUE(TransformEndpoint().IsWgs84());
    EXPECT_FALSE(TransformEndpoint(nullptr, true).IsValid());
}

TEST(TransformEndpoint, SetEpochWritesTheYearIntoTheTimeDependentHelmert)
{
    const WktCrs ed50(nullptr, ed50_towgs84 + R"(,TRANSFORM["ED50_to_WGS84",)" + ed50_towgs84 + "," +
                                   wgs84_geographic +
                                   R"(,PARAM_MT["time_dependent_position_vector",PARAMETER["dx",1]]])");
    ASSERT_TRUE(ed50.HasTransformation());
    TransformEndpoint endpoint(&ed50, true);
    for (const double year : {2020.5, 2021.25})
    {
        endpoint.SetEpoch(year);
        const auto* helmert = endpoint.Find("PARAM_MT");
        ASSERT_NE(helmert, nullptr);
        EXPECT_EQ(helmert->count_keyword("PARAMETER"), 2u);
        const auto* epoch = helmert->child_with_value("PARAMETER", "t");
        ASSERT_NE(epoch, nullptr);
        EXPECT_DOUBLE_EQ(epoch->double_value(1), year);
    }
    // A copy starts again from the cached definition, without the epoch.
    const TransformEndpoint copy(endpoint);
    EXPECT_EQ(copy.Find("PARAM_MT")->child_with_value("PARAMETER", "t"), nullptr);
}
} // namespace
