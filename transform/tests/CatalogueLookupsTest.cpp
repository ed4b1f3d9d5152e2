// Catalogue look-ups by name, code, words and text, and the queries over names and sections.
#include "geo2/wkt/wkt_object.h"
#include "transform/CatalogueAccess.h"
#include "transform/TransformManager.h"
#include "transform/catalogue/CoordinateSystemCatalogue.h"
#include "transform/tests/CatalogueFixtures.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace
{
using catalogue_fixtures::DatasetCatalogueTest;
using catalogue_fixtures::MakeCatalogue;

// A transverse Mercator grid without an AUTHORITY node, so a lookup has only its names and
// parameters to go by. Later tests edit copies by searching for "Harbour Grid" and for
// central_meridian with the value 9, so both must stay findable here.
const std::string localProjected =
    R"(PROJCS["Harbour Grid",GEOGCS["Local Geo",DATUM["Local_Datum",SPHEROID["International 1924",6378388,297]],)"
    R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],)"
    R"(PARAMETER["central_meridian",9],PARAMETER["scale_factor",1],UNIT["metre",1]])";

class CatalogueLookups : public DatasetCatalogueTest
{
};

TEST_F(CatalogueLookups, NamesAreFoundWithoutTheirProductPrefix)
{
    const auto catalogue = Catalogue();
    const CatalogueEntry* plain = catalogue->FindByName("WGS_84");
    ASSERT_NE(plain, nullptr);
    // 4326 is the EPSG code of WGS 84. The next check compares pointers, so both spellings must
    // reach the very same entry and not merely equal ones.
    EXPECT_EQ(plain->id, 4326);
    EXPECT_EQ(catalogue->FindByName("WG_WGS_84"), plain);
    // A zone's text is found from datum name, zone number and hemisphere flag: zone 31 is 32631 in
    // the north and 32731 in the south.
    EXPECT_EQ(catalogue->WktForUtmZone("WGS_84", 31, 1), catalogue->WktByCode(32631));
    EXPECT_EQ(catalogue->WktForUtmZone("WGS_84", 31, 0), catalogue->WktByCode(32731));
    EXPECT_EQ(CoordinateSystemCatalogue::UtmZoneName("WGS_84", 31, 1), "WGS_84_UTM_zone_31N");
    EXPECT_EQ(CoordinateSystemCatalogue::UtmZoneName("WGS_84", 31, 0), "WGS_84_UTM_zone_31S");
    // The flag is no plain truth value: 1 gives N, while 2 gives S just as 0 does.
    EXPECT_EQ(CoordinateSystemCatalogue::UtmZoneName("WGS_84", 31, 2), "WGS_84_UTM_zone_31S");

    // This entry's stored name itself begins with WG_, the case in which dropping the prefix from
    // the name asked for works against the lookup.
    CatalogueEntry* prefixed = catalogue->AddEntry(R"(GEOGCS["WG_Own",DATUM["D",SPHEROID["S",6378137,298]]])",
                                                   catalogue->UserSection(), false, false);
    ASSERT_NE(prefixed, nullptr);
    // The general lookup drops WG_ from its argument and so misses the stored name, while the
    // lookup in one section, called this way, compares the name as it stands.
    EXPECT_EQ(catalogue->FindByName("WG_Own"), nullptr);
    EXPECT_EQ(catalogue->FindByNameInSection("WG_Own", catalogue->UserSection(), false), prefixed);
    EXPECT_EQ(catalogue->FindInSection(catalogue->CommonSection(), 32631)->name, "WGS_84_UTM_zone_31N");
}

TEST_F(CatalogueLookups, WordSearchScoresNamesByWordsFoundAndLettersLeft)
{
    const auto catalogue = Catalogue();
    // Makes sure the entry is there, so that a wrong score below cannot be put down to a missing
    // system.
    ASSERT_NE(catalogue->FindByCode(32631, nullptr), nullptr);
    std::vector<CatalogueEntry*> list;
    EXPECT_GT(catalogue->SearchByName("utm 31", list), 0);
    ASSERT_FALSE(list.empty());
    // Names are scored in lower case. The score is 100 for each word found plus 100, less the
    // letters outside those words: 19 letters less 3 for utm and 2 for 31 leaves 14, and 300 - 14
    // = 286.
    EXPECT_EQ(list.front()->score, 286) << "wgs_84_utm_zone_31n: both words, 14 letters left";
    // Only 18 letters are compared because 31N and 31S are equally long and score alike, so either
    // may come first.
    EXPECT_EQ(list.front()->name.substr(0, 18), "WGS_84_UTM_zone_31");
    for (const CatalogueEntry* entry : list)
        EXPECT_GE(list.front()->score, entry->score);

    // Two blanks in a row split into "utm", "" and "31". The empty word matches everything, so the
    // result counts all common and common vertical entries.
    EXPECT_EQ(catalogue->SearchByName("utm  31", list),
              catalogue->CommonEntryCount() + catalogue->CommonVerticalEntryCount())
        << "an empty word is in every name";
    // A search without a hit also empties the list, which still held the entries of the search
    // before.
    EXPECT_EQ(catalogue->SearchByName("qqq zzz", list), 0);
    EXPECT_TRUE(list.empty());

    // Both words in 21 letters leave 16, so 300 - 16 = 284. With utm alone 18 are left, so 200 -
    // 18 = 182. A name without any of the words gets 0, not 100 less its length.
    const struct
    {
        const char* name;
        std::vector<std::string> words;
        int score;
    } rows[] = {
        {"wgs 84 / utm zone 31n", {"utm", "31"}, 284},
        {"wgs 84 / utm zone 32n", {"utm", "31"}, 182},
        {"wgs 84", {"utm"}, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CoordinateSystemCatalogue::NameMatchScore(row.name, row.words), row.score) << row.name;
    // One word found is worth 200, so 200 letters left bring the score to exactly 0 and 250 bring
    // it to -50. A real hit in a very long name can thus score no better than a miss.
    EXPECT_EQ(CoordinateSystemCatalogue::NameMatchScore("u" + std::string(200, 'x'), {"u"}), 0);
    EXPECT_LT(CoordinateSystemCatalogue::NameMatchScore("u" + std::string(250, 'x'), {"u"}), 0);
}

TEST_F(CatalogueLookups, TextsByTheIdARecordCarriesLoadAndComplete)
{
    const auto catalogue = Catalogue();
    // Only the id is set, so the text has to come from the catalogue and not from the record.
    CatalogueEntry stale;
    stale.id = 32631;
    const std::string text = catalogue->WktByCodeOf(stale);
    // Asking for the text has loaded the catalogue; no separate call to Load was needed.
    EXPECT_TRUE(catalogue->IsLoaded());
    EXPECT_NE(text.find(R"(AUTHORITY["EPSG","32631"]])"), std::string::npos) << text;
    EXPECT_EQ(text, catalogue->WktByCode(32631));
    // A code without an entry gives an empty text.
    stale.id = 32000;
    EXPECT_EQ(catalogue->WktByCodeOf(stale), "");
}

TEST_F(CatalogueLookups, TheDatasetVersionIsItsLatestHistoryRow)
{
    const std::string copy = folder / "dataset.db";
    // The row is inserted into a copy, so the dataset shared with other tests stays as it is.
    std::filesystem::copy_file(Vek::geo2::fixtures::ProjDataset(), copy);
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(copy.c_str(), &connection), SQLITE_OK);
    // The result is kept and checked after closing, because a failed ASSERT returns at once and
    // would leave the connection open.
    const int inserted =
        sqlite3_exec(connection, "INSERT INTO epsg_versionhistory VALUES (999999,'2031-02-03','12.4.7');",
                     nullptr, nullptr, nullptr);
    sqlite3_close(connection);
    ASSERT_EQ(inserted, SQLITE_OK);

    Vek::geo2::EpsgDatabase dataset(copy);
    // The version is held by value, since the catalogue made here is destroyed at the end of this
    // statement.
    const EpsgDatasetVersion version = MakeCatalogue(folder, &dataset)->EpsgVersion();
    // The number takes the first two parts of 12.4.7 only; the third survives in the text alone.
    EXPECT_DOUBLE_EQ(version.number, 12.4);
    EXPECT_EQ(version.text, "EPSG Geodetic Database v12.4.7, Release Date: 2031-02-03");
    // Without a dataset there is no version to report, and the text is empty.
    EXPECT_EQ(MakeCatalogue(folder, nullptr)->EpsgVersion().text, "");
}

TEST_F(CatalogueLookups, CodeForWktFilesANewTextOnceAndWritesNothing)
{
    const auto catalogue = Catalogue();
    // An empty text is answered before anything is loaded, as the next check confirms.
    EXPECT_EQ(catalogue->CodeForWkt({}), CoordinateSystemCatalogue::kNoneSelectedId);
    EXPECT_FALSE(catalogue->IsLoaded());
    const int32_t id = catalogue->CodeForWkt(localProjected);
    // Read after the first call has filed the entry: the name must be missing from this snapshot,
    // and the later calls must leave the file equal to it.
    const std::string written = folder.Read("user_coords.dat");
    EXPECT_NE(id, CoordinateSystemCatalogue::kNoneSelectedId);
    EXPECT_EQ(catalogue->CodeForWkt(localProjected), id);
    EXPECT_EQ(catalogue->UserEntryCount(), 1);
    // An entry filed through CodeForWkt lives in memory only, and this flag marks it so.
    EXPECT_FALSE(catalogue->UserEntry(0)->persist);
    // A leading blank does not keep the exact text lookup from matching.
    EXPECT_EQ(catalogue->FindUserByText(" " + localProjected), catalogue->UserEntry(0));
    EXPECT_EQ(folder.Read("user_coords.dat"), written);
    EXPECT_EQ(written.find("Harbour Grid"), std::string::npos);
}

TEST_F(CatalogueLookups, UserEquivalentsIgnoreNamesAndMetadata)
{
    const auto catalogue = Catalogue();
    catalogue->Load();
    const CatalogueEntry* entry = catalogue->AddUserEntry(localProjected);
    ASSERT_NE(entry, nullptr);
    std::string renamed = localProjected;
    // The count of 12 is the length of "Harbour Grid"; another name leaves the system itself the
    // same.
    renamed.replace(renamed.find("Harbour Grid"), 12, "Other Name");
    // The METADATA node follows the closing bracket of the system as a sibling, and the comparison
    // passes over it there.
    EXPECT_EQ(catalogue->FindUserEquivalent(renamed + R"(,METADATA["x"])"), entry);
    std::string moved = localProjected;
    // The 19 characters run from central_meridian to its value 9. Changing it to 10 makes another
    // grid, which must not count as equivalent.
    moved.replace(moved.find("central_meridian\",9"), 19, "central_meridian\",10");
    EXPECT_EQ(catalogue->FindUserEquivalent(moved), nullptr);
    // The lookup by text is stricter than the one by equivalence: a different name is enough to
    // miss.
    EXPECT_EQ(catalogue->FindUserByText(renamed), nullptr);
}

TEST(CatalogueQueries, SectionPathsNamesAndAuthorities)
{
    Vek::TestSupport::TempFolder folder;
    const auto catalogue = MakeCatalogue(folder, nullptr);
    // The root section has no name and adds nothing to the paths below.
    CatalogueSection* section = catalogue->CreateSection({}, nullptr);
    for (int depth = 1; depth <= 12; ++depth)
    {
        section = catalogue->CreateSection("S" + std::to_string(depth), section);
        if (depth == 5)
        {
            EXPECT_EQ(CoordinateSystemCatalogue::SectionPath({section}, '/'), "S1/S2/S3/S4/S5");
        }
    }
    // A path keeps the ten innermost sections, so of twelve nested ones S1 and S2 fall away, while
    // the five checked inside the loop fit whole.
    EXPECT_EQ(CoordinateSystemCatalogue::SectionPath({section}, '/'), "S3/S4/S5/S6/S7/S8/S9/S10/S11/S12");
    EXPECT_EQ(CoordinateSystemCatalogue::SectionPath({}, '/'), "");

    EXPECT_EQ(CoordinateSystemCatalogue::NameOfText(localProjected), "Harbour Grid");
    // The degree of the inner GEOGCS comes first in the text, yet the unit returned is the
    // projected system's own.
    EXPECT_EQ(CoordinateSystemCatalogue::UnitText(localProjected), R"(UNIT["metre",1])");
    EXPECT_EQ(CoordinateSystemCatalogue::DatumName(localProjected), "Local_Datum");
    // A prefix counts only in capitals and with something after it, so "WG_" alone fails, and WD_
    // is not among the prefixes.
    for (const auto& [name, prefixed] : std::vector<std::pair<std::string, bool>>{{"WG_WGS84", true},
                                                                                  {"WP_x", true},
                                                                                  {"WL_a", true},
                                                                                  {"WG_", false},
                                                                                  {"WD_Datum", false},
                                                                                  {"wg_x", false}})
        EXPECT_EQ(CoordinateSystemCatalogue::HasProductPrefix(name), prefixed) << name;

    Vek::geo2::wkt::wkt_object tree(localProjected);
    // The tree wraps the parsed text, so the PROJCS is its first child; the pointer is good only
    // while the tree lives.
    Vek::geo2::wkt::wkt_object* system = tree.child_at(0);
    EXPECT_EQ(CoordinateSystemCatalogue::VekAuthorityCode(system), 0);
    // The last argument allows replacing a code: 41 is set on a system without one, 42 is refused
    // because 41 is there, and 43 replaces it.
    EXPECT_TRUE(CoordinateSystemCatalogue::SetVekAuthorityCode(system, 41, false));
    EXPECT_FALSE(CoordinateSystemCatalogue::SetVekAuthorityCode(system, 42, false));
    EXPECT_TRUE(CoordinateSystemCatalogue::SetVekAuthorityCode(system, 43, true));
    EXPECT_EQ(CoordinateSystemCatalogue::VekAuthorityCode(system), 43);
    // 0 is the answer for a system without a code, so it cannot be set as one, even with replacing
    // allowed.
    EXPECT_FALSE(CoordinateSystemCatalogue::SetVekAuthorityCode(system, 0, true));
}

TEST_F(CatalogueLookups, TheTransformManagerFindsItsSystemsThroughTheCatalogue)
{
    const auto catalogue = Catalogue();
    CatalogueAccess adapter(*catalogue);
    const std::string utm = catalogue->WktByCode(32631);
    EXPECT_EQ(adapter.CodeForWkt(utm), 32631);
    ASSERT_TRUE(adapter.FindByCode(32631).has_value());
    EXPECT_EQ(adapter.FindByCode(32631)->text, utm);
    EXPECT_EQ(adapter.FindByName("WGS_84_UTM_zone_31N")->id, 32631);
    EXPECT_FALSE(adapter.FindByCode(999999).has_value());

    // The manager is given the adapter's address. Declared in this order, the manager is destroyed
    // first, then the adapter, then the catalogue.
    Vek::geo2::TransformManager manager(db, nullptr, &adapter);
    EXPECT_EQ(manager.GetCrsCode(utm), 32631);
    EXPECT_EQ(manager.FindCrsCodeByName("WGS_84_UTM_zone_31N"), 32631);
    const std::string harbour = localProjected;
    const int32_t code = manager.GetCrsCode(harbour);
    // The text is unknown at first, so the manager has it filed as a user entry through the
    // adapter; the second call must find that entry and not add another.
    EXPECT_NE(code, 0);
    EXPECT_EQ(manager.GetCrsCode(harbour), code);
    // New user entries go to the end of the list, so the last one carries the code just given out.
    EXPECT_EQ(catalogue->UserEntry(catalogue->UserEntryCount() - 1)->id, code);
}
} // namespace
