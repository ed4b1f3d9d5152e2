// The registries of the coordinate manager: datums by exact name, by words and case-insensitively, the
// system datum, the codes that stand for datums by shape, renames and replacements, transformation
// definitions, and the transform manager's list of set-ups.
#include "CoordinateManagerFixtures.h"
#include "geo2/coordmgr/manager/transform_manager.h"

#include "core/log/VLog.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::fixtures;

// ED50 (0), WGS 84 (1, the system datum), OSGB 1936 (2), with ED50 to WGS 84 defined.
coordinate_manager three_datums()
{
    // Insertion order fixes the indexes 0, 1 and 2 that the tests below compare against, so a
    // datum added in between would shift them.
    coordinate_manager manager;
    manager.add_geodetic_datum(datum_on("ED50", datum_ellipsoid_international_1924()));
    manager.add_system_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    manager.add_geodetic_datum(datum_on("OSGB 1936", datum_ellipsoid_airy_1830()));
    manager.add_transformation("ED50", "WGS 84", ed50_to_wgs84(), false);
    return manager;
}

TEST(CoordinateManagerRegistry, ANameThatDiffersOnlyInCaseIsRefused)
{
    // The candidate sits on a different ellipsoid from the registered ED50, so the refusal rests
    // on the name alone. It is reported as -1 and the list stays at three.
    coordinate_manager manager = three_datums();
    EXPECT_EQ(manager.add_geodetic_datum(datum_on("ed50", datum_ellipsoid_wgs_84())), -1);
    EXPECT_EQ(manager.geodetic_datums().size(), 3u);
    EXPECT_EQ(manager.geodetic_datum_index("wgs 84"), 1);
    EXPECT_EQ(manager.find_geodetic_datum("osgb 1936"), &manager.geodetic_datums()[2]);
}

TEST(CoordinateManagerRegistry, ResolvingANameTriesExactThenWordsThenTheSystemDatumAndLogsTheLast)
{
    // No datum is called Tokyo, and the answer 1 is then the index of the system datum. Since
    // "wgs_84" also gives 1, the index alone cannot show whether it matched by words or fell
    // through; the single warning, which names Tokyo, settles that.
    coordinate_manager manager = three_datums();
    // Logging has to run before the capture starts, and both are stopped before the captured texts
    // are read.
    VLog::Configure(2, VLog::OutputSignal, 0, nullptr, false, -1, true, false);
    Vek::TestSupport::LogCapture log;
    struct row
    {
        const char* name;
        int32_t index;
    };
    // "osgb1936" lacks the blank and the capitals of the registered name. "International 1924" is
    // no datum name at all, but the ellipsoid under ED50, so the word search reaches ellipsoid
    // names too.
    for (const row& r : {row{"OSGB 1936", 2}, row{"osgb1936", 2}, row{"International 1924", 0},
                         row{"wgs_84", 1}, row{"Tokyo", 1}})
        EXPECT_EQ(manager.resolve_datum_index(r.name), r.index) << r.name;
    log.Stop();
    VLog::Stop();
    const auto lines = log.Texts(VLog::Warning);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Tokyo"), std::string::npos);
    // The plain index look-up has no fallback: the name that resolved to 1 above is -1 here.
    EXPECT_EQ(manager.geodetic_datum_index("Tokyo"), -1);
}

TEST(CoordinateManagerRegistry, CodesStandForDatumsByPositionOrByShape)
{
    coordinate_manager manager = three_datums();
    // Access by position gives null for a bad index, while datum_index_of turns -1 and 7 into the
    // system datum's index 1. Callers that must notice a bad code need the first form.
    EXPECT_EQ(manager.geodetic_datum_at(-1), nullptr);
    EXPECT_EQ(manager.datum_index_of(-1), 1);
    EXPECT_EQ(manager.datum_index_of(7), 1);
    EXPECT_EQ(manager.datum_index_of(datum_code::wgs_84), 1);
    EXPECT_EQ(manager.datum_name_of(0), "ED50");
    EXPECT_EQ(manager.datum_name_of(9), "??");
    EXPECT_EQ(manager.datum_name_of(datum_code::wgs_84), "WGS 84");

    // The code is matched by ellipsoid and not by name: a datum called "Local" on the WGS 84
    // ellipsoid answers for it. With only an International 1924 datum registered nothing fits, and
    // even the system datum is not used as a substitute.
    coordinate_manager other;
    other.add_system_datum(datum_on("Local", datum_ellipsoid_wgs_84()));
    EXPECT_EQ(other.datum_name_of(datum_code::wgs_84), "Local");
    coordinate_manager none;
    none.add_system_datum(datum_on("ED50", datum_ellipsoid_international_1924()));
    EXPECT_EQ(none.datum_name_of(datum_code::wgs_84), "??");
}

TEST(CoordinateManagerRegistry, ExceptFormsCompareTheSystemDatumAloneForANegativeExclusion)
{
    // The pointer form and the index form treat -1 differently. The pointer form then looks at the
    // system datum only, so ED50 is not found although it is registered; the index form excludes
    // nothing and returns 0 for it. With a real index both skip that entry.
    coordinate_manager manager = three_datums();
    EXPECT_EQ(manager.find_geodetic_datum_except("ED50", -1), nullptr);
    EXPECT_NE(manager.find_geodetic_datum_except("WGS 84", -1), nullptr);
    EXPECT_EQ(manager.find_geodetic_datum_except("WGS 84", 1), nullptr);
    EXPECT_EQ(manager.geodetic_datum_index_except("ED50", -1), 0);
    EXPECT_EQ(manager.geodetic_datum_index_except("ED50", 0), -1);
    // "airy" occurs only in the ellipsoid of datum 2, which is the excluded one, so no match is
    // left.
    EXPECT_EQ(manager.datum_index_by_words_except({"airy"}, 2), -1);
    EXPECT_EQ(manager.count_datums_by_words({"1936"}), 1);
}

TEST(CoordinateManagerRegistry, RenamingCarriesTheNameIntoDefinitionsAndTheSystemReference)
{
    // The operations are built before the rename, so the closing look-up by indexes 0 and 1 runs
    // on a manager whose datum changed its name after the build.
    coordinate_manager manager = three_datums();
    manager.build_operations();
    // An empty new name is refused and changes nothing, as the next call still finds the datum
    // under its old name.
    EXPECT_EQ(manager.rename_geodetic_datum("WGS 84", ""), -1);
    EXPECT_EQ(manager.rename_geodetic_datum("WGS 84", "World"), 1);
    EXPECT_EQ(manager.system_datum_name(), "World");
    const transformation_definition* definition = manager.transformation_definition_at(0);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->target_datum.name, "World");
    // The definition's own name is composed from its two datum names, so it has to follow the
    // rename as well as the target reference does.
    EXPECT_EQ(definition->name, "ED50 to World");
    EXPECT_EQ(manager.resolve_datum_index("World"), 1);
    EXPECT_NE(manager.find_datum_transformation(0, 1), nullptr);

    // A definition from a datum to itself has only its source renamed.
    transformation_definition loop;
    // add_transformation refuses a pair of equal datums, so the loop has to be put together by
    // hand and added as a finished definition. After the rename it reads OSGB36 to OSGB 1936, and
    // the look-up must use exactly that pair.
    loop.set_transformation(ed50_to_wgs84(), false);
    loop.set_datum_names("OSGB 1936", "OSGB 1936", true);
    manager.add_transformation_definition(loop);
    manager.rename_geodetic_datum("OSGB 1936", "OSGB36");
    const transformation_definition* renamed = manager.find_transformation_definition("OSGB36", "OSGB 1936");
    EXPECT_NE(renamed, nullptr);
}

TEST(CoordinateManagerRegistry, TheNameIndexMapsADuplicateNameToTheHigherIndex)
{
    // Replacing by index lets a name occur twice, which adding does not. ED50 then stands at 0 and
    // at 2: resolving goes by the rebuilt name index and gives 2, while the plain look-up gives
    // the lower index 0. The two must not be used interchangeably once duplicates exist.
    coordinate_manager manager = three_datums();
    manager.replace_geodetic_datum(2, datum_on("ED50", datum_ellipsoid_international_1924()));
    EXPECT_EQ(manager.rebuild_name_index(), 1);
    EXPECT_EQ(manager.resolve_datum_index("ED50"), 2);
    EXPECT_EQ(manager.geodetic_datum_index("ED50"), 0);
}

TEST(CoordinateManagerRegistry, ReplacingByAnUnknownNameLeavesTheSystemDatumAlone)
{
    // Resolving "Tokyo" would give the system datum's index 1. Replacement must not take that
    // route, or WGS 84 would be overwritten by a datum meant for a name nobody registered.
    coordinate_manager manager = three_datums();
    EXPECT_EQ(manager.replace_geodetic_datum("Tokyo", datum_on("Tokyo", datum_ellipsoid_bessel_1841())), -1);
    EXPECT_EQ(manager.system_datum()->name, "WGS 84");
    // The old name is matched without regard to case, and the new datum takes over index 2, so
    // indexes held elsewhere still point at the same place.
    EXPECT_EQ(manager.replace_geodetic_datum("osgb 1936", datum_on("OSGB36", datum_ellipsoid_airy_1830())),
              2);
    EXPECT_EQ(manager.resolve_datum_index("OSGB36"), 2);
}

TEST(CoordinateManagerRegistry, ADefinitionForAKnownPairReplacesItsTransformation)
{
    coordinate_manager manager = three_datums();
    // The return value is the index of the definition for the pair. A pair of equal datums gives
    // -1, a new pair takes the next index 1, and a known pair gives back its old index 0 while the
    // count stays at two.
    EXPECT_EQ(manager.add_transformation("ED50", "ED50", ed50_to_wgs84(), false), -1);
    EXPECT_EQ(manager.add_transformation("OSGB 1936", "WGS 84", ed50_to_wgs84(), false), 1);
    // This transformation lives on the stack and is passed with true as the last argument. The
    // pointer found afterwards differs from its address, so the manager holds an object of its own
    // and does not depend on this one.
    transformation_matrix shift({1.0, 1.0, 1.0}, unit_of_measure_meter());
    EXPECT_EQ(manager.add_transformation("ED50", "WGS 84", &shift, true), 0);
    EXPECT_EQ(manager.transformation_definitions().size(), 2u);
    EXPECT_NE(manager.find_transformation("ED50", "WGS 84"), &shift);
    // The reverse direction is a definition of its own whose index answers with the earlier one.
    EXPECT_EQ(manager.add_transformation("WGS 84", "ED50", ed50_to_wgs84(), false), 0);
    // The returned 0 looks like a replacement; only the count shows that a third definition was
    // added.
    EXPECT_EQ(manager.transformation_definitions().size(), 3u);
    // Look-up by name follows the direction. OSGB 1936 to WGS 84 is defined, but the reverse pair
    // is not derived from it.
    EXPECT_EQ(manager.find_transformation_definition("WGS 84", "OSGB 1936"), nullptr);
    EXPECT_EQ(manager.transformation_definition_index_by_words({"osgb", "wgs"}), 1);
}

TEST(CoordinateManagerRegistry, ADefinitionNamingAnUnregisteredDatumLeavesTheManagerUnprepared)
{
    // The unknown name is not noticed as a return value here: prepare() simply leaves
    // is_prepared() false, so a caller has to ask afterwards. The registered datums stay usable.
    coordinate_manager manager = three_datums();
    transformation_definition definition;
    definition.set_transformation(ed50_to_wgs84(), false);
    definition.set_datum_names("Nowhere", "WGS 84", true);
    manager.add_transformation_definition(definition);
    manager.prepare();
    EXPECT_FALSE(manager.is_prepared());
    EXPECT_TRUE(manager.system_datum() != nullptr);
}

TEST(CoordinateManagerRegistry, ClearEmptiesEverything)
{
    // A projection and built operations are added first, so that clear() has something to reset in
    // each part that is checked below.
    coordinate_manager manager = three_datums();
    manager.projection.set_map_projection(utm_31_north(), false);
    manager.build_operations();
    manager.clear();
    EXPECT_TRUE(manager.geodetic_datums().empty());
    EXPECT_TRUE(manager.transformation_definitions().empty());
    EXPECT_FALSE(manager.has_operations());
    EXPECT_FALSE(manager.is_prepared());
    EXPECT_EQ(manager.projection.map(), nullptr);
    EXPECT_EQ(manager.current_system_datum_index(), -1);
}

TEST(TransformManager, KeepsIndependentCopiesInOrder)
{
    // An empty list does not count as prepared, so all_prepared() also tells a caller that there
    // is at least one set-up.
    transform_manager list;
    EXPECT_FALSE(list.all_prepared());
    EXPECT_EQ(list.coordinate_manager_at(0), nullptr);
    coordinate_manager unprepared;
    EXPECT_EQ(list.add_coordinate_manager(unprepared), 0);
    EXPECT_FALSE(list.all_prepared());
    coordinate_manager built;
    build_ed50_utm(built);
    EXPECT_EQ(list.add_coordinate_manager(built), 1);
    EXPECT_EQ(list.add_coordinate_manager(built), 2);
    // Both ends of the range are checked: with three entries the indexes -1 and 3 give null.
    EXPECT_EQ(list.coordinate_manager_at(-1), nullptr);
    EXPECT_EQ(list.coordinate_manager_at(3), nullptr);
    ASSERT_NE(list.coordinate_manager_at(1), nullptr);
    EXPECT_EQ(list.coordinate_manager_at(1)->geodetic_datums().size(), 2u);

    // Appending a list to itself leaves it at three entries and does not double it to six.
    // Appending another list of two then gives 3 + 2 = 5.
    list.append_managers(list);
    EXPECT_EQ(list.size(), 3u);
    transform_manager two;
    two.add_coordinate_manager(built);
    two.add_coordinate_manager(built);
    list.append_managers(two);
    EXPECT_EQ(list.size(), 5u);

    transform_manager prepared_only = two;
    prepared_only.build_all();
    EXPECT_TRUE(prepared_only.all_prepared());
    // The position is set on the copy inside the list before the original has been given one, so
    // the copy must work with operations and state of its own. The original then repeats the same
    // conversion, and the results are compared exactly, without a tolerance.
    coordinate_manager* copy = prepared_only.coordinate_manager_at(0);
    copy->set_position({3.0, 52.0, 0.0}, "ED50", coordinate_type::geographic_degrees);
    point3 grid{};
    // Starting from 0 makes the check below meaningful: the status becomes non-zero only if the
    // conversion reports a result.
    Vek::geo2::validity_t status = 0;
    copy->get_position(grid, "WGS 84", 0x1004, status);
    EXPECT_NE(status, 0);
    point3 expected{};
    built.set_position({3.0, 52.0, 0.0}, "ED50", coordinate_type::geographic_degrees);
    built.get_position(expected, "WGS 84", 0x1004, status);
    EXPECT_EQ(grid, expected);
}
} // namespace
