#include "tools/tests/sweep/StreamShapes.h"

#include <algorithm>
#include <set>

namespace Vek::tools::sweep
{
namespace
{
// The longest false start: the first bytes of a message, as far as a header may reach.
constexpr size_t kLongestFalseStart = 16;

// Builds the datagrams one by one, keeping where each message lies.
class StreamBuilder
{
public:
    StreamBuilder(const MessageSeries& series, Framing framing, const ShapeLimits& limits,
                  std::mt19937_64& random)
        : m_series(series), m_message(series(0)), m_framing(framing),
          m_perDatagram(framing != Framing::Stream), m_most(limits.most),
          m_junkAfterFalseStart(limits.junkAfterFalseStart), m_check(limits.check), m_checked(limits.checked),
          m_unreadStart(limits.unreadStart), m_random(random)
    {
        const Datagram& message = m_message;
        // Plain garbage holds no byte that starts a message, nor a line end: false starts are put in on
        // purpose, where the message they end before is known.
        std::set<uint8_t> starts(
            message.begin(), message.begin() + static_cast<ptrdiff_t>(std::min<size_t>(message.size(), 4)));
        starts.insert({'\r', '\n', '$', '!'});
        for (int b = 0; b < 256; ++b)
            if (!starts.contains(static_cast<uint8_t>(b)))
                m_garbageBytes.push_back(static_cast<uint8_t>(b));
    }

    size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }
    bool Chance(int percent) { return Below(100) < static_cast<size_t>(percent); }
    // How many more messages the stream may hold.
    size_t Room() const { return m_most - std::min(m_most, m_stream.messages.size()); }

    void Garbage(size_t count)
    {
        // Junk that reached the length a false start announces would make a message of it to a decoder
        // with nothing more to check: the next message starts inside that length.
        if (m_falseStartOpen)
        {
            count = std::min(count, m_message.size() - 1 - std::min(m_message.size() - 1, m_openBytes));
            m_openBytes += count;
        }
        // Garbage that begins a datagram is a false start to a decoder of one message a datagram that reads
        // the datagram's first bytes as a message without looking for its start.
        if (m_perDatagram && m_current.empty())
            m_falseStarts.push_back({Index(), 0, count});
        for (size_t k = 0; k < count; ++k)
            m_current.push_back(m_garbageBytes[Below(m_garbageBytes.size())]);
        m_stream.otherBytes += count;
    }

    // The first bytes of a message, one of them alone a start byte, and never the whole message.
    void FalseStart()
    {
        if (m_falseStartOpen)
            return;
        const size_t count = 1 + Below(std::min(m_message.size() - 1, kLongestFalseStart));
        m_falseStarts.push_back({Index(), m_current.size(), count});
        Refused(count);
        m_falseStartOpen = !m_junkAfterFalseStart && !m_perDatagram;
        m_openBytes = count;
    }

    // The next message of the series with one bit that its format's check covers flipped: refused as
    // corrupt, and the next message taken is the same one whole. The starts inside it are failed as a false
    // start's are, so that none passes the check by chance with the bytes behind it.
    void Corrupt()
    {
        const CheckedBits& checked = *m_checked;
        Datagram message = m_series(m_next);
        const size_t at = checked.first + Below(message.size() - checked.first - checked.fromEnd);
        std::vector<int> bits;
        for (int bit = 0; bit < 8; ++bit)
            if ((checked.bits >> bit & 1) != 0)
                bits.push_back(bit);
        message[at] = static_cast<uint8_t>(message[at] ^ 1u << bits[Below(bits.size())]);
        m_falseStarts.push_back({Index(), m_current.size(), message.size()});
        m_current.insert(m_current.end(), message.begin(), message.end());
        m_stream.otherBytes += message.size();
    }

    // The header of a message of an id the decoder does not read, announcing more bytes than the message
    // behind it holds.
    void UnreadFalseStart()
    {
        if (m_falseStartOpen || m_unreadStart.empty())
            return;
        m_falseStarts.push_back({Index(), m_current.size(), m_unreadStart.size()});
        m_current.insert(m_current.end(), m_unreadStart.begin(), m_unreadStart.end());
        m_stream.otherBytes += m_unreadStart.size();
    }

    // A message cut by its last byte, as a sender's truncated write leaves it, that the datagram ends: the
    // last byte of many formats is one a start begins with, so that the next message's first byte would
    // complete it. A message must begin the next datagram.
    void OneByteCut()
    {
        CloseIfAny();
        if (m_falseStartOpen)
            return;
        m_falseStarts.push_back({Index(), 0, m_message.size() - 1});
        Refused(m_message.size() - 1);
        m_falseStartOpen = !m_junkAfterFalseStart && !m_perDatagram;
        m_openBytes = m_message.size() - 1;
        m_currentWhole = false;
        Close();
    }

    void Stray()
    {
        m_current.push_back(m_message.back());
        ++m_stream.otherBytes;
    }

    // A message cut short and a whole one behind it in one datagram: the cut one ends where the next one
    // starts. A format of one message a datagram takes the whole one too, but a reply, which has no start
    // to tell it by.
    void CutThenWhole()
    {
        CloseIfAny();
        FalseStart();
        m_cutBefore = m_current.size();
        if (m_framing == Framing::Reply)
            Refused(m_message.size());
        else
            Append();
        Close();
    }

    // Ends the datagram being built, even an empty one.
    void Close()
    {
        if (m_framing == Framing::ExactDatagram || m_framing == Framing::Reply)
        {
            const bool holdsMessage = !m_stream.messages.empty() && m_stream.messages.back().first == Index();
            // Its one message, when the datagram holds more, is refused with the rest.
            if (holdsMessage && m_current.size() != m_cutBefore + m_message.size())
            {
                m_next = m_stream.messages.back().number;
                m_stream.messages.pop_back();
                m_stream.otherBytes += m_message.size();
            }
            // A datagram of the message's length is a message to a decoder that has nothing more to check
            // (a polled sensor's reply that fails its check is published with the failure): garbage is
            // never that long.
            if (!holdsMessage && m_current.size() == m_message.size())
                Garbage(1);
        }
        m_stream.datagrams.push_back(m_current);
        m_lastWhole = m_currentWhole;
        m_current.clear();
        m_currentWhole = true;
        m_cutBefore = 0;
    }

    void CloseIfAny()
    {
        if (!m_current.empty())
            Close();
    }

    // A message that the decoder takes, beginning in the datagram being built.
    void Whole()
    {
        if (m_perDatagram && !m_current.empty())
        {
            Refused(m_message.size());
            return;
        }
        Append();
    }

    // The message whole into the datagram being built, taken.
    void Append()
    {
        m_falseStartOpen = false;
        m_stream.messages.push_back({Index(), Index(), m_next});
        const Datagram message = m_series(m_next++);
        m_current.insert(m_current.end(), message.begin(), message.end());
    }

    // Bytes of a message that a format of one message a datagram refuses.
    void Refused(size_t count)
    {
        m_current.insert(m_current.end(), m_message.begin(),
                         m_message.begin() + static_cast<ptrdiff_t>(count));
        m_stream.otherBytes += count;
    }

    // The message cut at pieces - 1 random bytes, each piece ending a datagram but the last.
    void Cut(size_t pieces)
    {
        pieces = std::min(pieces, m_message.size());
        std::set<size_t> cuts;
        while (cuts.size() + 1 < pieces)
            cuts.insert(1 + Below(m_message.size() - 1));
        cuts.insert(m_message.size());
        if (m_perDatagram)
        {
            CloseIfAny();
            size_t from = 0;
            for (const size_t to : cuts)
            {
                m_current.insert(m_current.end(), m_message.begin() + static_cast<ptrdiff_t>(from),
                                 m_message.begin() + static_cast<ptrdiff_t>(to));
                m_stream.otherBytes += to - from;
                m_currentWhole = false;
                Close();
                from = to;
            }
            return;
        }
        m_falseStartOpen = false;
        PlacedMessage placed{Index(), 0, m_next};
        const Datagram message = m_series(m_next++);
        size_t from = 0;
        for (const size_t to : cuts)
        {
            if (from != 0)
                Close();
            m_current.insert(m_current.end(), message.begin() + static_cast<ptrdiff_t>(from),
                             message.begin() + static_cast<ptrdiff_t>(to));
            m_currentWhole = false;
            from = to;
        }
        placed.last = Index();
        m_stream.messages.push_back(placed);
    }

    // A datagram of the largest size: whole messages, as many as there is room for, garbage to fill it,
    // and the start of one more that the next datagram ends (a format of one message a datagram refuses
    // all after the first, or all).
    void Largest()
    {
        CloseIfAny();
        size_t whole = kMaxDatagramSize / m_message.size();
        size_t rest = kMaxDatagramSize - whole * m_message.size();
        if (!m_perDatagram && whole + 1 > Room())
        {
            const size_t kept = Room() - 1;
            Garbage((whole - kept) * m_message.size());
            whole = kept;
        }
        for (size_t k = 0; k < whole; ++k)
            Whole();
        if (rest == 0)
        {
            Close();
            return;
        }
        if (m_perDatagram)
        {
            Refused(rest);
            Close();
            return;
        }
        m_falseStartOpen = false;
        PlacedMessage placed{Index(), 0, m_next};
        const Datagram message = m_series(m_next++);
        m_current.insert(m_current.end(), message.begin(), message.begin() + static_cast<ptrdiff_t>(rest));
        Close();
        m_current.insert(m_current.end(), message.begin() + static_cast<ptrdiff_t>(rest), message.end());
        m_currentWhole = false;
        placed.last = Index();
        m_stream.messages.push_back(placed);
    }

    // The datagram before, once more, when it holds whole messages only.
    void Duplicate()
    {
        CloseIfAny();
        if (m_stream.datagrams.empty() || !m_lastWhole)
            return;
        const Datagram copy = m_stream.datagrams.back();
        const size_t index = m_stream.datagrams.size() - 1;
        const auto alone = [&](const PlacedMessage& m) { return m.first == index && m.last == index; };
        if (static_cast<size_t>(std::count_if(m_stream.messages.begin(), m_stream.messages.end(), alone)) >
            Room())
            return;
        for (size_t k = 0, count = m_falseStarts.size(); k < count; ++k)
            if (m_falseStarts[k].datagram == index)
                m_falseStarts.push_back({index + 1, m_falseStarts[k].at, m_falseStarts[k].count});
        size_t taken = 0;
        for (size_t k = 0, count = m_stream.messages.size(); k < count; ++k)
            if (alone(m_stream.messages[k]))
            {
                m_stream.messages.push_back({index + 1, index + 1, m_stream.messages[k].number});
                ++taken;
            }
        m_stream.otherBytes += copy.size() - taken * m_message.size();
        m_stream.datagrams.push_back(copy);
    }

    size_t Index() const { return m_stream.datagrams.size(); }
    ShapedStream Take()
    {
        CloseIfAny();
        FailFalseStarts();
        return std::move(m_stream);
    }

    // A false start that passes the format's check with the bytes behind it (a check of a byte passes one
    // time in 256), or a start byte among its first bytes that does (a decoder that the check failed reads
    // on from the next one), turns into garbage from its last byte back until it fails: the first byte of
    // garbage that fails, so that no random number is drawn and the rest of a seed's stream stays as it
    // was. The false starts and their bytes are taken from the last, as a byte changed changes the bytes
    // behind the ones before.
    void FailFalseStarts()
    {
        if (!m_check)
            return;
        // A decoder of a stream reads on into the next datagrams; one of a message a datagram, not.
        Datagram joined;
        std::vector<size_t> begins;
        if (!m_perDatagram)
            for (const Datagram& datagram : m_stream.datagrams)
            {
                begins.push_back(joined.size());
                joined.insert(joined.end(), datagram.begin(), datagram.end());
            }
        for (auto falseStart = m_falseStarts.rbegin(); falseStart != m_falseStarts.rend(); ++falseStart)
        {
            Datagram& datagram = m_stream.datagrams[falseStart->datagram];
            Datagram& read = m_perDatagram ? datagram : joined;
            const size_t from = (m_perDatagram ? 0 : begins[falseStart->datagram]) + falseStart->at;
            for (size_t start = falseStart->count; start-- > 0;)
            {
                const auto passes = [&]
                { return m_check(read.data() + from + start, read.size() - from - start); };
                for (size_t k = falseStart->count; k-- > start && passes();)
                    for (size_t g = 0; g < m_garbageBytes.size() && passes(); ++g)
                    {
                        datagram[falseStart->at + k] = m_garbageBytes[g];
                        read[from + k] = m_garbageBytes[g];
                    }
            }
        }
    }

private:
    const MessageSeries& m_series;
    // The first of the series: false starts and the bytes refused are made of it.
    const Datagram m_message;
    // The number in the series of the next message taken.
    uint32_t m_next = 0;
    Framing m_framing;
    bool m_perDatagram;
    size_t m_most;
    bool m_junkAfterFalseStart;
    // A false start that no message has followed yet, behind which junk stays short of a message's length,
    // and its bytes and the junk's so far.
    bool m_falseStartOpen = false;
    size_t m_openBytes = 0;
    MessageCheck m_check;
    std::optional<CheckedBits> m_checked;
    Datagram m_unreadStart;
    // Where each false start lies: its datagram, its first byte in it and its bytes.
    struct PlacedFalseStart
    {
        size_t datagram;
        size_t at;
        size_t count;
    };
    std::vector<PlacedFalseStart> m_falseStarts;
    std::mt19937_64& m_random;
    std::vector<uint8_t> m_garbageBytes;
    ShapedStream m_stream;
    Datagram m_current;
    bool m_currentWhole = true;
    // The bytes of a message cut short before the whole one in the datagram being built.
    size_t m_cutBefore = 0;
    bool m_lastWhole = false;
};
} // namespace

ShapedStream MakeShapedStream(const MessageSeries& series, Framing framing, size_t messages,
                              const ShapeLimits& limits, std::mt19937_64& random)
{
    StreamBuilder stream(series, framing, limits, random);
    const bool hostile = limits.hostile;
    if (hostile && limits.everyHostileShape)
    {
        // Each shape with a message alone in the datagram after it, so that a message timed by the datagram
        // before its own shows.
        const auto alone = [&]
        {
            stream.Whole();
            stream.Close();
        };
        const auto room = [&](size_t needed) { return stream.Room() >= needed; };
        stream.Stray();
        // One message a datagram: the stray byte in a datagram of its own, as the message would be refused
        // with it.
        if (framing != Framing::Stream)
            stream.Close();
        if (room(1))
            alone();
        // A false start that the datagram ends, which a decoder holds while the next datagram comes.
        if (room(2))
        {
            stream.FalseStart();
            stream.Close();
            alone();
            alone();
        }
        if (room(2))
        {
            stream.CutThenWhole();
            alone();
        }
        if (room(2))
        {
            stream.OneByteCut();
            alone();
            alone();
        }
        if (framing == Framing::Stream && !limits.unreadStart.empty() && room(2))
        {
            stream.UnreadFalseStart();
            alone();
            alone();
        }
        // A message with a checked bit flipped, the same one whole behind it in its datagram.
        if (framing == Framing::Stream && limits.checked && room(2))
        {
            stream.Corrupt();
            alone();
            alone();
        }
    }
    // A stray byte before the stream: a message's last byte, as the tail of one the receiver joined late.
    if (stream.Chance(20) && hostile)
        stream.Stray();
    int largest = 0;
    for (size_t m = 0; m < messages && stream.Room() != 0; ++m)
    {
        if (stream.Chance(10))
        {
            stream.CloseIfAny();
            stream.Close();
        }
        if (stream.Chance(8))
        {
            stream.CloseIfAny();
            stream.Garbage(1);
            stream.Close();
        }
        const size_t shape = stream.Below(100);
        if (shape < 40)
        {
            // Alone or joined by the next one or two, with garbage before it.
            stream.CloseIfAny();
            const size_t count = std::min(stream.Room(), stream.Chance(60) ? size_t{1} : 2 + stream.Below(2));
            for (size_t k = 0; k < count; ++k)
            {
                if (stream.Chance(30))
                    stream.Garbage(1 + stream.Below(50));
                // One message a datagram: what a false start before a message does is CutThenWhole's.
                if (framing == Framing::Stream && stream.Chance(15) && hostile)
                {
                    if (!limits.unreadStart.empty() && stream.Chance(30))
                        stream.UnreadFalseStart();
                    else
                        stream.FalseStart();
                }
                if (framing == Framing::Stream && limits.checked && hostile && stream.Chance(10))
                    stream.Corrupt();
                stream.Whole();
            }
            stream.Close();
            if (stream.Chance(15))
                stream.Duplicate();
        }
        else if (shape < 75)
        {
            if (stream.Chance(30))
                stream.Garbage(1 + stream.Below(50));
            if (stream.Chance(20) && hostile)
                stream.FalseStart();
            stream.Cut(2 + stream.Below(6));
        }
        else if (shape < 81 && hostile)
        {
            stream.CutThenWhole();
        }
        else if (shape < 85 && hostile)
        {
            // With the next message's start behind it: a byte of garbage would make a message of the cut one
            // to any decoder whose format does not check its last byte.
            stream.OneByteCut();
            stream.Whole();
            stream.Close();
        }
        else if (shape < 90 && largest < limits.largest)
        {
            ++largest;
            stream.Largest();
        }
        else
        {
            // Garbage, or a false start, that a datagram ends.
            stream.CloseIfAny();
            stream.Garbage(1 + stream.Below(50));
            if (stream.Chance(30) && hostile)
                stream.FalseStart();
            stream.Close();
        }
    }
    return stream.Take();
}
} // namespace Vek::tools::sweep
