// The WKT writer's grid shift, geoid model, vertical offset, vertical transformation and engineering grid
// elements, and the tag that names an unnamed local grid.
#include "geo2/coordmgr/tests/CoordinateManagerFixtures.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/coordmgr/wkt_writer/wkt_writer.h"
#include "geo2/wkt/wkt_keywords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::fixtures;
using Vek::geo2::wkt::wkt_object;
using Vek::geo2::wkt::wkt_writer;
using id_t = grid_model_parameter_id_t;

// Builds a grid field by field, so that a table row states only what it varies. The position lands
// in type_code, where 2 is written as geographic, 4 as topocentric and 1 gives no text at all;
// format 9 is written as gtx. A row fills either the pair of files or the single one and leaves
// the rest empty.
shift_grid grid_with(uint16_t position, int32_t interpolation, const std::string& first,
                     const std::string& second, const std::string& single)
{
    shift_grid grid;
    grid.type_code = position;
    grid.interpolation = interpolation;
    grid.file_format = 9;
    grid.first_file = first;
    grid.second_file = second;
    grid.single_file = single;
    return grid;
}

TEST(WktModelWriter, GridShifts)
{
    wkt_writer writer(0);
    shift_grid scaled = grid_with(4, 1, "e.gtx", "n.gtx", "");
    // Set on the finished grid because the helper leaves the factor at its default. Only this row
    // expects a y_factor element, placed between the format and the files; the rows that keep the
    // default expect none.
    scaled.y_factor = 0.5;
    struct row
    {
        shift_grid grid;
        std::string expected;
        const char* label;
    };
    // The names of the file parameters follow the position: 2 turns the pair into longitude and
    // latitude differences, 4 into easting and northing differences. An empty expected text means
    // that the writer gives up the whole grid rather than writing part of it.
    const row rows[] = {
        {grid_with(2, 0, "lon.gtx", "lat.gtx", ""),
         R"(PARAM_MT["grid_shift",PARAMETER["coordinates","geographic"],PARAMETER["interpolation_method","bilinear"],)"
         R"(PARAMETER["file_format","gtx"],PARAMETER["longitude_difference_file","lon.gtx"],)"
         R"(PARAMETER["latitude_difference_file","lat.gtx"]])",
         "geographic pair"},
        {scaled,
         R"(PARAM_MT["grid_shift",PARAMETER["coordinates","topocentric"],PARAMETER["interpolation_method","spline"],)"
         R"(PARAMETER["file_format","gtx"],PARAMETER["y_factor",0.5],PARAMETER["easting_difference_file","e.gtx"],)"
         R"(PARAMETER["northing_difference_file","n.gtx"]])",
         "projected pair with a factor"},
        {grid_with(2, 0, "", "", "geoid.gtx"),
         R"(PARAM_MT["grid_shift",PARAMETER["coordinates","geographic"],PARAMETER["interpolation_method","bilinear"],)"
         R"(PARAMETER["file_format","gtx"],PARAMETER["geoid_model_file","geoid.gtx"]])",
         "one geoid file"},
        {grid_with(2, 0, "", "", ""), "", "no file"},
        {grid_with(1, 0, "a", "b", ""), "", "neither geographic nor projected"},
        {grid_with(2, 2, "a", "b", ""), "", "unknown interpolation"},
    };
    for (const row& r : rows)
        EXPECT_EQ(writer.grid_shift_wkt(r.grid), r.expected) << r.label;
}

// All values go in as text keyed by id. The code 7 comes back as vek_id in the written model, and
// since no file unit is set here, the model is written with degrees.
grid_model_parameters egm96()
{
    return grid_model_parameters({{id_t::code, "7"},
                                  {id_t::name, "EGM96"},
                                  {id_t::interpolation, "bilinear"},
                                  {id_t::file_format, "gtx"},
                                  {id_t::file_name, "egm96_15.gtx"}});
}

TEST(WktModelWriter, GeoidModelsAndOffsets)
{
    wkt_writer writer(0);
    geoid_model geoid(egm96(), "WGS 84", 0);
    const std::string height = writer.geoid_model_wkt(geoid);
    // A find result of 0 ties the expected piece to the very start of the text, so the order of
    // the parameters is checked while the digits of the degree unit stay open.
    EXPECT_EQ(
        height.find(R"(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","EGM96"],)"
                    R"(PARAMETER["geoid_model_file","egm96_15.gtx"],PARAMETER["model_datum_name","WGS 84"],)"
                    R"(PARAMETER["file_format","GTX"],PARAMETER["file_type","binary"],)"
                    R"(PARAMETER["file_unit",UNIT["degree",)"),
        0u)
        << height;
    EXPECT_NE(height.find(R"(PARAMETER["vek_id","7"],UNIT["meter",1)"), std::string::npos) << height;
    // Changes the geoid in place, which is why the height text was taken beforehand. The kind of
    // model alone decides the name at the head of the PARAM_MT.
    geoid.set_model_type(vertical_model_kind::height_correction_model, false);
    EXPECT_EQ(writer.geoid_model_wkt(geoid).find(R"(PARAM_MT["Height_Correction_Model")"), 0u);
    EXPECT_EQ(writer.geoid_model_wkt(geoid_model()), "") << "no geoid";

    // The metre unit is expected twice, once inside the parameter for its value and once for the
    // model as a whole, followed by the authority of the method.
    const fixed_vertical_offset offset(2.5, "WGS 84", 0);
    EXPECT_EQ(
        writer.vertical_offset_wkt(offset),
        R"(PARAM_MT["Vertical_Offset",PARAMETER["vertical_offset",2.5,UNIT["meter",1,AUTHORITY["EPSG","9001"]]],)"
        R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]],AUTHORITY["EPSG","9616"]])");
    EXPECT_EQ(writer.vertical_offset_wkt(fixed_vertical_offset()), "");
}

TEST(WktModelWriter, VerticalTransformations)
{
    coordinate_manager manager;
    manager.add_system_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    manager.add_geodetic_datum(datum_on("ED50", datum_ellipsoid_international_1924()));
    // The remaining set-up goes through this pointer, and the same object is handed to the writer
    // below. The name put on its first reference becomes the name of the TRANSFORM element.
    vertical_datum* vertical = manager.vertical_datum_for("MSL height", "WGS 84");
    vertical->references[0].name = "WGS 84 to MSL height";
    vertical->add_model(geoid_model(egm96(), "WGS 84", 0));
    vertical->add_fixed_offset(1.5, "WGS 84", 0);
    manager.build_operations();

    wkt_writer writer(0);
    const wkt_object tree(writer.vertical_transform_wkt(*vertical, manager));
    // The assertions on pointers and counts stop the test before the lines after them would follow
    // a null pointer or index a missing child.
    ASSERT_TRUE(tree.child(wkt::kw_transform) != nullptr);
    const wkt_object& transform = *tree.child(wkt::kw_transform);
    EXPECT_EQ(transform.name(), "WGS 84 to MSL height");
    const wkt_object* models = transform.child(wkt::kw_concat_mt);
    ASSERT_NE(models, nullptr);
    // Two models need a CONCAT_MT around them, and they keep the order in which they were added:
    // the geoid first, then the offset.
    ASSERT_EQ(models->child_count(), 2u);
    EXPECT_EQ(models->child_at(0)->name(), "Geoid_Height_Model");
    EXPECT_EQ(models->child_at(1)->name(), "Vertical_Offset");
    ASSERT_NE(transform.child(wkt::kw_geogcs), nullptr);
    EXPECT_EQ(transform.child(wkt::kw_geogcs)->name(), "WGS 84");
    EXPECT_NE(transform.child(wkt::kw_vert_cs), nullptr);

    // A model on a datum the set-up does not hold: the first datum stands for it.
    coordinate_manager other;
    other.add_system_datum(datum_on("ED50", datum_ellipsoid_international_1924()));
    // This datum is never registered with the manager; the writer takes it as a separate argument
    // and uses the manager only to look up systems.
    vertical_datum lone("MSL height");
    lone.add_fixed_offset(1.5, "Unknown datum", -1);
    const wkt_object lone_tree(writer.vertical_transform_wkt(lone, other));
    // The search goes through find because the element lies below the TRANSFORM, whereas child
    // looks only at direct children.
    ASSERT_NE(lone_tree.find(wkt::kw_geogcs), nullptr);
    EXPECT_EQ(lone_tree.find(wkt::kw_geogcs)->name(), "ED50");
    EXPECT_EQ(lone_tree.find(wkt::kw_concat_mt), nullptr) << "one model stands alone";

    EXPECT_EQ(writer.vertical_transform_wkt(vertical_datum("empty"), manager), "");

    // A geoid grid in metres lies in the system's projection: the projected system is written.
    coordinate_manager projected;
    projected.add_system_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    projected.projection.set_map_projection(utm_31_north(), false);
    // A copy of the same parameters with only the file unit changed, so the switch from a
    // geographic to a projected system comes from the unit together with the projection set above.
    grid_model_parameters metres = egm96();
    metres.set_file_unit("metres", false);
    vertical_datum* local = projected.vertical_datum_for("Local height", "WGS 84");
    local->add_model(geoid_model(metres, "WGS 84", 0));
    projected.build_operations();
    const wkt_object in_grid(writer.vertical_transform_wkt(*local, projected));
    EXPECT_NE(in_grid.find(wkt::kw_projcs), nullptr) << in_grid.to_string(false);
}

TEST(WktModelWriter, EngineeringGridsAndTheirTags)
{
    wkt_writer writer(0);
    engineering_grid one_point;
    // The last argument is the global azimuth in radians: 0.5 * 180 / pi gives the
    // 28.6478897565412 degrees expected below. The y scale is passed as 0 and comes out as 1.5,
    // the x scale, while the z scale is not written.
    one_point.define_one_point({10, 20, 0}, {500000, 5700000, 0}, {1.5, 0, 1}, {1, 1, 1}, 0.0, 0.5);
    const std::string text = writer.engineering_grid_wkt(one_point);
    EXPECT_EQ(text, R"(PARAM_MT["engineering",PARAMETER["x_local",10],PARAMETER["y_local",20],)"
                    R"(PARAMETER["z_local",0],PARAMETER["x_global",500000],PARAMETER["y_global",5700000],)"
                    R"(PARAMETER["z_global",0],PARAMETER["azimuth_local",0,UNIT["degree",0.0174532925199433,)"
                    R"(AUTHORITY["EPSG","9102"]]],PARAMETER["azimuth_global",28.6478897565412,UNIT["degree",)"
                    R"(0.0174532925199433,AUTHORITY["EPSG","9102"]]],PARAMETER["x_scale",1.5],)"
                    R"(PARAMETER["y_scale",1.5]])");
    // With two points the second global point is written under names ending in _to, here 500100
    // for x.
    engineering_grid two_points({0, 0, 0}, {100, 0, 0}, {500000, 5700000, 0}, {500100, 5700000, 0});
    EXPECT_NE(writer.engineering_grid_wkt(two_points).find(R"(PARAMETER["x_global_to",500100])"),
              std::string::npos);
    engineering_grid scaled({500000, 5700000, 0}, 1.0001, 0.1);
    EXPECT_EQ(writer.engineering_grid_wkt(scaled), "") << "an origin and scale is no WKT grid";

    coordinate_manager manager;
    manager.add_system_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    manager.set_engineering_grid(&scaled, true);
    manager.build_operations();
    // Starts empty so that the count below shows that a refused write adds nothing to the caller's
    // tree.
    wkt_object tree;
    EXPECT_FALSE(writer.write_crs(manager, tree, false)) << "no fitted system around a grid not written";
    EXPECT_EQ(tree.child_count(), 0u);

    const engineering_datum first(one_point);
    // Differs from the first grid only in the local y, 21 instead of 20, which must be enough to
    // change the tag. Equal grids held by separate datums must share one, as the tag depends on
    // content and not on the object.
    engineering_grid moved = one_point;
    moved.define_one_point({10, 21, 0}, {500000, 5700000, 0}, {1.5, 0, 1}, {1, 1, 1}, 0.0, 0.5);
    const std::string tag = writer.local_grid_tag(first);
    EXPECT_EQ(tag.size(), 8u);
    EXPECT_EQ(tag.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(writer.local_grid_tag(engineering_datum(one_point)), tag);
    EXPECT_NE(writer.local_grid_tag(engineering_datum(moved)), tag);
    // The words removed before hashing leave only the numbers, so the tag is the hash of them alone.
    uint32_t hash = 2166136261u;
    for (const char c :
         std::string("x10y20z0x500000y5700000z0azimuth0UNITdegree0.0174532925199433AUTHORITYEPSG9102"
                     "azimuth28.6478897565412UNITdegree0.0174532925199433AUTHORITYEPSG9102x1.5y1.5"))
    {
        // The cast keeps a char with its high bit set from being sign-extended and flipping the
        // upper bits of the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    // Eight digits and the terminating zero. The %08x pads with leading zeros, so a small hash
    // still gives a tag of full length.
    char expected[9];
    std::snprintf(expected, sizeof expected, "%08x", hash);
    EXPECT_EQ(tag, expected);
    EXPECT_EQ(writer.local_grid_tag(engineering_datum("no grid")).size(), 8u) << "the hash of an empty text";
}

TEST(WktModelWriter, UnnamedLocalGridIsNamedByItsTag)
{
    coordinate_manager manager;
    manager.add_system_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    manager.projection.set_map_projection(utm_31_north(), false);
    // The grid is given no name, which is what makes the writer and the manager fall back on the
    // tag.
    engineering_grid grid;
    grid.define_one_point({0, 0, 0}, {500000, 5700000, 0}, {1, 1, 1}, {1, 1, 1}, 0.0, 0.1);
    manager.set_engineering_grid(&grid, true);
    manager.build_operations();
    wkt_writer writer(1);
    const std::string tag = writer.local_grid_tag(manager.engineering);
    const wkt_object tree(writer.crs_wkt(manager, false));
    ASSERT_NE(tree.find(wkt::kw_fitted_cs), nullptr);
    EXPECT_EQ(tree.find(wkt::kw_fitted_cs)->name(), "Local Grid " + tag);
    // The manager must report the same name as the written text, otherwise one grid would go by
    // two names.
    EXPECT_EQ(manager.component_name(component::engineering_datum, false), "Local Grid " + tag);
    EXPECT_NE(tree.find(wkt::kw_fitted_cs)->child(wkt::kw_datum), nullptr) << "mode 1 writes the datum";
}
} // namespace
