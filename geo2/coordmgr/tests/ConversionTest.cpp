// Conversion of positions through a built coordinate manager: ED50 degrees to WGS 84 UTM metres against
// cs2cs, the chains the breadth-first search picks, the units of the kind word, the one-entry cache, and
// a request no chain can answer.
#include "CoordinateManagerFixtures.h"
#include "geo2/items/bases/geo_error.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::fixtures;

// The shift parameters come from the fixtures, so PROJ and the manager's Helmert are meant to
// describe the same datum shift. The leading std::string makes the plus signs join text; two bare
// character pointers could not be added.
const std::string ed50_text = std::string("+proj=longlat +ellps=intl +towgs84=") + ed50_towgs84 + " +no_defs";
const std::string utm_text = "+proj=utm +zone=31 +datum=WGS84 +no_defs";

// Longitude and latitude in degrees, then height in metres. The points lie on the zone's central
// meridian of 3 degrees and on both sides of it, with heights from -20 to 300.
const std::vector<point3> north_sea_points{
    {3.0, 52.0, 0.0}, {0.5, 55.25, 40.0}, {5.75, 61.5, -20.0}, {2.0, 50.1, 300.0}, {4.2, 57.9, 0.0}};

TEST(CoordinateManagerConversion, Ed50DegreesBecomeWgs84UtmMetresAsCs2csGivesThem)
{
    coordinate_manager manager;
    build_ed50_utm(manager);
    const int32_t wgs84 = manager.geodetic_datum_index("WGS 84");
    const auto expected = cs2cs(ed50_text, utm_text, north_sea_points);
    // The helper stops reading at the first output it cannot parse, so a failed run gives a short
    // list. Stopping here keeps the loop from indexing past its end.
    ASSERT_EQ(expected.size(), north_sea_points.size());
    for (size_t i = 0; i < north_sea_points.size(); ++i)
    {
        // The manager holds one input position, and get_position converts whatever was set last,
        // so each point must be set before it is asked for.
        manager.set_position(north_sea_points[i], "ED50", coordinate_type::geographic_degrees);
        point3 grid{};
        validity_t status = 0;
        // The kind 0x1004 asks for projected metres. The status starts at zero, so a non-zero
        // value afterwards must come from this call.
        manager.get_position(grid, wgs84, 0x1004, status);
        EXPECT_NE(status, 0) << i;
        EXPECT_NEAR(grid[0], expected[i][0], 0.001) << i;
        EXPECT_NEAR(grid[1], expected[i][1], 0.001) << i;
    }
}

TEST(CoordinateManagerConversion, Wgs84UtmMetresGoBackToEd50DegreesAsCs2csGivesThem)
{
    coordinate_manager manager;
    build_ed50_utm(manager);
    // The grid input comes from cs2cs and not from the manager, so an error in the forward
    // conversion cannot cancel one in the reverse. The helper writes 12 significant digits, which
    // leaves five decimals on a seven-digit northing.
    const auto grid_points = cs2cs(ed50_text, utm_text, north_sea_points);
    const auto expected = cs2cs(utm_text, ed50_text, grid_points);
    ASSERT_EQ(expected.size(), grid_points.size());
    for (size_t i = 0; i < grid_points.size(); ++i)
    {
        manager.set_position(grid_points[i], "WGS 84", 0x1004);
        point3 geographic{};
        validity_t status = 0;
        manager.get_position(geographic, "ED50", coordinate_type::geographic_degrees, status);
        EXPECT_NE(status, 0) << i;
        // 1 mm is about 9e-9 degrees of latitude.
        EXPECT_NEAR(geographic[0], expected[i][0], 1e-8) << i;
        EXPECT_NEAR(geographic[1], expected[i][1], 1e-8) << i;
    }
}

TEST(CoordinateManagerConversion, TheKindWordChoosesTheUnits)
{
    coordinate_manager manager;
    build_ed50_utm(manager);
    const int32_t wgs84 = manager.geodetic_datum_index("WGS 84");
    const point3 ed50_degrees{3.0, 52.0, 0.0};
    manager.set_position(ed50_degrees, "ED50", coordinate_type::geographic_degrees);
    point3 metres{};
    validity_t status = 0;
    manager.get_position(metres, wgs84, 0x1004, status);
    // The factor is the number of metres in one unit, so a result multiplied by it must return the
    // metre result.
    struct row
    {
        const char* label;
        coordinate_type_t kind;
        double factor;
    };
    // The two feet differ by about two parts in a million. On an easting near 500000 m, taking one
    // for the other would shift the result by about 1 m, far beyond the tolerance.
    for (const row& r : {row{"foot", 0x2004, 0.3048}, row{"US survey foot", 0x4004, 0.304800609601219},
                         row{"metre", 0x1004, 1.0}})
    {
        point3 grid{};
        manager.get_position(grid, wgs84, r.kind, status);
        EXPECT_NE(status, 0) << r.label;
        EXPECT_NEAR(grid[0] * r.factor, metres[0], 1e-6) << r.label;
        EXPECT_NEAR(grid[1] * r.factor, metres[1], 1e-6) << r.label;
    }
    point3 radians{};
    point3 degrees{};
    // Both requests stay on the input's own datum, so no datum shift is involved. Degrees must
    // survive the round trip through the manager, and the latitude in radians must be 52 * pi /
    // 180, about 0.9076.
    manager.get_position(radians, "ED50", 0x0112, status);
    manager.get_position(degrees, "ED50", 0x0212, status);
    EXPECT_NEAR(degrees[0], ed50_degrees[0], 1e-12);
    EXPECT_NEAR(degrees[1], ed50_degrees[1], 1e-12);
    EXPECT_NEAR(radians[1], ed50_degrees[1] * degree, 1e-14);
}

TEST(CoordinateManagerConversion, GeocentricOfTheSameDatumUsesTheDatumOwnOperation)
{
    coordinate_manager manager;
    build_ed50_utm(manager);
    manager.set_position({0.0, 0.0, 0.0}, "WGS 84", coordinate_type::geographic_degrees);
    point3 xyz{};
    validity_t status = 0;
    manager.get_position(xyz, "WGS 84", coordinate_type::geocentric_metres, status);
    EXPECT_NE(status, 0);
    // Longitude, latitude and height are all zero, so the point lies on the X axis at one
    // semi-major axis of WGS 84 from the centre.
    EXPECT_NEAR(xyz[0], 6378137.0, 1e-6);
    EXPECT_NEAR(xyz[1], 0.0, 1e-6);
}

TEST(CoordinateManagerConversion, WithoutAChainTheStatusIsZero)
{
    coordinate_manager manager;
    build_ed50_utm(manager);
    // Island is added without a transformation to either datum. The operations are built again so
    // that they take in the new datum.
    manager.add_geodetic_datum(datum_on("Island", datum_ellipsoid_clarke_1866()));
    manager.build_operations();
    const int32_t island = manager.geodetic_datum_index("Island");
    manager.set_position({3.0, 52.0, 0.0}, "ED50", coordinate_type::geographic_degrees);
    point3 out{};
    // Starts at a non-zero value so that the zero below shows the call wrote the status, and did
    // not merely leave it alone.
    validity_t status = 99;
    manager.get_position(out, island, coordinate_type::geographic_degrees, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(manager.find_datum_transformation(manager.geodetic_datum_index("ED50"), island), nullptr);
    // The failed request must not leave an output position labelled with the island datum, or it
    // could later pass for a cached answer.
    EXPECT_NE(manager.output_position().index, island);
}

TEST(CoordinateManagerConversion, ARepeatedInputKeepsTheResultAndAMovedOneDropsIt)
{
    coordinate_manager manager;
    build_ed50_utm(manager);
    const int32_t wgs84 = manager.geodetic_datum_index("WGS 84");
    point3 grid{};
    validity_t status = 0;
    manager.set_position({3.0, 52.0, 0.0}, "ED50", coordinate_type::geographic_degrees);
    manager.get_position(grid, wgs84, 0x1004, status);
    ASSERT_TRUE(manager.output_position().is_defined());
    // Coordinates, datum and kind all equal the previous input, so the stored result is still
    // valid and is kept.
    manager.set_position({3.0, 52.0, 0.0}, "ED50", coordinate_type::geographic_degrees);
    EXPECT_TRUE(manager.output_position().is_defined());
    // A change of 0.001 degrees in latitude is enough to make the stored result stale, so it must
    // be dropped as soon as the input is set, before the next request.
    manager.set_position({3.0, 52.001, 0.0}, "ED50", coordinate_type::geographic_degrees);
    EXPECT_FALSE(manager.output_position().is_defined());
    point3 moved{};
    manager.get_position(moved, wgs84, 0x1004, status);
    // A thousandth of a degree of latitude is about 111 m of northing here. A stale result would
    // give a difference of zero.
    EXPECT_NEAR(moved[1] - grid[1], 111.25, 0.5);
}

TEST(CoordinateManagerConversion, APairConvertsManyPointsBetweenTwoDatums)
{
    coordinate_manager manager;
    build_ed50_utm(manager);
    conversion_pair pair;
    // The pair fixes the datums and kinds once, so the loop below converts points without setting
    // a position for each.
    ASSERT_TRUE(
        manager.prepare_conversion("ED50", coordinate_type::geographic_degrees, "WGS 84", 0x1004, pair));
    // The pair holds the internal units, radians and metres, although degrees were requested.
    // Callers still pass points in the units they asked for, as the loop does with its degrees.
    EXPECT_EQ(pair.source.type, coordinate_type::geographic_radians);
    EXPECT_EQ(pair.target.type, coordinate_type::projected_metres);
    const auto expected = cs2cs(ed50_text, utm_text, north_sea_points);
    ASSERT_EQ(expected.size(), north_sea_points.size());
    for (size_t i = 0; i < north_sea_points.size(); ++i)
    {
        point3 grid{};
        manager.convert_with_pair(grid, north_sea_points[i], pair);
        EXPECT_NEAR(grid[0], expected[i][0], 0.001) << i;
        EXPECT_NEAR(grid[1], expected[i][1], 0.001) << i;
    }
    conversion_pair unknown;
    // The manager has only two datums, so index 7 names none. The expectation holds if the
    // preparation fails or if it settles on another index; only a successful pair still on 7
    // breaks it.
    EXPECT_FALSE(manager.prepare_conversion(7, 0x0212, 0, 0x1004, unknown) && unknown.source.index == 7);
}

// Each link is a source and target index into the test's list of names. The expected length of the
// chain is in steps, where 0 means that no chain exists.
struct chain_case
{
    const char* label;
    std::vector<std::pair<int, int>> links;
    int source;
    int target;
    size_t steps;
};

TEST(CoordinateManagerChains, TheFewestDefinitionsWinAndTheFirstAmongEquals)
{
    // The lengths follow 2n + 1 for n links: 1 for a datum to itself, 3 for one link in either
    // direction, 5 for two. With both routes from 0 to 2 present, the direct one must win with 3
    // steps over 5.
    const std::vector<chain_case> cases{
        {"one link, forward", {{0, 1}}, 0, 1, 3},
        {"one link, against its direction", {{0, 1}}, 1, 0, 3},
        {"two links in a row", {{0, 1}, {1, 2}}, 0, 2, 5},
        {"a direct link is preferred", {{0, 1}, {1, 2}, {0, 2}}, 0, 2, 3},
        {"the datum to itself", {{0, 1}}, 1, 1, 1},
        {"no link at all", {{0, 1}}, 0, 3, 0},
    };
    for (const chain_case& c : cases)
    {
        coordinate_manager manager;
        const std::vector<std::string> names{"Alpha", "Bravo", "Charlie", "Delta"};
        // The datums are added in list order, so a datum's index in the manager equals its place
        // in names. The source and target numbers of the cases rely on this.
        for (const auto& name : names)
            manager.add_geodetic_datum(datum_on(name, datum_ellipsoid_international_1924()));
        manager.select_system_datum("Alpha");
        for (const auto& [a, b] : c.links)
            manager.add_transformation(names[static_cast<size_t>(a)], names[static_cast<size_t>(b)],
                                       new transformation_matrix({1.0, 2.0, 3.0}, unit_of_measure_meter()),
                                       false);
        ASSERT_TRUE(manager.build_operations()) << c.label;
        const datum_transformation* chain = manager.find_datum_transformation(c.source, c.target);
        // A case without a chain ends here, before the list of a null chain could be read.
        if (c.steps == 0)
        {
            EXPECT_EQ(chain, nullptr) << c.label;
            continue;
        }
        ASSERT_NE(chain, nullptr) << c.label;
        EXPECT_EQ(chain->list().size(), c.steps) << c.label;
    }
}

TEST(CoordinateManagerChains, TranslationsAddUpAlongAChain)
{
    coordinate_manager manager;
    // All three datums share one ellipsoid and the positions are geocentric, so the translations
    // alone account for any change.
    for (const char* name : {"Alpha", "Bravo", "Charlie"})
        manager.add_geodetic_datum(datum_on(name, datum_ellipsoid_wgs_84()));
    manager.select_system_datum("Alpha");
    manager.add_transformation("Alpha", "Bravo",
                               new transformation_matrix({10.0, 0.0, 0.0}, unit_of_measure_meter()), false);
    // This link runs from Charlie to Bravo, so the way from Alpha to Charlie takes it backwards
    // and its sign flips: x = 6378137 + 10 = 6378147 and y = 0 - 5 = -5.
    manager.add_transformation("Charlie", "Bravo",
                               new transformation_matrix({0.0, 5.0, 0.0}, unit_of_measure_meter()), false);
    ASSERT_TRUE(manager.build_operations());
    manager.set_position({6378137.0, 0.0, 0.0}, "Alpha", coordinate_type::geocentric_metres);
    point3 out{};
    validity_t status = 0;
    manager.get_position(out, "Charlie", coordinate_type::geocentric_metres, status);
    EXPECT_NE(status, 0);
    EXPECT_NEAR(out[0], 6378147.0, 1e-6);
    EXPECT_NEAR(out[1], -5.0, 1e-6);
}

TEST(CoordinateManagerKinds, VerticalAndEngineeringRequestsFallBack)
{
    coordinate_manager manager;
    build_ed50_utm(manager);
    const int32_t ed50 = manager.geodetic_datum_index("ED50");
    struct row
    {
        const char* label;
        int32_t index;
        coordinate_type_t kind;
        coordinate_type_t adjusted;
    };
    // ED50 has neither a vertical model nor an engineering grid in this set-up, so both requests
    // are turned into the same kind, 0x1014, instead of being refused.
    for (const row& r : {row{"vertical without a model", ed50, 0x1024, 0x1014},
                         row{"engineering without a grid", ed50, 0x1008, 0x1014},
                         row{"plain geographic", ed50, 0x0202, 0x0212}})
        EXPECT_EQ(manager.adjust_kind(r.index, r.kind), r.adjusted) << r.label;
    // Internally angles are radians and lengths are metres: degrees 0x0212 become 0x0112, and a
    // kind in feet, 0x2014, becomes its metre form 0x1014.
    EXPECT_EQ(coordinate_manager::internal_kind(0x0212), 0x0112);
    EXPECT_EQ(coordinate_manager::internal_kind(0x2014), 0x1014);
    // Indices follow the order in which build_ed50_utm adds the datums: 1 is WGS 84, which carries
    // the projection, and 0 is ED50.
    EXPECT_EQ(manager.available_kinds(1), 0x1004);
    EXPECT_EQ(manager.available_kinds(0), 0x8004);
}

TEST(CoordinateManagerOperations, WithoutDatumsNothingIsBuilt)
{
    coordinate_manager manager;
    // Building with no datums reports failure through its result and leaves the manager neither
    // prepared nor holding operations.
    EXPECT_FALSE(manager.build_operations());
    EXPECT_FALSE(manager.is_prepared());
    EXPECT_FALSE(manager.has_operations());
}

TEST(CoordinateManagerOperations, OperationsFindTheirSiblingsThroughTheManager)
{
    coordinate_manager manager;
    build_ed50_utm(manager);
    const int32_t ed50 = manager.geodetic_datum_index("ED50");
    const int32_t wgs84 = manager.geodetic_datum_index("WGS 84");
    EXPECT_TRUE(manager.is_prepared());
    EXPECT_NE(manager.find_operation_by_kind(operation_kind::geodetic_datum, ed50), nullptr);
    // A transformation is found by its source datum.
    EXPECT_NE(manager.find_operation_by_kind(operation_kind::transformation_matrix, ed50), nullptr);
    EXPECT_EQ(manager.find_operation_by_kind(operation_kind::transformation_matrix, wgs84), nullptr);
    // The map projection is found under the system datum it was set on, WGS 84, and not under
    // ED50.
    EXPECT_NE(manager.find_operation_by_kind(operation_kind::map_projection, wgs84), nullptr);
    EXPECT_EQ(manager.find_operation_by_kind(operation_kind::map_projection, ed50), nullptr);
    EXPECT_NE(manager.find_operation_by_kind_and_name(operation_kind::geodetic_datum, "ED50"), nullptr);
}

TEST(CoordinateManagerOperations, TheManagerPolicyOverridesTheOperationsOwn)
{
    coordinate_manager manager;
    build_ed50_utm(manager);
    operation* ed50 = manager.find_operation_by_kind_and_name(operation_kind::geodetic_datum, "ED50");
    ASSERT_NE(ed50, nullptr);
    // The position is labelled WGS 84 but is handed to ED50's own operation, so it does not match
    // the datum that operation starts from. What happens next depends on the policy alone.
    const position_item foreign("WGS 84", manager.geodetic_datum_index("WGS 84"),
                                coordinate_type::geographic_radians, {0.05, 0.9, 0.0});
    EXPECT_NO_THROW(ed50->forward(foreign));
    // The policy is set on the manager after the operations were built, and the pointer obtained
    // earlier must obey it without a rebuild. Under raise the mismatch throws; under not_a_number
    // the same call returns NaN coordinates instead.
    manager.set_input_policy(policy_mode::raise);
    EXPECT_EQ(manager.input_policy().mode(), policy_mode::raise);
    EXPECT_THROW(ed50->forward(foreign), geo_error);
    manager.set_input_policy(policy_mode::not_a_number);
    EXPECT_TRUE(std::isnan(ed50->forward(foreign).coordinate[0]));
}

TEST(CoordinateManagerOperations, ACopyConvertsOnItsOwn)
{
    coordinate_manager original;
    build_ed50_utm(original);
    coordinate_manager copy(original);
    // The copy must have its operations straight away, since build_operations is not called on it.
    ASSERT_TRUE(copy.has_operations());
    point3 from_copy{};
    point3 from_original{};
    validity_t status = 0;
    // The copy converts first, so its result cannot depend on a conversion already made by the
    // original.
    for (coordinate_manager* m : {&copy, &original})
    {
        m->set_position({3.0, 52.0, 0.0}, "ED50", coordinate_type::geographic_degrees);
        m->get_position(m == &copy ? from_copy : from_original, "WGS 84", 0x1004, status);
        EXPECT_NE(status, 0);
    }
    EXPECT_NEAR(from_copy[0], from_original[0], 1e-9);
    EXPECT_NEAR(from_copy[1], from_original[1], 1e-9);
}
} // namespace
