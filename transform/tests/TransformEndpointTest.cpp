// Transform endpoints: datum names and kinds taken from the definition's manager, copies that start again
// from the source definition, the epoch of a time-dependent Helmert, and their Helmert as TOWGS84 writes it.
#include "transform/TransformEndpoint.h"
#include "geo2/operations/transformations/null_transformation.h"
#include "geo2/operations/transformations/transformation_matrix.h"
#include "transform/TransformCodeTables.h"
#include "transform/WktTransformer.h"
#include "transform/tests/TransformFixtures.h"

#include <gtest/gtest.h>

namespace
{
using transform_fixtures::ed50_towgs84;
using transform_fixtures::wgs84_geographic;
using transform_fixtures::wgs84_utm;

// Parses small WKT definitions, builds endpoints or whole transformers on them, and checks what
// these report about their datum and their shift to WGS 84. An endpoint is given a pointer to its
// definition, so the definitions are locals declared ahead of it. Setting an epoch changes the
// endpoint's own transformation, not the definition that a copy starts from. The Helmert tests
// first convert matrices directly and then go through a transformer, where the same seven numbers
// must come out whichever end is WGS 84.
TEST(TransformEndpoint, OnlyAGeographicWgs84SystemIsWgs84)
{
    // No database is passed: the WKT text alone is enough to build these systems.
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
        // The UTM row shows the difference: its positions are projected, but the system it refers
        // to is still geographic, so this kind is the same in all three rows.
        EXPECT_EQ(endpoint.ReferenceKind(), TransformEndpoint::kGeographicKind) << row.label;
        EXPECT_FALSE(endpoint.ReferenceDatumName().empty()) << row.label;
    }
    // An endpoint without a definition counts as WGS 84, whereas one given a null definition is
    // invalid.
    EXPECT_TRUE(TransformEndpoint().IsWgs84());
    EXPECT_FALSE(TransformEndpoint(nullptr, true).IsValid());
}

TEST(TransformEndpoint, SetEpochWritesTheYearIntoTheTimeDependentHelmert)
{
    // The transformation follows the ED50 system after a comma and names its own source and
    // target. Its method starts with the single parameter dx, so an epoch can come from nowhere
    // but SetEpoch.
    const WktCrs ed50(nullptr, ed50_towgs84 + R"(,TRANSFORM["ED50_to_WGS84",)" + ed50_towgs84 + "," +
                                   wgs84_geographic +
                                   R"(,PARAM_MT["time_dependent_position_vector",PARAMETER["dx",1]]])");
    ASSERT_TRUE(ed50.HasTransformation());
    TransformEndpoint endpoint(&ed50, true);
    // Two years in turn, because the second has to replace the first and not be added beside it.
    for (const double year : {2020.5, 2021.25})
    {
        endpoint.SetEpoch(year);
        const auto* helmert = endpoint.Find("PARAM_MT");
        ASSERT_NE(helmert, nullptr);
        // Two parameters after both passes, dx and t; an epoch appended each time would make three
        // in the second pass.
        EXPECT_EQ(helmert->count_keyword("PARAMETER"), 2u);
        const auto* epoch = helmert->child_with_value("PARAMETER", "t");
        ASSERT_NE(epoch, nullptr);
        // Value 0 of a PARAMETER is its name, so the year is value 1.
        EXPECT_DOUBLE_EQ(epoch->double_value(1), year);
    }
    // A copy starts again from the cached definition, without the epoch.
    const TransformEndpoint copy(endpoint);
    EXPECT_EQ(copy.Find("PARAM_MT")->child_with_value("PARAMETER", "t"), nullptr);
}
} // namespace

namespace
{
TEST(HelmertToWgs84Parameters, GivesTowgs84sUnitsAndRotationSense)
{
    using namespace Vek::geo2;
    // Millimetres, milliarc-seconds and parts per billion; a coordinate-frame matrix turns the other way.
    const unit_of_measure milliarcsecond(4.84813681109536e-09, unit_kind::angle);
    const unit_of_measure part_per_billion(1e-9, unit_kind::scale);
    // 1000 mm is 1 m, 100 milliarc-seconds is 0.1 arc-seconds and 2500 parts per billion is 2.5
    // parts per million. The rotations also change sign, so 100 comes out as -0.1.
    const transformation_matrix frame({1000.0, -2000.0, 3500.0}, {100.0, -200.0, 1500.0}, 2500.0,
                                      unit_of_measure_millimeter(), milliarcsecond, part_per_billion,
                                      rotation_convention::coordinate_frame, matrix_form::affine_zyx);
    // Already in metres, arc-seconds and parts per million with TOWGS84's sense of rotation, so
    // its numbers must come out as they went in.
    const transformation_matrix vector({1.0, -2.0, 3.5}, {0.1, -0.2, 1.5}, 2.5, unit_of_measure_meter(),
                                       unit_of_measure_arcsecond(), unit_of_measure_part_per_million(),
                                       rotation_convention::position_vector, matrix_form::affine_zyx);
    const struct
    {
        const transformation_matrix* matrix;
        std::array<double, 7> expected;
    } rows[] = {{&frame, {1.0, -2.0, 3.5, -0.1, 0.2, -1.5, 2.5}},
                {&vector, {1.0, -2.0, 3.5, 0.1, -0.2, 1.5, 2.5}}};
    for (const auto& row : rows)
    {
        double parameters[7] = {};
        ASSERT_TRUE(HelmertToWgs84Parameters(*row.matrix, parameters));
        for (size_t k = 0; k < 7; ++k)
            EXPECT_NEAR(parameters[k], row.expected[k], 1e-12) << k;
    }
    double parameters[7] = {};
    // A null transformation is no Helmert matrix, so the answer is a refusal and not seven zeros.
    EXPECT_FALSE(
        HelmertToWgs84Parameters(null_transformation(coordinate_type::geocentric_metres), parameters));
}

TEST(HelmertToWgs84Parameters, TheTransformerGivesTheShiftOfItsNonWgs84End)
{
    const std::string towgs84 = "TOWGS84[-89.5,-93.8,-123.1,0.1,0.2,-0.156,1.2]";
    std::string text = ed50_towgs84;
    // Replaces everything from the keyword up to and including its closing bracket, which the + 1
    // accounts for. The list has no brackets inside, so the first one found ends it.
    text.replace(text.find("TOWGS84["), text.find(']', text.find("TOWGS84[")) - text.find("TOWGS84[") + 1,
                 towgs84);
    const WktCrs ed50(nullptr, text);
    const WktCrs wgs84(nullptr, wgs84_geographic);
    const double expected[7] = {-89.5, -93.8, -123.1, 0.1, 0.2, -0.156, 1.2};
    // Both directions expect the same signs: the parameters describe ED50 to WGS 84 even when the
    // transformer runs the other way.
    for (const auto& [from, to] : {std::pair{&ed50, &wgs84}, std::pair{&wgs84, &ed50}})
    {
        const WktTransformer transformer(nullptr, nullptr, from, to, 0);
        double parameters[7] = {};
        ASSERT_TRUE(transformer.HelmertParameters(parameters));
        for (size_t k = 0; k < 7; ++k)
            EXPECT_NEAR(parameters[k], expected[k], 1e-12) << k;
    }
    // With WGS 84 at both ends there is no other datum whose shift could be given.
    const WktTransformer plain(nullptr, nullptr, &wgs84, &wgs84, 0);
    double parameters[7] = {};
    EXPECT_FALSE(plain.HelmertParameters(parameters));
}
} // namespace
