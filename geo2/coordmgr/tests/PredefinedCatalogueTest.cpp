// Predefined coordinate systems: the line format, the whole WKT of an entry over the dataset built from
// proj.db and small model catalogues, and the catalogue's look-ups, loading and reset.
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/coordmgr/catalogues/predefined_catalogue.h"
#include "geo2/items/settings/geodetic_settings.h"
#include "geo2/wkt/wkt_keywords.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::wkt;
using Vek::TestSupport::TempFolder;

const std::string dhdn =
    R"(GEOGCS["DHDN",DATUM["Deutsches_Hauptdreiecksnetz",SPHEROID["Bessel 1841",6377397.155,)"
    R"(299.1528128]],AUTHORITY["EPSG","4314"]])";
// The datum name carries underscores on purpose: the test of an entry with its own text checks
// that they turn into blanks.
const std::string etrs89 = R"(GEOGCS["ETRS89",DATUM["European_Terrestrial_Reference_System_1989",SPHEROID[)"
                           R"("GRS 1980",6378137,298.257222101]],AUTHORITY["EPSG","4258"]])";
// A grid shift model from DHDN to ETRS89 under the identifier 42.
const std::string beta2007 =
    R"(TRANSFORM["DHDN_to_ETRS89",)" + dhdn + "," + etrs89 +
    R"(,PARAM_MT["NTv2",PARAMETER["latitude_and_longitude_difference_file","BETA2007.gsb"]],)"
    R"(AUTHORITY["VEK","42"]])";
// The geoid model runs from ETRS89 to a mean sea level height and has the identifier 77, which
// entries give in their last field.
const std::string geoid_77 =
    R"(TRANSFORM["Sea_geoid",)" + etrs89 +
    R"(,VERT_CS["MSL height",VERT_DATUM["Mean Sea Level",2005],AUTHORITY["EPSG","5714"]],)"
    R"(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_file","sea.gtx"]],AUTHORITY["VEK","77"]])";

// Joins the fields with bars. Empty fields at the front leave no bar behind, because the text is
// still empty at that point, so lines that start with a separator are written out by hand in the
// tests.
std::string line(const std::vector<std::string>& fields)
{
    std::string text;
    for (const std::string& field : fields)
        text += (text.empty() ? "" : "|") + field;
    return text;
}

// The eight fields are, in order, code, CRS code, secondary code, transformation code, name, WKT
// text, shift model identifier and geoid model identifier.
TEST(PredefinedInfo, LineFields)
{
    predefined_info info;
    ASSERT_TRUE(info.parse_line(line({"1", "4326", "7", "0", " Lat  Long ", "x", "0", "0"})));
    EXPECT_EQ(info.code, 1);
    EXPECT_EQ(info.crs_code, 4326);
    EXPECT_EQ(info.secondary_code, 7);
    EXPECT_EQ(info.name, "Lat  Long") << "trimmed at both ends only";
    EXPECT_EQ(info.wkt_text, "x");

    EXPECT_FALSE(info.parse_line("2|4326||0|n|x|0|0")) << "a run of separators counts once: 7 fields";
    EXPECT_EQ(info.code, 1) << "a rejected line changes nothing";
    // Only a run inside the line collapses. If the leading bar were skipped too, 4326 would move
    // into field 0 and the line would be left with seven fields.
    ASSERT_TRUE(info.parse_line("|4326|0|0|n|x|0|0"));
    EXPECT_EQ(info.code, 0) << "a leading separator leaves field 0 empty";
    // The two tabs count as one separator, and so does the bar followed by a tab, which keeps 4326
    // in field 1 and the 0 in field 2.
    ASSERT_TRUE(info.parse_line("3\t\t4326|\t0|0|n|x|0|0|extra|more"));
    EXPECT_EQ(info.crs_code, 4326) << "tabs and bars mix, further fields are ignored";
    // Bad numbers do not reject a line. Text without leading digits gives 0, " 12a" gives 12
    // because reading stops at the letter, and a value that does not fit gives 0 rather than a
    // cut-off number.
    ASSERT_TRUE(info.parse_line("letters|99999999999| 12a|-5|n|x|0|0"));
    EXPECT_EQ(info.code, 0);
    EXPECT_EQ(info.crs_code, 0) << "beyond 32 bits";
    EXPECT_EQ(info.secondary_code, 12);
    EXPECT_EQ(info.transformation_code, -5);
    info.clear();
    EXPECT_EQ(info.code, 0);
    EXPECT_EQ(info.secondary_code, 0);
    EXPECT_TRUE(info.name.empty());
}

// Holds the dataset, one shift model under 42 and one geoid model under 77. The catalogues are
// constructed from the lists, so the lists have to be declared before them.
class PredefinedEntries : public ::testing::Test
{
protected:
    // Reduces a WKT text to "KEYWORD:name" for each outermost element. Tests can then compare
    // content and order without the nested details or the time stamp in the metadata.
    static std::vector<std::string> top_level(const std::string& text)
    {
        std::vector<std::string> list;
        const wkt_object tree(text);
        for (const wkt_object& child : tree.children())
            list.push_back(child.keyword + ":" + child.name());
        return list;
    }

    // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value.
    // After a failed parse the caller still gets a record, with its fields left unset.
    predefined_info entry(const std::string& fields) const
    {
        predefined_info info;
        EXPECT_TRUE(info.parse_line(fields)) << fields;
        return info;
    }

    std::string wkt(const std::string& fields) { return entry(fields).wkt(db, geoids, shifts); }

    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};
    shift_model_list shift_list{[] { return std::vector{std::make_shared<shift_model_info>(beta2007)}; }};
    shift_model_catalogue shifts{shift_list, nullptr};
    geoid_model_info_list geoid_files{[]
                                      { return std::vector{std::make_shared<geoid_model_info>(geoid_77)}; }};
    // The second list is empty, so model 77 can come only from the first one.
    geoid_model_info_list geoid_list{[] { return std::vector<std::shared_ptr<geoid_model_info>>{}; }};
    geoid_model_catalogue geoids{geoid_files, geoid_list, nullptr};

    // The entries look up 42 and 77 in these catalogues, so both are loaded before each test body
    // runs.
    void SetUp() override
    {
        shifts.load();
        geoids.load();
    }
};

TEST_F(PredefinedEntries, ASystemOfItsOwnText)
{
    // The system text and both model identifiers are usable here, so only the code 0 can be what
    // makes the result empty.
    EXPECT_EQ(wkt("0|0|0|0|Nothing|" + etrs89 + "|42|77"), "") << "code 0 is no entry";
    // CRS code 0 makes the entry use its own text, and the two zeros at the end ask for no models.
    // That leaves two elements, the system and its METADATA.
    const std::string text = wkt("5|0|0|0|Own ETRS89|" + etrs89 + "|0|0");
    const wkt_object tree(text);
    ASSERT_EQ(tree.child_count(), 2u) << text;
    EXPECT_EQ(tree.first_child()->find(kw_datum)->name(), "European Terrestrial Reference System 1989")
        << "names lose their underscores";
    const wkt_object& metadata = *tree.child_at(1);
    EXPECT_EQ(metadata.keyword, kw_metadata);
    EXPECT_NE(metadata.to_string(false).find(R"("Own ETRS89")"), std::string::npos)
        << metadata.to_string(false);
    EXPECT_NE(metadata.to_string(false).find(R"("VEK")"), std::string::npos);
}

// The entry's system may be either end of shift model 42. The other end is then added as a second
// geographic system, while the TRANSFORM keeps its own direction from DHDN to ETRS89.
TEST_F(PredefinedEntries, TheOtherGeographicSystemOfAShiftModel)
{
    const struct
    {
        std::string crs;
        const char* other;
    } rows[] = {{etrs89, "DHDN"}, {dhdn, "ETRS89"}};
    for (const auto& r : rows)
    {
        const std::string text = wkt("6|0|0|0|Shifted|" + r.crs + "|42|77");
        // The expected order is the entry's system, the other geographic system, the shift
        // transformation, the geoid transformation and the metadata.
        const std::vector<std::string> expected{"GEOGCS:" + wkt_object(r.crs).first_child()->name(),
                                                std::string("GEOGCS:") + r.other, "TRANSFORM:DHDN_to_ETRS89",
                                                "TRANSFORM:Sea_geoid", "METADATA:Shifted"};
        EXPECT_EQ(top_level(text), expected) << text;
        const wkt_object tree(text);
        const wkt_object* transform = tree.child_at(2);
        EXPECT_EQ(transform->child_at(0)->name(), "DHDN") << "source first";
        EXPECT_EQ(transform->child_at(1)->name(), "ETRS89");
        EXPECT_EQ(transform->child_at(2)->keyword, kw_param_mt);
    }
    // Identifiers 43 and 78 are in neither catalogue. Only the system and its metadata remain,
    // with no second geographic system and no error.
    EXPECT_EQ(top_level(wkt("7|0|0|0|Unknown models|" + etrs89 + "|43|78")).size(), 2u)
        << "models the catalogues lack add nothing";
}

TEST_F(PredefinedEntries, EpsgSystemAndTransformation)
{
    std::string errors;
    // Makes sure that the dataset knows transformation 1777, so that a failure further down points
    // to the entry and not to the test data.
    ASSERT_FALSE(db.GetTransformationWkt(1777, 0, errors).empty()) << errors;
    const int32_t prefix_mode = db.NamePrefixMode();
    // With the CRS code 31467 given, the text field is not used. Both transformation 1777 and
    // shift model 42 are named, and the EPSG one takes precedence.
    const std::string text = wkt("8|31467|0|1777|Gauss-Kruger zone 3|ignored|42|0");
    EXPECT_EQ(db.NamePrefixMode(), prefix_mode) << "restored";
    const auto found = top_level(text);
    // The four elements are the projected system, the target system, the transformation and the
    // metadata.
    ASSERT_EQ(found.size(), 4u) << text;
    EXPECT_EQ(found[0].substr(0, 7), "PROJCS:");
    EXPECT_EQ(wkt_object(text).child_at(1)->child_with_value(kw_authority, authority_epsg)->int_value(1),
              4326)
        << "the target: the system's own geographic system is the source";
    EXPECT_EQ(found[2].substr(0, 10), "TRANSFORM:") << "the EPSG transformation, not the shift model";
    EXPECT_EQ(wkt_object(text).child_at(2)->child_with_value(kw_authority, authority_epsg)->int_value(1),
              1777);
    EXPECT_EQ(found[3], "METADATA:Gauss-Kruger zone 3");

    EXPECT_EQ(top_level(wkt("9|999999|0|0|No such system|ignored|0|0")),
              (std::vector<std::string>{"METADATA:No such system"}))
        << "a code the dataset lacks leaves only the metadata";
}

// The text before the METADATA element, whose time stamp differs from build to build.
std::string without_metadata(const std::string& text)
{
    // METADATA is the last element, so the search runs from the end, and the comma and bracket
    // keep it from matching the bare word. If nothing is found, rfind gives npos and substr
    // returns the whole text.
    return text.substr(0, text.rfind("," + std::string(kw_metadata) + "["));
}

// Each entry is first built alone as a reference. The builds are then repeated on several threads
// while a watcher checks that the dataset's shared name settings never show a change.
TEST_F(PredefinedEntries, BuildsOnSeveralThreadsLeaveTheDatasetsNamesAlone)
{
    // The three entries take different ways through the build: an EPSG system with a
    // transformation, an own text with both models, and a plain EPSG system.
    const std::vector<predefined_info> entries{entry("8|31467|0|1777|Gauss-Kruger zone 3|ignored|42|0"),
                                               entry("6|0|0|0|Shifted|" + etrs89 + "|42|77"),
                                               entry("10|4326|0|0|WGS 84|ignored|0|0")};
    std::vector<std::string> alone;
    for (const predefined_info& info : entries)
        alone.push_back(without_metadata(info.wkt(db, geoids, shifts)));
    // Set after the reference texts were built, so the same entry now runs under another mode and
    // still has to give the same text.
    db.SetNamePrefixMode(2);
    ASSERT_EQ(without_metadata(entries[0].wkt(db, geoids, shifts)), alone[0]) << "the mode set is not used";

    constexpr int builders = 4;
    constexpr int rounds = 20;
    // Starts at the full number of builders before any thread exists. Counting up from 0 instead
    // would let the watcher see 0 and stop before the first build.
    std::atomic<int> running{builders};
    std::atomic<int> mode_changes{0};
    // Polls without a pause, to see the settings as any other user of the dataset would. A change
    // that comes and goes between two polls can be missed, which is one reason for the many
    // rounds.
    std::thread watcher(
        [&]
        {
            while (running.load() > 0)
                if (db.NamePrefixMode() != 2 || db.ExportNameStyle() != 4)
                    ++mode_changes;
        });
    // Sized before the threads start, so each thread appends only to its own inner vector and
    // needs no lock.
    std::vector<std::vector<std::string>> built(builders);
    std::vector<std::thread> threads;
    for (int t = 0; t < builders; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < rounds; ++round)
                    for (const predefined_info& info : entries)
                        built[t].push_back(without_metadata(info.wkt(db, geoids, shifts)));
                // The last builder to finish brings this to 0, which ends the watcher's loop.
                --running;
            });
    // The joins also make the built texts visible to this thread, so they can be read below
    // without a lock.
    for (std::thread& thread : threads)
        thread.join();
    watcher.join();

    EXPECT_EQ(mode_changes.load(), 0) << "the mode seen by the dataset's other users while the builds ran";
    for (int t = 0; t < builders; ++t)
    {
        ASSERT_EQ(built[t].size(), rounds * entries.size());
        // Every round builds the entries in the same order, so build k belongs to entry k % 3:
        // build 4, for example, is compared with reference 1.
        for (size_t k = 0; k < built[t].size(); ++k)
            ASSERT_EQ(built[t][k], alone[k % entries.size()]) << "thread " << t << ", build " << k;
    }
    EXPECT_EQ(db.NamePrefixMode(), 2);
    std::string errors;
    // The GCS_ prefix appears in a text the dataset exports itself, which shows that mode 2 is
    // really in force and that the entries' builds had been ignoring it.
    EXPECT_NE(db.GetCrsWkt(4326, false, 1, errors).find(R"(GEOGCS["GCS_)"), std::string::npos)
        << "the mode still names the dataset's own texts";
}

// Adds a catalogue whose list reads a file in a temporary folder and counts its loads. The loader
// uses folder and loads through this, so both are declared before the list, and the list before
// the catalogue.
class PredefinedCatalogue : public PredefinedEntries
{
protected:
    // Writes the whole file anew, so the lines of an earlier call are gone. Changing the file does
    // not touch what the catalogue has already loaded.
    void write(const std::vector<std::string>& lines) const
    {
        std::string text;
        for (const std::string& l : lines)
            text += l + "\n";
        folder.Write("predefined_info.wkt", text);
    }

    TempFolder folder;
    int loads = 0;
    predefined_list list{[this]
                         {
                             ++loads;
                             return load_predefined_file(folder / "predefined_info.wkt");
                         }};
    predefined_catalogue catalogue{db, geoids, shifts, list};
};

TEST_F(PredefinedCatalogue, LooksUpTheLoadedLines)
{
    // Of these seven lines the comment, the empty one and the one with too few fields are dropped.
    // " #3" does not have the # in its first column, so it is read as an entry, and its code field
    // gives 0.
    write({"# comment", "", "1|0|0|0|First|" + etrs89 + "|0|0", "2|0|0|0|Twice|" + dhdn + "|0|0", "too|few",
           " #3|0|0|0|Blank first|" + etrs89 + "|0|0", "4|0|0|0|Twice|" + etrs89 + "|0|0"});
    catalogue.load();
    ASSERT_EQ(catalogue.size(), 4u) << "a line that starts with a blank is parsed";
    EXPECT_EQ(catalogue.at(2)->name, "Blank first");
    EXPECT_EQ(catalogue.at(2)->code, 0);
    try
    {
        // Index 4 is one past the last of the four entries. The exact message is checked along
        // with the exception type, so rewording it breaks this test.
        catalogue.at(4);
        ADD_FAILURE() << "no throw";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
    // The name finds the later entry with code 4, while the earlier one remains reachable through
    // its code 2. Names are compared with their case, so "twice" finds nothing.
    EXPECT_EQ(catalogue.find_by_name("Twice")->code, 4) << "the later of two names";
    EXPECT_EQ(catalogue.find_by_code(2)->name, "Twice");
    EXPECT_EQ(catalogue.find_by_code(5), nullptr);
    EXPECT_EQ(catalogue.find_by_name("twice"), nullptr);
    // Compared by top-level elements and not as text, because the two builds may carry different
    // time stamps.
    EXPECT_EQ(top_level(catalogue.wkt_by_code(1)), top_level(catalogue.wkt_by_name("First")));
    EXPECT_EQ(top_level(catalogue.wkt_by_code(1)).front(), "GEOGCS:ETRS89");
    EXPECT_EQ(catalogue.wkt_by_code(5), "");
    // The entry can be found by its name, but building its text follows the same rule for code 0
    // as above.
    EXPECT_EQ(catalogue.wkt_by_name("Blank first"), "") << "code 0 has no WKT";
}

TEST_F(PredefinedCatalogue, LoadsOnceAndAfterAResetAfresh)
{
    write({"1|0|0|0|First|" + etrs89 + "|0|0", "2|0|0|0|Second|" + dhdn + "|0|0"});
    catalogue.load();
    // The file now differs from what is in memory. The second load has to leave the catalogue
    // alone, which both the load count and the size of 2 show.
    write({"3|0|0|0|Third|" + etrs89 + "|0|0"});
    catalogue.load();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(catalogue.size(), 2u);
    // The record is shared, so this handle keeps it alive when the catalogue drops its own on
    // reset.
    const auto kept = catalogue.find_by_code(2);

    // A reset only empties the catalogue. The file is not read again until the next load call.
    catalogue.reset();
    EXPECT_TRUE(catalogue.empty());
    EXPECT_EQ(catalogue.find_by_code(1), nullptr);
    EXPECT_EQ(kept->name, "Second") << "a record handed out outlives the reset";
    catalogue.load();
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(catalogue.find_by_code(3)->name, "Third");
    // Both the look-up by code and the one by name have to be cleared on reset, or the entries of
    // the first load would still be found here.
    EXPECT_EQ(catalogue.find_by_code(2), nullptr) << "no key of the earlier load is left";
    EXPECT_EQ(catalogue.find_by_name("First"), nullptr);
}

TEST(PredefinedFile, TheSetupFolderHoldsIt)
{
    const TempFolder folder;
    folder.Write("data/Setup/predefined_info.wkt", "1|4326|0|0|WGS 84|x|0|0\n");
    // The path is put together from the public data folder and the name of the setup folder, so
    // both settings are needed to find the file.
    settings::set_paths({{settings::path_role::public_data, (folder.path() / "data").u16string()}});
    settings::set_directories({{settings::folder_kind::setup, u"Setup"}});
    const auto found = load_predefined_entries();
    // The settings are global. They are cleared before the assertions, so that a failing ASSERT,
    // which leaves the test at once, cannot pass them on to other tests.
    settings::set_paths({});
    settings::set_directories({});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->name, "WGS 84");
    // With the settings cleared the result is an empty list and no exception.
    EXPECT_TRUE(load_predefined_entries().empty()) << "no folder, no file";
}
} // namespace
