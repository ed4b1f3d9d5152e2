// The catalogue's entries and sections: the first-use load and its seeding from the EPSG dataset, ids, and
// what adding and removing entries does to the sections and the id map.
#include "transform/catalogue/CoordinateSystemCatalogue.h"
#include "transform/tests/CatalogueFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

namespace
{
using catalogue_fixtures::DatasetCatalogueTest;
using catalogue_fixtures::header;
using catalogue_fixtures::MakeCatalogue;

// It names no authority, so entries made from it take their id from the catalogue's own counter.
// The tests also use it as the base system inside a projected one.
const std::string localGeographic =
    R"(GEOGCS["Local Geo",DATUM["Local_Datum",SPHEROID["International 1924",6378388,297]],PRIMEM["Greenwich",0],)"
    R"(UNIT["degree",0.0174532925199433]])";

// The text must contain "Local Geo", or the replace throws because find returns npos. The first
// match is the system's name; "Local_Datum" does not match.
std::string WithName(std::string text, const std::string& name)
{
    text.replace(text.find("Local Geo"), 9, name);
    return text;
}

class CatalogueLoad : public DatasetCatalogueTest
{
};

TEST_F(CatalogueLoad, AFirstStartSeedsTheCatalogueAndItsFirstLookUpFindsTheSeededSystems)
{
    // The system file holds nothing but the header, so the systems found below cannot have come
    // from it.
    folder.Write("wm_coords.wkt", header);
    const auto catalogue = Catalogue();
    // No Load call comes first: the look-up itself has to bring the catalogue to its loaded state.
    const CatalogueEntry* utm = catalogue->FindByCode(32631, nullptr);
    ASSERT_NE(utm, nullptr) << "the first look-up after a start without a user file";
    EXPECT_EQ(utm->name, "WGS_84_UTM_zone_31N");
    EXPECT_TRUE(utm->complete);
    EXPECT_LT(utm->west, utm->east);
    EXPECT_EQ(catalogue->CommonEntryCount(), 129);
    EXPECT_EQ(catalogue->CommonVerticalEntryCount(), 5);
    ASSERT_NE(catalogue->UserSection(), nullptr);
    ASSERT_NE(catalogue->UserVerticalSection(), nullptr);
    // The expected result is 1 for the catalogue that started without a user file, and 0 further
    // down for the one that finds the file already written.
    EXPECT_EQ(catalogue->Load(), 1);

    const std::string written = folder.Read("user_coords.dat");
    EXPECT_EQ(written.find("WD_Unspecified"), std::string::npos);
    // A second catalogue over the same folder stands for the next start. It must end with the same
    // entries and leave the user file byte for byte as it was.
    const auto next = Catalogue();
    EXPECT_EQ(next->Load(), 0);
    EXPECT_EQ(next->CommonEntryCount(), 129);
    EXPECT_EQ(next->WktByCode(32631), utm->text);
    EXPECT_EQ(folder.Read("user_coords.dat"), written);
}

TEST_F(CatalogueLoad, AssumedSystemsLeaveTheCommonSectionButKeepTheirIds)
{
    const std::string assumed = WithName(localGeographic, "WG_Assumed_Geographic");
    // The stored common section holds this one system and none of the usual ones, yet the load
    // must still arrive at 129 common entries.
    folder.Write("user_coords.dat",
                 header + "<dir=\"Common Coordinate Systems\">\n" + assumed + "\n</dir>\n");
    const auto catalogue = Catalogue();
    EXPECT_EQ(catalogue->Load(), 0);
    EXPECT_EQ(catalogue->CommonEntryCount(), 129);
    const CatalogueEntry* entry = catalogue->FindByCode(CoordinateSystemCatalogue::kFirstUserId, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, "WG_Assumed_Geographic");
    EXPECT_FALSE(entry->persist);
    // The test itself put the name into this file, so its absence shows that the load wrote the
    // file again without the entry that does not persist.
    EXPECT_EQ(folder.Read("user_coords.dat").find("WG_Assumed_Geographic"), std::string::npos);
}

TEST_F(CatalogueLoad, AUserTextOfACommonCodeNeverReplacesTheCommonEntry)
{
    // Besides giving the common text to compare with, this first catalogue leaves behind the
    // user_coords.dat that is edited below.
    const auto seeded = Catalogue();
    const std::string common = seeded->WktByCode(32631);
    ASSERT_FALSE(common.empty());
    const std::string user =
        R"(PROJCS["Mine",)" + localGeographic +
        R"(,PROJECTION["Transverse_Mercator"],UNIT["metre",1],AUTHORITY["EPSG","32631"]])";
    std::string file = folder.Read("user_coords.dat");
    // The opening tag and its newline are 40 characters, and a length of 0 overwrites nothing, so
    // the text becomes the first entry of the user section.
    file.replace(file.find("<dir=\"User-Defined Coordinate Systems\">\n") + 40, 0, user + "\n");
    folder.Write("user_coords.dat", file);

    const auto catalogue = Catalogue();
    EXPECT_EQ(catalogue->WktByCode(32631), common);
    EXPECT_EQ(catalogue->UserEntryCount(), 1);
    // The pointers are compared: the user section lists the shared entry of code 32631, not a
    // second object with the user's text.
    EXPECT_EQ(catalogue->UserEntry(0), catalogue->FindByCode(32631, nullptr));
}

class CatalogueEntries : public ::testing::Test
{
protected:
    // The tree is built by hand, root first, because the other two sections take it as their
    // parent.
    void SetUp() override
    {
        catalogue = MakeCatalogue(folder, nullptr);
        root = catalogue->CreateSection({}, nullptr);
        common = catalogue->CreateSection(CoordinateSystemCatalogue::kCommonSectionName, root);
        user = catalogue->CreateSection(CoordinateSystemCatalogue::kUserSectionName, root);
    }

    // Members are destroyed in reverse order, so the catalogue goes before the folder it works in.
    // The section pointers come from the catalogue and are not freed here.
    Vek::TestSupport::TempFolder folder;
    std::unique_ptr<CoordinateSystemCatalogue> catalogue;
    CatalogueSection* root = nullptr;
    CatalogueSection* common = nullptr;
    CatalogueSection* user = nullptr;
};

TEST_F(CatalogueEntries, OneCodeIsOneEntryListedInEverySectionItWasAddedTo)
{
    // Both texts carry code 4326 and differ just in name, so the entry's name tells whose text was
    // kept.
    const std::string first =
        R"(GEOGCS["First",DATUM["D",SPHEROID["S",6378137,298]],AUTHORITY["EPSG","4326"]])";
    const std::string second =
        R"(GEOGCS["Second",DATUM["D",SPHEROID["S",6378137,298]],AUTHORITY["EPSG","4326"]])";
    CatalogueEntry* entry = catalogue->AddEntry(first, common, true, false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(catalogue->AddEntry(first, common, true, false), entry);
    EXPECT_EQ(common->entries.size(), 1u);
    CatalogueSection* europe = catalogue->CreateSection("Europe", root);
    // Replace is requested here, but the entry is also in the common section, which protects its
    // text. The call still adds Europe to the entry's sections, making two.
    EXPECT_EQ(catalogue->AddEntry(second, europe, true, true), entry);
    EXPECT_EQ(entry->name, "First") << "a common entry keeps its text";
    EXPECT_EQ(entry->sections.size(), 2u);

    EXPECT_EQ(catalogue->AddEntry(second, user, true, true), entry);
    EXPECT_EQ(entry->name, "First");
    const std::string old = R"(GEOGCS["Old",DATUM["D",SPHEROID["S",6378137,298]],AUTHORITY["EPSG","4230"]])";
    const std::string kept =
        R"(GEOGCS["Kept",DATUM["D",SPHEROID["S",6378137,298]],AUTHORITY["EPSG","4230"]])";
    const std::string fresh =
        R"(GEOGCS["New",DATUM["D",SPHEROID["S",6378137,298]],AUTHORITY["EPSG","4230"]])";
    // Code 4230 is not in the common section, so here the replace flag decides which text stays.
    CatalogueEntry* mine = catalogue->AddEntry(old, user, true, false);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(catalogue->AddEntry(kept, user, true, false)->name, "Old") << "without replace";
    // Replacing changes the text inside the existing object, so a pointer obtained earlier still
    // refers to the entry of that code.
    EXPECT_EQ(catalogue->AddEntry(fresh, user, true, true), mine);
    EXPECT_EQ(mine->name, "New") << "with replace";

    // With a null section the entry leaves the common section and stops persisting, but the object
    // survives and is still found by its id below the root.
    catalogue->RemoveEntry(entry, nullptr);
    EXPECT_TRUE(common->entries.empty());
    EXPECT_FALSE(entry->persist);
    EXPECT_EQ(catalogue->FindInSection(root, 4326), entry);
}

TEST_F(CatalogueEntries, IdsComeFromAuthoritiesUnitsAndTheCounter)
{
    // The rows run in order on one catalogue and depend on it: the second VDATUM must meet the
    // first, and the two systems without authority must take consecutive ids.
    const struct
    {
        const char* label;
        std::string text;
        int32_t id;
    } rows[] = {
        {"EPSG authority", R"(GEOGCS["A",DATUM["D",SPHEROID["S",1,2]],AUTHORITY["EPSG","4258"]])", 4258},
        {"VDATUM", R"(VDATUM["Chart",UNIT["metre",1]])", 50000},
        {"second VDATUM of that unit", R"(VDATUM["Other",UNIT["metre",1]])", 50000},
        {"own authority", R"(GEOGCS["B",DATUM["D",SPHEROID["S",1,2]],AUTHORITY["WEPSG","777"]])", 777},
        {"no authority", WithName(localGeographic, "C"), CoordinateSystemCatalogue::kFirstUserId},
        {"no authority again", WithName(localGeographic, "D"), CoordinateSystemCatalogue::kFirstUserId + 1},
    };
    for (const auto& row : rows)
    {
        const CatalogueEntry* entry = catalogue->AddEntry(row.text, user, true, false);
        ASSERT_NE(entry, nullptr) << row.label;
        EXPECT_EQ(entry->id, row.id) << row.label;
    }
    // Both VDATUM rows gave id 50000, and the first one keeps the place in the map.
    EXPECT_EQ(catalogue->IdMap().at(50000)->name, "Chart");
    EXPECT_EQ(catalogue->NextUserId({}), CoordinateSystemCatalogue::kNoneSelectedId);
    // Rows "C" and "D" used the first two user ids, so the next is the first plus 2. An empty text
    // uses none of them.
    EXPECT_EQ(catalogue->NextUserId("x"), CoordinateSystemCatalogue::kFirstUserId + 2);
    catalogue->NoneSelectedEntry();
    EXPECT_EQ(catalogue->WktFromIdMap(1), "");
    EXPECT_EQ(catalogue->IdMap().at(1)->name, "(None Selected)");

    // Empty text and an unclosed bracket are refused with a null result, as is a good text without
    // a section to put it in.
    for (const char* bad : {"", "GEOGCS[\"open\""})
        EXPECT_EQ(catalogue->AddEntry(bad, user, true, false), nullptr) << bad;
    EXPECT_EQ(catalogue->AddEntry(localGeographic, nullptr, true, false), nullptr);
}

TEST_F(CatalogueLoad, TheExportFileHoldsTheFixedSystemsAndTheUserSections)
{
    const auto catalogue = Catalogue();
    catalogue->Load();
    ASSERT_NE(catalogue->AddUserEntry(localGeographic), nullptr);
    EXPECT_EQ(catalogue->WriteExportFile(), 129);
    EXPECT_EQ(db->NamePrefixMode(), 0);
    const std::string written = folder.Read("wm_user_coords.dat");
    EXPECT_EQ(written.substr(0, header.size()), header);
    // The match covers the whole section, so it also fixes the two-space indent and shows that
    // nothing else was written there.
    EXPECT_NE(written.find("<dir=\"User-Defined Coordinate Systems\">\n  " + localGeographic + "\n</dir>\n"),
              std::string::npos);
    EXPECT_NE(written.find("<dir=\"User-Defined Vertical Datums\">\n</dir>\n"), std::string::npos);

    const auto reader = MakeCatalogue(folder, nullptr);
    // ReadFile looks for the fixed user file name, so the export is moved to that name before it
    // is read.
    std::filesystem::rename(folder / "wm_user_coords.dat", folder / "user_coords.dat");
    ASSERT_EQ(reader->ReadFile(CoordinateSystemCatalogue::kUserFile), 0);
    EXPECT_EQ(reader->CommonEntryCount(), 129);
    // Checking the first and the last of the 129 entries shows that their order survives the round
    // trip as well as their number.
    EXPECT_EQ(reader->CommonEntry(0)->epsgCode, 4267);
    EXPECT_EQ(reader->CommonEntry(128)->epsgCode, 32661);
    EXPECT_EQ(reader->UserEntryCount(), 1);
}

TEST_F(CatalogueLoad, ACopyReadsItsFilesOnFirstUse)
{
    const auto catalogue = Catalogue();
    ASSERT_FALSE(catalogue->WktByCode(4326).empty());
    // Copying takes over no sections. The second copy is made from one that never loaded, so the
    // text it returns must come from its own reading of the files.
    const CoordinateSystemCatalogue copy(*catalogue);
    EXPECT_EQ(copy.RootSection(), nullptr);
    EXPECT_FALSE(copy.IsLoaded());
    CoordinateSystemCatalogue second(copy);
    EXPECT_EQ(second.WktByCode(4326), catalogue->WktByCode(4326));
}

TEST(CatalogueInstance, ConcurrentFirstCallsShareOneCatalogue)
{
    std::vector<CoordinateSystemCatalogue*> seen(4, nullptr);
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start and each writes its own element, so no
    // lock is needed. The index is captured by value because the loop goes on changing it.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &CoordinateSystemCatalogue::Instance(); });
    for (std::thread& thread : threads)
        thread.join();
    for (const CoordinateSystemCatalogue* catalogue : seen)
        EXPECT_EQ(catalogue, seen.front());
}
} // namespace
