// The SBF receiver's output configuration: its reply to the output query, which names the connection and
// the stream to use, and the commands that query, set up and shut down a stream.
#include "decoders/SBF.h"

#include "core/log/VLog.h"
#include "driverfw/framing/DecoderBuffer.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace
{
// The text is taken by value, so upper-casing it leaves the caller's string in its own case. Only
// the first three characters count: "com1" and "IP10" both pass.
bool StartsWithConnectionPrefix(CString text)
{
    text.MakeUpper();
    const std::string_view view(text.GetString());
    return view.starts_with("COM") || view.starts_with("USB") || view.starts_with("IP1") ||
           view.starts_with("IP2");
}

// The number after "STREAM" as the C library reads it: leading digits, 0 for none; out of int range it
// lies outside every stream number.
int StreamNumberAfter(const std::string& line, size_t at)
{
    // An overflowing number comes back from strtol as the limit of long, so the range is tested
    // before the value is narrowed to int.
    const long number = std::strtol(line.c_str() + at, nullptr, 10);
    return number < -1000 || number > 1000 ? -1 : static_cast<int>(number);
}
} // namespace

// May be called again while the reply is still arriving: until both "gso" and a later prompt are
// buffered it returns with the mode unchanged. A complete reply is taken off the buffer whether or
// not it is usable, but only a usable one moves the mode on to txSetStreamInfo.
void CSBFDecoder::ProcessConfigurationReply()
{
    const uint8_t query[] = {'g', 's', 'o'};
    const ptrdiff_t start = Vek::framing::FindBytes(m_buffer.Span(), query);
    if (start < 0)
        return;
    VLog::Log(VLog::Info, "Found start of 'gso' message on position %d", static_cast<int>(start));
    // Dropping what precedes "gso" keeps an earlier prompt from being taken for the end of this
    // reply, and makes the next index count from the reply's start.
    m_buffer.RemoveLeading(static_cast<size_t>(start));
    const uint8_t prompt[] = {'>'};
    const ptrdiff_t end = Vek::framing::FindBytes(m_buffer.Span(), prompt);
    if (end < 0)
        return;
    VLog::Log(VLog::Info, "Found end of 'gso' message on position %d", static_cast<int>(end));
    const CString reply(std::string(m_buffer.Span().begin(), m_buffer.Span().end()));
    VLog::Log(VLog::Info, "The Complete 'gso' reply is:\n%s", reply.GetString());
    const CString connectionId = ParseConnectionId(reply);
    int streamId = ParseStreamId(reply, connectionId);
    // The reply was copied above, so its bytes can go now; the extra one is the prompt itself.
    m_buffer.RemoveLeading(static_cast<size_t>(end) + 1);
    // An empty connection yields stream 0, not -1, so it needs its own test. Returning here leaves
    // the stored connection and stream as they were.
    if (streamId == -1 || connectionId.IsEmpty())
    {
        VLog::Log(VLog::Info, "Stream id could not be decoded from 'gso' message");
        return;
    }
    m_connectionId = connectionId;
    if (streamId == 0)
    {
        VLog::Log(VLog::Warning, "No available stream found. Defaulting to stream 1");
        streamId = 1;
    }
    m_nStreamId = streamId;
    m_nMode = txSetStreamInfo;
    VLog::Log(VLog::Info, "Using stream id: %d and connection id: %s", m_nStreamId,
              m_connectionId.GetString());
}

// The name is the four characters before the first prompt: in "gso\r\nUSB1>" the prompt is at 9,
// so characters 5 to 8 give "USB1".
CString CSBFDecoder::ParseConnectionId(const CString& reply)
{
    const int prompt = reply.Find('>');
    // Also covers a missing prompt, for which Find gives -1.
    if (prompt < 4)
        return CString();
    const CString name = reply.Mid(prompt - 4, 4);
    return StartsWithConnectionPrefix(name) ? name : CString();
}

// A stream already on this connection wins over a free one, and 0 means neither was found. With
// "SBFOutput, Stream1, COM1" and "SBFOutput, Stream2, none, none, off", COM1 gives 1 and USB1
// gives 2.
int CSBFDecoder::ParseStreamId(const CString& reply, const CString& connectionId)
{
    if (connectionId.IsEmpty())
        return 0;
    CString connection = connectionId;
    connection.MakeUpper();
    int freeStream = -1;
    int connectionStream = -1;
    const std::string text(reply.GetString());
    // Lines are split at '\r'; a following '\n' stays at the front of the next line, which does no
    // harm because the searches look anywhere in it. After the last line, from passes the size and
    // ends the loop.
    for (size_t from = 0; from <= text.size();)
    {
        size_t to = text.find('\r', from);
        if (to == std::string::npos)
            to = text.size();
        CString line(text.substr(from, to - from));
        line.MakeUpper();
        from = to + 1;
        const std::string upper(line.GetString());
        const size_t stream = upper.find("STREAM");
        if (upper.find("SBFOUTPUT") == std::string::npos || stream == std::string::npos ||
            stream + 6 >= upper.size())
            continue;
        const int number = StreamNumberAfter(upper, stream + 6);
        // The first free stream is kept, whereas the last line naming the connection decides
        // below.
        if (freeStream == -1 && upper.find("OFF") != std::string::npos && number >= 0 && number <= 20)
            freeStream = number;
        // A number out of range stores -1 here, which counts as no match, so the free stream is
        // used instead.
        if (upper.find(connection.GetString()) != std::string::npos)
            connectionStream = number;
    }
    if (connectionStream != -1)
        return connectionStream;
    return freeStream != -1 ? freeStream : 0;
}

CString CSBFDecoder::BuildGetOutputCommand()
{
    return CString("gso\r\n");
}

// The interval is sent as a name, not a number: 0.2 seconds becomes "msec200".
CString CSBFDecoder::BuildSetOutputCommand(int stream, const CString& connection, double intervalSeconds)
{
    CString command;
    command.Format("sso, stream%d, %s, PVTGeodetic+PosCovGeodetic+DOP+BaseStation+BaseLine+ReceiverTime+"
                   "ReceiverStatus+AttEuler+DiffCorrIn+BaseVectorGeod, %s\r\n",
                   stream, connection.GetString(), GetIntervalName(intervalSeconds).GetString());
    return command;
}

CString CSBFDecoder::BuildStreamOffCommand(int stream)
{
    CString command;
    command.Format("sso, stream%d, none, none, off\r\n", stream);
    return command;
}

CString CSBFDecoder::GetIntervalName(double seconds)
{
    const float interval = std::fabs(static_cast<float>(seconds));
    // Written as a negated comparison so that NaN, like zero, gives the one-second default.
    if (!(interval > 0.0f))
        return CString("sec1");
    struct Step
    {
        float below;
        const char* name;
    };
    // The limits must stay ascending because the first one above the interval wins. A value equal
    // to a limit takes the next name: 0.15 gives "msec200".
    constexpr Step kSteps[] = {{0.075f, "msec50"}, {0.15f, "msec100"}, {0.35f, "msec200"}, {0.75f, "msec500"},
                               {1.5f, "sec1"},     {3.5f, "sec2"},     {7.5f, "sec5"}};
    for (const Step& step : kSteps)
        if (interval < step.below)
            return CString(step.name);
    return CString(interval <= 10.0f ? "sec10" : "OnChange");
}

// Gives seconds on a different scale from GetIntervalName: 0.05 becomes 0.1 here but "msec50"
// there, and 4 stays 4 but is named "sec5".
float CSBFDecoder::RoundInterval(double seconds)
{
    const double interval = std::fabs(seconds);
    if (!(interval > 0.0))
        return 1.0f;
    if (interval < 0.15)
        return 0.1f;
    if (interval < 0.35)
        return 0.2f;
    if (interval < 0.75)
        return 0.5f;
    if (interval >= 60.0)
        return 60.0f;
    // Only 0.75 up to just under 60 gets here, so the result is a whole number from 1 to 60.
    return static_cast<float>(std::round(interval));
}

bool CSBFDecoder::IsConnectionName(const CString& text)
{
    // The length test demands a character after the prefix: "COM" alone is refused, "COM1"
    // accepted.
    return text.GetLength() >= 4 && StartsWithConnectionPrefix(text);
}
