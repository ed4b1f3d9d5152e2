/*
 * Connects a slot to the logger's signal that appends each line to a shared, locked list. Readers
 * take a copy of that list through Lines and filter or reshape the copy, so no lock is held while
 * they work.
 */
#include "testsupport/LogCapture.h"

#include "core/log/VLogSignal.h"

#include <mutex>

namespace Vek::TestSupport
{
struct LogCapture::State
{
    mutable std::mutex mutex;
    std::vector<LoggedLine> lines;
};

// Holds the Boost type here so that the header need not include it; a scoped_connection
// disconnects when it is destroyed.
struct LogCapture::Connection
{
    boost::signals2::scoped_connection connection;
};

LogCapture::LogCapture() : m_state(std::make_shared<State>()), m_connection(std::make_unique<Connection>())
{
    // The slot holds the state, so a line signalled while the capture ends is kept safely.
    m_connection->connection = VLog::LogSignal.connect(
        [state = m_state](const CVEKTime& time, VLog::eSeverity severity, const std::string& text)
        {
            const std::lock_guard lock(state->mutex);
            state->lines.push_back({time, severity, text});
        });
}

// Defined here because unique_ptr needs the complete Connection to delete it; m_connection is
// declared last and so goes first, before this object's share of the state.
LogCapture::~LogCapture() = default;

void LogCapture::Stop()
{
    // Disconnecting does not wait for a slot already running in another thread, so such a line may
    // still be added after this returns.
    m_connection->connection.disconnect();
}

std::vector<LoggedLine> LogCapture::Lines() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->lines;
}

std::vector<std::string> LogCapture::Texts() const
{
    std::vector<std::string> texts;
    // The copy that Lines returns lives until the loop ends, and lines logged meanwhile are not in
    // it.
    for (const LoggedLine& line : Lines())
        texts.push_back(line.text);
    return texts;
}

std::vector<std::string> LogCapture::Texts(VLog::eSeverity severity) const
{
    std::vector<std::string> texts;
    for (const LoggedLine& line : Lines())
        if (line.severity == severity)
            texts.push_back(line.text);
    return texts;
}

std::vector<std::pair<VLog::eSeverity, std::string>> LogCapture::SeveritiesAndTexts() const
{
    std::vector<std::pair<VLog::eSeverity, std::string>> lines;
    for (const LoggedLine& line : Lines())
        lines.emplace_back(line.severity, line.text);
    return lines;
}
} // namespace Vek::TestSupport
