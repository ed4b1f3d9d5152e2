/*
 * Tests a logger that turns heave records into a dated text file and the raw sensor messages into
 * a binary file beside it. The fixture fixes the time zone, MakeLogger stores registry values
 * before it builds a logger, and Aim then points that logger at a folder and a file stem. A test
 * feeds it through WriteRecord and compares what is on disk with the expected bytes. Results that
 * depend on finished files are read after the logger has been destroyed. The last test runs two
 * processes against the same pair of files.
 */
#include "driverfw/heave/CHeaveLogger.h"
#include "driverfw/tests/ProjectSettingsFiles.h"

#include "core/time/TimeConversions.h"
#include "core/time/TimeTexts.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>

namespace
{
namespace fs = std::filesystem;

class HeaveLog : public ProjectSettingsFiles
{
protected:
    void SetUp() override
    {
        ProjectSettingsFiles::SetUp();
        const char* zone = std::getenv("TZ");
        // The zone is copied into a string because setenv may invalidate the pointer from getenv;
        // nullopt records that TZ was not set at all, which differs from an empty value.
        m_zone = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "UTC", 1);
        // The C library picks up a changed TZ through tzset, so it follows the change here and the
        // restoring in TearDown.
        tzset();
    }
    void TearDown() override
    {
        if (m_zone)
            setenv("TZ", m_zone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        ProjectSettingsFiles::TearDown();
    }

    std::string Folder() const { return m_folder + "/Heave"; }
    // The path of today's files without their extension.
    std::string Base(const std::string& stem) const
    {
        // For the stem "Shared" on 5 March 2021 the name ends in "/Heave/Shared (05-Mar-2021)";
        // callers add .txt or .bin.
        return Folder() + "/" + stem + " (" + std::string(FormatTime(CurrentUtcTime(), "%d-%b-%Y")) + ")";
    }

    // A logger with its registry values preset (a missing entry keeps the value out of the registry).
    static std::unique_ptr<CHeaveLogger> MakeLogger(const char* name, std::map<std::string, int> values = {},
                                                    bool defaultLogging = true)
    {
        {
            // The inner scope ends this registry object before the logger is constructed, so the
            // presets are in place when the constructor runs.
            CVEKRegistry provider(name, 2, 3, HKEY_CURRENT_USER, false);
            for (const auto& [value, number] : values)
                provider.WriteInt(value.c_str(), number);
        }
        CString registryName(name);
        return std::make_unique<CHeaveLogger>(registryName, defaultLogging);
    }

    // Sets folder and stem directly on the logger, and creates the folder first. It must come
    // before the first WriteRecord that is meant to produce files.
    void Aim(CHeaveLogger& logger, const char* stem) const
    {
        fs::create_directories(Folder());
        logger.m_strFolder = Folder().c_str();
        logger.m_strFileName = stem;
    }

    static CByteArray Raw(const std::string& bytes)
    {
        CByteArray raw;
        // The cast keeps a char above 0x7F as the same byte value, even where char is signed.
        for (char c : bytes)
            raw.Add(static_cast<BYTE>(c));
        return raw;
    }

    std::optional<std::string> m_zone;
};

TEST_F(HeaveLog, TextLinesMatchTheGoldenFileAndRawMessagesFollowEachOther)
{
    auto logger = MakeLogger("POS MV True Heave Logger");
    Aim(*logger, "POS MV: True/Heave");
    // The second record has a negative heave, values at the edge of four decimals and the last
    // millisecond of a year; the third keeps a default-constructed time.
    const HeaveRecord records[] = {
        {0.10, 0.01, 0.12, 0.02, CVEKTime(2021, 3, 5, 10, 11, 12.345)},
        {-1.23456, 0.00004, 0.5, 0.00005, CVEKTime(2021, 12, 31, 23, 59, 59.999)},
        {0, 0, 0, 0, CVEKTime()},
    };
    std::string allRaw;
    for (const HeaveRecord& record : records)
    {
        // The text is the count of bytes so far, giving raw0, raw4 and raw8, so a lost or
        // reordered message changes the binary file.
        const std::string message = "raw" + std::to_string(allRaw.size());
        CByteArray raw = Raw(message);
        logger->WriteRecord(&record, raw, static_cast<int>(raw.GetSize()));
        allRaw += message;
    }
    logger.reset();
    // The colon and the slash of the stem each become a space, hence two spaces after "MV".
    const std::string base = Base("POS MV  True Heave");
    EXPECT_EQ(ReadText(base + ".txt"), ReadText(VEK_TEST_DATA_DIR "/heave_log.txt"));
    EXPECT_EQ(ReadText(base + ".bin"), allRaw);
}

TEST_F(HeaveLog, MissingRegistryValuesAreCreatedWithTheirDefaults)
{
    for (bool defaultLogging : {true, false})
    {
        SCOPED_TRACE(defaultLogging);
        // A name per pass keeps the values created in the first pass from being found in the
        // second.
        const char* name = defaultLogging ? "Logging Heave" : "Quiet Heave";
        auto logger = MakeLogger(name, {}, defaultLogging);
        EXPECT_EQ(logger->m_nActive, defaultLogging ? 1 : 0);
        EXPECT_TRUE(logger->IsAppendMode());
        CVEKRegistry provider(name, 2, 3, HKEY_CURRENT_USER, false);
        const std::pair<const char*, int32_t> wanted[] = {
            {"LogAlways", defaultLogging ? 1 : 0}, {"Append", 1}, {"Ascii", 1}, {"Binary", 1}};
        for (const auto& [value, number] : wanted)
        {
            // -1 is none of the wanted values, so a read that leaves the variable untouched fails
            // the comparison.
            int32_t stored = -1;
            EXPECT_EQ(provider.ReadInt(value, stored), 1) << value;
            EXPECT_EQ(stored, number) << value;
        }
    }
}

TEST_F(HeaveLog, OptionsActiveFlagAndPlaceDecideWhichFilesAppear)
{
    struct Row
    {
        const char* label;
        std::map<std::string, int> values;
        int active;
        bool aimed;
        bool text;
        bool binary;
    } rows[] = {
        {"both", {}, 1, true, true, true},
        {"binary only", {{"Ascii", 0}}, 1, true, false, true},
        {"text only", {{"Binary", 0}}, 1, true, true, false},
        {"owner switched it off", {}, 0, true, false, false},
        {"registry switched it off, owner on", {{"LogAlways", 0}}, 1, true, true, true},
        {"no folder and no stem", {}, 1, false, false, false},
    };
    int n = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        const std::string name = "Options " + std::to_string(n++);
        auto logger = MakeLogger(name.c_str(), row.values);
        // Set after construction, so it overrides what the constructor chose: the row with
        // LogAlways 0 and active 1 still gets both files.
        logger->m_nActive = row.active;
        if (row.aimed)
            Aim(*logger, name.c_str());
        const HeaveRecord record{0.1, 0.01, 0.2, 0.02, CVEKTime(2021, 3, 5, 0, 0, 0)};
        CByteArray raw = Raw("R");
        logger->WriteRecord(&record, raw, 1);
        // One open file is enough for true, as the two rows with a single format show.
        EXPECT_EQ(logger->EnsureFilesOpen(), row.text || row.binary);
        logger.reset();
        EXPECT_EQ(fs::exists(Base(name) + ".txt"), row.text);
        EXPECT_EQ(fs::exists(Base(name) + ".bin"), row.binary);
    }
    EXPECT_TRUE(fs::is_empty(m_folder + "/Work")) << "nothing lands in the current folder";
}

TEST_F(HeaveLog, SecondRunAppendsWithoutAHeaderOrStartsAfresh)
{
    const std::string header = "DD-MM-YY, UTC, (REAL-TRUE), TRUE HEAVE, RMS, REAL HEAVE, RMS\r\n";
    // The third field is real minus true heave, 0.2 - 0.1 = 0.1; then come true heave and its RMS,
    // real heave and its RMS.
    const std::string line = "05-03-21,00:00:00.000,0.1000,0.1000,0.0100,0.2000,0.0200\r\n";
    struct Row
    {
        int append;
        std::string text;
        std::string binary;
    } rows[] = {
        {1, header + line + line, "RR"},
        {0, header + line, "R"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.append);
        const std::string name = "Append " + std::to_string(row.append);
        // The logger dies at the end of each pass, so the second pass opens existing files as a
        // new program run would.
        for (int run = 0; run < 2; ++run)
        {
            auto logger = MakeLogger(name.c_str(), {{"Append", row.append}});
            Aim(*logger, name.c_str());
            const HeaveRecord record{0.1, 0.01, 0.2, 0.02, CVEKTime(2021, 3, 5, 0, 0, 0)};
            CByteArray raw = Raw("R");
            logger->WriteRecord(&record, raw, 1);
        }
        EXPECT_EQ(ReadText(Base(name) + ".txt"), row.text);
        EXPECT_EQ(ReadText(Base(name) + ".bin"), row.binary);
    }
}

TEST_F(HeaveLog, RawSizeBeyondTheMessageWritesOnlyTheLine)
{
    auto logger = MakeLogger("Oversized");
    Aim(*logger, "Oversized");
    const HeaveRecord record{0.1, 0.01, 0.2, 0.02, CVEKTime(2021, 3, 5, 0, 0, 0)};
    CByteArray raw = Raw("ABC");
    // Four bytes are claimed but the message has three: the raw part is dropped whole, while the
    // text line is still written.
    logger->WriteRecord(&record, raw, 4);
    // Without a record the raw part is still written, cut to the given size: "AB" out of "ABC".
    logger->WriteRecord(nullptr, raw, 2);
    logger.reset();
    EXPECT_EQ(ReadText(Base("Oversized") + ".bin"), "AB");
    EXPECT_NE(ReadText(Base("Oversized") + ".txt").find("0.1000,0.1000"), std::string::npos);
}

TEST_F(HeaveLog, TwoProcessesAppendingAtOnceLoseNoLine)
{
    constexpr int kRecords = 300;
    fs::create_directories(Folder());
    // Creates the registry values once before the fork, so both children find them present.
    MakeLogger("Shared Heave").reset();
    std::vector<pid_t> children;
    for (int writer = 1; writer <= 2; ++writer)
    {
        children.push_back(VekTest::fork_child(
            [&, writer]
            {
                auto logger = MakeLogger("Shared Heave");
                Aim(*logger, "Shared");
                CByteArray raw = Raw(std::string(16, char('0' + writer)));
                for (int i = 0; i < kRecords; ++i)
                {
                    // Writer 1 logs 1000 to 1299 and writer 2 logs 2000 to 2299; the ranges do not
                    // overlap, so each number identifies one line.
                    const HeaveRecord record{writer * 1000.0 + i, 0, 0, 0, CVEKTime(2021, 3, 5, 0, 0, 0)};
                    logger->WriteRecord(&record, raw, 16);
                }
                return 0;
            }));
    }
    for (pid_t child : children)
        EXPECT_EQ(VekTest::wait_child(child), 0);

    std::istringstream text(ReadText(Base("Shared") + ".txt"));
    std::string line;
    ASSERT_TRUE(std::getline(text, line));
    // getline removes the line feed and leaves the carriage return.
    EXPECT_EQ(line, "DD-MM-YY, UTC, (REAL-TRUE), TRUE HEAVE, RMS, REAL HEAVE, RMS\r");
    std::set<int> seen;
    while (std::getline(text, line))
    {
        int trueHeave = 0;
        // Skips the difference field and reads true heave. A second header among the lines would
        // fail here, so this also proves that the two writers produced one header between them.
        ASSERT_EQ(std::sscanf(line.c_str(), "05-03-21,00:00:00.000,%*[^,],%d.0000,", &trueHeave), 1) << line;
        seen.insert(trueHeave);
    }
    EXPECT_EQ(seen.size(), 2u * kRecords);
    const std::string binary = ReadText(Base("Shared") + ".bin");
    ASSERT_EQ(binary.size(), 2u * kRecords * 16);
    // A message is sixteen equal digits, so a block of 16 that mixes 1 and 2 shows that the
    // writers' messages were interleaved.
    for (size_t at = 0; at < binary.size(); at += 16)
        EXPECT_EQ(binary.substr(at, 16), std::string(16, binary[at])) << "a message was split at " << at;
}
} // namespace
