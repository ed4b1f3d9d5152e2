// The geoid model catalogue over a temporary data tree: which definition files and model list entries load,
// once and again after a reset, the order of the two lists in the look-ups, the best model for a place, and
// the local models made from a file alone.
#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"
#include "geo2/items/settings/geodetic_settings.h"

#include "testsupport/LogCapture.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::wkt;
using Vek::TestSupport::TempFolder;

// Builds the text of one geoid definition. The number vek goes into a second AUTHORITY and is the
// id the catalogue finds the model by, while code is its EPSG transformation code and is left out
// altogether when 0. Name and file go in unescaped, so neither may contain a quotation mark.
std::string geoid_definition(const std::string& name, const std::string& file, int32_t vek, int32_t code = 0,
                             int32_t vertical = 5709)
{
    return "TRANSFORM[\"Model\",GEOGCS[\"ETRS89\",DATUM[\"ETRS_1989\",SPHEROID[\"GRS "
           "1980\",6378137,298.257222101]],"
           "AUTHORITY[\"EPSG\",\"4258\"]],VERT_CS[\"Height\",VERT_DATUM[\"Datum\",2005],AUTHORITY[\"EPSG\","
           "\"" +
           std::to_string(vertical) +
           "\"]],PARAM_MT[\"Geoid_Height_Model\",PARAMETER[\"geoid_model_name\",\"" + name +
           "\"],PARAMETER[\"geoid_model_file\",\"" + file +
           "\"],PARAMETER[\"file_format\",\"gtx\"],UNIT[\"metre\",1]]" +
           (code ? ",AUTHORITY[\"EPSG\",\"" + std::to_string(code) + "\"]" : std::string()) +
           ",AUTHORITY[\"VEK\",\"" + std::to_string(vek) + "\"]]";
}

// Stands in for the WKT layer's definitions of list entries: the entry's name and file under its number.
std::string entry_definition(const geoid_model_list_entry& entry)
{
    // Gives the entry's number as the id and the number plus 20000 as the transformation code, so
    // entry 1100 can be looked up by code 21100 without clashing with the 91xx codes of the files.
    return geoid_definition(entry.text(geoid_model_field_id("GeoidName")),
                            entry.text(geoid_model_field_id("GeoidFile")), entry.number(),
                            entry.number() + 20000);
}

// Three cases: 101 has the id of a definition file as well, 1100 exists in this list alone, and
// 102 names a model file that climbs out of the data folder and must be refused.
const std::string model_list = R"(<?xml version="1.0" encoding="UTF-8"?>
<GEOIDMODELS version="2">
  <GeoidModel id="101"><GeoidName>Listed twice (North)</GeoidName><GeoidFile>twice.gtx</GeoidFile></GeoidModel>
  <LevelModel id="1100"><GeoidName>Lake level (North)</GeoidName><GeoidFile>lake2022.gtx</GeoidFile></LevelModel>
  <GeoidModel id="102"><GeoidName>Escaping (North)</GeoidName><GeoidFile>../../escape.gtx</GeoidFile></GeoidModel>
</GEOIDMODELS>
)";

// Writes a small data tree and points the settings at it. Nothing is read at that point: the two
// lists get their loaders when the members are initialised, before the constructor body writes the
// files, and run them later when a test loads or searches the catalogue.
class GeoidModelTree : public ::testing::Test
{
protected:
    GeoidModelTree()
    {
        folder.Write("data/Geoid/north10.wkt", geoid_definition("Geoid (North)", "north2010.gtx", 101, 9100));
        folder.Write("data/Geoid/north18.wkt",
                     geoid_definition("Geoid (North) new", "NORTH2018.gtx", 103, 9101));
        folder.Write("data/Geoid/south.wkt", geoid_definition("Geoid (South)", "south2020.gtx", 104, 9102));
        // The latest year of all, 2030, but for the vertical system 5714, so it must not win a
        // search for 5709.
        folder.Write("data/Geoid/other.wkt",
                     geoid_definition("Other (North)", "other2030.gtx", 105, 9103, 5714));
        // This file and the one in the inner folder are skipped without a warning: the upper-case
        // extension does not count, and subfolders are not searched.
        folder.Write("data/Geoid/UPPER.WKT", geoid_definition("Upper (North)", "upper.gtx", 106));
        folder.Write("data/Geoid/inner/inner.wkt", geoid_definition("Inner (North)", "inner.gtx", 107));
        folder.Write("data/Geoid/notes.wkt", "no definition here");
        // This definition and the next are well formed, but their model files lie outside the data
        // folders, one by climbing up and one by an absolute path. Each is refused with a warning.
        folder.Write("data/Geoid/escape.wkt", geoid_definition("Escape (North)", "../../secret.gtx", 108));
        folder.Write("data/Geoid/rooted.wkt", geoid_definition("Rooted (North)", "/etc/rooted.gtx", 109));
        folder.Write("data/Geoid/GEOIDMODELS.xml", model_list);
        // The role gives the root and the folder kind the name below it, which together lead to
        // the data/Geoid folder written above.
        settings::set_paths({{settings::path_role::public_data, (folder.path() / "data").u16string()}});
        settings::set_directories({{settings::folder_kind::geoid, u"Geoid"}});
    }
    ~GeoidModelTree() override
    {
        // The settings are not part of the fixture and would outlive it, leaving later tests in
        // the same process with paths into a deleted folder.
        settings::set_paths({});
        settings::set_directories({});
    }

    static std::vector<std::string> names(const std::vector<std::shared_ptr<geoid_model_info>>& entries)
    {
        std::vector<std::string> list;
        for (const auto& entry : entries)
            list.push_back(entry->name);
        return list;
    }
    // Takes its argument by value and sorts that copy, for comparisons that must not depend on the
    // order in which the folder's files were read.
    static std::vector<std::string> sorted(std::vector<std::string> list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }

    // The members are initialised in this order, and it matters: the loader of listed uses files,
    // and the catalogue is built from both. The folder comes first and is therefore destroyed
    // last.
    TempFolder folder;
    int list_loads = 0;
    geoid_model_info_list files{load_geoid_model_files};
    // Counts its runs, which is how the tests see whether the list was really read again. It is
    // given files so that an entry with an id already found there can be left out.
    geoid_model_info_list listed{[this]
                                 {
                                     ++list_loads;
                                     return load_geoid_model_list_models(files, entry_definition);
                                 }};
    // North of the equator lies in "North", south in "South".
    geoid_model_catalogue catalogue{files, listed, [](const std::string& area, double, double latitude) {
                                        return (area == "North" && latitude > 0) ||
                                               (area == "South" && latitude < 0);
                                    }};
};

TEST_F(GeoidModelTree, LoadsTheUsableDefinitionsOnceAndAgainAfterAReset)
{
    VLog::Configure(2, VLog::OutputSignal, 0, nullptr, false, -1, true, false);
    Vek::TestSupport::LogCapture log;
    EXPECT_TRUE(catalogue.empty()) << "nothing before loading";
    catalogue.load();
    // Files and model list together, whereas entries() below gives the files' models alone: five
    // here against four there.
    const auto all = catalogue.all();
    // Capture ends before the messages are examined, so that nothing logged later can change the
    // count.
    log.Stop();
    VLog::Stop();
    EXPECT_EQ(
        sorted(names(catalogue.entries())),
        (std::vector<std::string>{"Geoid (North)", "Geoid (North) new", "Geoid (South)", "Other (North)"}));
    EXPECT_EQ(names(all).size(), 5u);
    EXPECT_EQ(all.back()->name, "Lake level (North)") << "the list's models follow, the one of 101 not again";
    EXPECT_EQ(all.back()->file_path, "") << "no definition file";
    auto warnings = log.Texts(VLog::Warning);
    // The order of the warnings follows the order in which files were read, which is not fixed.
    // The indexed checks below need the sorted order.
    std::sort(warnings.begin(), warnings.end());
    ASSERT_EQ(warnings.size(), 3u) << "the three model files outside the folders";
    EXPECT_NE(warnings[0].find("escape.wkt"), std::string::npos);
    EXPECT_NE(warnings[1].find("rooted.wkt"), std::string::npos);
    EXPECT_NE(warnings[2].find("entry 102"), std::string::npos);
    EXPECT_EQ(catalogue.find_by_code(9100)->file_path, folder / "data/Geoid/north10.wkt");

    // Written after the first load, so it shows whether the folder is read a second time. A
    // repeated load() must not find it, but one after reset() must.
    folder.Write("data/Geoid/late.wkt", geoid_definition("Late (North)", "late.gtx", 110));
    catalogue.load();
    EXPECT_EQ(catalogue.find_by_name("Late (North)"), nullptr) << "loaded once";
    EXPECT_EQ(list_loads, 1);
    // Holds a shared pointer across the reset; the catalogue lets go of its entries, yet this
    // description stays valid for as long as the caller keeps it.
    const auto kept = catalogue.find_by_name("Geoid (South)");
    catalogue.reset();
    EXPECT_TRUE(catalogue.empty());
    EXPECT_EQ(kept->file_name, "south2020.gtx") << "a description handed out outlives the reset";
    catalogue.load();
    EXPECT_NE(catalogue.find_by_name("Late (North)"), nullptr) << "read again";
    EXPECT_NE(catalogue.find_by_name("Lake level (North)"), nullptr);
    // The count goes from 1 to 2 because reset() empties the model list as well as the files.
    EXPECT_EQ(list_loads, 2) << "the list's models read again too";
}

TEST_F(GeoidModelTree, LookUpsSearchTheFilesThenTheModelList)
{
    // The code is 1100 plus 20000. No load() came before, so the look-up itself has to bring in
    // the model list; the definition files stay unread, which is why empty() still holds
    // afterwards.
    EXPECT_NE(catalogue.find_by_code(21100), nullptr) << "the model list loads for a look-up";
    EXPECT_TRUE(catalogue.empty()) << "only the model list holds models";
    EXPECT_EQ(list_loads, 1);

    catalogue.load();
    // The list was read here while the files were still empty, so entry 101 had no file model to
    // give way to. It is the search order, files before list, that returns "Geoid (North)" and not
    // "Listed twice (North)".
    EXPECT_EQ(catalogue.find_by_id(model_id::from_code(101))->name, "Geoid (North)")
        << "the file's model first";
    EXPECT_EQ(catalogue.find_by_id(model_id::from_code(1100))->name, "Lake level (North)");
    EXPECT_EQ(catalogue.find_by_id(model_id::from_code(99)), nullptr);
    EXPECT_EQ(catalogue.file_name_of(model_id::from_code(103)), "NORTH2018.gtx");
    EXPECT_EQ(catalogue.file_name_of(model_id::from_code(99)), "");
    EXPECT_EQ(catalogue.find_by_code(9102)->name, "Geoid (South)");
    EXPECT_EQ(catalogue.find_by_code(0), nullptr) << "0 is no transformation code";
    EXPECT_NE(catalogue.find_by_name("Geoid (South)"), nullptr);
    EXPECT_EQ(catalogue.find_by_name("geoid (south)"), nullptr) << "names compare exactly";
    // File names are compared without regard to case, unlike model names, but still as a whole:
    // "north.gtx" does not match "north2010.gtx".
    EXPECT_EQ(catalogue.find_by_file_name("north2018.GTX")->name, "Geoid (North) new");
    EXPECT_EQ(catalogue.find_by_file_name("LAKE2022.gtx")->name, "Lake level (North)");
    EXPECT_EQ(catalogue.find_by_file_name("north.gtx"), nullptr);
    EXPECT_EQ(list_loads, 1) << "loaded once";
}

TEST_F(GeoidModelTree, TheBestModelForAVerticalSystemAtAPlace)
{
    catalogue.load();
    // For 5709 at latitude 50 the candidates are north2010, NORTH2018 and lake2022, and the year
    // in the file name decides for the last. A null found means that no model may be returned,
    // either because no model has that vertical system or because none of its areas contains the
    // place.
    const struct
    {
        const char* label;
        int32_t code;
        double latitude;
        const char* found;
    } rows[] = {
        {"in the north: the latest year, the model list's", 5709, 50, "Lake level (North)"},
        {"code 0", 0, 50, nullptr},
        {"in the south", 5709, -30, "Geoid (South)"},
        {"another system", 5714, 50, "Other (North)"},
        {"another system, elsewhere", 5714, -30, nullptr},
        {"no place", 5709, no_place, nullptr},
        {"an unknown system", 5773, 50, nullptr},
    };
    for (const auto& r : rows)
    {
        // The longitude can be the same for each row because the fixture's area test ignores it.
        const auto found = catalogue.best_for_point(r.code, 8.0, r.latitude);
        // A missing model becomes "none" on both sides, which lets one comparison cover hits and
        // misses without dereferencing a null pointer.
        EXPECT_EQ(found ? found->name : "none", r.found ? r.found : "none") << r.label;
    }
}

TEST_F(GeoidModelTree, LocalModelsAreMadeFromTheFileNameAlone)
{
    catalogue.load();
    // Supplies the coordinate systems that the made-up definition needs: a geographic one for 4326
    // and, for any other code, a vertical one carrying that code. This is where the 5714 checked
    // below gets into the model.
    const auto crs_wkt = [](int32_t code)
    {
        return code == 4326
                   ? std::string("GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,"
                                 "298.257223563]],AUTHORITY[\"EPSG\",\"4326\"]]")
                   : "VERT_CS[\"MSL height\",VERT_DATUM[\"Mean Sea Level\",2005],AUTHORITY[\"EPSG\",\"" +
                         std::to_string(code) + "\"]]";
    };
    // Id 900 is in neither list, so the model is made from the path. Its last part becomes the
    // file name and also ends the transform name.
    const auto geoid =
        catalogue.find_or_create(model_id::from_code(900), "/survey/models/local.gtx", crs_wkt);
    ASSERT_NE(geoid, nullptr);
    EXPECT_EQ(geoid->transform_name, "Local Geoid Height Model - local.gtx");
    EXPECT_EQ(geoid->file_name, "local.gtx");
    EXPECT_EQ(geoid->vertical_crs_code, 5714);
    EXPECT_EQ(catalogue.find_by_file_name("local.gtx"), nullptr) << "added to no list";

    // The name contains the characters that would normally close a quoted value and its node. It
    // must come back whole, so the path cannot simply be pasted between quotation marks.
    const auto level = catalogue.find_or_create(model_id::from_code(1900), "/levels/lake\"],x.gtx", crs_wkt);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->file_name, "lake\"],x.gtx") << "a quoted value, whatever it holds";

    // A known id takes precedence over the path: 103 gives the catalogue's own model and "x.gtx"
    // is ignored.
    EXPECT_EQ(catalogue.find_or_create(model_id::from_code(103), "x.gtx", crs_wkt)->name,
              "Geoid (North) new");
    // An unknown id with a bare file name, without a folder, yields null and no local model.
    EXPECT_EQ(catalogue.find_or_create(model_id::from_code(901), "x.gtx", crs_wkt), nullptr)
        << "only searched";
}

TEST(GeoidModelLists, NoFoldersNoModelListNoModels)
{
    // Cleared here explicitly, so the outcome does not depend on what ran before in the same
    // process. Having no folders is a normal state: both loaders return empty lists.
    settings::set_paths({});
    settings::set_directories({});
    geoid_model_info_list files(load_geoid_model_files);
    files.load();
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(load_geoid_model_list_models(files, entry_definition).empty());
}
} // namespace
