#include "driverfw/logging/ValdoLogger.h"
#include "driverfw/tests/ProjectSettingsFiles.h"

#include "core/log/VLog.h"
#include "core/system/SystemInformation.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
class DriverLogger : public ProjectSettingsFiles
{
protected:
    void SetUp() override
    {
        ProjectSettingsFiles::SetUp();
        VLog::Stop();
        setenv("LOCALAPPDATA", (m_folder + "/Local").c_str(), 1);
    }
    void TearDown() override
    {
        VLog::Stop();
        unsetenv("LOCALAPPDATA");
        ProjectSettingsFiles::TearDown();
    }

    // Registers a project and returns its log folder.
    std::string OpenProject()
    {
        Register(MakeSettings(Harbour(), "Harbour.x", 11));
        return Harbour() + "/LogFiles/";
    }
};

TEST_F(DriverLogger, FirstMessageOpensTheProgramsLogAtLevelThree)
{
    const std::string file = OpenProject() + std::string(GetProgramFileName(false)) + ".log";
    {
        ValdoLogger logger;
        for (unsigned severity = 0; severity <= 8; ++severity)
            logger.log(severity, "severity " + std::to_string(severity));
        logger.log(4, "100% %s done");
        EXPECT_EQ(VLog::GetLevel(), 3);
    }
    const std::string text = ReadText(file);
    const char* expected[] = {
        "DEBUG  : severity 0", "INFO   : severity 1",   "INFO   : severity 2", "WARNING: severity 3",
        "ERROR  : severity 4", "FATAL  : severity 5",   "FATAL  : severity 6", "FATAL  : severity 7",
        "ERROR  : severity 8", "ERROR  : 100% %s done",
    };
    size_t from = 0;
    for (const char* line : expected)
    {
        const size_t at = text.find(line, from);
        EXPECT_NE(at, std::string::npos) << line << " in\n" << text;
        from = at == std::string::npos ? from : at;
    }
}

TEST_F(DriverLogger, LevelComesFromTheProviderAndOnlyTheFirstOpenCounts)
{
    const std::string folder = OpenProject();
    CVEKRegistry provider("Logger Test", 2, 3, HKEY_CURRENT_USER, false);
    ValdoLogger logger;
    logger.OpenLogFile("driver", &provider, false, 5);
    int32_t stored = 0;
    EXPECT_EQ(provider.ReadInt("Log level", stored), 1);
    EXPECT_EQ(stored, 1) << "the missing value is written back";
    EXPECT_EQ(VLog::GetLevel(), 1);

    logger.OpenLogFile("second", nullptr, true, 5);
    EXPECT_EQ(VLog::GetLevel(), 1);
    logger.log(1, "information is below level 1");
    logger.log(4, "an error passes");
    const std::string text = ReadText(folder + "driver.log");
    EXPECT_EQ(text.find("information"), std::string::npos);
    EXPECT_NE(text.find("ERROR  : an error passes"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder + "second.log"));
}

TEST_F(DriverLogger, StoredLevelIsUsed)
{
    OpenProject();
    CVEKRegistry provider("Logger Test", 2, 3, HKEY_CURRENT_USER, false);
    ASSERT_EQ(provider.WriteInt("Log level", 2), 1);
    ValdoLogger logger;
    logger.OpenLogFile("driver", &provider, false, 5);
    EXPECT_EQ(VLog::GetLevel(), 2);
}

TEST_F(DriverLogger, TimeStampedName)
{
    const std::string folder = OpenProject();
    ValdoLogger logger;
    logger.OpenLogFile("stamped", nullptr, true, 5);
    logger.log(4, "x");
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        EXPECT_TRUE(
            std::regex_match(entry.path().filename().string(), std::regex(R"(stamped_\d{8}_\d{6}\.log)")))
            << entry.path();
        ++found;
    }
    EXPECT_EQ(found, 1);
}

TEST_F(DriverLogger, OnlyAFileWithoutLinesIsRemoved)
{
    const std::string folder = OpenProject();
    struct Row
    {
        const char* label;
        bool loggerWrites;
        bool othersWrite;
        bool kept;
    } rows[] = {
        {"nobody wrote", false, false, false},
        {"others wrote through the process log", false, true, true},
        {"the logger wrote", true, false, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        const std::string file = folder + "lines.log";
        {
            ValdoLogger logger;
            logger.OpenLogFile("lines", nullptr, false, 5);
            ASSERT_TRUE(std::filesystem::exists(file));
            if (row.othersWrite)
                VLog::Log(VLog::Error, "a line of the driver");
            if (row.loggerWrites)
                logger.log(4, "a line of the decoder");
        }
        EXPECT_EQ(std::filesystem::exists(file), row.kept);
        VLog::Stop();
        std::filesystem::remove(file);
    }
}

TEST_F(DriverLogger, WithoutAProjectTheDefaultLogFolderIsUsed)
{
    {
        ValdoLogger logger;
        logger.log(4, "no project");
    }
    EXPECT_NE(ReadText(m_folder + "/Local/VEK/Logs/" + std::string(GetProgramFileName(false)) + ".log")
                  .find("ERROR  : no project"),
              std::string::npos);
}
} // namespace
