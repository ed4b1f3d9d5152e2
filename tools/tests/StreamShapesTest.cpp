// The sweep's streams against what each framing's decoder takes of them: every byte is a message counted or
// a byte outside one, and a message counted lies where the framing takes it, so that a sweep run's expected
// counts are the decoders' and not an artefact of the shapes.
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
            const ShapedStream stream = MakeShapedStream(test.message, test.framing, 30, random);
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
                ASSERT_TRUE(std::equal(test.message.begin(), test.message.end(), datagram.begin()));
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
