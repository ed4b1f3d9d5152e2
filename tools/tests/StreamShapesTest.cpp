// The sweep's streams against what each framing's decoder takes of them: every byte is a message counted or
// a byte outside one, a message counted lies where the framing takes it, and a stream holds no more messages
// than it is allowed (the rings' room), so that a sweep run's expected counts are the decoders' and not an
// artefact of the shapes.
#include "tools/tests/sweep/StreamShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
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
};

const Case kCases[] = {
    {"stream", Framing::Stream, {'$', 'A', ',', '1', '*', '0', '0', '\r', '\n'}},
    {"first of a datagram", Framing::FirstOfDatagram, Datagram(47, 0x02)},
    // A polled sensor's reply: four bytes and nothing to frame them by.
    {"exact datagram, 4 bytes", Framing::ExactDatagram, {0x41, 0x01, 0x2C, 0x0A}},
    {"exact datagram, 47 bytes", Framing::ExactDatagram, Datagram(47, 0x02)},
};

TEST(StreamShapesOfEveryFraming, EveryMessageCountedLiesWhereItsFramingTakesIt)
{
    for (const Case& test : kCases)
        for (uint64_t seed = 1; seed <= 300; ++seed)
        {
            SCOPED_TRACE(std::string(test.name) + ", seed " + std::to_string(seed));
            std::mt19937_64 random(seed);
            // Every few seeds, less room than the messages asked for and the largest datagram would hold.
            const size_t most = seed % 3 == 0 ? 7 : SIZE_MAX;
            const ShapedStream stream = MakeShapedStream(test.message, test.framing, 30, most, random);
            ASSERT_LE(stream.messages.size(), most);
            const uint64_t sent =
                std::accumulate(stream.datagrams.begin(), stream.datagrams.end(), uint64_t{0},
                                [](uint64_t n, const Datagram& d) { return n + d.size(); });
            ASSERT_EQ(sent, stream.messages.size() * test.message.size() + stream.otherBytes);
            std::set<size_t> holding;
            for (const PlacedMessage& placed : stream.messages)
            {
                ASSERT_LE(placed.first, placed.last);
                ASSERT_LT(placed.last, stream.datagrams.size());
                if (test.framing == Framing::Stream)
                    continue;
                ASSERT_EQ(placed.first, placed.last);
                const Datagram& datagram = stream.datagrams[placed.first];
                ASSERT_GE(datagram.size(), test.message.size()) << "datagram " << placed.first;
                // First in the datagram, or behind a message cut short: a start of it and no more.
                const auto at =
                    std::search(datagram.begin(), datagram.end(), test.message.begin(), test.message.end());
                ASSERT_NE(at, datagram.end()) << "datagram " << placed.first;
                const auto cut = static_cast<size_t>(at - datagram.begin());
                ASSERT_LT(cut, test.message.size()) << "datagram " << placed.first;
                ASSERT_TRUE(std::equal(datagram.begin(), at, test.message.begin()))
                    << "datagram " << placed.first;
                if (test.framing == Framing::ExactDatagram)
                {
                    ASSERT_EQ(datagram.size(), test.message.size()) << "datagram " << placed.first;
                }
                holding.insert(placed.first);
            }
            // A datagram that the decoder would take as a message is one that the stream counts.
            if (test.framing == Framing::ExactDatagram)
                for (size_t k = 0; k < stream.datagrams.size(); ++k)
                {
                    EXPECT_TRUE(stream.datagrams[k].size() != test.message.size() || holding.contains(k))
                        << "datagram " << k << " is the message's length and holds no message";
                }
        }
}
} // namespace StreamShapesTest
