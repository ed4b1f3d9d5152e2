// Transformation, vertical transformation and compound system texts from the model catalogues or the
// dataset built from proj.db, the codes of geoid models completed from the geoid catalogue, and the
// exclusion list written from the dataset and the catalogues.
#include "CoordinateManagerFixtures.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/coordmgr/wkt_services/wkt_text_services.h"
#include "geo2/grids/geoids/geoid_model.h"
#include "geo2/wkt/wkt_keywords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::wkt;

// Defined ahead of the model texts that splice it in: these strings are initialised at run time in
// the order they stand, so a model placed above them would be built from a string not yet
// constructed. Its code 4314 is the one the retargeting test asks to replace.
const std::string dhdn_system = R"(GEOGCS["DHDN",DATUM["Deutsches_Hauptdreiecksnetz",SPHEROID["Bessel 1841",)"
                                R"(6377397.155,299.1528128]],AUTHORITY["EPSG","4314"]])";
const std::string etrs89_system = R"(GEOGCS["ETRS89",DATUM["European_Terrestrial_Reference_System_1989",)"
                                  R"(SPHEROID["GRS 1980",6378137,298.257222101]],AUTHORITY["EPSG","4258"]])";
// A shift model standing for the EPSG transformation 15948, and a geoid model for 9999.
const std::string beta_model = R"w(TRANSFORM["DHDN to ETRS89 (BETA2007)",)w" + dhdn_system + "," +
                               etrs89_system +
                               R"(,PARAM_MT["NTv2",PARAMETER["latitude_and_longitude_difference_file",)"
                               R"("BETA2007.gsb"]],AUTHORITY["EPSG","15948"],AUTHORITY["VEK","42"]])";
// Carries two codes: look-ups in these tests use the EPSG code 9999, while completing a geoid
// model from its file writes the VEK code 77.
const std::string sea_model =
    R"(TRANSFORM["Sea geoid",)" + etrs89_system +
    R"(,VERT_CS["MSL height",VERT_DATUM["Mean Sea Level",2005],AUTHORITY["EPSG","5714"]],)"
    R"(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_file","sea.gtx"],PARAMETER["file_format","gtx"],)"
    R"(PARAMETER["interpolation_method","bilinear"]],AUTHORITY["EPSG","9999"],)"
    R"(AUTHORITY["VEK","77"]])";

// Each test gets its own catalogues, filled from lists whose loaders return the model texts above,
// so no model files are needed. The shift catalogue holds one model and the geoid catalogue one,
// and any other code has to be answered by the dataset.
class CatalogueTexts : public ::testing::Test
{
protected:
    // Runs before each test body. The tests call wkt() straight on what find_by_code returns,
    // which relies on both models being loaded by then.
    void SetUp() override
    {
        shifts.load();
        geoids.load();
    }

    // A missing node counts as code 0, so a comparison with a real code fails cleanly instead of
    // following a null pointer.
    static epsg_code epsg_code_of(const wkt_object* node)
    {
        return node == nullptr ? 0 : EpsgDatabase::GetAuthorityCode(node);
    }

    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};
    // Declared before the catalogue that is built on it, as are the geoid lists below; swapping
    // them would hand over an object not yet constructed.
    shift_model_list shift_list{[] { return std::vector{std::make_shared<shift_model_info>(beta_model)}; }};
    shift_model_catalogue shifts{shift_list, nullptr};
    geoid_model_info_list geoid_files{[]
                                      { return std::vector{std::make_shared<geoid_model_info>(sea_model)}; }};
    // Left empty, so the geoid model found in these tests can only have come from the other list.
    geoid_model_info_list geoid_list{[] { return std::vector<std::shared_ptr<geoid_model_info>>{}; }};
    geoid_model_catalogue geoids{geoid_files, geoid_list, nullptr};
    std::string errors;
};

TEST_F(CatalogueTexts, TransformationsFromTheModelsBeforeTheDataset)
{
    const std::string shift_text = shifts.find_by_code(15948)->wkt();
    EXPECT_EQ(transformation_wkt(db, geoids, shifts, 15948, 0, 0), shift_text);
    // One code alone, here 4326 without the code it should replace, leaves the model's text as it
    // is.
    EXPECT_EQ(transformation_wkt(db, geoids, shifts, 15948, 4326, 0), shift_text) << "both codes or none";

    // Asks for 4326 in place of 4314: the model's source system is exchanged and its other system,
    // 4258, stays. The result is checked through the parsed tree, as the new system's text comes
    // from the dataset.
    const std::string retargeted = transformation_wkt(db, geoids, shifts, 15948, 4326, 4314);
    const wkt_object tree(retargeted);
    ASSERT_EQ(tree.child_count(), 1u) << "the TRANSFORM alone";
    const wkt_object& transform = *tree.first_child();
    EXPECT_EQ(transform.keyword, kw_transform);
    std::vector<wkt_object> systems;
    transform.collect_by_keyword(kw_geogcs, systems);
    ASSERT_EQ(systems.size(), 2u) << retargeted;
    EXPECT_EQ(epsg_code_of(&systems[0]), 4326) << "the old system in its place";
    EXPECT_EQ(epsg_code_of(&systems[1]), 4258);

    // The two system codes have no effect on a geoid model, whose text comes back unchanged.
    EXPECT_EQ(transformation_wkt(db, geoids, shifts, 9999, 4326, 4314), geoids.find_by_code(9999)->wkt());
    // No model carries 1612, so the request falls through to the dataset.
    const std::string epsg = db.GetTransformationWkt(1612, 0, errors);
    ASSERT_FALSE(epsg.empty()) << errors;
    EXPECT_EQ(transformation_wkt(db, geoids, shifts, 1612, 0, 0), epsg);
    // Cut to 32 bits this code would be 15948 and match the shift model; the wide value must find
    // nothing.
    EXPECT_EQ(transformation_wkt(db, geoids, shifts, (epsg_code{1} << 32) + 15948, 0, 0), "")
        << "a code beyond 32 bits is no model's";
}

TEST_F(CatalogueTexts, NoShiftModelRetargetedOntoAMissingGeographicSystem)
{
    const struct
    {
        epsg_code system;
        const char* label;
    } rows[] = {{999999, "a code the dataset does not hold"}, {27700, "a projected system"}};
    // The dataset does hold 27700, but a projected system cannot take the place of a geographic
    // one. The answer is empty in both cases, not the model with its old system, which would pass
    // for the transformation asked for.
    for (const auto& r : rows)
        EXPECT_EQ(transformation_wkt(db, geoids, shifts, 15948, r.system, 4314), "") << r.label;
}

TEST_F(CatalogueTexts, VerticalTransformations)
{
    // The geoid catalogue is asked before the dataset, as with the horizontal transformations.
    EXPECT_EQ(vertical_transformation_wkt(db, geoids, 9999), geoids.find_by_code(9999)->wkt());
    std::vector<epsg_code> horizontal;
    std::vector<epsg_code> vertical;
    ASSERT_TRUE(db.ListTransformationCodes(horizontal, vertical));
    ASSERT_FALSE(vertical.empty());
    // The first listed code will do, since the comparison is with the dataset's own text for that
    // same code.
    const std::string expected = db.GetVerticalTransformationWkt(vertical.front(), 0, true, errors);
    ASSERT_FALSE(expected.empty()) << vertical.front();
    EXPECT_EQ(vertical_transformation_wkt(db, geoids, vertical.front()), expected);
}

TEST_F(CatalogueTexts, CompoundSystems)
{
    // FindCompoundCrsCode gives 0 when the dataset has no such pair. This pair must be held and
    // the later one, 4258 with 5714, must not be, or the two branches would not both be tested.
    const epsg_code held = db.FindCompoundCrsCode(27700, 5701);
    ASSERT_NE(held, 0);
    const wkt_object from_dataset = compound_crs_node(db, 27700, 5701);
    ASSERT_NE(from_dataset.first_child(), nullptr);
    EXPECT_EQ(epsg_code_of(from_dataset.first_child()), held) << "the dataset's own compound system";

    ASSERT_EQ(db.FindCompoundCrsCode(4258, 5714), 0);
    const wkt_object made = compound_crs_node(db, 4258, 5714);
    ASSERT_EQ(made.child_count(), 1u);
    const wkt_object& compound = *made.first_child();
    EXPECT_EQ(compound.keyword, kw_compd_cs);
    // A compound system put together here is named after its parts, joined by " + ".
    EXPECT_EQ(compound.name(), wkt_object(db.GetCrsWkt(4258, false, 1, errors)).first_child()->name() +
                                   " + " +
                                   wkt_object(db.GetVerticalCrsWkt(5714, errors)).first_child()->name());
    // Horizontal first, vertical second, and nothing else beneath the compound element.
    ASSERT_EQ(compound.child_count(), 2u);
    EXPECT_EQ(epsg_code_of(compound.child_at(0)), 4258);
    EXPECT_EQ(epsg_code_of(compound.child_at(1)), 5714);

    // Failure shows as a container without children, so callers have to test for a first child
    // before using it.
    EXPECT_EQ(compound_crs_node(db, 999999, 5714).child_count(), 0u) << "a horizontal code the dataset lacks";
    EXPECT_EQ(compound_crs_node(db, 4258, 999999).child_count(), 0u);
}

// Builds the parameters of a geoid model that uses the given file; a code of 0 stands for a model
// whose code is still to be found.
grid_model_parameters geoid_file(int32_t code, const std::string& file_name)
{
    grid_model_parameters parameters(
        grid_model_parameters::parameter_text_list{{grid_model_parameter_id_t::interpolation, "bilinear"},
                                                   {grid_model_parameter_id_t::file_name, file_name}});
    parameters.set_code(code, false);
    return parameters;
}

TEST_F(CatalogueTexts, GeoidModelCodesFromTheirFiles)
{
    coordinate_manager manager;
    // The datums go in first because the models below are attached to them by name.
    manager.add_system_datum(fixtures::datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    manager.add_geodetic_datum(fixtures::datum_on("ED50", datum_ellipsoid_international_1924()));
    ASSERT_NE(manager.add_geoid_model("WGS 84", geoid_file(0, "SEA.gtx"), "WGS 84", 11), nullptr);
    ASSERT_NE(manager.add_geoid_model("WGS 84", geoid_file(5, "sea.gtx"), "WGS 84", 11), nullptr);
    ASSERT_NE(manager.add_geoid_model("WGS 84", geoid_file(0, "land.gtx"), "WGS 84", 11), nullptr);
    ASSERT_NE(manager.add_geoid_model("ED50", geoid_file(0, "sea.gtx"), "ED50", 11), nullptr);
    manager.add_fixed_offset("ED50", 1.5);

    // Two codes are filled in: SEA.gtx on WGS 84 and sea.gtx on ED50, both going from 0 to 77. The
    // model that already has code 5 keeps it though its file is known, and land.gtx stays at 0.
    EXPECT_EQ(complete_geoid_model_parameters(manager, geoids), 2u);
    std::vector<int32_t> codes;
    for (const vertical_datum& vertical : manager.vertical_datums)
        for (const auto& model : vertical.models())
            codes.push_back(model->code());
    // Codes follow the order of adding within each vertical datum: 77, 5, 0 for WGS 84, then 77
    // and the fixed offset's 0 for ED50.
    EXPECT_EQ(codes, (std::vector<int32_t>{77, 5, 0, 77, 0}))
        << "the file's model by any case; a model with a code and an unknown file keep theirs";
}

// The dataset's own texts for a few codes: one that checks clean, one whose grid is not installed, and a
// vertical one taken from the catalogue's geoid model.
class few_transformations : public dataset_exclusion_list_source
{
public:
    using dataset_exclusion_list_source::dataset_exclusion_list_source;
    // Replaces just the list of codes; the texts still come from the base class, so the real
    // look-ups are exercised without checking the dataset's full list.
    void transformation_codes(std::vector<epsg_code>& horizontal, std::vector<epsg_code>& vertical) override
    {
        horizontal = {1612, 1777};
        vertical = {9999};
    }
};

TEST_F(CatalogueTexts, ExclusionListFromTheDatasetAndTheCatalogues)
{
    dataset_exclusion_list_source source(db, geoids, shifts);
    // The source must give the same answers as the free functions, or the exclusion list would
    // judge other texts than the ones handed out.
    EXPECT_EQ(source.transformation_wkt(15948), shifts.find_by_code(15948)->wkt());
    EXPECT_EQ(source.vertical_transformation_wkt(9999), geoids.find_by_code(9999)->wkt());
    EXPECT_EQ(source.compound_crs_node(4258, 5714), compound_crs_node(db, 4258, 5714));

    few_transformations few(db, geoids, shifts);
    const std::string text = exclusion_list_text(few);
    // The leading line break ties the match to the start of a line, where an entry puts its code;
    // the same digits inside a message would not count.
    EXPECT_EQ(text.find("\n1612"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n1777"), std::string::npos) << text;
    // An entry is the code, a comma and the reason. The vertical model is listed because its file
    // sea.gtx cannot be found.
    EXPECT_NE(text.find("\n9999, sea.gtx not found. \n"), std::string::npos) << text;
}
} // namespace
