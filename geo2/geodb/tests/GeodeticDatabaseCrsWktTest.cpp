// The project's coordinate reference system as WKT from its database file: the stored WKT1 text when it
// holds WKT, else the text written from the records, which reads back to the same conversion and which
// PROJ's projinfo reads with the records' parameters.
#include "GeodeticDatabaseFixtures.h"
#include "core/system/InstallSlot.h"
#include "geo2/coordmgr/tests/CoordinateManagerFixtures.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/geodb/reader/crs_catalogue.h"
#include "geo2/geodb/reader/crs_wkt.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_object.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::db;
using namespace Vek::geo2::db::fixtures;

const std::vector<point3> crs_check_points{
    {3.0, 52.0, 0.0}, {0.5, 55.25, 0.0}, {5.75, 61.5, 0.0}, {2.0, 50.1, 0.0}};

std::string records_text()
{
    const Vek::TestSupport::TempFolder folder;
    return crs_wkt_from_records(database_file(folder, "without_wkt1"));
}

// The "+key=value" terms of a PROJ string; a term without a value maps to an empty text.
std::map<std::string, std::string> proj_terms(const std::string& definition)
{
    std::map<std::string, std::string> terms;
    std::istringstream words(definition);
    for (std::string word; words >> word;)
    {
        if (!word.starts_with("+"))
            continue;
        const size_t equals = word.find('=');
        terms[word.substr(1, equals == std::string::npos ? std::string::npos : equals - 1)] =
            equals == std::string::npos ? "" : word.substr(equals + 1);
    }
    return terms;
}

const std::string metre = R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]])";
const std::string degree = R"(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9102"]])";

// The system of the records first, then the other datum and the shift that joins them.
TEST(GeodeticDatabaseCrsWkt, RecordsGiveTheExpectedProjectedSystem)
{
    const wkt::wkt_object written(records_text());
    ASSERT_EQ(written.child_count(), 3u) << written.to_string(false);
    EXPECT_EQ(
        written.child_at(0)->to_string(false),
        R"(PROJCS["UTM zone 31N",GEOGCS["ED50",DATUM["ED50",SPHEROID["International 1924",6378388,297,)" +
            metre + R"(]],PRIMEM["Greenwich",0,AUTHORITY["EPSG","8901"]],)" + degree +
            R"(],PROJECTION_NAME["UTM zone 31N",AUTHORITY["EPSG","9807"]],)"
            R"(PROJECTION["Transverse Mercator",AUTHORITY["EPSG","9807"]],)"
            R"(PARAMETER["latitude_of_origin",0,)" +
            degree + R"(],PARAMETER["central_meridian",3,)" + degree +
            R"(],PARAMETER["false_easting",500000,)" + metre + R"(],PARAMETER["false_northing",0,)" + metre +
            R"(],PARAMETER["scale_factor",0.9996,UNIT["unity",1,AUTHORITY["EPSG","9201"]]],)" + metre + "]");
    EXPECT_TRUE(written.child_at(1)->is_keyword(wkt::kw_geogcs));
    EXPECT_EQ(written.child_at(1)->value(0), "WGS 84");
    EXPECT_EQ(written.child_at(2)->value(0), "ED50 to WGS 84");
}

TEST(GeodeticDatabaseCrsWkt, WrittenTextReadsBackToTheSameConversion)
{
    coordinate_manager manager;
    wkt::wkt_reader reader;
    ASSERT_TRUE(reader.read_crs_text(records_text(), manager, true)) << reader.error;
    ASSERT_NE(manager.system_datum(), nullptr);
    const std::string datum = manager.system_datum()->name;
    const auto expected = Vek::geo2::fixtures::cs2cs(
        "+proj=longlat +ellps=intl +no_defs", "+proj=utm +zone=31 +ellps=intl +no_defs", crs_check_points);
    ASSERT_EQ(expected.size(), crs_check_points.size());
    const auto answers = Vek::geo2::fixtures::grid_answers(manager, crs_check_points, datum, datum);
    for (size_t i = 0; i < crs_check_points.size(); ++i)
    {
        EXPECT_NE(answers[i].status, 0) << i;
        EXPECT_NEAR(answers[i].grid[0], expected[i][0], 0.001) << i;
        EXPECT_NEAR(answers[i].grid[1], expected[i][1], 0.001) << i;
    }
}

// projinfo names a Transverse Mercator system UTM only when its origin, scale and false origin are a zone's.
TEST(GeodeticDatabaseCrsWkt, ProjinfoReadsTheRecordsParameters)
{
    const std::string definition =
        Vek::TestSupport::run_program({"projinfo", "-o", "PROJ", "-q", records_text()});
    auto terms = proj_terms(definition);
    const std::map<std::string, std::string> expected{
        {"proj", "utm"}, {"zone", "31"}, {"ellps", "intl"}, {"units", "m"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(terms[key], value) << key << " in " << definition;
    EXPECT_EQ(terms.count("south"), 0u) << definition;
}

TEST(GeodeticDatabaseCrsWkt, ReadCrsWktTakesTheStoredTextElseTheRecordsText)
{
    const std::string from_records = records_text();
    ASSERT_NE(from_records.find("PROJCS["), std::string::npos);
    struct Row
    {
        const char* variant;
        std::string expected;
    };
    const Row rows[] = {
        {"ed50_utm", wkt1_text()},
        {"without_wkt1", from_records},
        {"wrong_tag", from_records},
        {"no_header_block", ""},
    };
    const Vek::TestSupport::TempFolder folder;
    for (const Row& row : rows)
        EXPECT_EQ(read_crs_wkt(database_file(folder, row.variant), 0), row.expected) << row.variant;
    EXPECT_EQ(read_crs_wkt(folder / "missing.vdb", 0), "");
}

// Answers every text with a fixed text and remembers what it was asked.
class answering_catalogue : public crs_catalogue
{
public:
    explicit answering_catalogue(std::string text) : answer(std::move(text)) {}
    std::string canonical_crs_wkt(const std::string& text, uint8_t flag) override
    {
        asked.emplace_back(text, flag);
        return answer;
    }
    std::string answer;
    std::vector<std::pair<std::string, uint8_t>> asked;
};

// The catalogue's answer is the result, an empty one too; a file that gives no text asks nothing.
TEST(GeodeticDatabaseCrsWkt, ReadCrsWktHandsTheTextAndFlagToTheInstalledCatalogue)
{
    const Vek::TestSupport::TempFolder folder;
    const std::string stored = database_file(folder, "ed50_utm");
    const std::string from_records = database_file(folder, "without_wkt1");
    for (const std::string answer : {"PROJCS[\"resolved\"]", ""})
    {
        answering_catalogue catalogue(answer);
        const Vek::ScopedInstall install(install_crs_catalogue, static_cast<crs_catalogue*>(&catalogue));
        EXPECT_EQ(read_crs_wkt(stored, 1), answer);
        EXPECT_EQ(read_crs_wkt(from_records, 0), answer);
        EXPECT_EQ(read_crs_wkt(database_file(folder, "no_header_block"), 0), "");
        EXPECT_EQ(read_crs_wkt(folder / "missing.vdb", 0), "");
        const std::vector<std::pair<std::string, uint8_t>> expected{{wkt1_text(), 1}, {records_text(), 0}};
        EXPECT_EQ(catalogue.asked, expected) << answer;
    }
    EXPECT_EQ(installed_crs_catalogue(), nullptr);
    EXPECT_EQ(read_crs_wkt(stored, 0), wkt1_text());
}
} // namespace
