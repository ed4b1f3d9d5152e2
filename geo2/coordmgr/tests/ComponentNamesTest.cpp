// Names and authorities of the parts of a set-up by component code, with and without the fallback to a
// related part.
#include "CoordinateManagerFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::fixtures;

// Gives each test its own manager: one datum, WGS 84, which is also the system datum, with UTM
// zone 31 north on it. The grid system is left unnamed on purpose, because the fallback tests need
// a component with nothing of its own to answer.
coordinate_manager projected()
{
    coordinate_manager manager;
    manager.add_system_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    manager.set_utm_projection(31, true);
    manager.build_operations();
    return manager;
}

TEST(CoordinateManagerComponents, TheGridSystemNameFallsBackToTheProjection)
{
    coordinate_manager manager = projected();
    // Without the fallback an unnamed component answers an empty string, even though the
    // projection below it has a name to lend.
    EXPECT_EQ(manager.component_name(component::grid_system, false), "");
    EXPECT_EQ(manager.component_name(component::grid_system, true), "UTM zone 31N");
    // Only the projection is renamed here, after the operations were built. The grid system's
    // answer changes with it, so the borrowed name is looked up at each call and not copied at
    // build time.
    manager.set_component_name(component::projection, "Transverse");
    EXPECT_EQ(manager.component_name(component::grid_system, true), "Transverse");
    manager.set_component_name(component::grid_system, "WGS 84 / UTM zone 31N");
    EXPECT_EQ(manager.component_name(component::grid_system, false), "WGS 84 / UTM zone 31N");
    EXPECT_EQ(manager.component_name(component::vertical_datum, false), "");
    EXPECT_EQ(manager.component_name(component::vertical_datum, true), "WGS 84");
}

// The engineering grid answers for an unnamed engineering datum, and for the grid system before the
// projection, only when the fallback is asked for.
TEST(CoordinateManagerComponents, TheEngineeringDatumAndGridSystemFallBackToTheEngineeringGrid)
{
    coordinate_manager manager = projected();
    auto* grid = new engineering_grid();
    grid->name = "Site grid";
    grid->authority = authority("VEK", 17);
    manager.set_engineering_grid(grid, false);
    // Neither component has a name or authority of its own yet, so the rows without fallback
    // expect nothing. With it, the grid system must give "Site grid" although the projection is
    // named "UTM zone 31N".
    const struct
    {
        uint16_t code;
        bool fallback;
        const char* name;
        int32_t authority_code; // -1: no valid authority
    } rows[] = {
        {component::engineering_datum, false, "", -1},
        {component::engineering_datum, true, "Site grid", 17},
        {component::grid_system, false, "", -1},
        {component::grid_system, true, "Site grid", 17},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.code) + (row.fallback ? " with fallback" : ""));
        EXPECT_EQ(manager.component_name(row.code, row.fallback), row.name);
        const authority found = manager.component_authority(row.code, row.fallback);
        // The code is read only from a valid authority; otherwise -1 takes its place, so one
        // comparison covers both kinds of row.
        EXPECT_EQ(authority_is_valid(found) ? found.code : -1, row.authority_code);
    }
    // Once the engineering datum has its own name and authority, they win over the grid's "Site
    // grid" and 17. The grid system must follow, so both codes answer "Site" and 18.
    manager.set_component_name(component::engineering_datum, "Site");
    manager.set_component_authority(component::engineering_datum, "VEK", 18);
    for (const uint16_t code : {component::engineering_datum, component::grid_system})
    {
        EXPECT_EQ(manager.component_name(code, true), "Site") << code;
        EXPECT_EQ(manager.component_authority(code, true).code, 18) << code;
    }
}

TEST(CoordinateManagerComponents, NamingTheGeodeticDatumRenamesOrSelectsIt)
{
    coordinate_manager manager = projected();
    // A system datum is selected here, so the new name is written into that datum, which is entry
    // 0 of the list.
    manager.set_component_name(component::geodetic_datum, "World");
    EXPECT_EQ(manager.geodetic_datums()[0].name, "World");
    EXPECT_EQ(manager.component_name(component::geodetic_datum, false), "World");

    coordinate_manager unselected;
    unselected.add_geodetic_datum(datum_on("ED50", datum_ellipsoid_international_1924()));
    unselected.add_geodetic_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    // No system datum has been selected, so the name acts as a choice: it matches the second
    // entry, which becomes current at index 1. Both datums stay in the list under their own names.
    unselected.set_component_name(component::geodetic_datum, "WGS 84");
    EXPECT_EQ(unselected.current_system_datum_index(), 1);
    EXPECT_EQ(unselected.geodetic_datums()[1].name, "WGS 84");
}

TEST(CoordinateManagerComponents, TheProjectionAuthorityFallsBackToTheMapProjectionOnlyWhenAsked)
{
    coordinate_manager manager = projected();
    std::string authority_name;
    int32_t code = 0;
    // The first call must fail because the projection component holds no authority itself. The
    // second reaches the map projection, whose code follows EPSG's numbering of the northern UTM
    // zones: 16000 + 31 = 16031.
    EXPECT_FALSE(manager.component_authority_code(component::projection, authority_name, code, false));
    EXPECT_TRUE(manager.component_authority_code(component::projection, authority_name, code, true));
    EXPECT_EQ(authority_name, "EPSG");
    EXPECT_EQ(code, 16031);
    std::string code_text;
    // The code is passed as text here and as a number for the datum below. The datum's authority
    // must also be visible in the manager's datum list, not just through the component calls.
    manager.set_component_authority(component::grid_system, "EPSG", "32631");
    EXPECT_TRUE(manager.component_authority_text(component::grid_system, authority_name, code_text, false));
    EXPECT_EQ(code_text, "32631");
    manager.set_component_authority(component::geodetic_datum, "EPSG", 4326);
    EXPECT_EQ(manager.geodetic_datums()[0].authority.code, 4326);
}

TEST(CoordinateManagerComponents, CodesOutsideTheTableChangeAndAnswerNothing)
{
    coordinate_manager manager = projected();
    // The fallback is requested when reading back, so an unknown code must not reach a related
    // part either.
    for (const uint16_t code : {uint16_t{0}, uint16_t{1}, uint16_t{256}, uint16_t{3}})
    {
        manager.set_component_name(code, "Anything");
        manager.set_component_authority(code, "EPSG", 1);
        EXPECT_EQ(manager.component_name(code, true), "") << code;
        EXPECT_FALSE(authority_is_valid(manager.component_authority(code, true))) << code;
    }
    // An unknown code must not end up naming the system itself, which has a component code of its
    // own.
    EXPECT_EQ(manager.name, "");
    manager.set_component_name(component::system, "Survey");
    EXPECT_EQ(manager.component_name(component::system, false), "Survey");
}
} // namespace
