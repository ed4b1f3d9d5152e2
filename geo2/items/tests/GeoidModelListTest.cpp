// The geoid model list reader against the fixture read by Python's xml.etree, its damaged forms, and files
// that hold no list.
#include "geo2/items/models/geoid_model_list.h"

#include "testsupport/Files.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

namespace Vek::geo2
{
namespace
{
// Built during static initialisation from the test data macro, so initialisers in other
// translation units must not depend on it.
const std::string list_fixture = std::string(VEK_TEST_DATA_DIR) + "/GEOIDMODELS.xml";

// Joins the pairs in the order pairs() gives them, so comparing lines checks field order as well
// as content. An entry without pairs gives an empty line.
std::string entry_line(const geoid_model_list_entry& entry)
{
    std::string line;
    for (const auto& [id, text] : entry.pairs())
        line += (line.empty() ? "" : "|") + std::to_string(id) + "=" + text;
    return line;
}

// The expected file holds one line per entry in the form entry_line builds. A change to the
// fixture or to that form therefore needs the expected file changed with it.
TEST(GeoidModelList, ReadsWhatXmlEtreeReadsFromTheFixture)
{
    const geoid_model_list list(list_fixture);
    std::vector<std::string> lines;
    for (const auto& entry : list)
        lines.push_back(entry_line(entry));
    EXPECT_EQ(lines, TestSupport::lines_of(TestSupport::read_file(std::string(VEK_TEST_DATA_DIR) +
                                                                  "/geoid_model_list_expected.txt")));
    EXPECT_EQ(list.error(), "");

    // Asserted, because the indexing below reaches entry 4 and would run past the end of a shorter
    // list.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[1].text(4), "5714") << "the child element replaces the attribute";
    EXPECT_EQ(list[1].text(1), "") << "an empty element sets nothing";
    // number() parses field 0: the text " 12abc" gives 12, while text(0) still returns it
    // unaltered.
    EXPECT_EQ(list[4].number(), 12) << "leading blanks and trailing characters";
    EXPECT_EQ(list[4].text(0), " 12abc");
    EXPECT_EQ(list[0].text(99), "");
}

// The entry being read when the error strikes is kept with the fields finished so far. A name cut
// short by the undefined entity is not finished, so that row expects one entry with an empty name.
// Lines count from 1 and columns from 0, as the empty file shows.
TEST(GeoidModelList, DamagedXmlKeepsTheEntriesReadBeforeAndSaysWhere)
{
    const std::string whole = TestSupport::read_file(list_fixture);
    // Returns the fixture up to and including the first occurrence of the marker, which must exist
    // in the fixture.
    const auto cut_after = [&whole](const std::string& marker)
    { return whole.substr(0, whole.find(marker) + marker.size()); };
    const struct
    {
        const char* label;
        std::string text;
        std::vector<std::string> names; // field 1 of each entry kept
        const char* error;
    } rows[] = {
        {"cut inside the second entry's children",
         cut_after("<DatumName>WGS"),
         {"EGM96", ""},
         "XML error at line 11, column 78"},
        {"cut inside a tag", cut_after("<GeoidFile>egm9"), {"EGM96"}, "XML error at line 6, column 19"},
        {"mismatched end tag",
         cut_after("<Mask>-999") + "</Wrong>",
         {"EGM96", "", "Level & Lake"},
         "XML error at line 14, column 85"},
        {"an undefined entity inside the first name",
         cut_after("<GeoidName>EGM96") + "&nope;",
         {""},
         "XML error at line 4, column 20"},
        {"an empty file", "", {}, "XML error at line 1, column 0"},
    };
    TestSupport::TempFolder folder;
    for (const auto& r : rows)
    {
        const geoid_model_list list(folder.Write("damaged.xml", r.text));
        std::vector<std::string> names;
        for (const auto& entry : list)
            names.push_back(entry.text(1));
        // One name is collected per entry, so this also checks how many entries survived.
        EXPECT_EQ(names, r.names) << r.label;
        EXPECT_EQ(list.error(), r.error) << r.label;
    }
}

TEST(GeoidModelList, FilesWithoutAListGiveNoEntries)
{
    // Declared before the rows, because their initialisers already write into the folder and it
    // must outlive the paths they hold.
    TestSupport::TempFolder folder;
    const struct
    {
        const char* label;
        std::string path;
    } rows[] = {
        {"empty path", ""},
        {"missing file", folder / "missing.xml"},
        {"a folder", folder.path().string()},
        {"no root element", folder.Write("other.xml", "<OTHERMODELS><GeoidModel id=\"5\"/></OTHERMODELS>")},
    };
    for (const auto& r : rows)
        EXPECT_TRUE(geoid_model_list(r.path).empty()) << r.label;
}

// Setting field 14 again replaces its text but leaves it ahead of field 0, so the order is that of
// the first set_text calls and not of the ids. Without field 0, number() gives 0.
TEST(GeoidModelList, EntriesKeepOneTextPerFieldInFirstSetOrder)
{
    geoid_model_list_entry entry;
    EXPECT_EQ(entry.number(), 0);
    entry.set_text(14, "a.gtx");
    entry.set_text(0, "17");
    entry.set_text(14, "b.gtx");
    EXPECT_EQ(entry_line(entry), "14=b.gtx|0=17");
    EXPECT_EQ(entry.number(), 17);
    entry.clear();
    EXPECT_TRUE(entry.pairs().empty());

    EXPECT_EQ(geoid_model_field_id("GeoidName"), 1);
    EXPECT_EQ(geoid_model_field_id("StDev"), 26);
    // The look-up is case sensitive, and -1 marks a name that is no field.
    EXPECT_EQ(geoid_model_field_id("geoidname"), -1);
    EXPECT_EQ(geoid_model_field_id("ShortName"), -1);
}
} // namespace
} // namespace Vek::geo2
