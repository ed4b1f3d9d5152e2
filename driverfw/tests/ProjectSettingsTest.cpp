/*
 * Tests how CProjectSettings loads, stores and copies the binary project settings, finds the file
 * through the registry and combines it with the vek.project information file beside it. Settings
 * files come from the fixture's script in a chosen version with chosen overrides; a test passes
 * them to Reload or Load and checks the copy returned by GetSettings. Reload reports failure as 0
 * where Load throws. The constructor's second argument is the mode, which selects the registry
 * value to read, the reset folder mask and whether a missing information file is created.
 */
#include "driverfw/project/CProjectSettings.h"
#include "driverfw/tests/ProjectSettingsFiles.h"
#include "platform/mfc/CFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Vek::project::FixedText;
using Vek::project::kValueA;
using Vek::project::kValueJ;
using Vek::project::kValueK;
using Vek::project::kValueO;

// Takes the length from the CString, so a null byte inside the text would not cut the comparison
// short.
std::string S(const CString& text)
{
    return std::string(text.GetString(), text.GetLength());
}

class ProjectSettings : public ProjectSettingsFiles
{
};

TEST_F(ProjectSettings, EveryRowOfVersionElevenIsRead)
{
    const std::string path = MakeSettings(Harbour(), "Harbour.x", 11);
    // Mode 0 resets the folder mask to 0xF9FFFFFF, so finding 0x0710A85B below proves that the
    // mask came from the file. Mode 1 starts out with that very value and would prove nothing.
    CProjectSettings settings(0, 0);
    ASSERT_EQ(settings.Reload(CString(path)), 1);
    const auto data = settings.GetSettings();
    EXPECT_EQ(S(data.settingsFolder), Harbour());
    EXPECT_EQ(S(data.projectName), "Harbour");
    EXPECT_EQ(S(data.projectRoot), "/survey/root");
    // With 300 characters the text is too long for the one-byte length form of an archive string.
    EXPECT_EQ(S(data.secondRoot), std::string(300, 's'));
    EXPECT_EQ(S(data.geodeticDatabaseFileName), "geodetic.gdb");
    EXPECT_EQ(data.folderMask, 0x0710A85B);
    // The literal is split because a hex escape takes in all hex digits that follow, and the
    // letter e is one.
    EXPECT_EQ(S(data.user), "Ren\xE9"
                            "e");
    // Listed in order from A to O. J at 12 and M at -12 are accepted here, while 13 and -13 are
    // refused in the test of bad files.
    const int32_t values[] = {0, 1, 0, 3, 14, 3, 0, 1, 3, 12, -7, 2, -12, 0, 42};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(data.record.values[i], values[i]) << "record value " << char('A' + i);
    EXPECT_STREQ(data.record.texts[0], "text one");
    EXPECT_STREQ(data.record.texts[1], "text two") << "the file holds text 2 after text 3";
    EXPECT_STREQ(data.record.texts[2], "text three");
    // The entry carries its own index in all of its fields, so a read that is off by one entry
    // shows up at once.
    const auto& last = data.record.ranges[34];
    EXPECT_EQ(last.value, 34);
    EXPECT_EQ(last.low, -34.0);
    EXPECT_EQ(last.high, 34.5);
    EXPECT_STREQ(last.text, "range 34");
    EXPECT_STREQ(data.record.surveyType, "Harbour");
    EXPECT_STREQ(data.record.description, "Quay wall");
    // Byte i of the id holds i + 1, which is why the version test expects 6 at index 5.
    EXPECT_EQ(data.projectId[0], 1);
    EXPECT_EQ(data.projectId[15], 16);
    EXPECT_EQ(S(data.jobNumber), "J-2026");
    EXPECT_EQ(data.loadStatus, 1);
}

TEST_F(ProjectSettings, OlderVersionsLeaveTheirAbsentRowsAtTheirResetValues)
{
    // Each version adds one thing: 9 brings value O, 10 the project id and 11 the job number. What
    // a file lacks keeps its reset value, and the load status is 2 for the versions before 11.
    struct Row
    {
        int version;
        int32_t valueO;
        bool hasId;
        const char* job;
        int loadStatus;
    } rows[] = {
        {8, 0, false, "", 2},
        {9, 42, false, "", 2},
        {10, 42, true, "", 2},
        {11, 42, true, "J-2026", 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.version);
        const std::string path =
            MakeSettings(Harbour(), "v" + std::to_string(row.version) + ".x", row.version);
        CProjectSettings settings(0, 1);
        ASSERT_EQ(settings.Reload(CString(path)), 1);
        const auto data = settings.GetSettings();
        EXPECT_EQ(data.record.values[kValueO], row.valueO);
        EXPECT_EQ(data.projectId[5], row.hasId ? 6 : 0);
        EXPECT_EQ(S(data.jobNumber), row.job);
        EXPECT_EQ(data.loadStatus, row.loadStatus);
        EXPECT_STREQ(data.record.description, "Quay wall");
    }
}

TEST_F(ProjectSettings, BadFilesFailAndKeepTheLastGoodValues)
{
    const std::string good = MakeSettings(Harbour(), "good.x", 11);
    // Versions 7 and 12 lie just outside the readable range of 8 to 11. The record values are
    // refused by their range, and the oversized root by running out of data.
    struct Row
    {
        const char* label;
        int version;
        const char* overrides;
        int cause;
    } rows[] = {
        {"version 7", 7, "", CArchiveException::badSchema},
        {"version 12", 12, "", CArchiveException::badSchema},
        {"record value J of 13", 11, "J=13", CArchiveException::badIndex},
        {"record value M of -13", 11, "M=-13", CArchiveException::badIndex},
        {"record value E of -2", 10, "E=-2", CArchiveException::badIndex},
        {"a root longer than the file", 11, "huge_root=1", CArchiveException::endOfFile},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        // The bad file gets a folder of its own, so a settings folder taken over from it would
        // differ from Harbour.
        const std::string bad = MakeSettings(m_folder + "/Bad", "bad.x", row.version, row.overrides);
        CProjectSettings settings(0, 0);
        // Loads good values first, since a failed reload can only be seen to keep them if they
        // differ from the reset ones.
        ASSERT_EQ(settings.Reload(CString(good)), 1);
        EXPECT_EQ(settings.Reload(CString(bad)), 0);
        const auto data = settings.GetSettings();
        EXPECT_EQ(S(data.settingsFolder), Harbour()) << "a failed reload changed the settings";
        // The good file holds 12 and the reset value is 2, so this catches both a partly read
        // record and one that was reset on failure.
        EXPECT_EQ(data.record.values[kValueJ], 12);
        try
        {
            // Reload hides the reason behind its 0, so the same file goes through Load to get at
            // the exception's cause.
            settings.Load(CString(bad));
            ADD_FAILURE() << "loaded";
        }
        catch (const CArchiveException& error)
        {
            EXPECT_EQ(error.m_cause, row.cause);
        }
    }
}

TEST_F(ProjectSettings, TruncatedFileFailsAtItsEnd)
{
    const std::string path = MakeSettings(Harbour(), "Harbour.x", 11);
    // Losing just three bytes leaves the version at the start readable, so the failure comes from
    // reaching the end of the data and not from a bad schema.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 3);
    CProjectSettings settings(0, 0);
    try
    {
        settings.Load(CString(path));
        ADD_FAILURE() << "loaded";
    }
    catch (const CArchiveException& error)
    {
        EXPECT_EQ(error.m_cause, CArchiveException::endOfFile);
    }
}

TEST_F(ProjectSettings, MissingFileFailsQuietlyWithTheResetValues)
{
    CProjectSettings settings(0, 0);
    EXPECT_EQ(settings.Reload(CString(m_folder + "/none.x")), 0);
    EXPECT_THROW(settings.Load(CString(m_folder + "/none.x")), CFileException);
    const auto data = settings.GetSettings();
    // The mask is a signed 32-bit value and this constant has its top bit set, hence the cast for
    // the comparison.
    EXPECT_EQ(data.folderMask, static_cast<int32_t>(0xF9FFFFFFu));
    const int32_t defaults[] = {1, 0, 1, 0, 0, 1, 1, 0, 0, 2, 24, 0, 0, 1, 0};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(data.record.values[i], defaults[i]) << "record value " << char('A' + i);
    // Samples the reset limits of some of the range entries; the last row checks the final entry,
    // index 34.
    struct Bound
    {
        int entry;
        double low;
        double high;
    } bounds[] = {
        {0, -25, 0}, {3, 1136073600, 1136160000}, {6, 0, 0}, {7, 0, 655}, {29, 0, 1}, {33, -128, 127},
        {34, 0, 0},
    };
    for (const Bound& bound : bounds)
    {
        EXPECT_EQ(data.record.ranges[bound.entry].low, bound.low) << "entry " << bound.entry;
        EXPECT_EQ(data.record.ranges[bound.entry].high, bound.high) << "entry " << bound.entry;
    }
    EXPECT_EQ(data.loadStatus, 1);
    // The reset mask depends on the mode, even when nothing has been loaded.
    EXPECT_EQ(CProjectSettings(0, 1).GetSettings().folderMask, 0x0710A85B);
}

TEST_F(ProjectSettings, WritingAndReadingBackGivesTheSameValues)
{
    // Version 8 is the oldest readable one and loads with status 2. Reading the copy back with
    // status 1 therefore shows that saving uses the newest format whatever was loaded.
    const std::string path = MakeSettings(Harbour(), "Harbour.x", 8);
    CProjectSettings settings(0, 1);
    ASSERT_EQ(settings.Reload(CString(path)), 1);
    auto data = settings.GetSettings();
    data.jobNumber = "J-9";
    data.record.values[kValueK] = 99;
    const std::string copy = m_folder + "/Copy/Copy.x";
    std::filesystem::create_directories(m_folder + "/Copy");
    {
        CFile file(copy.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive archive(&file, CArchive::store);
        settings.SerializeSettings(archive, data);
        // Closing the archive flushes its buffer while the file is still open. The end of the
        // block then closes the file, so the reload finds all of the data.
        archive.Close();
    }
    ASSERT_EQ(settings.Reload(CString(copy)), 1);
    const auto back = settings.GetSettings();
    EXPECT_EQ(back.loadStatus, 1) << "written as version 11";
    EXPECT_EQ(S(back.jobNumber), "J-9");
    EXPECT_EQ(back.record.values[kValueK], 99);
    // Compares the raw bytes of the record, which includes what lies behind the terminators of its
    // fixed texts.
    EXPECT_EQ(std::memcmp(&back.record, &data.record, sizeof data.record), 0);
}

// Texts at the edges of the archive's length forms and beyond the fixed buffers, CR/LF and bytes above 127,
// and bounds that are NaN, -0.0 or the largest double: saved, opened and saved again twice, the file does
// not change.
TEST_F(ProjectSettings, SecondAndThirdSaveWriteTheSameFile)
{
    const std::string path = MakeSettings(Harbour(), "Harbour.x", 11);
    CProjectSettings settings(0, 1);
    ASSERT_EQ(settings.Reload(CString(path)), 1);
    auto data = settings.GetSettings();
    // Builds a text of exactly the given length: three leading bytes and the rest filled up, so
    // 254 is 3 plus 251. A length below 3 would wrap around, as size_t is unsigned.
    const auto text = [](size_t length)
    { return CString(("\xe9\r\n" + std::string(length - 3, '\xff')).c_str()); };
    // An archive string of up to 254 characters has a one-byte length, 255 is the first to need 16
    // bits, 65533 the last that fits them and 65534 the first to need 32.
    data.projectRoot = text(254);
    data.secondRoot = text(255);
    data.geodeticDatabaseFileName = text(65533);
    data.user = text(65534);
    data.jobNumber = text(70000);
    const double bounds[] = {std::numeric_limits<double>::quiet_NaN(), -0.0,
                             std::numeric_limits<double>::max(), -std::numeric_limits<double>::infinity()};
    // Shifting the second index by one puts each of the four values in both places: entry 0 gets
    // NaN and -0.0, entry 3 minus infinity and NaN.
    for (int i = 0; i < Vek::project::kRangeEntries; ++i)
    {
        data.record.ranges[i].low = bounds[i % 4];
        data.record.ranges[i].high = bounds[(i + 1) % 4];
        // Fills the whole buffer and leaves no terminating null, as the fills below do, so saving
        // must stop at the buffer's size by itself.
        std::memset(data.record.ranges[i].text, '\n', sizeof data.record.ranges[i].text);
    }
    std::memset(data.record.texts, '\xe9', sizeof data.record.texts);
    std::memset(data.record.surveyType, '\r', sizeof data.record.surveyType);
    std::memset(data.record.description, '\xff', sizeof data.record.description);

    std::filesystem::create_directories(m_folder + "/Copy");
    std::vector<std::string> images;
    // Round 0 saves the values built above, which may be longer than their buffers allow. The
    // later rounds save what was read back, so any change made by loading would show as a
    // different file.
    for (int round = 0; round < 3; ++round)
    {
        const std::string copy = m_folder + "/Copy/Copy" + std::to_string(round) + ".x";
        {
            CFile file(copy.c_str(), CFile::modeCreate | CFile::modeWrite);
            CArchive archive(&file, CArchive::store);
            settings.SerializeSettings(archive, data);
            archive.Close();
        }
        std::ifstream in(copy, std::ios::binary);
        images.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_EQ(settings.Reload(CString(copy)), 1) << round;
        data = settings.GetSettings();
        EXPECT_EQ(S(data.user), S(text(65534))) << round;
        EXPECT_EQ(S(data.jobNumber), S(text(70000))) << round;
        // Comparing file bytes also covers what == on doubles cannot: NaN is not equal to itself,
        // and -0.0 is equal to 0.0.
        EXPECT_EQ(images[static_cast<size_t>(round)], images[0]) << "save " << round + 1;
    }
}

TEST_F(ProjectSettings, FoldersFollowTheMaskAndTheProjectRoot)
{
    const std::string withRoot = MakeSettings(Harbour(), "Harbour.x", 11, "root=/D/Root");
    // An override with nothing after the equals sign writes an empty project root.
    const std::string noRoot = MakeSettings(m_folder + "/Plain", "Plain.x", 11, "root=");
    CProjectSettings settings(0, 0);
    ASSERT_EQ(settings.Reload(CString(withRoot)), 1);
    // The loaded mask is 0x0710A85B. A kind whose bit is set stays under the settings folder, as
    // 0x800 does; one whose bit is clear, such as 0x4 or 0x200000, goes under the project root.
    // 0x3 combines two bits and names no single folder, so it yields the settings folder itself,
    // without a slash although one was asked for.
    struct Row
    {
        int kind;
        bool trailing;
        std::string want;
    } rows[] = {
        {0x800, true, Harbour() + "/LogFiles/"},
        {0x4, false, "/D/Root/GridData"},
        {0x1, false, Harbour() + "/Database"} /* in the mask */,
        {0x200000, true, "/D/Root/Settings/Display/"},
        {0x2000, false, Harbour() + "/TEMP"} /* never redirected */,
        {0x3, true, Harbour()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(S(settings.GetFolder(row.kind, row.trailing)), row.want) << std::hex << row.kind;
    EXPECT_EQ(S(settings.GetDatabaseFolder(false)), Harbour() + "/Database");
    EXPECT_EQ(S(settings.GetProjectFolder()), "/D/Root");

    ASSERT_EQ(settings.Reload(CString(noRoot)), 1);
    // Kind 0x4 went to the project root above; with an empty root it falls back to the settings
    // folder.
    EXPECT_EQ(S(settings.GetFolder(0x4, false)), m_folder + "/Plain/GridData");
}

TEST_F(ProjectSettings, ModeZeroCreatesTheMissingInformationFile)
{
    const std::string path = MakeSettings(Harbour(), "Harbour.x", 11);
    // Has to come before the settings object is built, because the constructor looks up the
    // registered path and loads the file.
    Register(path);
    CProjectSettings settings(0, 0);
    EXPECT_EQ(S(settings.GetSettingsFolder()), Harbour()) << "loaded through the registry";
    // The settings hold the user in a single-byte code page and the information file in UTF-8, so
    // byte E9 becomes C3 A9. The coordinate system text is empty and still gets its element.
    EXPECT_EQ(ReadText(Harbour() + "/vek.project"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                                    "<description>Quay wall</description>\n"
                                                    "<user>Ren\xC3\xA9"
                                                    "e</user>\n"
                                                    "<survey_type>Harbour</survey_type>\n"
                                                    "<crs_wkt/>\n"
                                                    "<job_number>J-2026</job_number>\n"
                                                    "<version>100</version>\n");
}

TEST_F(ProjectSettings, ModeOneFindsTheLastProjectAndCreatesNoInformationFile)
{
    const std::string path = MakeSettings(Harbour(), "Harbour.x", 11);
    {
        // Mode 1 looks under a different key and value name than the one Register writes for mode
        // 0.
        CVEKRegistry provider("Project", 3, 0, HKEY_CURRENT_USER, false);
        ASSERT_EQ(provider.WriteString("Last Project", CString(path)), 1);
    }
    CProjectSettings settings(0, 1);
    EXPECT_EQ(S(settings.GetSettingsFolder()), Harbour());
    EXPECT_FALSE(std::filesystem::exists(Harbour() + "/vek.project"));
}

TEST_F(ProjectSettings, InformationFileTextsReplaceTheFilesTexts)
{
    const std::string path = MakeSettings(Harbour(), "Harbour.x", 11);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the reload. It leaves out the job number on purpose, to show that absent elements
    // replace nothing.
    std::ofstream(Harbour() + "/vek.project") << "<user>Zo\xC3\xAB</user><crs_wkt>GEOGCRS[]</crs_wkt>"
                                                 "<survey_type>"
                                              << std::string(300, 't') << "</survey_type>";
    CProjectSettings settings(0, 0);
    ASSERT_EQ(settings.Reload(CString(path)), 1);
    const auto data = settings.GetSettings();
    EXPECT_EQ(S(data.user), "Zo\xEB");
    EXPECT_EQ(S(data.crsText), "GEOGCRS[]");
    // The 300 characters are cut to the 259 that the fixed field takes, instead of running into
    // the description or failing the load.
    EXPECT_EQ(S(FixedText(data.record.surveyType, sizeof data.record.surveyType)), std::string(259, 't'));
    EXPECT_EQ(S(data.jobNumber), "J-2026") << "kept from the settings file";
}

TEST_F(ProjectSettings, MalformedInformationFileIsReportedAndLeftAlone)
{
    const std::string path = MakeSettings(Harbour(), "Harbour.x", 11);
    const std::string info = Harbour() + "/vek.project";
    std::ofstream(info) << "<user>broken</us";
    CProjectSettings settings(0, 0);
    ASSERT_EQ(settings.Reload(CString(path)), 1) << "the settings file itself is good";
    // Nothing is taken over from the malformed file, so the user stays as the settings file has
    // it.
    EXPECT_EQ(S(settings.GetSettings().user), "Ren\xE9"
                                              "e");
    EXPECT_FALSE(settings.ReadProjectInfo(CString(info)));
    // Writing is refused too, since it would replace contents that could not be read.
    EXPECT_FALSE(settings.WriteProjectInfo(CString(info)));
    EXPECT_EQ(ReadText(info), "<user>broken</us");
    // ProjectInfoFile opens a missing file as an empty one without failing, but ReadProjectInfo
    // reports it as not read.
    EXPECT_FALSE(settings.ReadProjectInfo(CString(m_folder + "/none/vek.project")));
}

TEST_F(ProjectSettings, CopyTakesTheValuesButNotThePath)
{
    // Version 10 gives load status 2, whereas a freshly reset object has 1. The status found in
    // the copy must therefore have come from the source.
    const std::string path = MakeSettings(Harbour(), "Harbour.x", 10);
    Register(path);
    CProjectSettings source(0, 0);
    CProjectSettings copy(source, 0, 0);
    EXPECT_EQ(S(copy.GetSettingsFolder()), Harbour());
    EXPECT_EQ(copy.GetSettings().loadStatus, 2);
    // Without an argument Reload uses the path the object holds. The failure leaves the copied
    // values in place, as the next line checks.
    EXPECT_EQ(copy.Reload(), 0) << "the copy has no file path of its own";
    EXPECT_EQ(S(copy.GetSettingsFolder()), Harbour());
}

TEST_F(ProjectSettings, DynamicCreationGivesAWatchingModeZeroObject)
{
    // CreateObject hands over a raw pointer that the caller must delete, which the unique_ptr does
    // through the base class.
    std::unique_ptr<CObject> object(RUNTIME_CLASS(CProjectSettings)->CreateObject());
    auto* settings = dynamic_cast<CProjectSettings*>(object.get());
    ASSERT_NE(settings, nullptr);
    // No settings file has been registered, so the reset mask shows the mode: mode 1 would give
    // 0x0710A85B.
    EXPECT_EQ(settings->GetSettings().folderMask, static_cast<int32_t>(0xF9FFFFFFu));
}
} // namespace
