#include "driverfw/framing/SynchronizedDecoder.h"
#include "driverfw/tests/FramingBytes.h"

#include <gtest/gtest.h>

namespace
{
using Vek::framing::test::Bytes;
using Vek::framing::test::Hex;

// Records of 6 bytes: pattern 7E 7F, three data bytes and their 8-bit sum.
class SumRecords : public SynchronizedDecoder
{
public:
    SumRecords()
    {
        m_pattern.Add(0x7E);
        m_pattern.Add(0x7F);
    }
    bool Push(const std::string& datagram)
    {
        const std::vector<uint8_t> bytes = Bytes(datagram);
        AppendData(bytes.data(), static_cast<int>(bytes.size()));
        return Decode(&m_dataTime, false);
    }

    void Dump() override {}
    bool Interrogate() override { return false; }
    int GetRecordSize() override { return 6; }
    const CByteArray& GetSyncPattern() override { return m_pattern; }
    bool DecodeRecord(SYSTEMTIME*, bool) override
    {
        const auto record = m_buffer.Span().first(6);
        if (static_cast<uint8_t>(record[2] + record[3] + record[4]) != record[5])
            return false;
        records.push_back(Hex(record));
        return true;
    }

    CByteArray m_pattern;
    std::vector<std::string> records;
};

TEST(SynchronizedFraming, StreamsGiveTheirRecords)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> datagrams;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {"one record", {"7E 7F 01 02 03 06"}, {"7e 7f 01 02 03 06"}},
        {"leading garbage", {"00 7E 11 7E 7F 01 02 03 06"}, {"7e 7f 01 02 03 06"}},
        {"split in the pattern", {"7E", "7F 01 02 03 06"}, {"7e 7f 01 02 03 06"}},
        {"split in the record", {"7E 7F 01", "02 03 06 7E"}, {"7e 7f 01 02 03 06"}},
        {"several in one datagram",
         {"7E 7F 01 02 03 06 7E 7F 00 00 01 01"},
         {"7e 7f 01 02 03 06", "7e 7f 00 00 01 01"}},
        // A record that fails to decode is consumed whole; the next one still decodes.
        {"bad checksum", {"7E 7F 01 02 03 07 7E 7F 01 01 01 03"}, {"7e 7f 01 01 01 03"}},
        {"garbage between records",
         {"7E 7F 01 02 03 06 55 7E 7F 00 00 01 01"},
         {"7e 7f 01 02 03 06", "7e 7f 00 00 01 01"}},
    };
    for (const Case& c : cases)
    {
        SumRecords decoder;
        for (const std::string& datagram : c.datagrams)
            decoder.Push(datagram);
        EXPECT_EQ(decoder.records, c.records) << c.name;
    }
}

TEST(SynchronizedFraming, StatesAndBytesToRead)
{
    SumRecords decoder;
    EXPECT_EQ(decoder.GetBytesToRead(), 2);
    EXPECT_FALSE(decoder.Push("7E 7F"));
    EXPECT_EQ(decoder.m_nSyncState, 1);
    EXPECT_EQ(decoder.GetBytesToRead(), 4);
    EXPECT_TRUE(decoder.Push("01 02 03 06"));
    EXPECT_EQ(decoder.m_nSyncState, 2);
    EXPECT_EQ(decoder.GetBytesToRead(), 6);
    EXPECT_TRUE(decoder.m_buffer.IsEmpty());
    // Sync lost after a record: the search starts again.
    EXPECT_FALSE(decoder.Push("01 02 7E"));
    EXPECT_EQ(decoder.m_nSyncState, 0);
    EXPECT_EQ(Hex(decoder.m_buffer.Span()), "7e");
    decoder.Reset();
    EXPECT_EQ(decoder.m_nSyncState, 0);
    EXPECT_TRUE(decoder.m_buffer.IsEmpty());
}

TEST(SynchronizedFraming, GarbageDoesNotAccumulate)
{
    SumRecords decoder;
    const std::vector<uint8_t> garbage(8192, 0x7E);
    for (int i = 0; i < 20; ++i)
    {
        decoder.AppendData(garbage.data(), static_cast<int>(garbage.size()));
        decoder.Decode(nullptr, false);
        ASSERT_LE(decoder.m_buffer.GetSize(), 1);
    }
}
} // namespace
