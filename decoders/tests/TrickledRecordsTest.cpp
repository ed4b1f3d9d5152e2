#include "decoders/ENLWASSP_F.h"
#include "decoders/SbgEkinox.h"
#include "decoders/tests/EkinoxEncoder.h"
#include "decoders/tests/WasspEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace
{
using namespace Vek::decoders::test;

// A long record trickled in small datagrams, holding chance starts of its own framing every few bytes: with a
// check, chance records that are whole but fail it; without, sync bytes whose length is none. Each chance
// start's header is read, and its record tested, once, when it has arrived, not again for every datagram
// while the long record waits; the long record and the one behind it come out, nothing refused.
TEST(TrickledRecords, ChanceStartsInsideAreReadAndTestedOnce)
{
    const Bytes ekinoxFalseFrame{0xFF, 0x5A, 0x06, 0x00, 0x00, 0x00, 0x12, 0x34, 0x33};
    const Bytes euler = EkinoxEuler(15, 0.1f, -0.05f, 1.0f, 0x30);
    Bytes ekinoxPayload(euler.begin() + 6, euler.end() - 3);
    while (ekinoxPayload.size() + ekinoxFalseFrame.size() <= 4000)
        ekinoxPayload.insert(ekinoxPayload.end(), ekinoxFalseFrame.begin(), ekinoxFalseFrame.end());
    // Each beam's x reads as the sync bytes and its depth as a length of 0.
    WasspFPing longPing;
    longPing.beams.assign(330, WasspFBeam{std::bit_cast<float>(0xFF7F7FFFu), 0.0f, 1});

    struct Row
    {
        const char* label;
        std::function<std::unique_ptr<CCountedVarSizeDecoder>()> make;
        Bytes stream;
        // Bytes from one chance start to the next.
        size_t spacing;
    };
    const Row rows[] = {
        {"frames with a CRC (SBG)", [] { return std::make_unique<CSbgEkinox>(false); },
         Join({EncodeEkinox(6, ekinoxPayload), euler}), ekinoxFalseFrame.size()},
        {"pings cut by a whole one inside (WASSP_F)", [] { return std::make_unique<CENLWASSP_F>(true); },
         Join({EncodeWasspF(longPing), EncodeWasspF({})}), 12},
    };
    for (const Row& row : rows)
        for (const size_t datagramLength : {size_t{1}, size_t{7}, size_t{64}})
        {
            SCOPED_TRACE(std::string(row.label) + ", " + std::to_string(datagramLength) +
                         " bytes a datagram");
            std::unique_ptr<CCountedVarSizeDecoder> decoder = row.make();
            uint64_t headersRead = 0;
            uint64_t recordsTested = 0;
            decoder->m_patterns[0].sizeCallback = [&headersRead, read = decoder->m_patterns[0].sizeCallback](
                                                      const unsigned char* data, unsigned int size)
            {
                ++headersRead;
                return read(data, size);
            };
            if (decoder->m_innerRecordCheck)
                decoder->m_innerRecordCheck =
                    [&recordsTested, check = decoder->m_innerRecordCheck](std::span<const uint8_t> record)
                {
                    ++recordsTested;
                    return check(record);
                };
            SYSTEMTIME received{};
            int decoded = 0;
            uint64_t mostRead = 0;
            uint64_t mostTested = 0;
            for (size_t at = 0; at < row.stream.size(); at += datagramLength)
            {
                const uint64_t readBefore = headersRead;
                const uint64_t testedBefore = recordsTested;
                decoder->AppendData(row.stream.data() + at,
                                    static_cast<int>(std::min(datagramLength, row.stream.size() - at)));
                while (decoder->Decode(&received, false))
                    ++decoded;
                mostRead = std::max(mostRead, headersRead - readBefore);
                mostTested = std::max(mostTested, recordsTested - testedBefore);
            }
            // A datagram costs the chance starts whose headers, or records, it completes, and the front's.
            EXPECT_LE(mostRead, datagramLength / row.spacing + 2);
            EXPECT_LE(mostTested, datagramLength / row.spacing + 2);
            EXPECT_EQ(decoded, 2);
            EXPECT_EQ(decoder->m_buffer.GetSize(), 0);
            EXPECT_EQ(decoder->GetRejections().refusedBytes, 0u);
        }
}
} // namespace
