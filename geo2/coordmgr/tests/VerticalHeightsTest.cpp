// Vertical datums of a set-up: one per geodetic datum, fixed height offsets through the manager, heights
// in the vertical datum on conversion, and the files a correction grid makes the set-up need.
#include "CoordinateManagerFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::fixtures;

coordinate_manager projected_in_feet()
{
    coordinate_manager manager;
    manager.add_system_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    manager.add_geodetic_datum(datum_on("ED50", datum_ellipsoid_international_1924()));
    transverse_mercator* map = utm_31_north();
    map->set_length_unit(unit_of_measure_foot());
    manager.projection.set_map_projection(map, false);
    return manager;
}

TEST(CoordinateManagerVertical, OneVerticalDatumPerGeodeticDatumInTheProjectionUnit)
{
    coordinate_manager manager = projected_in_feet();
    vertical_datum* first = manager.vertical_datum_for("MSL", "WGS 84");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager.vertical_datum_for("LAT", "WGS 84"), first);
    EXPECT_EQ(first->name, "MSL");
    EXPECT_DOUBLE_EQ(first->unit.factor, 0.3048);
    // A new vertical datum may move the others: they are held by value.
    const vertical_datum* other = manager.vertical_datum_for("Local", "ED50");
    EXPECT_EQ(other->name, "Local");
    EXPECT_DOUBLE_EQ(other->unit.factor, 1.0);
    EXPECT_EQ(manager.system_vertical_datum()->name, "MSL");
    EXPECT_EQ(manager.vertical_datums.size(), 2u);
    EXPECT_EQ(manager.vertical_models(0), nullptr);
}

TEST(CoordinateManagerVertical, FixedOffsetsAreAddedSetAndSummed)
{
    coordinate_manager manager = projected_in_feet();
    EXPECT_EQ(manager.add_fixed_offset("WGS 84", 0.0), nullptr);
    EXPECT_EQ(manager.add_fixed_offset("Nowhere", 1.0), nullptr);
    ASSERT_NE(manager.add_fixed_offset("WGS 84", 2.0), nullptr);
    ASSERT_NE(manager.add_fixed_offset("WGS 84", 3.0), nullptr);
    ASSERT_NE(manager.add_fixed_offset("WGS 84", 3.0), nullptr);
    ASSERT_NE(manager.vertical_models("WGS 84"), nullptr);
    EXPECT_EQ(manager.vertical_models("WGS 84")->size(), 3u);
    EXPECT_DOUBLE_EQ(manager.fixed_offset_height(-1, -1), 8.0);
    EXPECT_DOUBLE_EQ(manager.fixed_offset_height(-1, 1), 3.0);
    EXPECT_DOUBLE_EQ(manager.fixed_offset_height(-1, 7), 0.0);
    EXPECT_NEAR(manager.fixed_offset_height(-1, -1, unit_of_measure_foot()), 8.0 / 0.3048, 1e-12);
    EXPECT_NE(manager.find_fixed_offset("WGS 84", 2.0), nullptr);
    EXPECT_TRUE(manager.replace_fixed_offset("WGS 84", 5.0, 2.0));
    EXPECT_EQ(manager.find_fixed_offset("WGS 84", 2.0), nullptr);
    EXPECT_DOUBLE_EQ(manager.fixed_offset_height(-1, -1), 11.0);
    EXPECT_TRUE(manager.set_fixed_offset("WGS 84", 0.0));
    EXPECT_EQ(manager.vertical_models("WGS 84"), nullptr);
    EXPECT_FALSE(manager.set_fixed_offset("ED50", 1.0));
}

TEST(CoordinateManagerVertical, AVerticalKindConvertsThroughTheFixedOffset)
{
    coordinate_manager manager;
    build_ed50_utm(manager);
    ASSERT_NE(manager.add_fixed_offset("WGS 84", 10.0), nullptr);
    ASSERT_TRUE(manager.build_operations());
    const int32_t wgs84 = manager.geodetic_datum_index("WGS 84");
    EXPECT_EQ(manager.adjust_kind(wgs84, 0x1024), 0x1024);
    EXPECT_EQ(manager.available_kinds(1) & coordinate_type::vertical_height, coordinate_type::vertical_height);
    manager.set_position({3.0, 52.0, 50.0}, "ED50", coordinate_type::geographic_degrees);
    point3 ellipsoidal{};
    point3 vertical{};
    validity_t status = 0;
    manager.get_position(ellipsoidal, wgs84, 0x1014, status);
    ASSERT_NE(status, 0);
    manager.get_position(vertical, wgs84, 0x1024, status);
    ASSERT_NE(status, 0);
    EXPECT_NEAR(std::abs(ellipsoidal[2] - vertical[2]), 10.0, 1e-9);
    EXPECT_NEAR(vertical[0], ellipsoidal[0], 1e-9);
    const double difference = manager.height_difference(ellipsoidal, "WGS 84", 0x1014, false);
    EXPECT_NEAR(difference, ellipsoidal[2] - vertical[2], 1e-9);
    double geoid = 1.0;
    double correction = 1.0;
    double fixed = 0.0;
    ASSERT_TRUE(manager.vertical_model_offsets("WGS 84", geoid, correction, fixed));
    EXPECT_EQ(geoid, 0.0);
    EXPECT_EQ(correction, 0.0);
    EXPECT_NEAR(std::abs(fixed), 10.0, 1e-9);
    ASSERT_NE(manager.system_vertical_models(), nullptr);
    EXPECT_FALSE(manager.vertical_model_offsets("ED50", geoid, correction, fixed));
}

TEST(CoordinateManagerVertical, ACorrectionGridMakesItsFilesReferenced)
{
    coordinate_manager manager = projected_in_feet();
    shift_grid grid;
    grid.first_file = "correction_east.gtx";
    manager.set_correction_grid(&grid);
    EXPECT_TRUE(manager.resolve_transformation_definitions());
    referenced_file record;
    size_t index = 0;
    ASSERT_TRUE(manager.files.find_kind(1, record, index));
    EXPECT_NE(record.path.find("correction_east.gtx"), std::string::npos);
    EXPECT_FALSE(manager.files.find_kind(2, record, index));
}
} // namespace
