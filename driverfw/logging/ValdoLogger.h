// The driver's logger for decoders: routes their messages into the process log, whose file it places in
// the project's log folder on first use.
#pragma once

#include "driverfw/logging/ILogger.h"
#include "driverfw/project/CProjectSettings.h"

#include <cstdint>
#include <string>

class ISettingsProvider;

class ValdoLogger : public Vek::Logging::ILogger
{
public:
    ValdoLogger();
    // Removes the log file when nobody wrote a line into it, unless the name has come to mean another file
    // (a new log made under it while this one was moved aside).
    ~ValdoLogger() override;
    ValdoLogger(const ValdoLogger&) = delete;
    ValdoLogger& operator=(const ValdoLogger&) = delete;

    // Configures the process log once: the file name (the program's when empty, with "_%Y%m%d_%H%M%S" of
    // the current UTC time when timeStamp is set) + ".log" in the project's "LogFiles" folder, or in the
    // default log folder when no project is loaded; the level from "Log level" of the provider (1, written
    // back, when missing), or 3 without a provider.
    void OpenLogFile(const std::string& name, ISettingsProvider* provider, bool timeStamp, int globalFlags);

    // Severities 0 debug, 1 and 2 info, 3 warning, 4 error, 5 to 7 fatal, any other error; the message is
    // written as it is.
    void log(unsigned int severity, const std::string& message) override;

private:
    CProjectSettings m_projectSettings;
    bool m_configured = false;
    bool m_written = false;
    std::string m_logFileName;
    // The file opened under the name, by device and inode.
    uint64_t m_logDevice = 0;
    uint64_t m_logInode = 0;
    int32_t m_logLevel = 1;
};
