// Services over WKT definitions: MD5 fingerprints checked against md5sum, the set-up check of a definition,
// the exclusion list written through a stand-in source and read back, geoid model files and the matching
// geographic system.
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/coordmgr/wkt_services/wkt_text_services.h"
#include "geo2/coordmgr/wkt_writer/wkt_writer.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::wkt;
using Vek::TestSupport::TempFolder;

// ED50 text that carries its EPSG code 4230; the pieces are adjacent literals, so they join into
// one text with no line break or space between them. The two TRANSFORM texts below are built from
// this string and the next when the program starts, in the order of definition, so both must stay
// above them.
const std::string services_ed50 =
    R"(GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,297]],)"
    R"(AUTHORITY["EPSG","4230"]])";
const std::string services_wgs84 =
    R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
    R"(AUTHORITY["EPSG","4326"]])";
// Well formed except for the method name, so a failure to read it comes from the method and not
// from either coordinate system.
const std::string unknown_method = R"(TRANSFORM["t",)" + services_ed50 + "," + services_wgs84 +
                                   R"(,PARAM_MT["no_such_method",PARAMETER["dx",1]]])";
// Gives dx and dy but no dz or rotations, and is still expected to pass the definition check.
const std::string helmert = R"(TRANSFORM["h",)" + services_ed50 + "," + services_wgs84 +
                            R"(,PARAM_MT["position_vector",PARAMETER["dx",-87],PARAMETER["dy",-98]]])";

// Returns the digest that the external md5sum program gives for the text. The program prints 32
// hex digits followed by the file name, so the first 32 characters are the digest. Each call
// writes the same file name in the folder.
std::string md5sum(const TempFolder& folder, const std::string& text)
{
    return Vek::TestSupport::run_program({"md5sum", folder.Write("md5_input", text)}).substr(0, 32);
}

TEST(WktTextServices, DigestsAgreeWithMd5sum)
{
    const TempFolder folder;
    // The lengths about the block and padding boundaries; "a" has a digest that begins with a zero byte.
    const std::vector<std::string> texts{"",
                                         "a",
                                         std::string(55, 'x'),
                                         std::string(56, 'x'),
                                         std::string(64, 'x'),
                                         std::string(119, 'y'),
                                         std::string(1000, 'z'),
                                         "GEOGCS[\"\",DATUM[\"\",SPHEROID[\"\",6378137,298.257223563]]]"};
    // MD5 appends one byte and an 8-byte length before it fills 64-byte blocks. So 55 bytes just
    // fit one block (55 + 1 + 8 = 64), 56 spill into a second, and 119 = 64 + 55 just fit two.
    for (const std::string& text : texts)
    {
        const std::string hex = md5_hex(text);
        EXPECT_EQ(hex.size(), 32u) << text.size();
        EXPECT_EQ(hex, md5sum(folder, text)) << "length " << text.size();
    }
    EXPECT_EQ(md5_hex("a").substr(0, 2), "0c") << "a byte below 16 keeps its leading zero";
}

TEST(WktTextServices, FingerprintsIgnoreNames)
{
    const TempFolder folder;
    // Uses a new reader and manager for each text, so nothing carries over between fingerprints.
    // The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a
    // value.
    auto fingerprint_of = [](const std::string& text)
    {
        wkt_reader reader;
        coordinate_manager manager;
        EXPECT_TRUE(reader.read_crs_text(text, manager, true)) << reader.error;
        return crs_fingerprint(manager);
    };
    const std::string utm =
        R"(PROJCS["UTM 31",)" + services_wgs84 +
        R"(,PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",3],)"
        R"(PARAMETER["scale_factor",0.9996],PARAMETER["false_easting",500000],UNIT["metre",1]])";
    // Both edits replace six characters at the first match: one changes only the name, the other
    // only the false easting, by one metre.
    std::string renamed = utm;
    renamed.replace(renamed.find("UTM 31"), 6, "Other name");
    std::string shifted = utm;
    shifted.replace(shifted.find("500000"), 6, "500001");

    const std::string first = fingerprint_of(utm);
    // Without this check two empty fingerprints would pass the comparison of the renamed text.
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(fingerprint_of(renamed), first);
    EXPECT_NE(fingerprint_of(shifted), first);

    wkt_reader reader;
    coordinate_manager manager;
    ASSERT_TRUE(reader.read_crs_text(utm, manager, true));
    // The tree must be written with these settings, no extra decimals included, for its
    // fingerprint to equal the one taken from the manager.
    wkt_writer writer(0);
    writer.set_extra_decimals(0);
    wkt_object written;
    ASSERT_TRUE(writer.write_crs(manager, written, false));
    // Taken while the names are still in the tree, so tree_fingerprint has to disregard them
    // itself. They are cleared only afterwards, to get the text that md5sum hashes.
    EXPECT_EQ(tree_fingerprint(written), first);
    written.clear_names();
    EXPECT_EQ(first, md5sum(folder, written.to_string(false))) << "the md5sum of the compact nameless text";
}

// Lists the direct entries of a folder. Directory iteration has no fixed order, so the names are
// sorted before they are compared with a literal list.
std::vector<std::string> names_in(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WktTextServices, TextFilesReplaceWholeOrNotAtAll)
{
    const TempFolder folder;
    const std::string path = folder / "list.dat";
    ASSERT_TRUE(write_text_file("first\n", path));
    ASSERT_TRUE(write_text_file("second\n", path));
    EXPECT_EQ(folder.Read("list.dat"), "second\n");
    // The exact list also shows that replacing the file leaves no temporary file behind.
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"list.dat"});

    EXPECT_FALSE(write_text_file("x", folder / "no_such_folder/list.dat")) << "no folder is created";
    std::filesystem::create_directory(folder / "occupied");
    EXPECT_FALSE(write_text_file("x", folder / "occupied")) << "a directory in the way is reported";
    EXPECT_TRUE(std::filesystem::is_directory(folder / "occupied"));
    // Neither failed write may leave an entry of its own in the folder.
    EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{"list.dat", "occupied"}));
}

// A link planted where a fixed temporary name would be, pointing at another file: that file stays as it
// was, and the list keeps the mode its owner gave it.
TEST(WktTextServices, ATextFileIsNeverWrittenThroughALinkBesideIt)
{
    const TempFolder folder;
    const std::string path = folder / "list.dat";
    const std::string other = folder.Write("other.txt", "not the list\n");
    // The file has to exist before its mode is set, so that the second write has a mode to keep.
    ASSERT_TRUE(write_text_file("first\n", path));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    std::filesystem::create_symlink(other, path + ".tmp");
    ASSERT_TRUE(write_text_file("second\n", path));
    EXPECT_EQ(folder.Read("other.txt"), "not the list\n");
    EXPECT_EQ(folder.Read("list.dat"), "second\n");
    // The mask leaves only the nine permission bits; read and write for the owner plus read for
    // the group is the 0640 set above.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

TEST(WktTextServices, DefinitionCheck)
{
    // An empty string means that the definition can be read.
    EXPECT_EQ(check_wkt_definition(wkt_object(helmert)), "");
    wkt_reader unknown_reader;
    coordinate_manager unknown_manager;
    EXPECT_FALSE(unknown_reader.read_crs(wkt_object(unknown_method), unknown_manager, true));
    // The check must pass on the reader's own message, so the same tree is read directly to get
    // the expected text. The next line rules out that both are empty.
    EXPECT_EQ(check_wkt_definition(wkt_object(unknown_method)), unknown_reader.error);
    EXPECT_FALSE(unknown_reader.error.empty());
    const std::string empty = check_wkt_definition(wkt_object());
    EXPECT_FALSE(empty.empty());
    wkt_reader reader;
    coordinate_manager manager;
    ASSERT_FALSE(reader.read_crs(wkt_object(), manager, true));
    // A reader may fail without leaving a message; the check then has to supply this fixed text,
    // since an empty result would mean success.
    EXPECT_EQ(empty, reader.error.empty() ? "Error occurred creating coordinate manager" : reader.error);
}

// A dataset of three transformations without and two with a vertical system.
class stand_in_source : public exclusion_list_source
{
public:
    void transformation_codes(std::vector<epsg_code>& horizontal, std::vector<epsg_code>& vertical) override
    {
        // The faulty code 15932 stands between two sound ones, so the list has to go on after a
        // failure.
        horizontal = {1311, 15932, 1612};
        vertical = {9000, 9001};
    }
    std::string transformation_wkt(epsg_code code) override
    {
        return code == 15932 ? unknown_method : helmert;
    }
    // The text for 9000 has no VERT_CS, which leads to the message about a missing vertical CRS.
    // The one for 9001 has a VERT_CS with code 5703 and names a geoid file.
    std::string vertical_transformation_wkt(epsg_code code) override
    {
        return code == 9000 ? R"(TRANSFORM["v",PARAM_MT["geoid_model"]])"
                            : R"(TRANSFORM["v",VERT_CS["h",VERT_DATUM["d",2005],AUTHORITY["EPSG","5703"]],)"
                              R"(PARAM_MT["geoid_model",PARAMETER["geoid_model_file","absent_geoid.gtx"]]])";
    }
    // Records the codes it was asked for and returns the same compound system whatever they are; a
    // later call overwrites the record.
    wkt_object compound_crs_node(epsg_code horizontal_code, epsg_code vertical_code) override
    {
        compound_codes = {horizontal_code, vertical_code};
        return wkt_object(R"(COMPD_CS["WGS 84 + h",)" + services_wgs84 +
                          R"(,VERT_CS["h",VERT_DATUM["d",2005],AUTHORITY["EPSG","5703"]]])");
    }
    // Starts as {0, 0}, so the test's comparison fails if no compound system was requested.
    std::pair<epsg_code, epsg_code> compound_codes;
};

TEST(WktTextServices, ExclusionListRoundTrip)
{
    const TempFolder folder;
    const std::string path = folder / "transformation_exclusion_list.dat";
    stand_in_source source;
    ASSERT_TRUE(write_exclusion_list(source, path));
    const std::string text = folder.Read("transformation_exclusion_list.dat");
    EXPECT_EQ(text.substr(0, text.find('\n')), "# VEK Exclusion list - Version 1.0");
    // The line breaks at both ends make this match a whole line: the code, a comma, a space and
    // the message of the check.
    EXPECT_NE(text.find("\n15932, " + check_wkt_definition(wkt_object(unknown_method)) + "\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n9000, No vertical CRS found\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("1311"), std::string::npos) << "a clean definition is not listed";
    // 5703 is the code in the vertical system of 9001, while 4326 appears nowhere in that
    // transformation's text.
    EXPECT_EQ(source.compound_codes, (std::pair<epsg_code, epsg_code>{4326, 5703}));

    // 77 is put in beforehand to show that reading replaces the contents of the set and does not
    // add to them.
    std::set<epsg_code> codes{77};
    ASSERT_TRUE(read_exclusion_list(codes, path));
    EXPECT_TRUE(codes.contains(15932));
    EXPECT_TRUE(codes.contains(9000));
    EXPECT_FALSE(codes.contains(77));
    EXPECT_FALSE(codes.contains(1311));
}

TEST(WktTextServices, ExclusionListLines)
{
    const TempFolder folder;
    const std::string path = folder.Write(
        "list.dat", "# VEK Exclusion list - Version 1.0\n\n1234, missing grid\n,,5, x\n  42,,\n#7, x\n");
    std::set<epsg_code> codes;
    ASSERT_TRUE(read_exclusion_list(codes, path));
    // Spaces before 42 are skipped, and the 7 behind the comment sign is not read. The 5 after two
    // commas is not taken as a code, and input without a leading number can enter the set as 0.
    EXPECT_EQ(codes, (std::set<epsg_code>{0, 42, 1234}));

    // A file that cannot be opened also empties the set, so codes from an earlier list do not
    // survive.
    codes = {1};
    EXPECT_FALSE(read_exclusion_list(codes, folder / "absent.dat"));
    EXPECT_TRUE(codes.empty());
}

TEST(WktTextServices, GeoidModelFilesInDepthFirstOrder)
{
    // b.gtx lies one level below a.gtx, and c.gtx belongs to the outer element, so a, b, c is the
    // order of a depth-first walk. d.gtx has another parameter name and is left out.
    const std::string text = R"(COMPD_CS["c",VERT_CS["v",PARAMETER["geoid_model_file","a.gtx"],)"
                             R"(EXTENSION["x",PARAMETER["geoid_model_file","b.gtx"]]],)"
                             R"(PARAMETER["geoid_model_file","c.gtx"],PARAMETER["other_file","d.gtx"]])";
    EXPECT_EQ(geoid_model_files(text), (std::vector<std::string>{"a.gtx", "b.gtx", "c.gtx"}));
    EXPECT_TRUE(geoid_model_files("not wkt").empty());
}

TEST(WktTextServices, MatchingGeographicSystem)
{
    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};
    // The pair needs no PARAM_MT, as only its two systems are compared.
    const std::string pair = R"(TRANSFORM["t",)" + services_ed50 + "," + services_wgs84 + "]";
    // Expected texts go through wkt_object so that they have the same compact form as the result.
    // The match is found in second place here and in first place in the next check.
    EXPECT_EQ(matching_geographic_crs_wkt(db, services_wgs84, pair),
              wkt_object(services_wgs84).to_string(false));
    EXPECT_EQ(matching_geographic_crs_wkt(db, services_ed50, pair),
              wkt_object(services_ed50).to_string(false));
    const std::string unmarked =
        R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]]])";
    // The input has no AUTHORITY but the result has one, so the text returned is the system from
    // the pair and not the input.
    EXPECT_EQ(matching_geographic_crs_wkt(db, unmarked, pair), wkt_object(services_wgs84).to_string(false))
        << "the first system identified by the dataset";
    // The pair holds only ED50, so nothing matches WGS 84 and the result is empty.
    EXPECT_EQ(matching_geographic_crs_wkt(db, services_wgs84, R"(TRANSFORM["t",)" + services_ed50 + "]"), "");
    EXPECT_EQ(matching_geographic_crs_wkt(db, pair, pair), "") << "the first text must be a GEOGCS";
    EXPECT_EQ(matching_geographic_crs_wkt(db, "", pair), "");
}
} // namespace
