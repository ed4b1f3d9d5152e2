/*
 * Tests the GSOF decoder by encoding records, packing them into packets and comparing what the
 * decoder then shows in its position, navigation, motion and time tag slots. The fixture feeds a
 * decoder through AppendData and Decode; tests that need another configuration or a clean start
 * make their own decoder. A report may span several packets and is complete at its last page,
 * after which the slots are read and then cleared with Reset before the next report. Time
 * conversions are checked against a slower reference built on the time type, and the text of
 * seconds against printf.
 */
#include "decoders/GSOF.h"
#include "decoders/tests/GsofEncoder.h"

#include "core/text/TextCharacters.h"
#include "core/time/TimeConversions.h"
#include "core/time/TimeTexts.h"
#include "obs/interfaces/IMessageSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace Vek::decoders::test;

// Radians per degree. The position and velocity records carry angles in radians while the decoder
// gives degrees, so tests multiply by this to encode and divide by it to expect.
constexpr double kRad = 1.0 / 57.29577951308232;
// This week begins on Sunday 2024-02-04 at 00:00 GPS time, which the calendar dates expected below
// build on.
constexpr uint16_t kWeek = 2300;
// A whole number of days puts the GPS time at midnight, so subtracting leap seconds moves the
// result into the day before: less 18 s it is 23:59:42.
constexpr uint32_t kFourDays = 4 * 86400000u;

// Joins records in the order given. The order matters to the tests: the first record with a time
// sets the time of the report, and a cut record has to come last to run past the end.
GsofBytes Cat(std::initializer_list<GsofBytes> parts)
{
    GsofBytes out;
    for (const GsofBytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// No time for milliseconds of a week's length or more, which name no time of the week.
SYSTEMTIME Gps(uint16_t week, uint32_t ms, double leap)
{
    if (ms >= 604800000u)
        return SYSTEMTIME{};
    CVEKTime t;
    // The week and seconds give GPS time; the leap seconds taken off below turn it into UTC. A
    // negative leap value moves the time forward.
    t.SetGpsWeekSeconds(week, ms * 0.001);
    return TimeToSystemTime(t - leap);
}

// Compares down to the millisecond but leaves out wDayOfWeek; CalendarText below includes the
// weekday where that matters.
bool Same(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

// Gives each test a new decoder and a fixed receipt time. Push does not reset the decoder, so a
// test that sends a second report calls Reset itself between the two.
class GSOF : public ::testing::Test
{
protected:
    // One datagram; after a decode that completed a report the driver reads and resets, as here.
    bool Push(const GsofBytes& packet, bool useMessageTime = false)
    {
        decoder.AppendData(packet.data(), static_cast<int>(packet.size()));
        const bool decoded = decoder.Decode(&received, useMessageTime);
        // Whether the packet was refused or is a page waiting for the rest of its report, its
        // bytes must have left the input buffer. Pages to be joined are held apart from m_buffer
        // and counted by PendingReportSize.
        if (!decoded)
        {
            EXPECT_EQ(decoder.m_buffer.GetSize(), 0);
        }
        return decoded;
    }
    // Returns the result of the last packet, since a report completes on its last page; the
    // results of earlier pages are dropped here.
    bool PushReport(const GsofBytes& records, uint8_t transmission = 1, bool useMessageTime = false)
    {
        bool decoded = false;
        for (const GsofBytes& p : GsofPackets(records, transmission))
            decoded = Push(p, useMessageTime);
        return decoded;
    }

    // Lies in the week before kWeek, so an observation time shows whether it came from the records
    // or from the datagram.
    SYSTEMTIME received = TimeToSystemTime(CVEKTime(2024, 2, 1, 0, 0, 12.5));
    // The first argument is the driver's leap seconds, used where a record's own offset does not
    // apply. The second limits the position rate: the rate tests pass 1 and get one position a
    // second.
    CGSOF decoder{18.0, 0};
};

TEST_F(GSOF, SinglePageReportGivesPositionsNavigationAndMotion)
{
    // Only the coordinates are set, so the heading, roll, pitch, heave and deviations expected
    // below are the encoder structures' own initial values.
    GsofInsSolution vessel;
    vessel.latitude = 52.123456789;
    vessel.longitude = 4.987654321;
    GsofInsRms vesselRms;
    const GsofBytes records =
        Cat({GsofPositionTime(kWeek, 100200, 17), GsofLatLonHeight(2, 0.9, -0.05, 43.25),
             GsofVelocity(1, 3.5f, static_cast<float>(90.0 * kRad), -0.25f),
             GsofPositionSigma(0.5f, 0.3f, 0.4f, 0.7f, 0.9f, 0.2f, 33.0f), GsofIns(63, vessel),
             GsofRms(64, vesselRms)});
    ASSERT_TRUE(PushReport(records, 9, true));

    // Position slots go by record type: 49 fills slot 0, 63 slot 1, 65 slot 2, 2 slot 4 and 70
    // slot 5. The count is 6 although just two slots were updated.
    EXPECT_EQ(decoder.GetPosObsCount(), 6);
    EXPECT_TRUE(decoder.IsPosObsUpdated(4));
    EXPECT_FALSE(decoder.IsPosObsUpdated(5));
    EXPECT_EQ(decoder.GetPosObsName(4), "02");
    EXPECT_DOUBLE_EQ(decoder.GetLatitude(4), 0.9 / kRad);
    EXPECT_DOUBLE_EQ(decoder.GetLongitude(4), -0.05 / kRad);
    EXPECT_DOUBLE_EQ(decoder.GetHeight(4), 43.25);
    // The encoder takes the longitude's deviation (0.3) before the latitude's (0.4); unequal
    // values make a swap of the two visible.
    EXPECT_FLOAT_EQ(decoder.GetLatitudeStdDev(4), 0.4f);
    EXPECT_FLOAT_EQ(decoder.GetLongitudeStdDev(4), 0.3f);
    EXPECT_FLOAT_EQ(decoder.GetHeightStdDev(4), 0.7f);
    EXPECT_FLOAT_EQ(decoder.GetPositionStdDev(4), 0.5f);
    EXPECT_FLOAT_EQ(decoder.GetErrorEllipseOrientation(4), 33.0f);

    EXPECT_TRUE(decoder.IsPosObsUpdated(1));
    EXPECT_EQ(decoder.GetPosObsName(1), "VESSEL");
    EXPECT_DOUBLE_EQ(decoder.GetLatitude(1), vessel.latitude);
    EXPECT_DOUBLE_EQ(decoder.GetLongitude(1), vessel.longitude);
    EXPECT_EQ(decoder.GetFixQuality(1), 4);
    // The horizontal deviation is the root of the summed squares: 0.02 and 0.03 give about 0.0361.
    EXPECT_NEAR(decoder.GetPositionStdDev(1), std::hypot(0.02, 0.03), 1e-7);
    EXPECT_FALSE(decoder.IsPosObsUpdated(0));

    // Navigation slots 0 to 12 are common to the report, and each INS source follows with 13 of
    // its own: record 49 has 13 to 25, record 63 has 26 to 38. The vessel is the last source
    // present, so the count is 13 + 2 * 13 = 39.
    EXPECT_EQ(decoder.GetNavObsCount(), 39);
    EXPECT_EQ(decoder.GetNavObsName(8), "08HEADING");
    // The heading went through a float in radians, so it comes back as 90 degrees only within a
    // tolerance.
    EXPECT_NEAR(decoder.GetNavObsValue(8), 90.0, 1e-4);
    EXPECT_TRUE(decoder.IsNavObsUpdated(8));
    EXPECT_EQ(decoder.GetNavObsValue(3), 17);
    EXPECT_EQ(decoder.GetNavObsStdDev(0), 9); // transmission number
    EXPECT_EQ(decoder.GetNavObsName(26), "VESSELHEADING");
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(26), 123.0);
    EXPECT_FLOAT_EQ(decoder.GetNavObsStdDev(26), 0.05f);
    EXPECT_NEAR(decoder.GetNavObsStdDev(27), std::hypot(0.003, 0.004), 1e-7);
    EXPECT_EQ(decoder.GetNavObsName(38), "VESSELROT_Z");
    EXPECT_FLOAT_EQ(decoder.GetNavObsValue(38), 0.3f);
    EXPECT_TRUE(decoder.IsNavObsUpdated(26));
    // Slot 13 is the first of record 49's block. It lies below the count but was not sent, so the
    // count alone does not tell that a slot is filled.
    EXPECT_FALSE(decoder.IsNavObsUpdated(13));

    EXPECT_TRUE(decoder.IsVruObsUpdated(1));
    EXPECT_DOUBLE_EQ(decoder.GetRoll(1), 1.5);
    EXPECT_DOUBLE_EQ(decoder.GetPitch(1), -2.25);
    EXPECT_DOUBLE_EQ(decoder.GetHeave(1), -0.375);
    EXPECT_FLOAT_EQ(decoder.GetHeaveStdDev(1), 0.04f);
    EXPECT_TRUE(decoder.HasHeave(1));
    // Motion slots follow the INS sources as well; without record 49 slot 0 has no heave.
    EXPECT_FALSE(decoder.HasHeave(0));

    // Record 1 came first: the report time is its GPS time less the leap seconds.
    EXPECT_TRUE(Same(decoder.GetPosObsTime(4), Gps(kWeek, 100200, 18.0)));
}

TEST_F(GSOF, ReportTimeComesFromTheFirstTimeBearingRecord)
{
    GsofInsSolution reference;
    reference.milliseconds = 5000;
    // The INS solution at 5000 ms stands before the position time at 9000 ms, so the report is
    // timed at 5 s of the week. Taking the position time whatever the order would give 9 s.
    ASSERT_TRUE(PushReport(Cat({GsofIns(49, reference), GsofPositionTime(kWeek, 9000)}), 1, true));
    EXPECT_TRUE(Same(decoder.GetPosObsTime(0), Gps(kWeek, 5000, 18.0)));
    decoder.Reset();

    // Without a time-bearing record the observation time is the datagram's.
    ASSERT_TRUE(PushReport(GsofLatLonHeight(70, 0.5, 0.1, 3.0), 2, true));
    EXPECT_TRUE(Same(decoder.GetPosObsTime(5), received));
    EXPECT_TRUE(decoder.IsPosObsUpdated(5));
}

TEST_F(GSOF, RejectedPacketsYieldNothing)
{
    // A complete report in one packet, page 0 of 0, that the cases below each damage in one way.
    const GsofBytes good = GsofPacket(GsofPositionTime(kWeek, 1000), 1, 0, 0);
    auto withExtraByte = good;
    withExtraByte.push_back(0);
    auto badChecksum = good;
    // The checksum is the last byte but one and ETX the last; index 2 holds the packet type.
    badChecksum[good.size() - 2] ^= 0x01;
    auto badEtx = good;
    badEtx.back() = 0x04;
    auto otherType = good;
    otherType[2] = 0x41;
    const GsofBytes cut(good.begin(), good.begin() + 12);
    struct Case
    {
        const char* name;
        GsofBytes packet;
    } cases[] = {
        {"extra byte", withExtraByte}, {"checksum", badChecksum}, {"ETX", badEtx},
        {"packet type", otherType},    {"cut page", cut},         {"fewer than 9 bytes", {0x02, 0x00, 0x40}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A decoder for each case keeps one refusal from influencing the next.
        CGSOF fresh(18.0, 0);
        fresh.AppendData(c.packet.data(), static_cast<int>(c.packet.size()));
        EXPECT_FALSE(fresh.Decode(&received, false));
        // Refused bytes are dropped, not kept in front of the next datagram.
        EXPECT_EQ(fresh.m_buffer.GetSize(), 0);
        EXPECT_FALSE(fresh.IsNavObsUpdated(3));
    }
    // The unchanged packet completes a report, so the base of the cases above is itself valid.
    EXPECT_TRUE(Push(good));
}

TEST_F(GSOF, PagesJoinIntoOneReport)
{
    GsofInsSolution sensor;
    // An INS solution has more than 100 bytes of fields, so with pages of 60 bytes it crosses
    // packet borders and can be read only once the pages are joined.
    const GsofBytes records = Cat({GsofPositionTime(kWeek, 2000), GsofIns(65, sensor), GsofRms(66, {})});
    const auto packets = GsofPackets(records, 7, 60);
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_FALSE(Push(packets[0]));
    EXPECT_FALSE(Push(packets[1]));
    ASSERT_TRUE(Push(packets[2]));
    EXPECT_TRUE(decoder.IsPosObsUpdated(2));
    EXPECT_DOUBLE_EQ(decoder.GetHeave(2), sensor.heave);
    EXPECT_TRUE(decoder.IsNavObsUpdated(3));
    // The pending report holds the record bytes alone, without the framing of the three packets,
    // and is still there after the decode.
    EXPECT_EQ(decoder.PendingReportSize(), records.size());
}

TEST_F(GSOF, PagesOfAnotherTransmissionDoNotJoin)
{
    // The position time is in the first page. If that page of transmission 7 were joined with the
    // last page of transmission 8, navigation slot 3 would be updated.
    const GsofBytes records = Cat({GsofPositionTime(kWeek, 2000), GsofIns(65, {})});
    const auto first = GsofPackets(records, 7, 60);
    const auto second = GsofPackets(records, 8, 60);
    EXPECT_FALSE(Push(first[0]));
    // The last page of the next transmission, its first lost: only its own bytes remain.
    EXPECT_TRUE(Push(second.back()));
    EXPECT_FALSE(decoder.IsNavObsUpdated(3));
    // Nine bytes of each packet are framing around its records, so this is the record data of the
    // one page that counts.
    EXPECT_EQ(decoder.PendingReportSize(), second.back().size() - 9);
}

TEST_F(GSOF, PageBufferStaysBounded)
{
    // A record has a type byte and a length byte before its data, so three doubles make 26 bytes
    // and nine such records, 234 bytes, fill the page.
    const GsofBytes filler = GsofRecord(99).F64(0).F64(0).F64(0).Bytes();
    GsofBytes page;
    while (page.size() + filler.size() <= 240)
        page.insert(page.end(), filler.begin(), filler.end());
    // Page numbers run from 1 to 200 with a last page of 255, so the report never completes. Kept
    // without a bound, the thousand pages would add up to 234000 bytes.
    for (int i = 0; i < 1000; ++i)
        Push(GsofPacket(page, 3, static_cast<uint8_t>(1 + i % 200), 255));
    EXPECT_LE(decoder.PendingReportSize(), Vek::decoders::gsof::kMaxReportSize);
}

TEST_F(GSOF, RecordRunningPastTheReportIsSkipped)
{
    GsofBytes ins = GsofIns(49, {});
    ins.resize(60); // the record's length byte still claims all of it
    ASSERT_TRUE(PushReport(Cat({GsofPositionTime(kWeek, 1000), ins})));
    // The record before the cut one is still read. The count of 13 is that of the common slots
    // alone, as no INS solution was taken.
    EXPECT_TRUE(decoder.IsNavObsUpdated(3));
    EXPECT_FALSE(decoder.IsPosObsUpdated(0));
    EXPECT_EQ(decoder.GetNavObsCount(), 13);
}

// A record cut by the end of its report loses fields the receiver sent: each one is counted where the
// replay and the driver's counts show it, and one whose fields all arrived is read as before.
TEST_F(GSOF, ARecordCutByTheReportsEndIsCounted)
{
    // Shortens the data but leaves the length byte as it was, so the record claims more bytes than
    // the report has.
    const auto cutTo = [](GsofBytes record, size_t size)
    {
        record.resize(size);
        return record;
    };
    const std::string cutNote =
        "GSOF records not read: cut by the end of their report before the fields of their kind";
    const struct
    {
        const char* label;
        GsofBytes tail;
        std::vector<std::string> notes;
    } rows[] = {
        {"an INS solution cut to 60 bytes", cutTo(GsofIns(49, {}), 60), {"1 " + cutNote}},
        {"a position cut after its length byte",
         cutTo(GsofLatLonHeight(2, 0.9, -0.05, 43.25), 2),
         {"1 " + cutNote}},
        {"a type byte alone", GsofBytes{2}, {"1 " + cutNote}},
        {"a position time whose length claims one byte more",
         []
         {
             GsofBytes record = GsofPositionTime(kWeek, 2000);
             ++record[1];
             return record;
         }(),
         {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        CGSOF fresh(18.0, 0);
        bool decoded = false;
        for (const GsofBytes& packet : GsofPackets(Cat({GsofPositionTime(kWeek, 1000), row.tail}), 1))
        {
            fresh.AppendData(packet.data(), static_cast<int>(packet.size()));
            decoded = fresh.Decode(&received, false);
        }
        ASSERT_TRUE(decoded);
        // A note is the number of records followed by the reason. An empty list is expected where
        // nothing was lost, so a needless note fails the test too.
        EXPECT_EQ(fresh.GetDecodeNotes(), row.notes);
    }
}

// A record whose length byte gives fewer bytes than the fields of its kind is not read: its fields would be
// taken from the type, length and data of the record behind it, and published as the receiver's.
TEST_F(GSOF, ARecordShorterThanItsFieldsIsNotRead)
{
    // Changes the length byte together with the data, unlike cutTo above, so the next record
    // starts right where this one says it ends. A length of 16 leaves 18 bytes with the type and
    // length.
    const auto cut = [](GsofBytes record, uint8_t length)
    {
        record[1] = length;
        record.resize(2u + length);
        return record;
    };
    const struct
    {
        const char* label;
        GsofBytes record;
        // Each kind of record shows in another slot, so each row brings its own check: position
        // slot 4, navigation slot 7 and position slot 0.
        std::function<bool(CGSOF&)> published;
    } rows[] = {
        {"a position of 16 bytes", cut(GsofLatLonHeight(2, 0.9, -0.05, 43.25), 16),
         [](CGSOF& d) { return d.IsPosObsUpdated(4); }},
        {"a velocity of 9 bytes", cut(GsofVelocity(1, 2.5f, 0.5f, 0.25f), 9),
         [](CGSOF& d) { return d.IsNavObsUpdated(7); }},
        {"an INS solution of 100 bytes", cut(GsofIns(49, {}), 100),
         [](CGSOF& d) { return d.IsPosObsUpdated(0); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        CGSOF fresh(18.0, 0);
        // The vessel solution at the end shows that the decoder steps over the short record by its
        // length byte and finds the next one.
        const GsofBytes records = Cat({GsofPositionTime(kWeek, 1000), row.record, GsofIns(63, {})});
        bool decoded = false;
        for (const GsofBytes& packet : GsofPackets(records, 1))
        {
            fresh.AppendData(packet.data(), static_cast<int>(packet.size()));
            decoded = fresh.Decode(&received, false);
        }
        ASSERT_TRUE(decoded);
        EXPECT_FALSE(row.published(fresh));
        EXPECT_TRUE(fresh.IsPosObsUpdated(1)) << "the record behind it is read";
        EXPECT_EQ(fresh.GetDecodeNotes(),
                  std::vector<std::string>{"1 GSOF records not read: their length byte gives fewer bytes "
                                           "than the fields of their kind"});
    }
}

TEST_F(GSOF, TimeTagAndItsText)
{
    const uint32_t ms = kFourDays;
    // Flag bit 1 marks the time as valid and bit 2 the record's UTC offset; 3 sets both, which the
    // text writes in binary as 11.
    ASSERT_TRUE(PushReport(GsofCurrentTime(kWeek, ms, 18, 3)));
    ASSERT_TRUE(decoder.IsTimeTagValid(0));
    const SYSTEMTIME tag = decoder.GetTimeTag(0);
    // Four days into the week less 18 s is 23:59:42 of the third day after the week's start, so
    // the date steps back along with the time.
    EXPECT_TRUE(Same(tag, Gps(kWeek, ms, 18.0)));
    EXPECT_EQ(tag.wHour, 23);
    EXPECT_EQ(tag.wMinute, 59);
    EXPECT_EQ(tag.wSecond, 42);
    EXPECT_EQ(decoder.GetTimeTagText(0),
              "[#16 wk 2300, sec 345600.00, leap 18 sec, flags: 11, 23:59:42.0 UTC]\n");
    decoder.Reset();

    // Without its valid bit there is no time tag and no text; without the offset bit the leap seconds count.
    ASSERT_TRUE(PushReport(GsofCurrentTime(kWeek, ms, 17, 0)));
    EXPECT_FALSE(decoder.IsTimeTagValid(0));
    EXPECT_EQ(decoder.GetTimeTagText(0), "");
    decoder.Reset();
    ASSERT_TRUE(PushReport(GsofCurrentTime(kWeek, ms, 17, 1)));
    // With the offset bit clear the tag takes the driver's 18 s and not the record's 17, so tag
    // and text differ by one second here: 23:59:42 against 23:59:43.
    EXPECT_TRUE(Same(decoder.GetTimeTag(0), Gps(kWeek, ms, 18.0)));
    // The text gives the receiver's UTC by its own offset all the same.
    EXPECT_EQ(decoder.GetTimeTagText(0),
              "[#16 wk 2300, sec 345600.00, leap 17 sec, flags: 1, 23:59:43.0 UTC]\n");
}

TEST_F(GSOF, TimeTagIsMadeFromTheLastFillWhenAsked)
{
    // The tag and its text as they were made for every datagram: the tag by the offset bit's offset or the
    // driver's leap seconds, the text's time of day by the receiver's own offset.
    const auto eager = [](uint16_t week, uint32_t ms, uint16_t utcOffset, uint8_t flags)
    {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f", ms * 0.001);
        return "[#16 wk " + std::to_string(week) + ", sec " + seconds + ", leap " +
               std::to_string(utcOffset) + " sec, flags: " + ToBinaryString(flags) + ", " +
               SystemTimeOfDayText(Gps(week, ms, utcOffset), 1, ':').GetString() + " UTC]\n";
    };
    struct Row
    {
        const char* what;
        uint16_t week;
        uint32_t ms;
        uint16_t utcOffset;
        uint8_t flags;
    };
    // The rows sit on borders of day, week and year. In the leap second row 17.5 s less the
    // receiver's 17 gives 00:00:00.5 on 1 January 2017 in the text, while the tag, less the
    // driver's 18, is 23:59:59.5 of the day before.
    const Row rows[] = {
        {"zero", 0, 0, 18, 1},
        {"zero with offset bit", 0, 0, 0, 3},
        {"last millisecond of the week", kWeek, 604799999u, 18, 1},
        {"first of the next week", kWeek + 1, 0, 18, 1},
        {"midnight less one", kWeek, 86400000u + 17999u, 18, 1},
        {"midnight", kWeek, 86400000u + 18000u, 18, 1},
        {"year end, receiver and driver agree", 2295, 86410000u, 18, 1},
        {"year end, they differ", 2295, 86410000u, 17, 1},
        {"year end, offset bit", 2295, 86410000u, 19, 3},
        {"across the last leap second", 1930, 17500u, 17, 1},
        {"seconds a half hundredth exactly, to even below", kWeek, 125u, 18, 1},
        {"seconds a half hundredth exactly, to even above", kWeek, 375u, 18, 1},
        {"flags with a gap", kWeek, 1000u, 18, 5},
        {"every flag", kWeek, 1000u, 18, 0xFF},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A report read by no one leaves nothing behind for the next.
        decoder.Reset();
        // This report has another time and another offset and is reset unread, so a tag or text
        // left over from it would differ from what the row expects.
        ASSERT_TRUE(PushReport(GsofCurrentTime(kWeek, 1234, 15, 3)));
        decoder.Reset();
        ASSERT_TRUE(PushReport(GsofCurrentTime(row.week, row.ms, row.utcOffset, row.flags), 2));
        EXPECT_EQ(decoder.GetTimeTagText(0), eager(row.week, row.ms, row.utcOffset, row.flags).c_str());
        // The same choice as the decoder's: bit 2 selects the record's offset, otherwise the 18 s
        // the fixture's decoder was made with.
        const double offset = (row.flags & 2) != 0 ? row.utcOffset : 18.0;
        EXPECT_TRUE(Same(decoder.GetTimeTag(0), Gps(row.week, row.ms, offset)));
    }
    // A time of week past the week's end names no time, where carried over it named a later week.
    for (const uint32_t ms : {604800000u, 4294967295u})
    {
        SCOPED_TRACE(ms);
        decoder.Reset();
        ASSERT_TRUE(PushReport(GsofCurrentTime(kWeek, ms, 18, 1), 2));
        EXPECT_FALSE(decoder.IsTimeTagValid(0));
        EXPECT_EQ(decoder.GetTimeTagText(0), "");
        EXPECT_EQ(decoder.GetTimeTag(0).wYear, 0);
    }
    // After a reset the tag is that of no record, whatever was decoded and read before.
    decoder.Reset();
    EXPECT_FALSE(decoder.IsTimeTagValid(0));
    EXPECT_EQ(decoder.GetTimeTagText(0), "");
    // GetTimeTag still returns a calendar time after a reset, that of week 0 less 18 s, 1980-01-05
    // 23:59:42. IsTimeTagValid has to be asked to know whether it means anything.
    EXPECT_TRUE(Same(decoder.GetTimeTag(0), Gps(0, 0, 18.0)));
}

// Every field of the record, the weekday too, as one text.
std::string CalendarText(const SYSTEMTIME& t)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u w%u", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, t.wDayOfWeek);
    return text;
}

TEST(GsofGpsTime, GivesTheTimeTypesFieldsAtEveryEdge)
{
    // The decoder converts whole leap seconds in integer milliseconds and others through the time type,
    // which the reference Gps() goes through for all.
    struct Row
    {
        const char* what;
        uint16_t week;
        uint32_t ms;
        double leap;
        // Written out as text, so the decoder's conversion and the reference are each held to a
        // result that neither of them computed.
        const char* expected;
    };
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // What a cleared SYSTEMTIME prints as; it is expected for milliseconds past the week and for
    // leap seconds that are not finite.
    const char* const none = "0000-00-00 00:00:00.000 w0";
    // For "midnight", 86418000 ms less 18 s is 86400000 ms, one day into the week that began on
    // Sunday 4 February, hence Monday the 5th. The largest offset, 65535 s, is 18:12:15 and leads
    // back to 05:47:45 on Saturday.
    const Row rows[] = {
        {"GPS epoch", 0, 0, 0.0, "1980-01-06 00:00:00.000 w0"},
        {"before the epoch by the leap seconds", 0, 0, 18.0, "1980-01-05 23:59:42.000 w6"},
        {"a week before the epoch", 0, 0, 604800.0, "1979-12-30 00:00:00.000 w0"},
        {"a negative leap second", 0, 0, -1.0, "1980-01-06 00:00:01.000 w0"},
        {"last of week 1023", 1023, 604799999u, 18.0, "1999-08-21 23:59:41.999 w6"},
        {"first rollover", 1024, 0, 18.0, "1999-08-21 23:59:42.000 w6"},
        {"last of week 2047", 2047, 604799999u, 37.0, "2019-04-06 23:59:22.999 w6"},
        {"second rollover", 2048, 0, 0.0, "2019-04-07 00:00:00.000 w0"},
        {"midnight less a millisecond", kWeek, 86417999u, 18.0, "2024-02-04 23:59:59.999 w0"},
        {"midnight", kWeek, 86418000u, 18.0, "2024-02-05 00:00:00.000 w1"},
        {"a negative leap second reaching midnight", kWeek, 86399000u, -1.0, "2024-02-05 00:00:00.000 w1"},
        {"year end", 1930, 16999u, 17.0, "2016-12-31 23:59:59.999 w6"},
        {"new year", 1930, 17000u, 17.0, "2017-01-01 00:00:00.000 w0"},
        {"end of a leap day", 2095, 17999u, 18.0, "2020-02-29 23:59:59.999 w6"},
        {"after a leap day", 2095, 18000u, 18.0, "2020-03-01 00:00:00.000 w0"},
        {"a week's milliseconds", kWeek, 604800000u, 18.0, none},
        {"milliseconds beyond the week", kWeek, 4294967295u, 18.0, none},
        {"last week", 65535, 604799999u, 0.0, "3236-01-12 23:59:59.999 w6"},
        {"largest receiver offset", kWeek, 0, 65535.0, "2024-02-03 05:47:45.000 w6"},
        {"a week ahead", kWeek, 0, -604800.0, "2024-02-11 00:00:00.000 w0"},
        {"beyond a week", kWeek, 0, 604801.0, "2024-01-27 23:59:59.000 w6"},
        {"fractional", kWeek, 1000u, 17.5, "2024-02-03 23:59:43.500 w6"},
        {"fractional negative", kWeek, 1000u, -0.25, "2024-02-04 00:00:01.250 w0"},
        {"NaN", kWeek, 1000u, kNaN, none},
        {"infinite", kWeek, 1000u, kInf, none},
        {"infinite negative", kWeek, 1000u, -kInf, none},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(CalendarText(CGSOF::GpsToSystemTime(row.week, row.ms, row.leap)), row.expected);
        // The reference must meet the written dates as well, since the sweep below has nothing
        // else to compare with.
        EXPECT_EQ(CalendarText(Gps(row.week, row.ms, row.leap)), row.expected);
    }

    // A sweep over the weeks and milliseconds of a receiver, and either side of every midnight the leap
    // seconds move.
    const uint16_t weeks[] = {0, 1, 1023, 1024, 1930, 2047, 2048, kWeek, 65535};
    const double leaps[] = {0.0, 17.0, 18.0, 37.0, -1.0, 65535.0};
    for (const uint16_t week : weeks)
        for (const double leap : leaps)
        {
            const auto compare = [&](int64_t ms)
            {
                // Values outside 32 bits are passed over: day 0 gives negative ones, and day 50
                // lies past the largest, 4294967295.
                if (ms < 0 || ms > 4294967295)
                    return;
                const auto at = static_cast<uint32_t>(ms);
                // A failed ASSERT returns from this lambda alone, so the sweep goes on with the
                // next value.
                ASSERT_EQ(CalendarText(CGSOF::GpsToSystemTime(week, at, leap)),
                          CalendarText(Gps(week, at, leap)))
                    << week << " " << at << " " << leap;
            };
            // The counter has 64 bits because a 32-bit one would wrap before it passed the bound
            // and the loop would not end. The stride is no whole number of seconds, so the samples
            // fall on changing milliseconds.
            for (int64_t ms = 0; ms <= 4294967295; ms += 999983)
                compare(ms);
            // With 18 leap seconds, day 1 tries 86417999, 86418000 and 86418001 ms, which are
            // 23:59:59.999, midnight and one millisecond after it in UTC.
            for (int64_t day = 0; day <= 50; ++day)
                for (int64_t ms = -1; ms <= 1; ++ms)
                    compare(day * 86400000 + static_cast<int64_t>(leap) * 1000 + ms);
        }
}

// Everything the channels read of the decoder's slots, as one text.
std::string SlotsText(CGSOF& decoder)
{
    std::string text;
    char field[160];
    for (int i = 0; i < CGSOF::kPositionCount; ++i)
    {
        // Nine significant digits tell any two floats apart; doubles are compared to that
        // precision only.
        std::snprintf(field, sizeof field, "P%d %d %.9g %.9g %.9g %d %.9g %.9g %.9g %.9g|", i,
                      decoder.IsPosObsUpdated(i), decoder.GetLatitude(i), decoder.GetLongitude(i),
                      decoder.GetHeight(i), decoder.GetFixQuality(i), decoder.GetPositionStdDev(i),
                      decoder.GetLatitudeStdDev(i), decoder.GetHeightStdDev(i),
                      decoder.GetErrorEllipseMajor(i));
        text += field;
    }
    // Runs over all navigation slots instead of GetNavObsCount, so a value left in a slot beyond
    // the present count shows as well.
    for (int i = 0; i < CGSOF::kNavCount; ++i)
    {
        std::snprintf(field, sizeof field, "N%d %d %.9g %.9g|", i, decoder.IsNavObsUpdated(i),
                      decoder.GetNavObsValue(i), decoder.GetNavObsStdDev(i));
        text += field;
    }
    for (int i = 0; i < CGSOF::kVruCount; ++i)
    {
        std::snprintf(field, sizeof field, "V%d %d %.9g %.9g %.9g %.9g|", i, decoder.IsVruObsUpdated(i),
                      decoder.GetRoll(i), decoder.GetPitch(i), decoder.GetHeave(i), decoder.GetRollStdDev(i));
        text += field;
    }
    // The tag goes in even when it is not valid, so two decoders with no time tag must also agree
    // on what GetTimeTag returns.
    const SYSTEMTIME tag = decoder.GetTimeTag(0);
    std::snprintf(field, sizeof field, "T %d %d-%d-%d %d:%d:%d.%d ", decoder.IsTimeTagValid(0), tag.wYear,
                  tag.wMonth, tag.wDay, tag.wHour, tag.wMinute, tag.wSecond, tag.wMilliseconds);
    return text + field + decoder.GetTimeTagText(0).GetString();
}

TEST_F(GSOF, HandOverLeavesNothingForTheNextDatagram)
{
    // After its hand-over the decode step leaves the slots to the next datagram's fill: what each datagram
    // shows, and what a refused one leaves, is what a decoder reset after every report shows.
    class Sink : public Vek::obs::MessageSinkBase
    {
    public:
        explicit Sink(CGSOF& decoder) : m_decoder(decoder) {}
        // The slots are read within the call, while they hold the report being handed over; the
        // next datagram may overwrite them.
        void HandOver() override { shown.push_back(SlotsText(m_decoder)); }
        std::vector<std::string> shown;

    private:
        CGSOF& m_decoder;
    };
    GsofInsSolution vessel;
    vessel.latitude = -33.5;
    const GsofBytes everything = Cat(
        {GsofPositionTime(kWeek, 100200, 17), GsofLatLonHeight(2, 0.9, -0.05, 43.25),
         GsofVelocity(1, 3.5f, 1.5f, -0.25f), GsofPositionSigma(0.5f, 0.3f, 0.4f, 0.7f, 0.9f, 0.2f, 33.0f),
         GsofIns(63, vessel), GsofRms(64, GsofInsRms{}), GsofCurrentTime(kWeek, 100200, 18, 3)});
    // Follows the full report with a single record, so a position, motion or time tag slot still
    // marked as updated would show in its text.
    const GsofBytes timeOnly = GsofPositionTime(kWeek, 100400, 12);
    // A report of more than one packet is handed over at its last.
    std::vector<GsofBytes> datagrams;
    uint8_t transmission = 0;
    for (const GsofBytes* report : {&everything, &timeOnly, &everything, &timeOnly})
        for (const GsofBytes& packet : GsofPackets(*report, ++transmission))
            datagrams.push_back(packet);
    // Two bytes that form no packet: neither decoder completes a report with them.
    datagrams.push_back(GsofBytes{0x00, 0x01});

    Sink sink(decoder);
    // Gets the same datagrams but is reset after each report, which makes it the measure for the
    // decoder that is not reset.
    CGSOF reference(18.0, 0);
    std::vector<std::string> expected;
    for (const GsofBytes& datagram : datagrams)
    {
        decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
        // Step returns false for each of these datagrams, those that complete a report included;
        // the hand-over is seen through the sink.
        EXPECT_FALSE(CGSOF::Step(decoder, received, Vek::framing::StreamDecodeOptions{}, sink));
        reference.AppendData(datagram.data(), static_cast<int>(datagram.size()));
        if (reference.Decode(&received, false))
        {
            expected.push_back(SlotsText(reference));
            reference.Reset();
        }
    }
    // Four reports give four hand-overs, however many packets each was split into. Checking the
    // number also keeps two empty lists from passing as equal.
    EXPECT_EQ(sink.shown.size(), 4u);
    EXPECT_EQ(sink.shown, expected);
    EXPECT_EQ(SlotsText(decoder), SlotsText(reference)) << "after the refused datagram";
}

TEST_F(GSOF, TimeTagTextRoundsSecondsAsPrintf)
{
    // Milliseconds ending in 5 lie just above or below the half hundredth as doubles: the text rounds the
    // double as "%.2f" does, both ways.
    for (const uint32_t ms : {0u, 5u, 1005u, 1025u, 1045u, 2675u, 345600005u, 604799995u, 604799999u})
    {
        decoder.Reset();
        ASSERT_TRUE(PushReport(GsofCurrentTime(kWeek, ms, 18, 3)));
        char seconds[40];
        // The label in front and the comma behind are part of the search, so the number cannot
        // match as a piece of a longer one.
        std::snprintf(seconds, sizeof seconds, ", sec %.2f, ", ms * 0.001);
        EXPECT_NE(std::string(decoder.GetTimeTagText(0).GetString()).find(seconds), std::string::npos)
            << ms << " " << decoder.GetTimeTagText(0).GetString();
    }
}

// The seconds are written from integers: they must read as "%.2f" of the double for every millisecond of
// the first minutes, and on runs spread over the whole range, each with its ties and near ties.
TEST(GsofSecondsText, ReadsAsPrintfOfTheDouble)
{
    std::vector<uint32_t> values;
    // The first five minutes, millisecond by millisecond.
    for (uint32_t ms = 0; ms < 300000u; ++ms)
        values.push_back(ms);
    // Each run of 20 consecutive milliseconds holds two values ending in 5, where the hundredths
    // are close to a tie. The 64-bit counters let the loops pass the largest 32-bit value instead
    // of wrapping to 0.
    for (uint64_t start = 300000u; start < 4294967296u; start += 9999991u)
        for (uint64_t ms = start; ms < start + 20 && ms < 4294967296u; ++ms)
            values.push_back(static_cast<uint32_t>(ms));
    // The largest value is added by itself, as the runs need not reach it.
    values.push_back(4294967295u);
    size_t wrong = 0;
    for (const uint32_t ms : values)
    {
        char expected[40];
        std::snprintf(expected, sizeof expected, "%.2f", ms * 0.001);
        // PutSecondsText returns the position behind its last character, and the test writes the
        // terminator there. The longest text, 4294967.30, has 10 characters and fits.
        char text[16] = {};
        *Vek::decoders::gsof::PutSecondsText(text, ms) = '\0';
        // The comparison comes first, so wrong counts each mismatch while just the first five are
        // printed.
        if (std::string(text) != expected && ++wrong <= 5)
            ADD_FAILURE() << ms << ": " << text << " for " << expected;
    }
    EXPECT_EQ(wrong, 0u);
}

TEST_F(GSOF, RateLimitPassesOnePositionInTen)
{
    CGSOF limited(18.0, 1);
    int updated[2] = {0, 0};
    for (int i = 0; i < 50; ++i)
    {
        GsofInsSolution ins;
        // Reports come 100 ms apart over 4.9 s, so with one position a second those at steps 0,
        // 10, 20, 30 and 40 pass.
        ins.milliseconds = 1000000 + 100 * static_cast<uint32_t>(i);
        const GsofBytes records = Cat(
            {GsofPositionTime(kWeek, ins.milliseconds), GsofLatLonHeight(2, 0.1, 0.1, 1), GsofIns(49, ins)});
        const GsofBytes packet = GsofPacket(records, static_cast<uint8_t>(i), 0, 0);
        limited.AppendData(packet.data(), static_cast<int>(packet.size()));
        // A position held back by the limit does not make the decode fail; its slot is merely not
        // marked as updated.
        ASSERT_TRUE(limited.Decode(&received, false));
        updated[0] += limited.IsPosObsUpdated(0) ? 1 : 0;
        updated[1] += limited.IsPosObsUpdated(4) ? 1 : 0;
        // The reset clears the slots but not the time of the last position passed, otherwise all
        // 50 would pass.
        limited.Reset();
    }
    // The INS position and the record 2 position are in the same reports, and each passes five
    // times: one does not use up the other's turn.
    EXPECT_EQ(updated[0], 5);
    EXPECT_EQ(updated[1], 5);
}

// A time of week behind the last position's is a new week: its position passes at once instead of being
// held back for a week, and the rate counts from it.
TEST_F(GSOF, RateLimitStartsAgainAtTheWeekChange)
{
    CGSOF limited(18.0, 1);
    const struct
    {
        uint16_t week;
        uint32_t milliseconds;
        bool passes;
    } reports[] = {
        {kWeek, 604799000, true}, {kWeek, 604799500, false}, {kWeek + 1, 200, true},
        {kWeek + 1, 700, false},  {kWeek + 1, 1200, true},
    };
    uint8_t transmission = 0;
    for (const auto& r : reports)
    {
        const GsofBytes records =
            Cat({GsofPositionTime(r.week, r.milliseconds), GsofLatLonHeight(2, 0.1, 0.1, 1)});
        const GsofBytes packet = GsofPacket(records, transmission++, 0, 0);
        limited.AppendData(packet.data(), static_cast<int>(packet.size()));
        ASSERT_TRUE(limited.Decode(&received, false)) << r.milliseconds;
        EXPECT_EQ(limited.IsPosObsUpdated(4), r.passes) << "week " << r.week << " ms " << r.milliseconds;
        limited.Reset();
    }
}

TEST_F(GSOF, SigmasSurviveResets)
{
    // The deviations come in a report without any position; record 50 belongs to the INS solution
    // of record 49, as 64 does to 63.
    ASSERT_TRUE(
        PushReport(Cat({GsofPositionSigma(0.5f, 0.3f, 0.4f, 0.7f, 0.9f, 0.2f, 33.0f), GsofRms(50, {})})));
    decoder.Reset();
    ASSERT_TRUE(PushReport(Cat({GsofLatLonHeight(2, 0.1, 0.1, 1), GsofIns(49, {})}), 2));
    // The second report carried no deviations, so these are the first report's: Reset does not
    // clear them, and a position is given the last ones received.
    EXPECT_FLOAT_EQ(decoder.GetLatitudeStdDev(4), 0.4f);
    EXPECT_FLOAT_EQ(decoder.GetLatitudeStdDev(0), 0.02f);
}

TEST_F(GSOF, NavigationCountFollowsTheLastInsPresent)
{
    ASSERT_TRUE(PushReport(Cat({GsofIns(49, {}), GsofIns(65, {})})));
    // Record 65 is the third INS source, so the count is 13 + 3 * 13 = 52. The vessel's slots from
    // 26 on lie within it but stay unmarked.
    EXPECT_EQ(decoder.GetNavObsCount(), 52);
    EXPECT_FALSE(decoder.IsNavObsUpdated(26));
    EXPECT_TRUE(decoder.IsNavObsUpdated(13));
    EXPECT_TRUE(decoder.IsNavObsUpdated(39));
    // Names do not depend on the count: slot 64, the last of the fourth INS block, has one
    // although the count is 52, and an index past it gives an empty name.
    EXPECT_EQ(decoder.GetNavObsName(64), "SENSOR2ROT_Z");
    EXPECT_EQ(decoder.GetNavObsName(65), "");
}
} // namespace
