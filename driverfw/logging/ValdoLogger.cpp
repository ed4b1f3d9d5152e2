#include "driverfw/logging/ValdoLogger.h"

#include "core/log/VLog.h"
#include "core/system/SystemInformation.h"
#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "driverfw/logging/LogFolder.h"
#include "driverfw/settings/ISettingsProvider.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace
{
constexpr int kDefaultLevel = 1;
constexpr int kLevelWithoutProvider = 3;

int ProcessLogSeverity(unsigned int severity)
{
    switch (severity)
    {
    case 0:
        return VLog::Debug;
    case 1:
    case 2:
        return VLog::Info;
    case 3:
        return VLog::Warning;
    case 5:
    case 6:
    case 7:
        return VLog::Fatal;
    default:
        return VLog::Error;
    }
}

// The banners the process log writes when it opens and closes a file are not lines of anybody's.
bool HoldsLoggedLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line[0] != '=')
            return true;
    }
    return false;
}
} // namespace

ValdoLogger::ValdoLogger() : m_projectSettings(1, 0) {}

ValdoLogger::~ValdoLogger()
{
    struct stat named
    {
    };
    const bool same = ::lstat(m_logFileName.c_str(), &named) == 0 && named.st_dev == m_logDevice &&
                      named.st_ino == m_logInode;
    if (!m_written && !m_logFileName.empty() && same && !HoldsLoggedLines(m_logFileName))
    {
        std::error_code ignored;
        std::filesystem::remove(m_logFileName, ignored);
    }
}

void ValdoLogger::OpenLogFile(const std::string& name, ISettingsProvider* provider, bool timeStamp,
                              int globalFlags)
{
    if (m_configured)
        return;
    std::string base = name.empty() ? std::string(GetProgramFileName(false)) : name;
    if (timeStamp)
        base += CurrentUtcTime().Format("_%Y%m%d_%H%M%S");
    m_logFileName = Vek::logging::LogFilesFolder(m_projectSettings) + base + ".log";

    m_logLevel = kLevelWithoutProvider;
    if (provider)
    {
        int32_t level = kDefaultLevel;
        if (!provider->ReadInt("Log level", level))
        {
            provider->WriteInt("Log level", kDefaultLevel);
            level = kDefaultLevel;
        }
        m_logLevel = level;
    }
    VLog::Configure(m_logLevel, globalFlags, 2, m_logFileName.c_str(), false, 3, true, true);
    if (struct stat opened{}; ::lstat(m_logFileName.c_str(), &opened) == 0)
    {
        m_logDevice = opened.st_dev;
        m_logInode = opened.st_ino;
    }
    m_configured = true;
}

void ValdoLogger::log(unsigned int severity, const std::string& message)
{
    if (!m_configured)
        OpenLogFile(std::string(), nullptr, false, 5);
    VLog::Log(ProcessLogSeverity(severity), "%s", message.c_str());
    m_written = true;
}
