// The TRANSFORM definitions made from the entries of "GEOIDMODELS.xml" over the dataset built from proj.db:
// the systems and their order for geoid and level models, the file datum table, the value unit, the skip
// predicate, entries of which no geoid can be made, and the process's geoid catalogue taking them in.
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"
#include "geo2/coordmgr/catalogues/local_height_levels.h"
#include "geo2/items/settings/geodetic_settings.h"
#include "geo2/wkt/wkt_keywords.h"

#include "testsupport/LogCapture.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::wkt;
using Vek::TestSupport::TempFolder;

// One entry for each path through the conversion: 998 is a geoid model with its file datum in
// lower case, 1001 has an interpolation for which there is no geoid form, and 1002 is a level
// model whose file datum is not in the table.
const std::string level_list = R"(<?xml version="1.0" encoding="UTF-8"?>
<GEOIDMODELS version="2">
  <GeoidModel id="998"><GeoidName>Sound geoid (Sound)</GeoidName><GeoidFile>sound2015.gtx</GeoidFile>
    <FileOption>gtx</FileOption><CalcOption>bilinear</CalcOption><FileDatum>etrs89</FileDatum></GeoidModel>
  <LevelModel id="1001"><GeoidName>Surveyed lines</GeoidName><GeoidFile>lines.txt</GeoidFile>
    <CalcOption>line</CalcOption></LevelModel>
  <LevelModel id="1002"><GeoidName>Lake level</GeoidName><GeoidFile>lake.vgfvom</GeoidFile>
    <CalcOption>tin</CalcOption><FileDatum>ITRF2014</FileDatum></LevelModel>
</GEOIDMODELS>
)";

// Lists the direct children as "KEYWORD:name", or the keyword alone for one without a name. The
// order is kept, so a comparison also checks the order of the systems.
std::vector<std::string> child_keywords(const wkt_object& node)
{
    std::vector<std::string> keywords;
    for (const wkt_object& child : node.children())
        keywords.push_back(child.keyword + (child.name().empty() ? "" : ":" + child.name()));
    return keywords;
}

// The smallest entry the tests need. It has no file datum and no value unit, so the defaults
// apply, and the interpolation decides whether a geoid can be made of it.
geoid_model_list_entry entry_of(int32_t number, const std::string& interpolation)
{
    geoid_model_list_entry entry;
    entry.set_text(geoid_model_id_field, std::to_string(number));
    entry.set_text(geoid_model_field_id("GeoidName"), "Model " + std::to_string(number));
    entry.set_text(geoid_model_field_id("GeoidFile"), "model.gtx");
    entry.set_text(geoid_model_field_id("CalcOption"), interpolation);
    return entry;
}

class LocalHeightLevels : public ::testing::Test
{
protected:
    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};
    // Must be declared before list_path, whose initialiser writes the list into this folder.
    TempFolder folder;
    const std::string list_path = folder.Write("GEOIDMODELS.xml", level_list);
    // The filter answers whether to skip an entry, so false keeps it.
    const entry_number_filter keep_all = [](int32_t) { return false; };
};

TEST_F(LocalHeightLevels, GeoidAndLevelModelsBetweenTheirSystems)
{
    // Logging has to run before the capture starts, or the warning about entry 1001 would be
    // missed. Both are stopped before the checks.
    VLog::Configure(2, VLog::OutputSignal, 0, nullptr, false, -1, true, false);
    Vek::TestSupport::LogCapture log;
    const std::vector<std::string> texts = local_height_level_wkts_in_file(db, list_path, keep_all);
    log.Stop();
    VLog::Stop();
    ASSERT_EQ(texts.size(), 2u) << "the line model has no geoid form and is passed over";
    const auto warnings = log.Texts(VLog::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("entry 1001"), std::string::npos) << warnings[0];

    // The parsed text is a nameless holder whose single child is the TRANSFORM, hence the step to
    // first_child.
    const wkt_object geoid(texts[0]);
    ASSERT_EQ(geoid.child_count(), 1u);
    EXPECT_EQ(geoid.first_child()->keyword, kw_transform);
    EXPECT_EQ(
        child_keywords(*geoid.first_child()),
        (std::vector<std::string>{"PARAM_MT:Geoid_Height_Model", "GEOGCS:ETRS89", "VERT_CS:MSL_height"}))
        << "a geoid model: no local height level";
    // Reading the text back as a model description shows that the catalogue can use what was
    // written.
    const geoid_model_info sound(texts[0]);
    EXPECT_EQ(sound.identifier, model_id::from_code(998));
    EXPECT_EQ(sound.transform_name, "Sound geoid (Sound)");
    EXPECT_EQ(sound.file_name, "sound2015.gtx");
    EXPECT_EQ(sound.interpolation_method, "bilinear");
    EXPECT_EQ(sound.geographic_crs_code, 4258) << "the file datum in lower case";
    EXPECT_EQ(sound.vertical_crs_code, 5714);
    // The year comes from the digits in "sound2015.gtx".
    EXPECT_EQ(sound.reference_year, 2015);
    EXPECT_EQ(sound.value_unit.factor, 1.0) << "metre without a value unit";

    // A level model differs in its operation name and in the extra local height system, which
    // stands before MSL height.
    const wkt_object level(texts[1]);
    ASSERT_EQ(level.child_count(), 1u);
    EXPECT_EQ(child_keywords(*level.first_child()),
              (std::vector<std::string>{"PARAM_MT:Height_Correction_Model", "GEOGCS:WGS_84",
                                        "VERT_CS:Local Height Level", "VERT_CS:MSL_height"}))
        << "a level model after its geographic system; ITRF2014 is no datum of the table";
    const geoid_model_info lake(texts[1]);
    EXPECT_EQ(lake.identifier, model_id::from_code(1002));
    // An unknown file datum falls back to WGS 84, code 4326.
    EXPECT_EQ(lake.geographic_crs_code, 4326);
    // Of the two vertical systems the description reports the EPSG code of MSL height, as it does
    // for the geoid model.
    EXPECT_EQ(lake.vertical_crs_code, 5714);
}

TEST_F(LocalHeightLevels, LevelModelsFromTheNumber1000)
{
    // The two numbers on either side of the limit: 999 is still a geoid model with one vertical
    // system, and 1000 is the first level model, with two. The number alone decides, as the
    // entries are otherwise alike.
    for (const int32_t number : {999, 1000})
    {
        const wkt_object node = local_height_level_node(db, entry_of(number, "bilinear"));
        const bool level = number == 1000;
        EXPECT_EQ(node.child(kw_param_mt)->name(), level ? "Height_Correction_Model" : "Geoid_Height_Model");
        EXPECT_EQ(node.count_keyword(kw_vert_cs), level ? 2u : 1u) << number;
    }
}

TEST_F(LocalHeightLevels, FileDatumNames)
{
    // Names match without regard to case but are not trimmed: " ETRS89" and "NAD83 " miss the
    // table and get 4326, like the empty name. "ITRF" without a year gives the same code as
    // ITRF2008.
    const struct
    {
        const char* name;
        epsg_code code;
    } rows[] = {
        {"itrf2008", 7911}, {"Itrf", 7911},  {"ITRF", 7911},   {"ITRF2005", 7910}, {"ITRF2000", 7909},
        {"ITRF2014", 4326}, {"", 4326},      {"etrs89", 4258}, {" ETRS89", 4326},  {"NAD83", 4269},
        {"nzgd2000", 4167}, {"GDA94", 4283}, {"NAD83 ", 4326}, {"WGS84", 4326},
    };
    for (const auto& r : rows)
        EXPECT_EQ(geographic_crs_code_of_datum(r.name), r.code) << "'" << r.name << "'";
}

TEST_F(LocalHeightLevels, AGivenValueUnitIsKept)
{
    // The unit is set by parameter identifier, and its factor is text like the other fields, so
    // "0.3048" has to be converted on the way. The entry without a unit shows the default of 1,
    // for metre.
    geoid_model_list_entry feet = entry_of(12, "spline");
    feet.set_text(static_cast<int32_t>(grid_model_parameter_id_t::value_unit_name), "foot");
    feet.set_text(static_cast<int32_t>(grid_model_parameter_id_t::value_unit_factor), "0.3048");
    const geoid_model_info with_unit(local_height_level_wkt(db, feet));
    EXPECT_DOUBLE_EQ(with_unit.value_unit.factor, 0.3048);
    const geoid_model_info without(local_height_level_wkt(db, entry_of(12, "spline")));
    EXPECT_DOUBLE_EQ(without.value_unit.factor, 1.0);
    EXPECT_EQ(without.interpolation_method, "spline");
}

TEST_F(LocalHeightLevels, NoGeoidFormGivesAnEmptyNode)
{
    // The empty interpolation counts as having no geoid form either. Callers recognise the outcome
    // by an empty keyword on the node or an empty text; nothing is thrown.
    for (const char* kind : {"manual", "line", "potent", ""})
    {
        EXPECT_TRUE(local_height_level_node(db, entry_of(12, kind)).keyword.empty()) << kind;
        EXPECT_EQ(local_height_level_wkt(db, entry_of(12, kind)), "") << kind;
    }
}

TEST_F(LocalHeightLevels, SkippedEntriesAndMissingFiles)
{
    EXPECT_TRUE(local_height_level_wkts_in_file(db, list_path, [](int32_t) { return true; }).empty());
    // Entry 998 is skipped by the filter and 1001 has no geoid form, so 1002 alone is left.
    const auto only_levels =
        local_height_level_wkts_in_file(db, list_path, [](int32_t n) { return n < 1000; });
    ASSERT_EQ(only_levels.size(), 1u);
    EXPECT_EQ(geoid_model_info(only_levels[0]).identifier, model_id::from_code(1002));
    // An empty filter throws as soon as there is an entry to ask about. The two calls after it
    // pass one too but have no entries, so it is never called.
    EXPECT_THROW(local_height_level_wkts_in_file(db, list_path, nullptr), std::bad_function_call);
    EXPECT_TRUE(local_height_level_wkts_in_file(db, "", nullptr).empty());
    EXPECT_TRUE(local_height_level_wkts_in_file(db, folder / "none.xml", nullptr).empty())
        << "a missing file has no entries to skip";

    // The folder settings belong to the process and are cleared here, so that no geoid folder left
    // by another test is searched.
    settings::set_paths({});
    settings::set_directories({});
    EXPECT_TRUE(local_height_level_wkts(db, keep_all).empty()) << "no geoid folder, no file";
}

TEST_F(LocalHeightLevels, AnEpsgCodeTheDatasetLacksAddsNothing)
{
    // The code 999999 must leave the node as it was, without an exception or an empty child.
    wkt_object node;
    node.keyword = kw_transform;
    add_epsg_crs(db, node, 4258);
    add_epsg_crs(db, node, 999999);
    EXPECT_EQ(child_keywords(node), (std::vector<std::string>{"GEOGCS:ETRS89"}));
}

// The process's catalogue over a data tree whose geoid folder holds the list and whose set-up folder the
// dataset, reset and unconfigured afterwards so that no other test sees them.
class ProcessGeoidCatalogue : public ::testing::Test
{
protected:
    ProcessGeoidCatalogue()
    {
        folder.Write("data/Geoid/GEOIDMODELS.xml", level_list);
        // Has the same number 998 as an entry of the list but another name, "Sound file", so a
        // lookup shows which of the two sources won.
        folder.Write(
            "data/Geoid/sound.wkt",
            R"(TRANSFORM["Sound file",GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,)"
            R"(298.257223563]],AUTHORITY["EPSG","4326"]],VERT_CS["h",VERT_DATUM["d",2005],)"
            R"(AUTHORITY["EPSG","5714"]],PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_file",)"
            R"("file.gtx"]],AUTHORITY["VEK","998"]])");
        std::filesystem::create_directories(folder.path() / "data/Setup");
        // The dataset is copied under the name and into the set-up folder where the catalogue
        // looks for it; list entries cannot be turned into definitions without its systems.
        std::filesystem::copy_file(Vek::geo2::fixtures::ProjDataset(),
                                   folder.path() / "data/Setup/EPSGGeodeticDataset.db");
        settings::set_paths({{settings::path_role::public_data, (folder.path() / "data").u16string()}});
        settings::set_directories(
            {{settings::folder_kind::geoid, u"Geoid"}, {settings::folder_kind::setup, u"Setup"}});
        // Drops whatever an earlier test loaded, so that load starts from the tree set up here.
        geoid_model_catalogue::instance().reset();
    }
    ~ProcessGeoidCatalogue() override
    {
        // The destructor body runs while the folder still exists; the temporary tree goes
        // afterwards, with the member.
        geoid_model_catalogue::instance().reset();
        settings::set_paths({});
        settings::set_directories({});
    }

    TempFolder folder;
};

TEST_F(ProcessGeoidCatalogue, ModelListEntriesBecomeTransformDescriptions)
{
    geoid_model_catalogue& catalogue = geoid_model_catalogue::instance();
    catalogue.load();
    EXPECT_EQ(catalogue.find_by_id(model_id::from_code(998))->transform_name, "Sound file")
        << "the definition file's model, not the list's entry of the same number";
    // Entry 1002 has no definition file and so must come from the list, by way of a TRANSFORM text
    // made from it.
    const auto lake = catalogue.find_by_id(model_id::from_code(1002));
    ASSERT_NE(lake, nullptr);
    EXPECT_EQ(lake->name, "Lake level");
    EXPECT_EQ(lake->file_name, "lake.vgfvom");
    EXPECT_EQ(lake->vertical_crs_code, 5714);
    // The four children are the operation, the geographic system and two vertical systems, as for
    // a level model.
    EXPECT_EQ(lake->definition.find(kw_transform)->child_count(), 4u);
    EXPECT_EQ(catalogue.find_by_id(model_id::from_code(1001)), nullptr) << "no geoid form";
    // The models are 998 and 1002: the shared number was entered once, and 1001 was left out.
    EXPECT_EQ(catalogue.all().size(), 2u);
}
} // namespace
