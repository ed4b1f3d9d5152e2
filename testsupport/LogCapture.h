// Collects the lines of the process-wide logger while it lives, so that tests check log lines without
// reaching the logger's signal themselves.
#pragma once

#include "core/log/VLog.h"
#include "core/time/VEKTime.h"

#include <memory>
#include <string>
#include <vector>

namespace Vek::TestSupport
{
struct LoggedLine
{
    // Invalid when the logger's time stamps are off.
    CVEKTime time;
    VLog::eSeverity severity;
    std::string text;
};

class LogCapture
{
public:
    // Starts collecting; the logger's settings stay as they are (the caller switches its signal on).
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Stops collecting; the lines stay.
    void Stop();
    // Safe while other threads log.
    std::vector<LoggedLine> Lines() const;
    // The texts alone, of every line or of those of one severity.
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(VLog::eSeverity severity) const;
    // Severity and text of every line.
    std::vector<std::pair<VLog::eSeverity, std::string>> SeveritiesAndTexts() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};
} // namespace Vek::TestSupport
