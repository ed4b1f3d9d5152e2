// The sweep's streams against what each framing's decoder takes of them: every byte is a message counted or
// a byte outside one, a message counted lies where the framing takes it, and a stream holds no more messages
// than it is allowed (the rings' room), so that a sweep run's expected counts are the decoders' and not an
// artefact of the shapes.
#include "tools/tests/sweep/StreamShapes.h"
#include "tools/tests/sweep/DatagramSweep.h"

#include "decoders/tests/DecoderSamples.h"

#include "testsupport/Hex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <numeric>
#include <set>
#include <string>

namespace StreamShapesTest
{
using namespace Vek::tools::sweep;
using Vek::tools::Datagram;

struct Case
{
    const char* name;
    Framing framing;
    Datagram message;
    // The byte that holds the message's number in the series.
    size_t numbered;
};

Datagram Text(const std::string& text)
{
    return Datagram(text.begin(), text.end());
}

const Case kCases[] = {
    // A line long enough that a largest datagram holds some hundreds, not thousands, to be checked.
    {"stream", Framing::Stream, Text("$A,1," + std::string(88, 'x') + "*00\r\n"), 3},
    {"first of a datagram", Framing::FirstOfDatagram, Datagram(47, 0x02), 20},
    // A polled sensor's reply: four bytes and nothing to frame them by.
    {"reply", Framing::Reply, {0x41, 0x01, 0x2C, 0x0A}, 2},
    {"exact datagram, 47 bytes", Framing::ExactDatagram, Datagram(47, 0x02), 20},
};

MessageSeries SeriesOf(const Case& test)
{
    return [&test](uint32_t n)
    {
        Datagram message = test.message;
        // A byte no other of the message holds, so that no message is found where another begins.
        message[test.numbered] =
            static_cast<uint8_t>(test.framing == Framing::Stream ? '0' + n % 10 : 0x80 + n % 128);
        return message;
    };
}

TEST(StreamShapesOfEveryFraming, EveryMessageCountedLiesWhereItsFramingTakesIt)
{
    for (const Case& test : kCases)
        for (uint64_t seed = 1; seed <= 60; ++seed)
        {
            SCOPED_TRACE(std::string(test.name) + ", seed " + std::to_string(seed));
            std::mt19937_64 random(seed);
            // Every few seeds, less room than the messages asked for and the largest datagram would hold.
            const size_t most = seed % 3 == 0 ? 7 : SIZE_MAX;
            const MessageSeries series = SeriesOf(test);
            const ShapedStream stream =
                MakeShapedStream(series, test.framing, 30, {most, 2, seed % 2 == 0}, random);
            ASSERT_LE(stream.messages.size(), most);
            const uint64_t sent =
                std::accumulate(stream.datagrams.begin(), stream.datagrams.end(), uint64_t{0},
                                [](uint64_t n, const Datagram& d) { return n + d.size(); });
            ASSERT_EQ(sent, stream.messages.size() * test.message.size() + stream.otherBytes);
            // The datagrams one after the other, and where each begins in them.
            Datagram bytes;
            std::vector<size_t> starts;
            for (const Datagram& datagram : stream.datagrams)
            {
                starts.push_back(bytes.size());
                bytes.insert(bytes.end(), datagram.begin(), datagram.end());
            }
            starts.push_back(bytes.size());
            std::set<size_t> holding;
            std::map<uint32_t, size_t> lastDatagramOf;
            size_t after = 0;
            for (size_t m = 0; m < stream.messages.size(); ++m)
            {
                const PlacedMessage& placed = stream.messages[m];
                ASSERT_LE(placed.first, placed.last);
                ASSERT_LT(placed.last, stream.datagrams.size());
                // Each message is the next of the series, but in a datagram sent again.
                const auto seen = lastDatagramOf.find(placed.number);
                const bool again = seen != lastDatagramOf.end() && seen->second + 1 == placed.first;
                ASSERT_TRUE(again || lastDatagramOf.empty() || placed.number > lastDatagramOf.rbegin()->first)
                    << "message " << m;
                lastDatagramOf[placed.number] = placed.last;
                const Datagram message = series(placed.number);
                if (test.framing == Framing::Stream)
                {
                    // Its bytes, after the message before, from its first datagram to its last.
                    const auto from =
                        bytes.begin() + static_cast<ptrdiff_t>(std::max(after, starts[placed.first]));
                    const auto end = bytes.begin() + static_cast<ptrdiff_t>(starts[placed.last + 1]);
                    const auto at = std::search(from, end, message.begin(), message.end());
                    ASSERT_NE(at, end) << "message " << m;
                    const auto begins = static_cast<size_t>(at - bytes.begin());
                    ASSERT_LT(begins, starts[placed.first + 1]) << "message " << m;
                    ASSERT_GT(begins + message.size(), starts[placed.last]) << "message " << m;
                    after = begins + message.size();
                    continue;
                }
                ASSERT_EQ(placed.first, placed.last);
                const Datagram& datagram = stream.datagrams[placed.first];
                ASSERT_GE(datagram.size(), test.message.size()) << "datagram " << placed.first;
                // First in the datagram, or behind a message cut short: a start of one and no more.
                const auto at = std::search(datagram.begin(), datagram.end(), message.begin(), message.end());
                ASSERT_NE(at, datagram.end()) << "datagram " << placed.first;
                const auto cut = static_cast<size_t>(at - datagram.begin());
                ASSERT_LT(cut, test.message.size()) << "datagram " << placed.first;
                ASSERT_TRUE(std::equal(datagram.begin(), at, series(0).begin()))
                    << "datagram " << placed.first;
                // Exactly the message, or the message behind one cut short; a reply exactly the message.
                if (test.framing == Framing::ExactDatagram)
                {
                    ASSERT_EQ(datagram.size(), cut + test.message.size()) << "datagram " << placed.first;
                }
                if (test.framing == Framing::Reply)
                {
                    ASSERT_EQ(datagram.size(), test.message.size()) << "datagram " << placed.first;
                }
                holding.insert(placed.first);
            }
            // A datagram that the decoder would take as a message is one that the stream counts.
            if (test.framing == Framing::ExactDatagram || test.framing == Framing::Reply)
                for (size_t k = 0; k < stream.datagrams.size(); ++k)
                {
                    EXPECT_TRUE(stream.datagrams[k].size() != test.message.size() || holding.contains(k))
                        << "datagram " << k << " is the message's length and holds no message";
                }
        }
}
// A format framed by its start byte and length alone, whose decoder takes the bytes from a start byte on as a
// message when no other start lies among them (it publishes one that fails its check): the stream holds no
// such run of bytes but its messages, so that a false start with junk behind it is never taken for one.
TEST(StreamShapesOfAFormatFramedByItsStart, HoldNoMessageButThoseCounted)
{
    constexpr uint8_t kStart = 0x55;
    constexpr size_t kSize = 21;
    const MessageSeries series = [](uint32_t n)
    {
        Datagram message(kSize, 0x02);
        message[0] = kStart;
        message[1] = static_cast<uint8_t>(0x80 + n % 128);
        return message;
    };
    for (uint64_t seed = 1; seed <= 100; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937_64 random(seed);
        ShapeLimits limits;
        limits.most = seed % 3 == 0 ? 7 : SIZE_MAX;
        limits.junkAfterFalseStart = false;
        const ShapedStream stream = MakeShapedStream(series, Framing::Stream, 30, limits, random);
        Datagram bytes;
        for (const Datagram& datagram : stream.datagrams)
            bytes.insert(bytes.end(), datagram.begin(), datagram.end());
        size_t taken = 0;
        for (size_t at = 0; at + kSize <= bytes.size();)
        {
            const auto end = bytes.begin() + static_cast<ptrdiff_t>(at + kSize);
            if (bytes[at] == kStart &&
                std::find(bytes.begin() + static_cast<ptrdiff_t>(at + 1), end, kStart) == end)
            {
                ++taken;
                at += kSize;
            }
            else
                ++at;
        }
        EXPECT_EQ(taken, stream.messages.size());
    }
}

// The keywords whose check a false start and the bytes behind it may pass by chance, and the first bytes,
// unlooked at, of a message that its decoder of one message a datagram reads from the datagram's first byte
// without looking for its start: no other byte of the datagram begins one.
struct WeakCheck
{
    const char* keyword;
    size_t unlooked = 0;
};

const WeakCheck kWeakChecks[] = {
    {"IXSEA_USBL_INS1"},  {"KEARFOTT_SEANAV"},     {"ATS_BINARY"},
    {"XSENS_MTI"},        {"ANSCHUTZ_STANDARD20"}, {"GSOF"},
    {"SEAPATH_BIN26", 2}, {"SEAPATH_BIN23", 2},
};

SweepKeyword KeywordOf(const std::string& name)
{
    for (const SweepKeyword& keyword : SweepKeywords())
        if (keyword.keyword == name)
            return keyword;
    return {};
}

// The check is the oracle of the next test: it must take every message of the series and refuse one changed.
TEST(ChecksOfTheSeries, TakeEachMessageAndRefuseOneChanged)
{
    for (const WeakCheck& test : kWeakChecks)
    {
        SCOPED_TRACE(test.keyword);
        const SweepKeyword keyword = KeywordOf(test.keyword);
        ASSERT_TRUE(keyword.series && keyword.check);
        for (uint32_t n = 0; n < 100; ++n)
        {
            Datagram message = keyword.series(n);
            ASSERT_TRUE(keyword.check(message.data(), message.size())) << "message " << n;
            ASSERT_FALSE(keyword.check(message.data(), message.size() - 1)) << "message " << n << " cut";
            for (size_t k = 0; k < message.size(); ++k)
            {
                message[k] ^= 1;
                EXPECT_EQ(keyword.check(message.data(), message.size()), k < test.unlooked)
                    << "message " << n << ", byte " << k;
                message[k] ^= 1;
            }
        }
    }
}

// A false start and the bytes behind it that pass the format's check are a message of the format that the
// stream does not count: no false start of the streams of a format whose check passes by chance passes it.
TEST(StreamShapesOfAFormatWithAWeakCheck, HoldNoFalseStartThatPassesIt)
{
    for (const WeakCheck& test : kWeakChecks)
    {
        SCOPED_TRACE(test.keyword);
        const SweepKeyword keyword = KeywordOf(test.keyword);
        ASSERT_TRUE(keyword.series && keyword.check);
        const bool perDatagram = keyword.framing != Framing::Stream;
        for (uint64_t seed = 1; seed <= 100; ++seed)
        {
            SCOPED_TRACE("seed " + std::to_string(seed));
            std::mt19937_64 random(seed);
            // No datagram of the largest size: it holds no false start.
            ShapeLimits limits;
            limits.largest = 0;
            limits.junkAfterFalseStart = keyword.junkAfterFalseStart;
            limits.check = keyword.check;
            const ShapedStream stream =
                MakeShapedStream(keyword.series, keyword.framing, 200, limits, random);
            // What a decoder reads on from a byte: the whole stream, or for one message a datagram its
            // datagram; and which of those bytes the messages counted hold.
            std::vector<Datagram> reads(perDatagram ? stream.datagrams : std::vector<Datagram>(1));
            if (!perDatagram)
                for (const Datagram& datagram : stream.datagrams)
                    reads[0].insert(reads[0].end(), datagram.begin(), datagram.end());
            std::vector<std::vector<bool>> inMessage;
            for (const Datagram& read : reads)
                inMessage.emplace_back(read.size(), false);
            std::vector<size_t> after(reads.size(), 0);
            for (const PlacedMessage& placed : stream.messages)
            {
                const size_t r = perDatagram ? placed.first : 0;
                const Datagram message = keyword.series(placed.number);
                const auto at = std::search(reads[r].begin() + static_cast<ptrdiff_t>(after[r]),
                                            reads[r].end(), message.begin(), message.end());
                ASSERT_NE(at, reads[r].end()) << "message " << placed.number;
                const auto begins = static_cast<size_t>(at - reads[r].begin());
                after[r] = begins + message.size();
                std::fill_n(inMessage[r].begin() + static_cast<ptrdiff_t>(begins), message.size(), true);
            }
            uint32_t numbers = 0;
            for (const PlacedMessage& placed : stream.messages)
                numbers = std::max(numbers, placed.number + 1);
            // Of one message a datagram, a whole message in a datagram that holds more is refused with it.
            const auto refusedWhole = [&](const Datagram& read, size_t at)
            {
                for (uint32_t n = 0; perDatagram && n <= numbers; ++n)
                {
                    const Datagram message = keyword.series(n);
                    if (read.size() - at >= message.size() &&
                        std::equal(message.begin(), message.end(), read.begin() + static_cast<ptrdiff_t>(at)))
                        return true;
                }
                return false;
            };
            for (size_t r = 0; r < reads.size(); ++r)
                for (size_t at = 0;
                     at < (test.unlooked ? std::min<size_t>(1, reads[r].size()) : reads[r].size()); ++at)
                {
                    EXPECT_TRUE(inMessage[r][at] ||
                                !keyword.check(reads[r].data() + at, reads[r].size() - at) ||
                                refusedWhole(reads[r], at))
                        << (perDatagram ? "datagram " + std::to_string(r) + ", " : std::string()) << "byte "
                        << at << " passes the check and begins no message counted";
                }
        }
    }
}

// A false start that ended a datagram, then a largest datagram that began with 17,800 bytes of garbage to
// keep the stream within the rings' room: WASSP_F's decoder, with no checksum to tell, took the false start's
// ping header and the first garbage behind it for a ping that the stream did not count. No stream of a format
// without a checksum holds a message's length of bytes from its first four bytes, with no other such start
// among them, but the messages counted.
TEST(StreamShapesOfAFormatWithoutAChecksum, HoldNoMessageButThoseCounted)
{
    size_t formats = 0;
    for (const Vek::decoders::test::DecoderSample& sample : Vek::decoders::test::DecoderSamples())
    {
        const SweepKeyword keyword = KeywordOf(sample.keyword);
        if (sample.checksumByte != Vek::decoders::test::kNoChecksum || keyword.framing != Framing::Stream)
            continue;
        SCOPED_TRACE(keyword.keyword);
        ++formats;
        const size_t size = keyword.message.size();
        const Datagram start(keyword.message.begin(), keyword.message.begin() + 4);
        for (uint64_t seed = 1; seed <= 40; ++seed)
        {
            SCOPED_TRACE("seed " + std::to_string(seed));
            std::mt19937_64 random(seed);
            ShapeLimits limits;
            // Room for fewer messages than a largest datagram holds: it is filled with garbage.
            limits.most = 50;
            limits.junkAfterFalseStart = keyword.junkAfterFalseStart;
            const ShapedStream stream = MakeShapedStream(keyword.series, Framing::Stream, 40, limits, random);
            Datagram bytes;
            for (const Datagram& datagram : stream.datagrams)
                bytes.insert(bytes.end(), datagram.begin(), datagram.end());
            std::vector<size_t> starts;
            for (auto at = std::search(bytes.begin(), bytes.end(), start.begin(), start.end());
                 at != bytes.end(); at = std::search(at + 1, bytes.end(), start.begin(), start.end()))
                starts.push_back(static_cast<size_t>(at - bytes.begin()));
            starts.push_back(SIZE_MAX);
            size_t taken = 0;
            for (size_t k = 0; k + 1 < starts.size(); ++k)
                if (starts[k + 1] - starts[k] >= size && bytes.size() - starts[k] >= size)
                    ++taken;
            EXPECT_EQ(taken, stream.messages.size());
        }
    }
    EXPECT_GE(formats, 5u);
}

// A datagram of a sweep's run, 19 bytes of garbage before two messages, whose first 52 bytes passed the
// CRC: its decoder, which reads a datagram's first bytes as a message without looking for its sync bytes,
// published a heading read from the first message's longitude. Garbage that begins a datagram of one message
// a datagram is a false start, made to fail the check; with a check that passes one time in two, so that the
// streams of a few seeds meet it often.
TEST(StreamShapesOfOneMessageADatagram, BeginWithNoGarbageThatPassesTheCheck)
{
    const std::string message = "aa536631860209c420000000fc71c71c000010e1ff830096ff06001e00b6fe948000005b4000"
                                "ff4a663186001388ff7e000004bb";
    const std::string failedBytes =
        Vek::TestSupport::unhex("e9c03df7d15c117d34691386986b0105034fd7" + message + message);
    const Datagram failed(failedBytes.begin(), failedBytes.end());
    ASSERT_EQ(failed.size(), 123u);
    EXPECT_TRUE(KeywordOf("SEAPATH_BIN26").check(failed.data(), failed.size()));

    const Case& test = kCases[1];
    ASSERT_EQ(test.framing, Framing::FirstOfDatagram);
    const size_t size = test.message.size();
    const MessageCheck evenSum = [size](const uint8_t* b, size_t count)
    { return count >= size && std::accumulate(b, b + size, 0u) % 2 == 0; };
    const MessageSeries series = SeriesOf(test);
    size_t garbageFirst = 0;
    for (uint64_t seed = 1; seed <= 20; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937_64 random(seed);
        ShapeLimits limits;
        limits.check = evenSum;
        const ShapedStream stream = MakeShapedStream(series, test.framing, 60, limits, random);
        for (size_t d = 0; d < stream.datagrams.size(); ++d)
        {
            const Datagram& datagram = stream.datagrams[d];
            const auto begins = [&](const PlacedMessage& placed)
            {
                const Datagram message = series(placed.number);
                return placed.first == d && datagram.size() >= size &&
                       std::equal(message.begin(), message.end(), datagram.begin());
            };
            if (std::none_of(stream.messages.begin(), stream.messages.end(), begins))
            {
                garbageFirst += datagram.size() >= size ? 1 : 0;
                EXPECT_FALSE(evenSum(datagram.data(), datagram.size())) << "datagram " << d;
            }
        }
    }
    EXPECT_GT(garbageFirst, 20u) << "datagrams of a message's length or more that begin with no message";
}

// The tests' small streams begin with each hostile shape of the keyword's framing, each followed by a
// datagram that is a message alone, so that every run meets them all and a message timed by the datagram
// before its own shows.
TEST(StreamShapesOfTheTests, BeginWithEveryHostileShapeOfTheFraming)
{
    for (const SweepKeyword& keyword : SweepKeywords())
    {
        SCOPED_TRACE(keyword.keyword);
        std::mt19937_64 random(1);
        ShapeLimits limits;
        limits.junkAfterFalseStart = keyword.junkAfterFalseStart;
        limits.check = keyword.check;
        limits.checked = keyword.checked;
        limits.unreadStart = keyword.unreadStart;
        limits.everyHostileShape = true;
        const ShapedStream stream = MakeShapedStream(keyword.series, keyword.framing, 0, limits, random);
        const Datagram first = keyword.series(0);
        const auto counted = [&](size_t d)
        {
            return std::any_of(stream.messages.begin(), stream.messages.end(),
                               [&](const PlacedMessage& m) { return m.first == d && m.last == d; });
        };
        const auto alone = [&](size_t d) {
            return d < stream.datagrams.size() && counted(d) &&
                   stream.datagrams[d].size() == keyword.message.size();
        };
        const bool stream_ = keyword.framing == Framing::Stream;
        const auto isPrefix = [&](const Datagram& bytes, size_t count)
        {
            return bytes.size() >= count &&
                   std::equal(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(count), first.begin());
        };
        bool stray = false, falseStart = false, cutThenWhole = false, oneByteCut = false, unread = false,
             corrupt = false;
        for (size_t d = 0; d < stream.datagrams.size(); ++d)
        {
            const Datagram& datagram = stream.datagrams[d];
            if (d == 0 && !datagram.empty() && datagram[0] == first.back())
                stray = stream_ ? counted(0) : alone(1);
            // The first bytes of a message alone in a datagram: a false start, or one cut by its last byte.
            if (d > 0 && datagram.size() < first.size() && isPrefix(datagram, datagram.size()) &&
                alone(d + 1) && alone(d + 2))
            {
                falseStart = true;
                oneByteCut = oneByteCut || datagram.size() + 1 == first.size();
            }
            if (!keyword.unreadStart.empty() && d > 0 && counted(d) &&
                datagram.size() > keyword.unreadStart.size() &&
                std::equal(keyword.unreadStart.begin(), keyword.unreadStart.end(), datagram.begin()))
                unread = unread || alone(d + 1);
            // A message cut short by a whole one in the datagram.
            if (d > 0 && datagram.size() > first.size() && datagram.size() < 2 * first.size() &&
                isPrefix(datagram, datagram.size() - first.size()) && alone(d + 1))
                cutThenWhole = true;
            // A message with one bit that its check covers flipped, which the check refuses, and the same
            // message whole behind it in the datagram.
            const size_t n = keyword.message.size();
            if (keyword.checked && d > 0 && counted(d) && datagram.size() == 2 * n)
            {
                int flipped = 0;
                size_t at = 0;
                for (size_t k = 0; k < n; ++k)
                    if (datagram[k] != datagram[n + k])
                    {
                        flipped += std::popcount(static_cast<uint8_t>(datagram[k] ^ datagram[n + k]));
                        at = k;
                    }
                const auto bit = static_cast<uint8_t>(datagram[at] ^ datagram[n + at]);
                corrupt =
                    corrupt || (flipped == 1 && at >= keyword.checked->first &&
                                at + keyword.checked->fromEnd < n && (bit & keyword.checked->bits) != 0 &&
                                (!keyword.check || !keyword.check(datagram.data(), n)) && alone(d + 1));
            }
        }
        EXPECT_TRUE(stray);
        EXPECT_TRUE(oneByteCut);
        EXPECT_TRUE(cutThenWhole);
        EXPECT_TRUE(falseStart);
        EXPECT_EQ(unread, stream_ && !keyword.unreadStart.empty());
        EXPECT_EQ(corrupt, stream_ && keyword.checked.has_value());
    }
}
} // namespace StreamShapesTest
