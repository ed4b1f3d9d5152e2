// The WKT writer's transformation elements: Helmert forms and their method codes, the time-dependent form
// and its epoch, polynomial coefficients, geographic offsets and the TRANSFORM between two datums.
#include "geo2/coordmgr/tests/CoordinateManagerFixtures.h"
#include "geo2/coordmgr/wkt_writer/wkt_writer.h"
#include "geo2/grids/transformations/transformation_grid.h"
#include "geo2/operations/transformations/norway_offshore_transformation.h"
#include "geo2/operations/transformations/transformation_geographic.h"
#include "geo2/wkt/wkt_keywords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::fixtures;
using Vek::geo2::wkt::wkt_object;
using Vek::geo2::wkt::wkt_writer;

// Builds transformations in memory, has a wkt_writer turn them into WKT and compares the text, or
// the tree parsed back from it, with the expected elements. Two helpers supply Helmert objects and
// a third lists the written PARAMETER names, so that order and completeness are checked apart from
// number formats. A match at position 0 means the text starts with that element, and an AUTHORITY
// closed by two brackets is the last child of its parent. The writer leaves epoch metadata behind
// after a call, so the order of calls on one writer matters. The mixed rotation signs here make a
// change of convention visible.
transformation_matrix coordinate_frame()
{
    return transformation_matrix({1.0, 2.0, 3.0}, {0.1, -0.2, 0.3}, 1.5, unit_of_measure_meter(),
                                 unit_of_measure_arcsecond(), unit_of_measure_part_per_million(),
                                 rotation_convention::coordinate_frame, matrix_form::affine_zyx);
}

// The mode alone separates the objects made here. With at_given_epoch the written parameters go on
// from t_0 to t_trans, with at_present_epoch they end at t_0. Values and rates are all different
// numbers, so a rate written in place of a value would change the text.
transformation_matrix_epoch time_dependent(int32_t mode)
{
    const helmert_rates values{{1.0, 2.0, 3.0}, {0.1, 0.2, 0.3}, 0.5};
    const helmert_rates rates{{0.001, 0.002, 0.003}, {0.0001, 0.0002, 0.0003}, 0.01};
    const method_units units{unit_of_measure_meter(), unit_of_measure_arcsecond(),
                             unit_of_measure_part_per_million()};
    return transformation_matrix_epoch(mode, 2010.0, 2020.0, values, rates, units,
                                       rotation_convention::position_vector, matrix_form::affine_zyx);
}

// Parses the text and joins the PARAMETER names in the order they are collected. A blank follows
// each name, the last one too, which is why the expected strings end in a blank. Text without
// parameters gives an empty string.
std::string parameter_names(const std::string& text)
{
    std::vector<wkt_object> parameters;
    wkt_object(text).collect_by_keyword(wkt::kw_parameter, parameters);
    std::string names;
    for (const wkt_object& parameter : parameters)
        names += parameter.name() + " ";
    return names;
}

TEST(WktTransformationWriter, HelmertForms)
{
    wkt_writer writer(0);
    const transformation_matrix frame = coordinate_frame();
    // With true the writer gives the short TOWGS84 list, which has no place to state a convention.
    // The coordinate frame rotations 0.1, -0.2, 0.3 therefore change sign and come out as -0.1,
    // 0.2, -0.3, while translations and scale stay as they are.
    EXPECT_EQ(writer.transformation_params_wkt(&frame, true), "TOWGS84[1,2,3,-0.1,0.2,-0.3,1.5]")
        << "always position vector rotations";
    // With false the method is named in the text, so the rotations can stay as stored: ex is
    // written as 0.1 here, against -0.1 in the TOWGS84 list above.
    const std::string named = writer.transformation_params_wkt(&frame, false);
    EXPECT_EQ(named.find(R"(PARAM_MT["coordinate_frame",)"), 0u) << named;
    EXPECT_NE(named.find(R"(PARAMETER["ex",0.1,)"), std::string::npos) << "rotations as stored: " << named;
    EXPECT_NE(named.find(R"(AUTHORITY["EPSG","9607"]])"), std::string::npos) << named;

    // Built from a translation only, this matrix is written with three parameters and its own
    // method name and code, not as seven parameters with zeros for rotation and scale.
    const transformation_matrix shift({1.0, 2.0, 3.0}, unit_of_measure_meter());
    const std::string translation = writer.helmert_wkt(&shift);
    EXPECT_EQ(parameter_names(translation), "dx dy dz ");
    EXPECT_EQ(translation.find(R"(PARAM_MT["geocentric_translation",)"), 0u) << translation;
    EXPECT_NE(translation.find(R"(AUTHORITY["EPSG","9603"]])"), std::string::npos) << translation;

    for (const int32_t code : {1036, 9604})
    {
        // A fresh matrix for each code. It holds all seven values, so the empty text comes from
        // the method code alone: a code the Helmert writer does not handle wins over values it
        // could have written.
        transformation_matrix unknown = coordinate_frame();
        unknown.set_method_authority(authority("EPSG", code));
        EXPECT_EQ(writer.helmert_wkt(&unknown), "") << code;
    }
    transformation_matrix badekas = coordinate_frame();
    // A non-zero evaluation point turns the seven-parameter form into the ten-parameter one. Its
    // coordinates are written first, as cx, cy and cz, ahead of the translation.
    badekas.evaluation_point = {3900000.0, 300000.0, 5000000.0};
    // The convention also picks the method name: the same matrix now ends in position_vector
    // instead of coordinate_frame.
    badekas.convention = rotation_convention::position_vector;
    const std::string centred = writer.helmert_wkt(&badekas);
    EXPECT_EQ(centred.find(R"(PARAM_MT["molodensky_badekas_position_vector",)"), 0u) << centred;
    EXPECT_EQ(parameter_names(centred), "cx cy cz dx dy dz ex ey ez ppm ");
    // A null transformation gives empty text, the same answer as an unsupported method code, so a
    // caller cannot tell the two apart by the result.
    EXPECT_EQ(writer.helmert_wkt(nullptr), "");
}

TEST(WktTransformationWriter, TimeDependentHelmertSetsTheEpoch)
{
    wkt_writer writer(0);
    const transformation_matrix_epoch present = time_dependent(epoch_mode::at_present_epoch);
    // Although true asks for TOWGS84, the long PARAM_MT form is written, since a list of seven
    // numbers has no room for seven rates and an epoch.
    const std::string text = writer.transformation_params_wkt(&present, true);
    EXPECT_EQ(text.find(R"(PARAM_MT["time_dependent_position_vector",)"), 0u) << text;
    EXPECT_EQ(parameter_names(text),
              "dx dy dz ex ey ez ppm rate_dx rate_dy rate_dz rate_ex rate_ey rate_ez rate_ppm t_0 ");
    EXPECT_NE(text.find(R"(AUTHORITY["EPSG","1053"]])"), std::string::npos);
    // Writing the parameters also fills writer.metadata, which carries the evaluation epoch to
    // whoever writes the METADATA element afterwards.
    EXPECT_EQ(writer.metadata.name, "time_dep");
    EXPECT_DOUBLE_EQ(writer.metadata.epoch, present.evaluation_epoch);

    // For a given epoch the transformation epoch t_trans follows directly after the reference
    // epoch t_0. The search covers both names in one string, so it checks their order as well.
    const transformation_matrix_epoch given = time_dependent(epoch_mode::at_given_epoch);
    EXPECT_NE(parameter_names(writer.transformation_params_wkt(&given, false)).find("t_0 t_trans"),
              std::string::npos);
}

// A set-up with a time-dependent transformation writes its epoch as metadata; the next set-up written by
// the same writer does not inherit it.
TEST(WktTransformationWriter, EpochMetadataStaysWithItsSetUp)
{
    coordinate_manager dated;
    dated.add_system_datum(datum_on("ITRF2014", datum_ellipsoid_grs_1980()));
    dated.add_geodetic_datum(datum_on("ETRF2000", datum_ellipsoid_grs_1980()));
    transformation_matrix_epoch helmert = time_dependent(epoch_mode::at_given_epoch);
    dated.add_transformation("ITRF2014", "ETRF2000", &helmert, true);
    dated.build_operations();
    coordinate_manager plain;
    plain.add_system_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    plain.build_operations();

    wkt_writer writer(0);
    // The dated set-up has to be written first and by the same writer. Only then is there an epoch
    // that the plain set-up could wrongly pick up.
    const wkt_object first(writer.crs_wkt(dated, false));
    const wkt_object* metadata = first.find(wkt::kw_metadata);
    ASSERT_NE(metadata, nullptr);
    // The metadata takes the name of the set-up, or that of its system datum when the set-up has
    // no name.
    EXPECT_EQ(metadata->name(), dated.name.empty() ? "ITRF2014" : dated.name);
    EXPECT_NE(metadata->child_with_value(wkt::kw_parameter, wkt::key_t), nullptr);
    EXPECT_EQ(writer.crs_wkt(plain, false).find("METADATA"), std::string::npos);
    // The state itself must be reset, not just left out of the text: after the plain set-up the
    // name is empty and the epoch is 0 again.
    EXPECT_TRUE(writer.metadata.name.empty());
    EXPECT_EQ(writer.metadata.epoch, 0.0);
}

TEST(WktTransformationWriter, PolynomialCoefficientNames)
{
    // The values of a rise from 1 to 9 and those of b fall from 9 to 1, so a written value shows
    // which list and which position it came from.
    const std::vector<double> a{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<double> b{9, 8, 7, 6, 5, 4, 3, 2, 1};
    const transformation_polynomial polynomial(polynomial_variant::general, a, b, {0.0, 0.0, 0.0}, 1.0, 1.0,
                                               area_of_use_numbers(-10.0, 10.0, 40.0, 60.0), nullptr);
    wkt_writer writer(0);
    const std::string coefficients = writer.polynomial_coefficients_wkt(&polynomial);
    EXPECT_EQ(parameter_names(coefficients),
              "src_factor tgt_factor dim A Au0v1 Au0v2 Au1v0 Au1v1 Au1v2 Au2v0 Au2v1 "
              "Au2v2 B Bu0v1 Bu0v2 Bu1v0 Bu1v1 Bu1v2 Bu2v0 Bu2v1 Bu2v2 ");
    // Nine coefficients per list form a 3 by 3 table, hence dim 3. The power of v runs fastest, so
    // the coefficient for u^i v^j sits at index 3 * i + j: Au1v0 is a[3], which is 4. The first
    // entry, for u0v0, is named plain A or B.
    EXPECT_NE(coefficients.find(R"(PARAMETER["dim",3])"), std::string::npos);
    EXPECT_NE(coefficients.find(R"(PARAMETER["Au1v0",4])"), std::string::npos);
    const std::string whole = writer.transformation_params_wkt(&polynomial, false);
    EXPECT_EQ(whole.find(R"(PARAM_MT["polynomial_transformation",)"), 0u) << whole;
    // The area of use is written in the order it was given to area_of_use_numbers: -10, 10, 40,
    // 60.
    EXPECT_NE(whole.find(R"(AREA["Area",BBOX[-10,10,40,60]])"), std::string::npos) << whole;
}

TEST(WktTransformationWriter, GeographicOffsets)
{
    wkt_writer writer(0);
    // A height offset of 0 selects the 2D method name, yet dz is still among the parameters. With
    // 5.0 below, the 3D name is chosen.
    const transformation_geographic flat(0.001, 0.002, 0.0);
    const std::string text = writer.transformation_params_wkt(&flat, false);
    EXPECT_EQ(text.find(R"(PARAM_MT["geographic_offset_2d",)"), 0u) << text;
    EXPECT_EQ(parameter_names(text), "ex ey dz ");
    const transformation_geographic raised(0.001, 0.002, 5.0);
    EXPECT_EQ(writer.transformation_params_wkt(&raised, false).find(R"(PARAM_MT["geographic_offset_3d",)"),
              0u);
}

TEST(WktTransformationWriter, SevenParameterAndOffshoreForms)
{
    wkt_writer writer(1);
    wkt_object node;
    // This path fills a node instead of returning text and gives code 1032, while
    // transformation_params_wkt gives 9607 for the same coordinate frame matrix. The two codes are
    // not interchangeable in the expected text.
    ASSERT_TRUE(writer.write_helmert_transformation(coordinate_frame(), node));
    const std::string seven = node.to_string(false);
    EXPECT_EQ(seven.find(R"(PARAM_MT["coordinate_frame",)"), 0u) << seven;
    EXPECT_EQ(parameter_names(seven), "dx dy dz ex ey ez ppm ");
    EXPECT_NE(seven.find(R"(AUTHORITY["EPSG","1032"]])"), std::string::npos) << seven;

    // The interpolation has no numeric parameters of its own to write, only the option it was made
    // with, so the whole element can be compared as one string.
    const norway_offshore_transformation offshore(2);
    EXPECT_EQ(writer.transformation_params_wkt(&offshore, false),
              R"(PARAM_MT["norway_offshore_interpolation",PARAMETER["option",2],AUTHORITY["EPSG","9620"]])");
}

TEST(WktTransformationWriter, TransformNeedsBothDatums)
{
    coordinate_manager manager;
    build_ed50_utm(manager);
    wkt_writer writer(0);
    const transformation_definition* registered = manager.transformation_definition_at(0);
    ASSERT_NE(registered, nullptr);
    const wkt_object tree(writer.transform_wkt(manager, *registered));
    const wkt_object* transform = tree.child(wkt::kw_transform);
    ASSERT_NE(transform, nullptr);
    // Source system, target system and method, in that order. The count of 3 also shows that no
    // AUTHORITY is added here, and it guards the indexed access below.
    ASSERT_EQ(transform->child_count(), 3u);
    EXPECT_EQ(transform->child_at(0)->name(), "ED50");
    EXPECT_EQ(transform->child_at(1)->name(), "WGS 84");
    EXPECT_EQ(transform->child_at(2)->name(), "position_vector");

    // A copy is renamed, so the registered definition stays as it is. The manager has no datum
    // called Nowhere, and with one end missing the result is empty text rather than half a
    // TRANSFORM.
    transformation_definition lonely(*registered);
    lonely.set_datum_names("ED50", "Nowhere", true);
    EXPECT_EQ(writer.transform_wkt(manager, lonely), "");
}
TEST(WktTransformationWriter, GridTransformations)
{
    wkt_writer writer(0);
    // One base name stands for two files: conus becomes conus.las for latitude and conus.los for
    // longitude. The NTv2 grid below has both differences in a single .gsb file and so a single
    // parameter.
    const std::unique_ptr<transformation_grid> nadcon = make_nadcon_transformation("conus");
    const std::string pair = writer.transformation_params_wkt(nadcon.get(), false);
    EXPECT_EQ(pair.find(R"(PARAM_MT["NADCON",PARAMETER["latitude_difference_file","conus.las"],)"
                        R"(PARAMETER["longitude_difference_file","conus.los"],)"),
              0u)
        << pair;
    EXPECT_NE(pair.find(R"(AUTHORITY["EPSG","9613"]])"), std::string::npos) << pair;
    const std::unique_ptr<transformation_grid> ntv2 = make_ntv2_transformation("ntv2_0");
    const std::string single = writer.transformation_params_wkt(ntv2.get(), false);
    EXPECT_EQ(
        single.find(R"(PARAM_MT["NTV2",PARAMETER["latitude_and_longitude_difference_file","ntv2_0.gsb"],)"),
        0u)
        << single;

    // A grid in projected coordinates between a projection step and its inverse.
    const std::unique_ptr<transverse_mercator> british(new transverse_mercator(
        datum_ellipsoid_airy_1830(), {-2 * degree, 49 * degree}, {400000, -100000}, 0.9996));
    // The grid gets a raw pointer to the projection. british is declared first and thus destroyed
    // after ostn, so the pointer stays valid for as long as the grid exists.
    const std::unique_ptr<transformation_grid> ostn = make_ostn15_transformation(british.get());
    const wkt_object tree(writer.transformation_params_wkt(ostn.get(), false));
    const wkt_object* steps = tree.child(wkt::kw_concat_mt);
    ASSERT_NE(steps, nullptr) << tree.to_string(false);
    // The steps run in order: project to plane coordinates, shift by the easting and northing
    // grid, then undo the projection. The last step is the INVERSE_MT, which holds its projection
    // parameters as direct children.
    ASSERT_EQ(steps->child_count(), 3u) << tree.to_string(false);
    EXPECT_TRUE(steps->child_at(0)->is_keyword(wkt::kw_param_mt));
    EXPECT_NE(steps->child_at(0)->child_with_value(wkt::kw_parameter, wkt::param_semi_major), nullptr);
    EXPECT_EQ(steps->child_at(1)->name(), wkt::method_grid_shift);
    EXPECT_NE(steps->child_at(1)->child_with_value(wkt::kw_parameter, wkt::param_easting_difference_file),
              nullptr);
    EXPECT_TRUE(steps->child_at(2)->is_keyword(wkt::kw_inverse_mt));
    EXPECT_NE(steps->child_at(2)->child_with_value(wkt::kw_parameter, wkt::param_semi_minor), nullptr);
}
} // namespace
