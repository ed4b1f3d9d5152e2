#include "tools/convert/LineFilter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <unistd.h>

namespace Vek::tools
{
namespace
{
constexpr size_t kBlock = 64 * 1024;
// The longest "%.*f" of a double: 309 digits before the point, a sign, the point and the decimals.
constexpr size_t kLongestFixed = 320;
} // namespace

LineFilter::LineFilter(int input, int output) : m_input(input), m_output(output) {}

bool LineFilter::NextLine(std::string_view& line)
{
    for (;;)
    {
        // The LF of a CR LF that the read before ended at its CR.
        if (m_afterReturn && m_lineStart < m_in.size())
        {
            m_lineStart += m_in[m_lineStart] == '\n' ? 1 : 0;
            m_afterReturn = false;
        }
        const size_t end = m_in.find_first_of("\r\n", m_lineStart);
        if (end != std::string::npos)
        {
            line = std::string_view(m_in).substr(m_lineStart, end - m_lineStart);
            m_lineStart = end + 1;
            m_afterReturn = m_in[end] == '\r';
            return true;
        }
        if (m_ended)
        {
            if (m_lineStart == m_in.size())
                return false;
            line = std::string_view(m_in).substr(m_lineStart);
            m_lineStart = m_in.size();
            return true;
        }
        // The rest of a line moves to the front; a line longer than the block makes the buffer grow.
        m_in.erase(0, m_lineStart);
        m_lineStart = 0;
        Flush();
        const size_t kept = m_in.size();
        m_in.resize(kept + kBlock);
        ssize_t got = 0;
        do
            got = ::read(m_input, m_in.data() + kept, kBlock);
        while (got < 0 && errno == EINTR);
        m_in.resize(kept + static_cast<size_t>(got > 0 ? got : 0));
        if (got < 0)
        {
            m_readError = errno;
            m_ended = true;
            return false;
        }
        m_ended = got == 0;
    }
}

void LineFilter::Reserve(size_t room)
{
    if (m_out.size() - m_outUsed >= room)
        return;
    // The answers are sent two blocks at the most at a time; the buffer grows to that as they come, so that
    // a run of a few points does not pay for the whole of it (the EPSG sweeps run thousands in one process).
    if (m_outUsed + room > 2 * kBlock)
        Flush();
    if (m_out.size() - m_outUsed < room)
        m_out.resize(std::max(m_outUsed + room, std::min(2 * m_out.size() + kLongestFixed, 2 * kBlock)));
}

void LineFilter::Write(std::string_view text)
{
    Reserve(text.size());
    std::memcpy(m_out.data() + m_outUsed, text.data(), text.size());
    m_outUsed += text.size();
    if (m_outUsed >= kBlock)
        Flush();
}

void LineFilter::WriteFixed(double value, int decimals)
{
    Reserve(kLongestFixed + static_cast<size_t>(decimals));
    char* at = m_out.data() + m_outUsed;
    const auto written =
        std::to_chars(at, m_out.data() + m_out.size(), value, std::chars_format::fixed, decimals);
    m_outUsed += static_cast<size_t>(written.ptr - at);
}

bool LineFilter::Flush()
{
    size_t sent = 0;
    while (sent < m_outUsed && m_writeError == 0)
    {
        const ssize_t done = ::write(m_output, m_out.data() + sent, m_outUsed - sent);
        if (done >= 0)
            sent += static_cast<size_t>(done);
        else if (errno != EINTR)
            m_writeError = errno;
    }
    m_outUsed = 0;
    return m_writeError == 0;
}
} // namespace Vek::tools
