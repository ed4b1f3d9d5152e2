// The shift model catalogue over a temporary data tree: which definition files load, once and again after a
// reset, what a bad file does to the others, the look-ups, and the choice of the best model for a place.
#include "geo2/coordmgr/catalogues/shift_model_catalogue.h"
#include "geo2/items/settings/geodetic_settings.h"

#include "testsupport/LogCapture.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::wkt;
using Vek::TestSupport::TempFolder;

// Composes one TRANSFORM definition with two coded geographic systems and a single grid file. A
// code of 0 leaves out the EPSG authority of the transformation, so the entry carries only its VEK
// identifier. The texts are inserted as they are, so a quotation mark in an argument would break
// the definition.
std::string shift_definition(const std::string& name, const std::string& vek, const std::string& file,
                             int32_t source = 4314, int32_t target = 4258, int32_t code = 0)
{
    return "TRANSFORM[\"" + name + "\",GEOGCS[\"S\",AUTHORITY[\"EPSG\",\"" + std::to_string(source) +
           "\"]],GEOGCS[\"T\",AUTHORITY[\"EPSG\",\"" + std::to_string(target) + "\"]],PARAM_MT[\"NTv2\"," +
           "PARAMETER[\"latitude_and_longitude_difference_file\",\"" + file + "\"]]" +
           (code ? ",AUTHORITY[\"EPSG\",\"" + std::to_string(code) + "\"]" : std::string()) +
           ",AUTHORITY[\"VEK\",\"" + vek + "\"]]";
}

// This model spreads over two data files and names no coordinate systems, which makes it the case
// for finding one entry by either file.
const std::string nadcon_definition =
    R"w(TRANSFORM["NAD27 to NAD83 (CONUS)",PARAM_MT["NADCON",PARAMETER["latitude_difference_file","conus.las"],)w"
    R"(PARAMETER["longitude_difference_file","conus.los"]],AUTHORITY["VEK","8"]])";

// Builds a data tree of nine definition files and points the settings at it. The members are
// constructed before the constructor body runs, which works because the list only keeps its loader
// and reads the folders when load() is called, with the settings then in place. The catalogue
// refers to the list, so the list has to be declared before it.
class ShiftModelTree : public ::testing::Test
{
protected:
    ShiftModelTree()
    {
        folder.Write("data/Shift/beta.wkt",
                     shift_definition("BETA2007", "1234", "BETA2007.gsb", 4314, 4258, 15948));
        folder.Write("data/Shift/other.wkt", shift_definition("Other", "1235", "sub/other.gsb"));
        folder.Write("data/Nadcon/conus.wkt", nadcon_definition);
        // Neither the capital extension here nor the subfolder of the next file is picked up, and
        // both are passed over without a warning.
        folder.Write("data/Shift/UPPER.WKT", shift_definition("Upper", "1236", "upper.gsb"));
        folder.Write("data/Shift/inner/inner.wkt", shift_definition("Inner", "1237", "inner.gsb"));
        // A text that holds no definition is skipped silently, unlike the three files below, which
        // are reported.
        folder.Write("data/Shift/notes.wkt", "no definition here");
        // With ten characters the identifier is read as hexadecimal, and "z" is no such digit. The
        // failure must stay with this file and not stop the others from loading.
        folder.Write("data/Shift/bad_id.wkt", shift_definition("Bad id", "12345678zz", "bad.gsb"));
        // The data file climbs out of the shift folder; the one in the next definition is an
        // absolute path. Either form drops the whole entry with a warning.
        folder.Write("data/Shift/escape.wkt", shift_definition("Escape", "1238", "../../secret.gsb"));
        folder.Write("data/Shift/rooted.wkt", shift_definition("Rooted", "1239", "/etc/rooted.gsb"));
        settings::set_paths({{settings::path_role::public_data, (folder.path() / "data").u16string()}});
        settings::set_directories(
            {{settings::folder_kind::shift, u"Shift"}, {settings::folder_kind::nadcon, u"Nadcon"}});
    }
    ~ShiftModelTree() override
    {
        // The settings outlive the fixture object, so they are emptied here; otherwise later tests
        // would search a temporary folder that is gone.
        settings::set_paths({});
        settings::set_directories({});
    }

    // Sorting makes the comparison independent of the order in which the files were read.
    static std::vector<std::string> names(const std::vector<std::shared_ptr<shift_model_info>>& entries)
    {
        std::vector<std::string> list;
        for (const auto& entry : entries)
            list.push_back(entry->name);
        std::sort(list.begin(), list.end());
        return list;
    }

    TempFolder folder;
    shift_model_list list{load_shift_model_files};
    shift_model_catalogue catalogue{list, nullptr};
};

TEST_F(ShiftModelTree, LoadsTheUsableDefinitionsOnceAndAgainAfterAReset)
{
    VLog::Configure(2, VLog::OutputSignal, 0, nullptr, false, -1, true, false);
    Vek::TestSupport::LogCapture log;
    EXPECT_TRUE(catalogue.empty()) << "nothing before loading";
    catalogue.load();
    log.Stop();
    VLog::Stop();
    // Of the nine files three load, three are reported and three are passed over in silence: the
    // capital extension, the subfolder and the text without a definition.
    EXPECT_EQ(names(catalogue.entries()),
              (std::vector<std::string>{"BETA2007", "NAD27 to NAD83 (CONUS)", "Other"}));
    auto warnings = log.Texts(VLog::Warning);
    // The checks by position rely on the texts being alike up to the file name, so that sorting
    // puts bad_id before escape and escape before rooted.
    std::sort(warnings.begin(), warnings.end());
    ASSERT_EQ(warnings.size(), 3u) << "the bad identifier and the two data files outside the folders";
    EXPECT_NE(warnings[0].find("bad_id.wkt"), std::string::npos);
    EXPECT_NE(warnings[1].find("escape.wkt"), std::string::npos);
    EXPECT_NE(warnings[2].find("rooted.wkt"), std::string::npos);
    EXPECT_EQ(catalogue.find_by_code(15948)->definition_file, folder / "data/Shift/beta.wkt");

    // The file is written after the first load, so it tells a repeated load() that does nothing
    // from one that reads the folders again.
    folder.Write("data/Shift/late.wkt", shift_definition("Late", "1240", "late.gsb"));
    catalogue.load();
    EXPECT_EQ(catalogue.find_by_name("Late"), nullptr) << "loaded once";
    const auto kept = catalogue.find_by_name("Other");
    catalogue.reset();
    EXPECT_TRUE(catalogue.empty());
    EXPECT_EQ(kept->model_file, "sub/other.gsb") << "a description handed out outlives the reset";
    catalogue.load();
    EXPECT_NE(catalogue.find_by_name("Late"), nullptr) << "read again";
}

TEST_F(ShiftModelTree, LookUpsByIdentifierCodeNameAndDataFile)
{
    catalogue.load();
    EXPECT_EQ(catalogue.find_by_id(model_id::from_code(1234))->name, "BETA2007");
    EXPECT_EQ(catalogue.find_by_id(model_id::from_code(99)), nullptr);
    // The file name comes back as the definition wrote it, with its folder part and without the
    // path of the data tree.
    EXPECT_EQ(catalogue.file_name_of(model_id::from_code(1235)), "sub/other.gsb");
    EXPECT_EQ(catalogue.file_name_of(model_id::from_code(99)), "");
    EXPECT_EQ(catalogue.find_by_code(15948)->name, "BETA2007");
    // "Other" and the NADCON model were written without a transformation code, so a plain
    // comparison with 0 could hit them.
    EXPECT_EQ(catalogue.find_by_code(0), nullptr) << "0 is no transformation code";
    EXPECT_NE(catalogue.find_by_name("BETA2007"), nullptr);
    EXPECT_EQ(catalogue.find_by_name("beta2007"), nullptr) << "names compare exactly";
    // Data files are compared without their folder and without regard to case, and the .las and
    // .los halves both lead to the one NADCON entry. The extension still counts, since "conus.gsb"
    // finds nothing.
    for (const char* file : {"beta2007.GSB", "conus.los", "/grids/CONUS.LAS"})
        EXPECT_NE(catalogue.find_by_file_name(file), nullptr) << file;
    EXPECT_EQ(catalogue.find_by_file_name("conus.gsb"), nullptr);
}

TEST(ShiftModelList, ALoaderThatFailsLeavesTheListToBeLoadedAgain)
{
    // The count shows when the loader really runs: the first call throws, the second succeeds, and
    // the third load() does not reach it, which leaves 2. The exception passes through to the
    // caller, and the list must not be marked as loaded by it.
    int calls = 0;
    shift_model_list list(
        [&calls]() -> std::vector<std::shared_ptr<shift_model_info>>
        {
            if (++calls == 1)
                throw std::runtime_error("folder gone");
            return {std::make_shared<shift_model_info>()};
        });
    EXPECT_THROW(list.load(), std::runtime_error);
    EXPECT_FALSE(list.is_loaded());
    list.load();
    EXPECT_TRUE(list.is_loaded());
    EXPECT_EQ(list.entries().size(), 1u);
    list.load();
    EXPECT_EQ(calls, 2);
}

TEST(ShiftModelCatalogue, TheBestModelForSystemsOrAProjectedSystemAtAPlace)
{
    // A code of 0 means that the model has no such system. The two geographic models leave the
    // projected code at 0, and the two grid models leave both system codes at 0.
    const auto model =
        [](const char* name, int32_t source, int32_t target, int32_t projected, const char* area)
    {
        auto info = std::make_shared<shift_model_info>();
        info->name = name;
        info->source_crs_code = source;
        info->target_crs_code = target;
        info->projected_crs_code = projected;
        info->area_name = area;
        return info;
    };
    // The lambda captures by reference and runs only at load(), while the helper is still in
    // scope. The order of the entries matters, since "grid north" comes before "grid any" and both
    // cover the north.
    shift_model_list list(
        [&]
        {
            return std::vector{model("north", 4314, 4258, 0, "North"), model("south", 4258, 4314, 0, "South"),
                               model("grid north", 0, 0, 27700, "North"),
                               model("grid any", 0, 0, 27700, "World")};
        });
    // North of the equator lies in "North", south in "South"; "World" holds every place.
    const shift_model_catalogue catalogue(list,
                                          [](const std::string& area, double, double latitude) {
                                              // The longitude is ignored, so only the sign of the
                                              // latitude decides between north and south. A
                                              // latitude of exactly 0 lies in neither.
                                              return area == "World" || (area == "North" && latitude > 0) ||
                                                     (area == "South" && latitude < 0);
                                          });
    // The catalogue was made from the still unloaded list and sees the entries afterwards, so it
    // reads the list at each look-up made below.
    list.load();

    // A pair fits in either direction. For 4314 and 4258 at latitude -30, "north" fits the codes
    // but not the place, so "south", defined the other way round, is chosen. Without a place the
    // area is not asked, and the first fitting entry wins. The row with two codes of 0 guards
    // against the grid models, whose unset system codes would otherwise match.
    const struct
    {
        const char* label;
        int32_t first;
        int32_t second;
        double latitude;
        const char* found;
    } systems[] = {
        {"in the north", 4314, 4258, 50, "north"},
        {"in the south, the pair reversed", 4314, 4258, -30, "south"},
        {"no place: the first of the pair", 4258, 4314, no_place, "north"},
        {"other systems", 4326, 4258, 50, nullptr},
        {"codes 0", 0, 0, 50, nullptr},
        {"one code 0", 4314, 0, no_place, nullptr},
    };
    for (const auto& r : systems)
    {
        const auto found = catalogue.best_for_systems(r.first, r.second, 8.0, r.latitude);
        // The word "none" takes the place of a null result, so a failing row prints a readable
        // name on both sides and no null is dereferenced.
        EXPECT_EQ(found ? found->name : "none", r.found ? r.found : "none") << r.label;
    }

    // For a projected system the place is required: without one nothing is chosen, although two
    // entries carry the code. In the south "grid north" drops out and "grid any" remains. Code 0
    // must find nothing, even though the geographic models have 0 as their projected code.
    const struct
    {
        const char* label;
        int32_t code;
        double latitude;
        const char* found;
    } projected[] = {
        {"in the north, the first of two", 27700, 50, "grid north"},
        {"in the south", 27700, -30, "grid any"},
        {"no place", 27700, no_place, nullptr},
        {"code 0", 0, 50, nullptr},
        {"another code", 25832, 50, nullptr},
    };
    for (const auto& r : projected)
    {
        const auto found = catalogue.best_for_code(r.code, -1.0, r.latitude);
        EXPECT_EQ(found ? found->name : "none", r.found ? r.found : "none") << r.label;
    }
}
} // namespace
