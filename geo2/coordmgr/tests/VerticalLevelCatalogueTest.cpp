// The tidal and chart reference levels: look-ups by position, code, name and abbreviation, the lists by
// kind, and the names of the vertical systems built on them.
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/coordmgr/wkt_reader/wkt_parameter_list.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/coordmgr/wkt_services/vertical_level_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::wkt;

// Tests share a catalogue on a dataset that supplies no unit texts and no EPSG datums, so what
// this catalogue answers comes from its own rows and rules. Tests that need dataset texts open
// ProjDataset() and build a second catalogue on it, and comparing the two shows which parts of an
// answer depend on the dataset.
class VerticalLevelCatalogue : public ::testing::Test
{
protected:
    // Declared before the catalogue, whose initialiser takes it: members are built in declaration
    // order and destroyed in reverse.
    EpsgDatabase closed{std::string()};
    vertical_level_catalogue catalogue{closed};
};

// Turns a missed look-up into text, so hits and misses go through the same string comparison and a
// null result fails a row instead of crashing the test.
std::string name_of(const vertical_level* level)
{
    return level == nullptr ? "(none)" : level->name;
}

TEST_F(VerticalLevelCatalogue, TableShape)
{
    ASSERT_EQ(catalogue.levels().size(), 38u);
    for (size_t i = 0; i < catalogue.levels().size(); ++i)
    {
        const vertical_level& level = catalogue.levels()[i];
        // The mark and the code range must agree: a row is marked exactly when its code is 1024 or
        // higher.
        EXPECT_EQ(level.marked, level.code >= 1024) << level.name;
        if (level.code < 1024)
        {
            // A low code is the row's position plus 2, so position 8 holds code 10. A row with a
            // high code still takes up a position, which leaves a gap in the low codes: code 9
            // would belong to position 7, and LookUps expects no row for it. Inserting or moving a
            // row therefore changes the codes of the rows after it.
            EXPECT_EQ(level.code, static_cast<int64_t>(i) + 2) << level.name;
        }
    }
}

TEST_F(VerticalLevelCatalogue, LookUps)
{
    struct row
    {
        // Filled while the table is being built, so the look-ups have already run when the loop
        // compares names.
        const vertical_level* found;
        std::string expected;
        const char* label;
    };
    // Text look-ups match a name or an abbreviation exactly, with case and blanks counting.
    // Positions run from 0 to 37, and anything outside gives null, negative values included. Codes
    // are looked up by value, so a gap in the low codes gives null and not a neighbouring row.
    const std::vector<row> rows{
        {catalogue.find("HAT"), "Highest Astronomical Tide", "abbreviation"},
        {catalogue.find("hat"), "(none)", "case counts"},
        {catalogue.find(" HAT"), "(none)", "blanks count"},
        {catalogue.find("Mean Sea Level"), "(none)", "the row is named Mean Sea"},
        {catalogue.find("Mean Sea"), "Mean Sea", "name"},
        {catalogue.find("UNCORRECTED"), "Instantaneous Water Level", "last row's abbreviation"},
        {catalogue.level_at(0), "Approximate Lowest Astronomical Tide", "first position"},
        {catalogue.level_at(37), "Instantaneous Water Level", "last position"},
        {catalogue.level_at(38), "(none)", "past the end"},
        {catalogue.level_at(-1), "(none)", "negative position"},
        {catalogue.find_by_code(1080), "Lowest Astronomical Tide", "EPSG datum code"},
        {catalogue.find_by_code(10), "Highest Normal High Water", "own code"},
        {catalogue.find_by_code(9), "(none)", "code 9 has no row"},
        {catalogue.find_by_code(13), "(none)", "code 13 has no row"},
        {catalogue.find_by_code(5113), "Instantaneous Water Level", "highest code"},
    };
    for (const row& r : rows)
        EXPECT_EQ(name_of(r.found), r.expected) << r.label;
}

TEST_F(VerticalLevelCatalogue, ListsByKind)
{
    const std::vector<std::string> epsg = catalogue.names(1);
    ASSERT_EQ(epsg.size(), 16u);
    EXPECT_EQ(epsg.front(), "Highest Astronomical Tide");
    EXPECT_EQ(epsg.back(), "Instantaneous Water Level");
    // Kinds 1 and 2 select the same rows, kind 0 selects the whole table, and the kinds outside
    // that range tried here give an empty list.
    EXPECT_EQ(catalogue.names(2), epsg);
    EXPECT_EQ(catalogue.names(0).size(), 38u);
    EXPECT_TRUE(catalogue.names(3).empty());
    EXPECT_TRUE(catalogue.abbreviations(-1).empty());
    const std::vector<std::string> abbreviations = catalogue.abbreviations(2);
    ASSERT_EQ(abbreviations.size(), 16u);
    EXPECT_EQ(abbreviations.front(), "HAT");
    // Abbreviations come in the order of the names: HAT stands first like Highest Astronomical
    // Tide, and UNCORRECTED last of the 16 like Instantaneous Water Level.
    EXPECT_EQ(abbreviations[15], "UNCORRECTED");
}

TEST_F(VerticalLevelCatalogue, SystemNames)
{
    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};
    const vertical_level_catalogue with_units(db);
    // Arguments for one crs_name call, with the catalogue to ask, since the unit suffix can depend
    // on the dataset behind it.
    struct row
    {
        const vertical_level_catalogue* source;
        std::string level;
        epsg_code unit;
        bool height;
        bool identifier;
        std::string location;
        int32_t start;
        int32_t years;
        std::string expected;
    };
    // The years give an inclusive period: 1983 with 19 years ends in 1983 + 19 - 1 = 2001, and
    // 2000 with 1 year is written 2000_2000. Metres add no suffix, and the two foot units are
    // known without a dataset, while 9036 needs one to be named. The identifier form turns blanks
    // and hyphens into underscores and drops the brackets. The code 2^32 + 9002 would become 9002
    // if cut to 32 bits, and would then wrongly gain "(ft)".
    const std::vector<row> rows{
        {&catalogue, "Mean Lower Low Water", 9003, false, false, "", 0, 0,
         "Mean Lower Low Water depth (ftUS)"},
        {&catalogue, "Mean Lower Low Water", 9003, false, true, "", 0, 0, "Mean_Lower_Low_Water_depth_ftUS"},
        {&catalogue, "Mean Sea", 9001, true, false, "Port", 1983, 19, "Mean Sea height at Port1983-2001"},
        {&catalogue, "Low Water", 9002, true, false, "", 0, 0, "Low Water height (ft)"},
        {&catalogue, "Low Water", 9036, true, false, "", 0, 0, "Low Water height"},
        {&catalogue, "Low Water", (int64_t{1} << 32) + 9002, true, false, "", 0, 0, "Low Water height"},
        {&with_units, "Low Water", 9036, true, false, "", 0, 0, "Low Water height (kilometre)"},
        {&with_units, "Low Water", 9036, true, true, "A-B", 2000, 1,
         "Low_Water_height_at_A_B2000_2000_kilometre"},
    };
    for (const row& r : rows)
        EXPECT_EQ(r.source->crs_name(r.level, r.unit, r.height, r.identifier, r.location, r.start, r.years),
                  r.expected);
}

TEST_F(VerticalLevelCatalogue, SystemsAssembledFromTheLevelWhenTheDatasetHasNone)
{
    EXPECT_EQ(catalogue.vertical_crs_wkt("Mean Sea Level", 9001, true, false, "", 0, 0), "");

    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};
    const vertical_level_catalogue open(db);
    std::string errors;
    // Taken from the dataset so that the expected text follows its wording; the check for empty
    // stops a missing unit from passing unnoticed.
    const std::string metre = db.GetUnitWkt(9001, errors);
    ASSERT_FALSE(metre.empty());
    const std::string alat = open.vertical_crs_wkt("ALAT", 9001, true, false, "Port", 0, 0);
    // ALAT is one of the catalogue's own levels, so its datum is written from the row with the
    // row's code 2. The location enters the system's name but not the datum's, and a period of 0,
    // 0 adds no years.
    EXPECT_EQ(alat,
              R"(VERT_CS["Approximate Lowest Astronomical Tide height at Port",VERT_DATUM["Approximate )"
              R"(Lowest Astronomical Tide",2006,AUTHORITY["VEK","2"]],)" +
                  metre + R"(,AXIS["height",UP]])");
    wkt_reader reader;
    vertical_datum read;
    // Reading the text back shows that the assembled system is one the reader accepts, with the
    // datum name intact.
    EXPECT_TRUE(reader.read_vertical_cs(container_element(wkt_object(alat)), read)) << reader.error;
    EXPECT_EQ(read.identity.name, "Approximate Lowest Astronomical Tide");
    EXPECT_EQ(open.vertical_crs_wkt("HAT", 9002, false, true, "", 0, 0),
              R"(VERT_CS["Highest_Astronomical_Tide_depth_ft",)" + db.GetVerticalDatumWkt(1082, errors) +
                  "," + db.GetUnitWkt(9002, errors) + R"(,AXIS["depth",DOWN]])")
        << "an EPSG level's datum comes from the dataset";
}

// A reader takes an empty unit element for metres and an empty datum for a nameless one, so no system is
// written without either.
TEST_F(VerticalLevelCatalogue, NoSystemWithoutTheDatumOrUnit)
{
    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};
    const vertical_level_catalogue open(db);
    // The rows take away the unit or the datum in turn; the answer has to be an empty string, not
    // a system with a hole in it.
    const struct
    {
        const vertical_level_catalogue* source;
        const char* level;
        epsg_code unit;
        const char* label;
    } rows[] = {
        {&catalogue, "ALAT", 9002, "a closed dataset has no unit, and a reader would take metres"},
        {&catalogue, "LAT", 9001, "nor the datum of an EPSG level"},
        {&open, "ALAT", 9999, "a unit the dataset lacks"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.source->vertical_crs_wkt(r.level, r.unit, true, false, "", 0, 0), "") << r.label;
}

TEST_F(VerticalLevelCatalogue, TheDatasetsOwnSystemWhenItHoldsOne)
{
    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};
    const vertical_level_catalogue open(db);
    std::string errors;
    // Direction is part of the match: mean sea level as a height gives 5714 and as a depth 5715.
    const struct
    {
        const char* level;
        bool height;
        epsg_code crs;
    } rows[] = {{"MSL", true, 5714}, {"Mean Sea", false, 5715}, {"LAT", false, 5861}};
    for (const auto& r : rows)
    {
        const std::string expected = db.GetVerticalCrsWkt(r.crs, errors);
        ASSERT_FALSE(expected.empty()) << r.crs;
        // The location and period are passed on purpose: a system the dataset holds is returned
        // word for word, so neither may appear in it.
        EXPECT_EQ(open.vertical_crs_wkt(r.level, 9001, r.height, false, "ignored", 1990, 19), expected)
            << r.level;
    }
}

// The dataset's only system on a level's datum is a height in metres: a system asked for in another unit is
// assembled in that unit instead of answered with it.
TEST_F(VerticalLevelCatalogue, ADatasetSystemInAnotherUnitIsNotTaken)
{
    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};
    const vertical_level_catalogue open(db);
    std::string errors;
    const std::string kilometre = db.GetUnitWkt(9036, errors);
    ASSERT_FALSE(kilometre.empty());
    // Neither direction may fall back on the metre height: the depth differs from it in axis as
    // well as in unit.
    for (const bool height : {true, false})
    {
        const std::string text = open.vertical_crs_wkt("HAT", 9036, height, false, "", 0, 0);
        EXPECT_NE(text, db.GetVerticalCrsWkt(5872, errors)) << height;
        // The kilometre element must appear whole, so a system that merely mentions the unit in
        // its name does not pass.
        EXPECT_NE(text.find(kilometre), std::string::npos) << text;
        EXPECT_NE(text.find(height ? R"(AXIS["height",UP])" : R"(AXIS["depth",DOWN])"), std::string::npos)
            << text;
    }
}

TEST_F(VerticalLevelCatalogue, OneCatalogueForTheProcess)
{
    vertical_level_catalogue& process = vertical_level_catalogue::instance();
    // Comparing addresses shows that both calls return the same object and not equal copies.
    EXPECT_EQ(&process, &vertical_level_catalogue::instance());
    EXPECT_EQ(process.find("MSL")->code, 5100);
}
} // namespace
