// The global reference datum of a set-up: found by its words, added automatically with a link to the
// closest datum, chosen among equals by the year in the name and by the chain; the Helmert matrix to it;
// and the epochs of dated Helmert transformations read from an injected clock.
#include "CoordinateManagerFixtures.h"
#include "geo2/operations/transformations/transformation_matrix_epoch.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::fixtures;

TEST(CoordinateManagerReference, ANamedWgs84OrItrfDatumIsTheReference)
{
    struct row
    {
        const char* label;
        std::vector<std::pair<std::string, datum_ellipsoid>> datums;
        // Passed to find_reference_datum, where it decides whether an ITRF datum is accepted as
        // the reference besides WGS 84.
        bool itrf;
        int32_t index;
        int32_t kind;
    };
    // A datum called "Local" still counts as WGS 84 because of its ellipsoid. ITRF2014 is accepted
    // only with the flag; without it, both the index and the kind are -1.
    const std::vector<row> rows{
        {"WGS 84 by name",
         {{"ED50", datum_ellipsoid_international_1924()}, {"WGS 84", datum_ellipsoid_wgs_84()}},
         true,
         1,
         reference_kind::named_wgs84},
        {"WGS 84 by ellipsoid", {{"Local", datum_ellipsoid_wgs_84()}}, false, 0, reference_kind::named_wgs84},
        {"ITRF with the flag",
         {{"ED50", datum_ellipsoid_international_1924()}, {"ITRF2014", datum_ellipsoid_grs_1980()}},
         true,
         1,
         reference_kind::named_itrf},
        {"ITRF without the flag", {{"ITRF2014", datum_ellipsoid_grs_1980()}}, false, -1, -1},
    };
    for (const row& r : rows)
    {
        coordinate_manager manager;
        for (const auto& [name, shape] : r.datums)
            manager.add_geodetic_datum(datum_on(name, shape));
        // The search comes first because the kind read on the next line is the one it has stored.
        EXPECT_EQ(manager.find_reference_datum(r.itrf), r.index) << r.label;
        EXPECT_EQ(manager.stored_reference_kind(), r.kind) << r.label;
    }
}

TEST(CoordinateManagerReference, WithOnlyNationalDatumsWgs84IsAddedAndLinkedToTheClosest)
{
    coordinate_manager manager;
    // ED50 gets index 0 and Tokyo index 1, so the automatically added WGS 84 becomes index 2.
    manager.add_system_datum(datum_on("ED50", datum_ellipsoid_international_1924()));
    manager.add_geodetic_datum(datum_on("Tokyo", datum_ellipsoid_bessel_1841()));
    ASSERT_TRUE(manager.ensure_reference_datum(true));
    const geodetic_datum* reference = manager.reference_datum();
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->name, "World Geodetic System 1984");
    EXPECT_EQ(reference->status, automatic_status);
    EXPECT_EQ(manager.stored_reference_kind(), reference_kind::added);
    EXPECT_FALSE(manager.reference_is_named());
    // International 1924 is closer to WGS 84 than Bessel 1841 in both axes.
    const transformation_definition* link =
        manager.find_transformation_definition("World Geodetic System 1984", "ED50");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->is_automatic());
    // The automatic link has no known shift to apply. It connects the two datums with an identity,
    // so coordinates pass through it unchanged.
    EXPECT_TRUE(link->owned_transformation()->is_identity());
    // The automatic link makes ED50 reachable from the reference once built.
    manager.build_operations();
    // Datum 2 is the added reference. It reaches ED50 at index 0 over the link, but not Tokyo at
    // index 1, since only the closest datum is linked.
    EXPECT_NE(manager.find_datum_transformation(2, 0), nullptr);
    EXPECT_EQ(manager.find_datum_transformation(2, 1), nullptr);
}

// The GRS 1980 and WGS 84 ellipsoids share their semi-major axis and differ only slightly in
// flattening. A datum on GRS 1980 can therefore stand for the reference itself, and it also counts
// as named.
TEST(CoordinateManagerReference, ADatumOnAPracticallyEqualEllipsoidRealisesTheReference)
{
    coordinate_manager manager;
    manager.add_system_datum(datum_on("Local", datum_ellipsoid_grs_1980()));
    manager.ensure_reference_datum(false);
    EXPECT_EQ(manager.stored_reference_kind(), reference_kind::realised);
    EXPECT_EQ(manager.realisation(), 0);
    EXPECT_TRUE(manager.reference_is_named());
}

TEST(CoordinateManagerReference, EquallyCloseCandidatesAreChosenByTheYearInTheirName)
{
    coordinate_manager manager;
    manager.add_system_datum(datum_on("ETRF89", datum_ellipsoid_grs_1980()));
    manager.add_geodetic_datum(datum_on("ETRF2014", datum_ellipsoid_grs_1980()));
    // Both datums lie on the same ellipsoid, so the year decides. From 2026.5, ETRF2014 is 12.5
    // years away and ETRF89, read as 1989, 37.5 years.
    manager.clock = [] { return 2026.5; };
    EXPECT_EQ(manager.create_wgs84_datum(), 2);
    EXPECT_NE(manager.find_transformation_definition("World Geodetic System 1984", "ETRF2014"), nullptr);

    coordinate_manager earlier;
    earlier.add_system_datum(datum_on("ETRF89", datum_ellipsoid_grs_1980()));
    earlier.add_geodetic_datum(datum_on("ETRF2014", datum_ellipsoid_grs_1980()));
    // At 1991 the choice turns round: 1989 is 2 years away and 2014 is 23.
    earlier.clock = [] { return 1991.0; };
    earlier.create_wgs84_datum();
    EXPECT_NE(earlier.find_transformation_definition("World Geodetic System 1984", "ETRF89"), nullptr);

    const std::vector<int32_t> both{0, 1};
    coordinate_manager two_digits;
    two_digits.add_geodetic_datum(datum_on("Net 96", datum_ellipsoid_grs_1980()));
    two_digits.add_geodetic_datum(datum_on("Net 14", datum_ellipsoid_grs_1980()));
    // Two digits are completed to a full year, 96 to 1996 and 14 to 2014. From 2000 the distances
    // are 4 and 14, and from 2012 they are 16 and 2.
    EXPECT_EQ(two_digits.nearest_by_year(2000, both), 0);
    EXPECT_EQ(two_digits.nearest_by_year(2012, both), 1);
    // 2005 lies 9 years from both 1996 and 2014. A tie gives -1 and not the first candidate, so
    // the caller has to go on to another criterion.
    EXPECT_EQ(two_digits.nearest_by_year(2005, both), -1);
}

TEST(CoordinateManagerReference, CandidatesWithoutYearsFallBackToTheShortestChain)
{
    coordinate_manager manager;
    manager.add_system_datum(datum_on("Home", datum_ellipsoid_international_1924()));
    manager.add_geodetic_datum(datum_on("Far", datum_ellipsoid_grs_1980()));
    manager.add_geodetic_datum(datum_on("Near", datum_ellipsoid_grs_1980()));
    manager.add_geodetic_datum(datum_on("Between", datum_ellipsoid_international_1924()));
    // Far is two steps from Home, by way of Between, and Near is one step. The shifts are all the
    // same, so only the length of the chain can decide.
    manager.add_transformation("Home", "Between",
                               new transformation_matrix({1, 0, 0}, unit_of_measure_meter()), false);
    manager.add_transformation("Between", "Far",
                               new transformation_matrix({1, 0, 0}, unit_of_measure_meter()), false);
    manager.add_transformation("Home", "Near", new transformation_matrix({1, 0, 0}, unit_of_measure_meter()),
                               false);
    // The chains between the datums have to be built before nearest_by_chain can compare them.
    manager.build_operations();
    std::vector<int32_t> candidates;
    // The -1 means that there is no single closest datum. The equally close ones are handed back
    // in candidates, here Far and Near, and the two datums on International 1924 are left out.
    EXPECT_EQ(manager.closest_ellipsoid_datum(datum_ellipsoid_wgs_84(), candidates, -1), -1);
    EXPECT_EQ(candidates, (std::vector<int32_t>{1, 2}));
    // None of the names holds a year, so this step cannot decide either and the chain has the last
    // word.
    EXPECT_EQ(manager.nearest_by_year(2026, candidates), -1);
    EXPECT_EQ(manager.nearest_by_chain(0, candidates), 2);
}

TEST(CoordinateManagerReference, TheMatrixToTheReferenceIsTheOneHelmertOnTheWay)
{
    coordinate_manager on_reference;
    on_reference.add_system_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    on_reference.build_operations();
    // The system datum is the reference itself, so there is no step in between. The result is an
    // identity matrix and not null, which is kept for the case without a single usable matrix.
    const auto identity = on_reference.matrix_to_reference_datum();
    ASSERT_NE(identity, nullptr);
    EXPECT_TRUE(identity->is_identity());

    coordinate_manager ed50;
    ed50.add_system_datum(datum_on("ED50", datum_ellipsoid_international_1924()));
    ed50.add_geodetic_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    ed50.add_transformation("ED50", "WGS 84", ed50_to_wgs84(), false);
    ed50.build_operations();
    const auto helmert = ed50.matrix_to_reference_datum();
    ASSERT_NE(helmert, nullptr);
    // One Helmert lies between the two datums, and its x shift comes back unchanged.
    EXPECT_DOUBLE_EQ(helmert->translation[0], -89.5);

    coordinate_manager two_steps;
    two_steps.add_system_datum(datum_on("ED50", datum_ellipsoid_international_1924()));
    two_steps.add_geodetic_datum(datum_on("Middle", datum_ellipsoid_clarke_1866()));
    two_steps.add_geodetic_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    two_steps.add_transformation("ED50", "Middle", ed50_to_wgs84(), false);
    two_steps.add_transformation("Middle", "WGS 84", ed50_to_wgs84(), false);
    two_steps.build_operations();
    // Two Helmerts on the way are not merged into one matrix. Callers get null and have to check
    // for it even though the datums are connected.
    EXPECT_EQ(two_steps.matrix_to_reference_datum(), nullptr);
}

TEST(CoordinateManagerReference, EpochsOfDatedHelmertsFollowTheInjectedClock)
{
    coordinate_manager manager;
    manager.add_system_datum(datum_on("ITRF2014", datum_ellipsoid_grs_1980()));
    manager.add_geodetic_datum(datum_on("ETRF2000", datum_ellipsoid_grs_1980()));
    helmert_rates values;
    values.translation = {0.1, 0.2, 0.3};
    helmert_rates rates;
    // Only x has a rate, 0.01 per year, so the effect of the epoch can be read from translation[0]
    // alone.
    rates.translation = {0.01, 0.0, 0.0};
    const method_units units{unit_of_measure_meter(), unit_of_measure_arcsecond(),
                             unit_of_measure_part_per_million()};
    // The values hold at 2010. The transformation starts in the mode for a given epoch, 2015, so
    // the switch to the present epoch below is a real change.
    manager.add_transformation(
        "ITRF2014", "ETRF2000",
        new transformation_matrix_epoch(epoch_mode::at_given_epoch, 2010.0, 2015.0, values, rates, units,
                                        rotation_convention::coordinate_frame, matrix_form::helmert_ra),
        false);
    manager.clock = [] { return 2030.0; };
    // An epoch of 0 stands for the present, taken from the clock set above. The return value is
    // the number of transformations that were set.
    EXPECT_EQ(manager.set_transformation_epochs(0.0), 1);
    const auto* dated = dynamic_cast<const transformation_matrix_epoch*>(
        manager.transformation_definition_at(0)->owned_transformation());
    ASSERT_NE(dated, nullptr);
    EXPECT_EQ(dated->mode, epoch_mode::at_present_epoch);
    EXPECT_DOUBLE_EQ(dated->evaluation_epoch, 2030.0);
    // From 2010 to 2030 are 20 years, so x becomes 0.1 + 20 * 0.01 = 0.3.
    EXPECT_NEAR(dated->translation[0], 0.1 + 0.01 * 20.0, 1e-12);
    // In present-epoch mode the answer is 0 and not 2030, matching the 0 that was passed in. The
    // evaluated year is found only in evaluation_epoch.
    EXPECT_EQ(manager.transformation_epoch(0), 0.0);
    EXPECT_EQ(manager.set_transformation_epochs(2020.0), 1);
    EXPECT_DOUBLE_EQ(manager.transformation_epoch(0), 2020.0);
    // An index beyond the list also gives 0, so this value alone does not tell a missing
    // transformation from one at the present epoch.
    EXPECT_EQ(manager.transformation_epoch(5), 0.0);
}
} // namespace
