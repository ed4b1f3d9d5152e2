/*
 * Feeds datagrams written as hex text to the counted-size decoder and compares the records,
 * refusal counts and internal steps that result. Pattern describes the test format, and
 * RecordCollector drains the decoder in its Decode, while one test uses CountedTestDecoder to
 * follow values and times. Patterns have to be set before data is decoded. IsRecordComplete then
 * does the searching and measuring, and a framed record stays at the front of the buffer until it
 * is removed, which must happen before the next can be found.
 */
#include "driverfw/framing/CCountedVarSizeDecoder.h"
#include "driverfw/framing/LengthFieldSizeCallback.h"
#include "driverfw/tests/CountedTestDecoder.h"
#include "driverfw/tests/FramingBytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Vek::framing::test::Bytes;
using Vek::framing::test::Hex;

// Pattern AA BB with a 4-byte header whose 16-bit little-endian value at offset 2 is the record length.
CCountedVarSizeDecoder::SyncPattern Pattern(const char* sync = "AA BB", int maximum = 64)
{
    CCountedVarSizeDecoder::SyncPattern pattern;
    for (const uint8_t b : Bytes(sync))
        pattern.syncBytes.Add(b);
    // Two sync bytes and two length bytes. The length can be computed only when all four are
    // there, and since it counts the header too, 4 is also the smallest valid length.
    pattern.minimumHeaderLength = 4;
    // Inclusive: 64 is accepted and 65 refused.
    pattern.maximumLength = maximum;
    // Offset 2, unsigned 16 bits, little-endian, nothing added, because the field already covers
    // the whole record: AA BB 06 00 announces 6 bytes, of which 2 follow the header.
    pattern.sizeCallback = LengthFieldSizeCallback(2, LengthFieldSizeCallback::kUInt16, true, 0);
    return pattern;
}

// Decodes by taking every framed record, as the derived decoders do.
class RecordCollector : public CCountedVarSizeDecoder
{
public:
    // Decodes after each datagram, as a live stream would be handled, so a split record has to
    // survive in the buffer between calls. No time is passed because this Decode ignores it.
    void Push(const std::string& datagram)
    {
        const std::vector<uint8_t> bytes = Bytes(datagram);
        AppendData(bytes.data(), static_cast<int>(bytes.size()));
        Decode(nullptr, false);
    }
    // What is still buffered after decoding, as lower-case hex with spaces, the same form as the
    // records.
    std::string Held() const { return Hex(m_buffer.Span()); }

    void Dump() override {}
    // Loops because one datagram may complete several records. RemoveRecord is essential: without
    // it IsRecordComplete would report the same record for ever. Returns whether at least one
    // record was taken.
    bool Decode(SYSTEMTIME*, bool) override
    {
        bool any = false;
        while (IsRecordComplete())
        {
            // Copies only the framed length, since the start of the next record may already lie
            // behind it, and does so before the removal shifts the buffer.
            records.push_back(Hex(m_buffer.Span().first(static_cast<size_t>(GetRecordLength()))));
            RemoveRecord();
            any = true;
        }
        return any;
    }
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return 64; }

    std::vector<std::string> records;
};

// Each row gives datagrams, the records expected and the refusals counted. For length 0, AA BB 00
// 00 is given up by one byte: the AA counts as the bad length and refused byte, and BB 00 00 as
// three garbage bytes before the next sync. Bytes that may still become a record, such as the
// trailing AA BB of the body split, are counted nowhere.
TEST(CountedFraming, StreamsGiveTheirRecords)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> datagrams;
        std::vector<std::string> records;
        // A bad length counts once, and the rest of its false header up to the next sync as garbage.
        Vek::framing::RejectionCounts rejected = {};
    };
    const Case cases[] = {
        {"leading garbage", {"01 02 AA BB 06 00 10 20"}, {"aa bb 06 00 10 20"}, {.garbageBytes = 2}},
        {"split in the header", {"AA BB 06", "00 10 20"}, {"aa bb 06 00 10 20"}},
        {"split in the sync", {"00 AA", "BB 05 00 33"}, {"aa bb 05 00 33"}, {.garbageBytes = 1}},
        {"split in the body", {"AA BB 07 00 01", "02", "03 AA BB"}, {"aa bb 07 00 01 02 03"}},
        {"several in one datagram",
         {"AA BB 04 00 AA BB 05 00 01 FF AA BB 06 00 02 03"},
         {"aa bb 04 00", "aa bb 05 00 01", "aa bb 06 00 02 03"},
         {.garbageBytes = 1}},
        {"garbage between records",
         {"AA BB 04 00 99 98 AA BB 05 00 01"},
         {"aa bb 04 00", "aa bb 05 00 01"},
         {.garbageBytes = 2}},
        // A false sync whose length is bad loses one byte, not the record behind it.
        {"length 0",
         {"AA BB 00 00 AA BB 05 00 01"},
         {"aa bb 05 00 01"},
         {.badLength = 1, .garbageBytes = 3, .refusedBytes = 1}},
        {"length below the header",
         {"AA BB 03 00 AA BB 04 00"},
         {"aa bb 04 00"},
         {.badLength = 1, .garbageBytes = 3, .refusedBytes = 1}},
        {"length beyond the maximum",
         {"AA BB 41 00 AA BB 05 00 01"},
         {"aa bb 05 00 01"},
         {.badLength = 1, .garbageBytes = 3, .refusedBytes = 1}},
        {"length 0xFFFF",
         {"AA BB FF FF AA BB 04 00"},
         {"aa bb 04 00"},
         {.badLength = 1, .garbageBytes = 3, .refusedBytes = 1}},
    };
    for (const Case& c : cases)
    {
        // New for each row, so that neither buffered bytes nor counts carry over.
        RecordCollector collector;
        collector.SetPattern(Pattern());
        for (const std::string& datagram : c.datagrams)
            collector.Push(datagram);
        EXPECT_EQ(collector.records, c.records) << c.name;
        EXPECT_EQ(collector.GetRejections(), c.rejected) << c.name;
    }
}

// A record a decoder finds cut short counts as cut, and a reset keeps what was refused before it.
TEST(CountedFraming, CutRecordsAreCountedAcrossResets)
{
    RecordCollector collector;
    collector.SetPattern(Pattern());
    // A whole record of 6 bytes whose body happens to be another sync. The temporary vector lives
    // until the end of the statement, long enough for the append.
    collector.AppendData(Bytes("AA BB 06 00 AA BB").data(), 6);
    ASSERT_TRUE(collector.IsRecordComplete());
    // Gives up the four header bytes as one cut message, leaving AA BB buffered. Reset then
    // discards those two without counting them, so refusedBytes stays 4.
    ASSERT_TRUE(collector.DropFramedBytes(4));
    collector.Reset();
    EXPECT_EQ(collector.GetRejections(), (Vek::framing::RejectionCounts{.cut = 1, .refusedBytes = 4}));
}

// Every complete message of a datagram is decoded in the call that brings its last byte, with that
// datagram's time; datagram k arrives at second k.
TEST(CountedFraming, EachMessageCarriesTheTimeOfTheDatagramThatCompletedIt)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> datagrams;
        // Each entry is the value, an @ and the second of the datagram that completed it: in the
        // row split across three the last byte comes with the third datagram, hence 4@3.
        std::vector<std::string> valuesAtSeconds;
    };
    const Case cases[] = {
        {"no message", {"01 02 03", "AA"}, {}},
        {"one message", {"AA BB 05 00 07"}, {"7@1"}},
        {"three messages", {"AA BB 05 00 01 AA BB 05 00 02 AA BB 05 00 03"}, {"1@1", "2@1", "3@1"}},
        {"split across two", {"AA BB 05", "00 09"}, {"9@2"}},
        {"split across three", {"AA", "BB 06 00", "04 05"}, {"4@3"}},
        {"garbage between",
         {"AA BB 05 00 01 77 66 AA BB 05 00 02", "55 AA BB 05 00 03"},
         {"1@1", "2@1", "3@2"}},
        {"whole then the start of the next", {"AA BB 05 00 01 AA BB", "05 00 02"}, {"1@1", "2@2"}},
    };
    for (const Case& c : cases)
    {
        Vek::framing::test::CountedTestDecoder decoder;
        std::vector<std::string> got;
        for (size_t k = 0; k < c.datagrams.size(); ++k)
        {
            const std::vector<uint8_t> bytes = Bytes(c.datagrams[k]);
            decoder.AppendData(bytes.data(), static_cast<int>(bytes.size()));
            // Only the second changes between datagrams. It is k + 1, so the first datagram
            // arrives at second 1.
            SYSTEMTIME time{2024, 5, 0, 17, 10, 0, static_cast<WORD>(k + 1), 0};
            const bool decoded = decoder.Decode(&time, false);
            EXPECT_EQ(decoded, decoder.GetNavObsCount() > 0) << c.name;
            // Read after every Decode, which must not leave observations from an earlier call: in
            // the last row a leftover would add 1@1 twice.
            for (int i = 0; i < decoder.GetNavObsCount(); ++i)
                got.push_back(std::to_string(int(decoder.GetNavObsValue(i))) + '@' +
                              std::to_string(decoder.GetNavObsTime(i).wSecond));
        }
        EXPECT_EQ(got, c.valuesAtSeconds) << c.name;
    }
}

// 0x40 is 64, made of the 4 header bytes and 60 of body. As text that is two digits per byte and a
// space between bytes, 64 * 3 - 1 = 191 characters.
TEST(CountedFraming, RecordAtTheMaximumLength)
{
    RecordCollector collector;
    collector.SetPattern(Pattern());
    std::string record = "AA BB 40 00";
    for (int i = 0; i < 60; ++i)
        record += " 5A";
    collector.Push(record);
    ASSERT_EQ(collector.records.size(), 1u);
    EXPECT_EQ(collector.records[0].size(), 64u * 3 - 1);
}

// Walks one record through the steps. IsRecordComplete is what advances them, so it is called
// before the state is checked. With AA BB found, two header bytes are missing; with 06 00 read,
// the body is 2 bytes and one of them is already here, which leaves 1 to read.
TEST(CountedFraming, StepsAndBytesToRead)
{
    RecordCollector collector;
    collector.SetPattern(Pattern());
    EXPECT_EQ(collector.GetBytesToRead(), 1);
    const std::vector<uint8_t> bytes = Bytes("01 AA BB");
    collector.AppendData(bytes.data(), 3);
    EXPECT_FALSE(collector.IsRecordComplete());
    EXPECT_EQ(collector.m_nState, 1);
    EXPECT_EQ(collector.GetBytesToRead(), 2);
    const std::vector<uint8_t> rest = Bytes("06 00 10");
    collector.AppendData(rest.data(), 3);
    EXPECT_FALSE(collector.IsRecordComplete());
    EXPECT_EQ(collector.m_nState, 2);
    EXPECT_EQ(collector.m_nBodyLength, 2);
    EXPECT_EQ(collector.GetBytesToRead(), 1);
    const uint8_t last = 0x20;
    collector.AppendData(&last, 1);
    EXPECT_TRUE(collector.IsRecordComplete());
    // Not removed: the same record again.
    EXPECT_TRUE(collector.IsRecordComplete());
    EXPECT_EQ(collector.GetRecordLength(), 6);
    EXPECT_TRUE(collector.RemoveRecord());
    // Nothing is framed any more, so a second removal is refused.
    EXPECT_FALSE(collector.RemoveRecord());
    EXPECT_TRUE(collector.m_buffer.IsEmpty());
}

// In a run of AA only the last byte can still begin AA BB, so all the others must go. If they
// stayed, the buffer would grow by 8192 bytes a round.
TEST(CountedFraming, GarbageKeepsOnlyAPossiblePatternStart)
{
    RecordCollector collector;
    collector.SetPattern(Pattern());
    const std::vector<uint8_t> garbage(8192, 0xAA);
    for (int i = 0; i < 20; ++i)
    {
        collector.AppendData(garbage.data(), static_cast<int>(garbage.size()));
        collector.Decode(nullptr, false);
        ASSERT_LE(collector.m_buffer.GetSize(), 1);
    }
    // Begins with BB: the record is complete only because the last AA of the garbage was kept.
    collector.Push("BB 05 00 11");
    EXPECT_EQ(collector.records, std::vector<std::string>{"aa bb 05 00 11"});
}

// The pattern index is a place in the list, not in the stream: CC DD is index 0 although its bytes
// come last. AA BB 01 02 in front reads as length 513, beyond the maximum, and gives no record.
// The second push completes the CC DD record and then yields one of the other pattern.
TEST(CountedFraming, PatternListOrderDecides)
{
    RecordCollector collector;
    collector.SetPatterns({Pattern("CC DD"), Pattern("AA BB")});
    collector.Push("AA BB 01 02 CC DD");
    EXPECT_EQ(collector.Held(), "cc dd");
    EXPECT_EQ(collector.m_nPatternIndex, 0);
    collector.Push("05 00 07 AA BB 04 00");
    EXPECT_EQ(collector.records, (std::vector<std::string>{"cc dd 05 00 07", "aa bb 04 00"}));
}

TEST(CountedFraming, EmptyPatternListNeverFinds)
{
    RecordCollector collector;
    collector.SetPatterns({});
    // The minimum over no patterns: no amount of data reaches it, so pushed data gives no records
    // and no error.
    EXPECT_EQ(collector.m_nSmallestHeaderLength, INT_MAX);
    collector.Push("AA BB 04 00");
    EXPECT_TRUE(collector.records.empty());
    EXPECT_EQ(collector.FindPatternIndex(), -1);
}

TEST(CountedFraming, ResetKeepsThePatterns)
{
    RecordCollector collector;
    collector.SetPatterns({Pattern("CC DD"), Pattern("AA BB")});
    // Announces 9 bytes and brings 5, so the reset happens in the middle of a body. The step, the
    // pattern index and the buffer must be cleared, or the next record would be read as the rest
    // of this one.
    collector.Push("AA BB 09 00 01");
    collector.Reset();
    EXPECT_EQ(collector.m_nState, 0);
    EXPECT_EQ(collector.m_nPatternIndex, -1);
    EXPECT_TRUE(collector.m_buffer.IsEmpty());
    EXPECT_EQ(collector.m_patterns.size(), 2u);
    EXPECT_EQ(collector.m_nSmallestHeaderLength, 4);
    collector.Push("AA BB 04 00");
    EXPECT_EQ(collector.records, std::vector<std::string>{"aa bb 04 00"});
}

TEST(CountedFraming, MissingSizeCallbackThrows)
{
    RecordCollector collector;
    CCountedVarSizeDecoder::SyncPattern pattern = Pattern();
    // Setting such a pattern is accepted. The empty function throws only when it is called, which
    // the complete header in the push brings about.
    pattern.sizeCallback = nullptr;
    collector.SetPattern(pattern);
    EXPECT_THROW(collector.Push("AA BB 04 00"), std::bad_function_call);
}

// Reads a field of a given kind at an offset and adds a constant. FE is -2 as kInt8 and 254 as
// kUInt8, so adding 10 gives 8 or 264; 01 02 is 258 big-endian and 513 little-endian before the
// addend. Data too short for the field and an unknown kind give -1. A field may itself yield -1 or
// -2, so a negative result alone does not tell the cause.
TEST(LengthFieldSizeCallback, KindsOrdersAndShortData)
{
    struct Case
    {
        int offset;
        int kind;
        bool little;
        int addend;
        const char* data;
        int expected;
    };
    const Case cases[] = {
        {1, LengthFieldSizeCallback::kInt8, true, 10, "00 FE", 8},
        {1, LengthFieldSizeCallback::kUInt8, true, 10, "00 FE", 264},
        {0, LengthFieldSizeCallback::kInt16, false, 0, "FF FE", -2},
        {0, LengthFieldSizeCallback::kUInt16, false, 1, "01 02", 259},
        {0, LengthFieldSizeCallback::kUInt16, true, 1, "01 02", 514},
        {2, LengthFieldSizeCallback::kInt32, true, 0, "00 00 FF FF FF FF", -1},
        {2, LengthFieldSizeCallback::kUInt32, true, 0, "00 00 10 00 00 00", 16},
        // Sums beyond 32 bits are refused, not wrapped.
        {0, LengthFieldSizeCallback::kUInt32, true, 9, "FF FF FF FF", -1},
        {0, LengthFieldSizeCallback::kInt32, true, 1, "FF FF FF 7F", -1},
        {1, LengthFieldSizeCallback::kUInt16, true, 0, "00 01", -1},
        {0, 7, true, 0, "01 02 03 04", -1},
        {0, LengthFieldSizeCallback::kInt8, false, 0, "", -1},
        {0, LengthFieldSizeCallback::kInt32, false, 0, "FF FF FF FE", -2},
        {0, LengthFieldSizeCallback::kUInt32, false, 3, "00 00 01 00", 259},
        {0, LengthFieldSizeCallback::kInt32, false, 0, "00 00 01", -1},
        // A 16-byte header with its 32-bit length at the end and 20 bytes more; one byte short.
        {16, LengthFieldSizeRule::kUInt32, true, 20,
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10 00 00 00", 36},
        {16, LengthFieldSizeRule::kUInt32, true, 20,
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10 00 00", -1},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> data = Bytes(c.data);
        // The size goes with the pointer because the callback must check it before reading: for
        // the empty row it is 0 and data() may be null.
        const LengthFieldSizeCallback callback(c.offset, c.kind, c.little, c.addend);
        EXPECT_EQ(callback(data.data(), static_cast<unsigned>(data.size())), c.expected) << c.data;
    }
}
} // namespace
