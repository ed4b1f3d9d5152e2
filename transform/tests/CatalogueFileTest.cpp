// The catalogue's text files: round trips, headers and versions, the sections each file keeps, and writes
// that replace the file whole under its lock.
#include "testsupport/TempFolder.h"
#include "transform/catalogue/CoordinateSystemCatalogue.h"
#include "transform/tests/CatalogueFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace
{
using catalogue_fixtures::header;
using catalogue_fixtures::MakeCatalogue;

// Carries no AUTHORITY, and neither does the projected system built around it, so these two
// entries bring no EPSG code of their own.
const std::string geographic =
    R"(GEOGCS["Local Geo",DATUM["Local_Datum",SPHEROID["International 1924",6378388,297]],PRIMEM["Greenwich",0],)"
    R"(UNIT["degree",0.0174532925199433]])";
const std::string projected =
    R"(PROJCS["Local Grid",)" + geographic +
    R"(,PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",9],UNIT["metre",1]])";
// The one shared text with an EPSG code, for the tests that need an entry identified as 4326.
const std::string epsgGeographic =
    R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],)"
    R"(UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4326"]])";
const std::string vdatum = R"(VDATUM["Chart Datum",UNIT["metre",1]])";

// A user file as the catalogue writes it: its three sections, a nested grouping section, and an empty
// section before a full one.
const std::string userFile = header +
                             "<dir=\"Common Coordinate Systems\">\n"
                             "  " +
                             epsgGeographic +
                             "\n"
                             "  <dir=\"Europe\">\n"
                             "    <dir=\"Empty\">\n"
                             "    </dir>\n"
                             "    <dir=\"Norway\">\n"
                             "      " +
                             geographic +
                             "\n"
                             "    </dir>\n"
                             "  </dir>\n"
                             "</dir>\n"
                             "<dir=\"User-Defined Coordinate Systems\">\n"
                             "  " +
                             projected +
                             "\n"
                             "</dir>\n"
                             "<dir=\"User-Defined Vertical Datums\">\n"
                             "  " +
                             vdatum +
                             "\n"
                             "</dir>\n";

// Each test gets its own temporary folder and builds its catalogues without the EPSG dataset, so
// what a catalogue holds comes from the files the test wrote.
class CatalogueFile : public ::testing::Test
{
protected:
    // Replaces the folder's user file with the content and reads it into a new catalogue, so
    // nothing carries over in memory from an earlier one. A system file already in the folder
    // stays there. A failed read is reported, but the catalogue is still returned and the test
    // goes on.
    std::unique_ptr<CoordinateSystemCatalogue> ReadUser(const std::string& content) const
    {
        folder.Write("user_coords.dat", content);
        auto catalogue = MakeCatalogue(folder, nullptr);
        EXPECT_EQ(catalogue->ReadFile(CoordinateSystemCatalogue::kUserFile), 0);
        return catalogue;
    }

    Vek::TestSupport::TempFolder folder;
};

// Writes what was read, then reads that output into a second catalogue and writes again; both
// outputs must equal the input byte for byte. The second catalogue's tree shows that the empty
// section survives: Europe holds both Empty and Norway, hence two subsections. No temporary file
// may be left beside the user file.
TEST_F(CatalogueFile, AUserFileRoundTripsIdentically)
{
    const auto first = ReadUser(userFile);
    ASSERT_EQ(first->WriteUserFile(), 0);
    EXPECT_EQ(folder.Read("user_coords.dat"), userFile);

    const auto second = ReadUser(folder.Read("user_coords.dat"));
    ASSERT_EQ(second->WriteUserFile(), 0);
    EXPECT_EQ(folder.Read("user_coords.dat"), userFile);
    ASSERT_NE(second->CommonSection(), nullptr);
    ASSERT_EQ(second->CommonSection()->subsections.size(), 1u);
    EXPECT_EQ(second->CommonSection()->subsections[0]->subsections.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(folder / "user_coords.dat.tmp"));
}

TEST_F(CatalogueFile, LineEndsHeadersAndBlanksReadAlike)
{
    const std::string body = userFile.substr(header.size());
    std::string crlf;
    // Each line end becomes two blanks, a carriage return and a newline, so "</dir>" arrives as
    // "</dir>  " with a carriage return after it.
    for (const char c : body)
        crlf += c == '\n' ? std::string("  \r\n") : std::string(1, c);
    const struct
    {
        const char* label;
        std::string content;
    } rows[] = {
        {"header with trailing text",
         "<Sallowmere Coordinate System File Version - Version 1.0> more\n" + body},
        {"carriage returns and trailing blanks", header + crlf},
        {"no header: the first line is content", body},
        {"older version", "<Sallowmere Coordinate System File Version - Version 0.5>\n" + body},
    };
    // However the file was laid out, writing it gives the one standard form: the 0.5 header comes
    // out as the current one, a missing header is added, and trailing blanks are gone.
    for (const auto& row : rows)
    {
        const auto catalogue = ReadUser(row.content);
        ASSERT_EQ(catalogue->WriteUserFile(), 0) << row.label;
        EXPECT_EQ(folder.Read("user_coords.dat"), userFile) << row.label;
    }
}

// The same version 2.0 text is tried in both roles: as the system file it is read, as the user
// file it is refused.
TEST_F(CatalogueFile, VersionsAboveTheLimitAreRefusedAndTheUserFileIsNeverOverwritten)
{
    const std::string version2 = "<Sallowmere Coordinate System File Version - Version 2.0>\n"
                                 "<dir=\"Europe\">\n  " +
                                 geographic + "\n</dir>\n";
    folder.Write("wm_coords.wkt", version2);
    const auto system = MakeCatalogue(folder, nullptr);
    EXPECT_TRUE(system->SystemFileRead());
    ASSERT_NE(system->RootSection(), nullptr);
    EXPECT_EQ(system->RootSection()->subsections.back()->name, "Europe");

    // After the refusal the write must fail too. The catalogue holds none of the file's content,
    // so writing would replace a newer file with one that lacks its entries.
    folder.Write("user_coords.dat", version2);
    const auto user = MakeCatalogue(folder, nullptr);
    EXPECT_EQ(user->ReadFile(CoordinateSystemCatalogue::kUserFile), -1);
    EXPECT_EQ(user->Load(), -1);
    EXPECT_EQ(user->WriteUserFile(), -1);
    EXPECT_EQ(folder.Read("user_coords.dat"), version2);
}

// One text with a common section and a common vertical section is read in each role. The system
// file keeps only the vertical datum, so one id is mapped; the user file keeps only the common
// systems, so two are mapped, the entry and the nested one. CommonEntryCount is 1 there because it
// leaves out the entry in the nested section.
TEST_F(CatalogueFile, EachFileKeepsOnlyItsOwnTopLevelSections)
{
    const std::string mixed = header + "<dir=\"Common Coordinate Systems\">\n  " + geographic +
                              "\n  <dir=\"Nested\">\n    " + projected +
                              "\n  </dir>\n</dir>\n"
                              "<dir=\"Common Vertical Datums\">\n  " +
                              vdatum + "\n</dir>\n";
    folder.Write("wm_coords.wkt", mixed);
    const auto system = MakeCatalogue(folder, nullptr);
    EXPECT_EQ(system->CommonSection(), nullptr);
    EXPECT_EQ(system->CommonVerticalEntryCount(), 1);
    EXPECT_EQ(system->IdMap().size(), 1u);

    // The system file has to go before the next catalogue is made, or its vertical datum would be
    // counted along with the user file's entries.
    std::filesystem::remove(folder / "wm_coords.wkt");
    const auto user = ReadUser(mixed);
    EXPECT_EQ(user->CommonEntryCount(), 1);
    EXPECT_EQ(user->CommonVerticalEntryCount(), 0);
    EXPECT_EQ(user->IdMap().size(), 2u);
}

TEST_F(CatalogueFile, UnreadableFilesAndUnknownKindsReportTheOpenError)
{
    const auto catalogue = MakeCatalogue(folder, nullptr);
    for (const int kind : {CoordinateSystemCatalogue::kSystemFile, CoordinateSystemCatalogue::kUserFile, 3})
    {
        // Cleared on each round, so that the error left by the round before cannot satisfy the
        // check. Neither file exists in the folder, and 3 stands for a kind that is neither
        // constant.
        catalogue->SetLastError({});
        EXPECT_EQ(catalogue->ReadFile(kind), -1) << kind;
        EXPECT_EQ(catalogue->LastError(), CoordinateSystemCatalogue::kOpenError) << kind;
    }
    EXPECT_EQ(catalogue->RootSection(), nullptr);
}

// Of three lines one stays. The second differs from the first only in the case of its name and in
// blanks around a comma, so it counts as a duplicate; the third is a PROJCS without a PROJECTION,
// which is dropped as trivial and sets the error.
TEST_F(CatalogueFile, UserSectionDropsDuplicatesAndTrivialSystems)
{
    std::string lower = projected;
    lower.replace(lower.find("Local Grid"), 10, "local grid");
    lower.replace(lower.find(",PROJECTION"), 1, " , ");
    const auto catalogue =
        ReadUser(header + "<dir=\"User-Defined Coordinate Systems\">\n" + projected + "\n" + lower + "\n" +
                 R"(PROJCS["Mercator",)" + geographic + "]\n</dir>\n");
    EXPECT_EQ(catalogue->UserEntryCount(), 1);
    EXPECT_EQ(catalogue->LastError(), CoordinateSystemCatalogue::kTrivialUserError);
}

// The format keeps an entry on one line and a section name between quotes, so a line break in
// either, or a quote in a name, would break the file on the next read. Each refusal must also
// leave the catalogue as it was, which the unchanged output at the end shows.
TEST_F(CatalogueFile, TextsTheFileCannotHoldAreRefused)
{
    const auto catalogue = ReadUser(userFile);
    EXPECT_EQ(catalogue->CreateSection("Bad \"name\"", catalogue->RootSection()), nullptr);
    EXPECT_EQ(catalogue->CreateSection("Two\nlines", catalogue->RootSection()), nullptr);
    std::string broken = projected;
    broken.replace(broken.find("Local Grid"), 10, "Local\nGrid");
    EXPECT_EQ(catalogue->AddEntry(broken, catalogue->UserSection(), true, false), nullptr);
    EXPECT_FALSE(catalogue->SetEntryText(catalogue->UserEntry(0), broken));
    ASSERT_EQ(catalogue->WriteUserFile(), 0);
    EXPECT_EQ(folder.Read("user_coords.dat"), userFile);
}

// Two top-level user sections become one that holds both entries in file order. The section of the
// same name inside the common one stays an ordinary nested section: its entry is not in the user
// count of 2, and UserSection still hangs from the root.
TEST_F(CatalogueFile, RepeatedAndNestedSectionNamesKeepEveryEntry)
{
    const std::string second =
        R"(PROJCS["Second Grid",)" + geographic +
        R"(,PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",15],UNIT["metre",1]])";
    const auto catalogue =
        ReadUser(header + "<dir=\"User-Defined Coordinate Systems\">\n" + projected +
                 "\n</dir>\n<dir=\"Common Coordinate Systems\">\n<dir=\"User-Defined Coordinate "
                 "Systems\">\n" +
                 epsgGeographic + "\n</dir>\n</dir>\n<dir=\"User-Defined Coordinate Systems\">\n" + second +
                 "\n</dir>\n");
    EXPECT_EQ(catalogue->UserEntryCount(), 2);
    EXPECT_EQ(catalogue->UserSection()->parent, catalogue->RootSection());
    ASSERT_EQ(catalogue->WriteUserFile(), 0);
    const std::string written = folder.Read("user_coords.dat");
    // The common section is written before the user section although the input had them the other
    // way round, so the first write reorders the file and the second must leave it unchanged.
    EXPECT_EQ(written,
              header +
                  "<dir=\"Common Coordinate Systems\">\n  <dir=\"User-Defined Coordinate Systems\">\n    " +
                  epsgGeographic + "\n  </dir>\n</dir>\n<dir=\"User-Defined Coordinate Systems\">\n  " +
                  projected + "\n  " + second + "\n</dir>\n");
    const auto again = ReadUser(written);
    ASSERT_EQ(again->WriteUserFile(), 0);
    EXPECT_EQ(folder.Read("user_coords.dat"), written);
}

// Input nested 20000 levels deep must neither exhaust the stack nor upset the sections that
// follow. The entry at level 10 is kept and the one at level 20000 is left out.
TEST_F(CatalogueFile, SectionsNestedTooDeepAreLeftOut)
{
    const int levels = 20000;
    std::string content = header + "<dir=\"User-Defined Coordinate Systems\">\n";
    for (int level = 1; level <= levels; ++level)
        content += "<dir=\"g\">\n" + std::string(level == 10 || level == levels ? projected + "\n" : "");
    // Runs once more than the number of nested sections, because the user section around them
    // needs its own end: 20001 ends for 20000 levels.
    for (int level = 0; level <= levels; ++level)
        content += "</dir>\n";
    // Comes after the deep nesting, so it is found at the top level only if the ends of the
    // left-out sections were matched too.
    content += "<dir=\"User-Defined Vertical Datums\">\n" + vdatum + "\n</dir>\n";
    const auto catalogue = ReadUser(content);
    EXPECT_EQ(catalogue->IdMap().size(), 2u) << "the entry ten levels down and the vertical datum";
    EXPECT_EQ(catalogue->UserVerticalEntryCount(), 1);
    // Writing, searching by name and searching by code each have to cope with the tree that was
    // kept. The name search finds only the level 10 entry, and no entry has code 4326.
    ASSERT_EQ(catalogue->WriteUserFile(), 0);
    std::vector<CatalogueEntry*> list;
    EXPECT_EQ(catalogue->SearchByName("local", list), 1);
    EXPECT_EQ(catalogue->FindInSection(catalogue->UserSection(), 4326), nullptr);
}

// The user line is the same in both rows and shares code 4326 with the common entry, so only the
// common text can decide the outcome: with a whole system there the line is kept, with a bare one
// it is dropped.
TEST_F(CatalogueFile, AUserLineOfACommonCodeIsTestedInTheCommonEntrysText)
{
    const std::string mine =
        R"(GEOGCS["Mine",DATUM["Mine_Datum",SPHEROID["S",6378137,298]],AUTHORITY["EPSG","4326"]])";
    const std::string bare = R"(GEOGCS["Bare",AUTHORITY["EPSG","4326"]])";
    const struct
    {
        const char* label;
        std::string common;
        int userEntries;
    } rows[] = {
        {"a common entry of a whole system", epsgGeographic, 1},
        {"a trivial common entry", bare, 0},
    };
    for (const auto& row : rows)
    {
        const auto first =
            ReadUser(header + "<dir=\"Common Coordinate Systems\">\n" + row.common +
                     "\n</dir>\n<dir=\"User-Defined Coordinate Systems\">\n" + mine + "\n</dir>\n");
        EXPECT_EQ(first->UserEntryCount(), row.userEntries) << row.label;
        EXPECT_EQ(first->CommonEntry(0)->text, row.common) << row.label;
        ASSERT_EQ(first->WriteUserFile(), 0) << row.label;
        const std::string written = folder.Read("user_coords.dat");
        // Reading the written file again must give the same count and the same text, so that
        // saving repeatedly neither loses nor adds entries.
        const auto second = ReadUser(written);
        EXPECT_EQ(second->UserEntryCount(), row.userEntries) << row.label;
        ASSERT_EQ(second->WriteUserFile(), 0) << row.label;
        EXPECT_EQ(folder.Read("user_coords.dat"), written) << row.label;
    }
}

// A carriage return inside the name rules the section out together with its entry and its inner
// section. The projected system after its end still lands in the user section, which leaves one
// entry and one id.
TEST_F(CatalogueFile, SectionsWhoseNamesCannotBeWrittenAreLeftOut)
{
    const auto catalogue =
        ReadUser(header + "<dir=\"User-Defined Coordinate Systems\">\n<dir=\"Carriage\rReturn\">\n" +
                 epsgGeographic + "\n<dir=\"Inner\">\n</dir>\n</dir>\n" + projected + "\n</dir>\n");
    EXPECT_EQ(catalogue->UserEntryCount(), 1);
    EXPECT_TRUE(catalogue->UserSection()->subsections.empty());
    EXPECT_EQ(catalogue->IdMap().size(), 1u);
}

// An entry with persist off is skipped on writing, but its section still appears with nothing
// between its start and end lines.
TEST_F(CatalogueFile, EntriesNotPersistedLeaveTheirSectionWritten)
{
    const auto catalogue = ReadUser(userFile);
    catalogue->UserEntry(0)->persist = false;
    ASSERT_EQ(catalogue->WriteUserFile(), 0);
    const std::string written = folder.Read("user_coords.dat");
    EXPECT_EQ(written.find(projected), std::string::npos);
    EXPECT_NE(written.find("<dir=\"User-Defined Coordinate Systems\">\n</dir>\n"), std::string::npos);
}

TEST_F(CatalogueFile, AWriterWaitsForTheFileLockAndAFailedWriteKeepsTheOldFile)
{
    const auto catalogue = ReadUser(userFile);
    // Changes the file behind the catalogue's back, so that the old content and a finished write
    // can be told apart.
    folder.Write("user_coords.dat", "old");
    // An flock lock belongs to the open file, not to the process, so this separate open makes the
    // writer thread wait even though it runs in the same process.
    const int lock = ::open((folder / "user_coords.dat.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    // Starts at 1, a value the writes in these tests do not return, so that 1 means the writer has
    // not come back yet.
    std::atomic<int> result{1};
    std::thread writer([&] { result = catalogue->WriteUserFile(); });
    // Gives the writer time to reach the lock. A writer that ignored it would normally have
    // finished by now and changed both the result and the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(folder.Read("user_coords.dat"), "old");
    ::close(lock);
    // Closing the descriptor has released the lock, so the writer can finish; the join makes sure
    // it has before the result and the file are read.
    writer.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(folder.Read("user_coords.dat"), userFile);

    // Both output paths lie in a folder that does not exist, so each write must report -1.
    const auto elsewhere = std::make_unique<CoordinateSystemCatalogue>(
        nullptr, nullptr, "", folder / "missing/user_coords.dat", folder / "missing/wm_user_coords.dat");
    EXPECT_EQ(elsewhere->WriteUserFile(), -1);
    EXPECT_EQ(elsewhere->WriteExportFile(), -1);
}
} // namespace
