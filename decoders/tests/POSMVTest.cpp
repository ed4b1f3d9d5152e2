#include "decoders/POSMV.h"
#include "decoders/tests/PosMvEncoder.h"
#include "decoders/tests/SensorEncoders.h"

#include "core/time/TimeConversions.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>

namespace
{
using namespace Vek::decoders::test;
namespace fs = std::filesystem;

// 2024-05-01 is the Wednesday of the GPS week that starts on Sunday 2024-04-28.
const CVEKTime kWeekStart(2024, 4, 28, 0, 0, 0.0);
constexpr double kWednesdayNoon = 3 * 86400 + 12 * 3600;

SYSTEMTIME WeekTime(double secondsOfWeek)
{
    return TimeToSystemTime(kWeekStart + secondsOfWeek);
}

double SecondsOfWeek(const SYSTEMTIME& time)
{
    return CVEKTime(SystemTimeToMjdTime(time)) - kWeekStart;
}

class PosMv : public ::testing::Test
{
protected:
    // Decodes every group of the datagram, one per call, without a reset between them.
    bool Push(const Bytes& bytes, bool useMessageTime = false)
    {
        decoder.AppendData(bytes.data(), static_cast<int>(bytes.size()));
        bool decoded = false;
        while (decoder.Decode(&received, useMessageTime))
            decoded = true;
        return decoded;
    }

    Vek::TestSupport::TempHive hive;
    CPOSMV decoder{false};
    SYSTEMTIME received = WeekTime(kWednesdayNoon + 0.4);
};

// The position time carried in the group: noon of the receive day.
constexpr double kTime1 = kWednesdayNoon;

TEST_F(PosMv, VesselGroupGivesPositionHeadingAndAttitude)
{
    ASSERT_TRUE(Push(PosMvVessel(kTime1, 52.5, 4.25, 12.5, 1.5, -2.25, 123.0), true));

    EXPECT_TRUE(decoder.HasPosition());
    EXPECT_EQ(decoder.GetPosObsCount(), 1);
    EXPECT_EQ(decoder.GetPosObsName(0), CString("1"));
    EXPECT_TRUE(decoder.IsPosObsUpdated(0));
    EXPECT_EQ(decoder.GetLatitude(0), 52.5);
    EXPECT_EQ(decoder.GetLongitude(0), 4.25);
    EXPECT_EQ(decoder.GetHeight(0), 12.5);
    EXPECT_EQ(decoder.GetRoll(0), 1.5);
    EXPECT_EQ(decoder.GetPitch(0), -2.25);
    EXPECT_FALSE(decoder.HasHeave(0));
    EXPECT_EQ(decoder.GetNavObsCount(), 1);
    EXPECT_TRUE(decoder.IsNavObsUpdated(0));
    EXPECT_EQ(decoder.GetNavObsValue(0), 123.0);
    EXPECT_EQ(decoder.GetFixQuality(0), -1);
    EXPECT_NEAR(SecondsOfWeek(decoder.GetPosObsTime(0)), kTime1, 1e-3);
    EXPECT_NEAR(SecondsOfWeek(decoder.GetVruObsTime(0)), kTime1, 1e-3);
}

TEST_F(PosMv, SensorsAndTheirPerformanceFillTheirOwnIndexes)
{
    ASSERT_TRUE(Push(
        Join({PosMvVessel(kTime1, 1.0, 2.0, 3.0, 0.0, 0.0, 10.0), PosMvSensor(103, kTime1, 7.0, 0.5, -0.25f),
              PosMvPerformance(105, kTime1, 0.1f, 0.2f, 0.3f, 0.01f, 0.02f, 0.03f)})));

    EXPECT_EQ(decoder.GetPosObsCount(), 3);
    EXPECT_EQ(decoder.GetVruObsCount(), 3);
    EXPECT_EQ(decoder.GetPosObsName(2), CString("103"));
    EXPECT_FALSE(decoder.IsPosObsUpdated(1));
    EXPECT_TRUE(decoder.IsPosObsUpdated(2));
    EXPECT_EQ(decoder.GetLatitude(2), 7.0);
    EXPECT_TRUE(decoder.HasHeave(2));
    EXPECT_EQ(decoder.GetHeave(2), -0.25);
    EXPECT_EQ(decoder.GetNavObsValue(2), 45.0);
    EXPECT_EQ(decoder.GetLatitudeStdDev(2), 0.1f);
    EXPECT_EQ(decoder.GetHeightStdDev(2), 0.3f);
    EXPECT_EQ(decoder.GetPitchStdDev(2), 0.02f);
    EXPECT_EQ(decoder.GetNavObsStdDev(2), 0.03f);
    // Only the vessel's metrics carry the error ellipse.
    EXPECT_EQ(decoder.GetErrorEllipseMajor(2), 0.0);
}

struct GroupFramingCase
{
    const char* name;
    std::vector<Bytes> datagrams;
    std::vector<bool> decoded;
    int positions;
    double altitude;
    int remaining;
};

TEST_F(PosMv, GroupsAreFramedByTheirByteCount)
{
    const Bytes vessel = PosMvVessel(kTime1, 52.5, 4.25, 12.5, 1.5, -2.25, 123.0);
    // A payload holding the terminator and the start pattern: time 2 is not read, the altitude is.
    const double terminatorAltitude = std::bit_cast<double>(uint64_t{0x4059000000002324});
    const Bytes payload = PosMvGroup(1, 132, kTime1)
                              .Text(16, "$#$GRP$#")
                              .F64(34, 52.5)
                              .F64(50, terminatorAltitude)
                              .F64(86, 1.0)
                              .Bytes();
    const Bytes head(vessel.begin(), vessel.begin() + 60);
    const Bytes tail(vessel.begin() + 60, vessel.end());
    const Bytes headerPart(vessel.begin(), vessel.begin() + 5);
    const Bytes headerRest(vessel.begin() + 5, vessel.end());
    // Patterns in garbage: one too short for a group, one whose byte count ends inside the next group.
    const Bytes shortFalse{'$', 'G', 'R', 'P', 1, 0, 4, 0};
    const Bytes longFalse{'$', 'G', 'R', 'P', 1, 0, 100, 0};
    // A group 1 of 96 bytes has no room for the heading before its checksum.
    const Bytes tooShort = PosMvGroup(1, 96, kTime1).F64(34, 9.0).Bytes();
    const Bytes unknown = PosMvGroup(9999, 40, kTime1).Bytes();
    const Bytes badTime = PosMvVessel(std::numeric_limits<double>::quiet_NaN(), 1.0, 1.0, 1.0, 0, 0, 0);
    const Bytes lateTime = PosMvVessel(604800.5, 1.0, 1.0, 1.0, 0, 0, 0);

    const std::vector<GroupFramingCase> cases{
        {"one group", {vessel}, {true}, 1, 12.5, 0},
        {"terminator and pattern inside the payload", {payload}, {true}, 1, terminatorAltitude, 0},
        {"garbage before a group", {Join({Bytes{1, 2, '$', 'G', 3}, vessel})}, {true}, 1, 12.5, 0},
        {"split in the data", {head, tail}, {false, true}, 1, 12.5, 0},
        {"split in the header", {headerPart, headerRest}, {false, true}, 1, 12.5, 0},
        {"too short to be a group, then a group", {Join({shortFalse, vessel})}, {true}, 1, 12.5, 0},
        {"false count, then a group", {Join({longFalse, vessel})}, {true}, 1, 12.5, 0},
        {"group, then half of one", {Join({vessel, head})}, {true}, 1, 12.5, 60},
        {"group 1 too short for its heading", {tooShort}, {true}, 0, 0.0, 0},
        {"unknown group, skipped", {unknown}, {true}, 0, 0.0, 0},
        {"time not a number", {badTime}, {true}, 0, 0.0, 0},
        {"time beyond the week", {lateTime}, {true}, 0, 0.0, 0},
        {"garbage only", {Bytes{1, 2, 3, 4, 5, '$', 'G'}}, {false}, 0, 0.0, 3},
    };
    for (const GroupFramingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPOSMV d(false);
        for (size_t i = 0; i < c.datagrams.size(); ++i)
        {
            d.AppendData(c.datagrams[i].data(), static_cast<int>(c.datagrams[i].size()));
            EXPECT_EQ(d.Decode(&received, false), c.decoded[i]) << i;
        }
        EXPECT_EQ(d.GetPosObsCount(), c.positions);
        EXPECT_EQ(d.GetHeight(0), c.altitude);
        EXPECT_EQ(d.m_buffer.GetSize(), c.remaining);
    }
}

TEST_F(PosMv, TimeIsTakenInTheWeekOfTheReceiveTime)
{
    struct Case
    {
        const char* name;
        double time1;
        bool gps;
        double receivedSecondsOfWeek;
        double expected; // seconds from the start of the receive week
    };
    const Case cases[] = {
        {"GPS time loses the leap seconds", 4 * 86400 + 18, true, kWednesdayNoon, 4 * 86400},
        {"POS time at the week's end, received just after it", 604800 - 10, false, 300, -10},
        {"UTC time just after the week's start, received before it", 20, false, 604800 - 100, 604800 + 20},
        {"end of the week itself", 604800, false, kWednesdayNoon, 604800},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SYSTEMTIME result{};
        ASSERT_TRUE(decoder.ConvertGroupTime(c.time1, c.gps, WeekTime(c.receivedSecondsOfWeek), result));
        EXPECT_NEAR(SecondsOfWeek(result), c.expected, 1e-3);
    }
    SYSTEMTIME unused{};
    for (const double bad : {-0.001, 604800.001, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(decoder.ConvertGroupTime(bad, false, received, unused)) << bad;

    // A group's time type 1 is GPS time.
    ASSERT_TRUE(Push(PosMvVessel(4 * 86400 + 18, 1, 2, 3, 0, 0, 0, 0x21), true));
    EXPECT_NEAR(SecondsOfWeek(decoder.GetPosObsTime(0)), 4 * 86400, 1e-3);
}

TEST_F(PosMv, SolutionAndModeFromTheStatusWords)
{
    struct Case
    {
        const char* name;
        uint32_t b, c, f, x;
        int solution, mode;
    };
    constexpr uint32_t B25 = 1u << 25;
    constexpr uint32_t B13 = 1u << 13;
    const Case cases[] = {
        {"FDIR bit 25 first", B25 | 1u << 30, 0, 1u << 25, 0, 2, 117},
        {"status B bit 29", B25 | 1u << 29 | 1u << 26, 0, 0, 0x10, 2, 112},
        {"extended bit 6", B25, 0, 0, 0x40, 2, 122},
        {"none of the mode bits", B25, 0, 0, 0, 2, 115},
        {"status C bit 10", 0, 1u << 10 | 1u << 11, 0, 0, 3, 7},
        {"status B bit 13 and bit 20", B13 | 1u << 20 | 1u << 31, 0, 0, 1, 1, 13},
        {"status B bit 13 and extended bit 2", B13, 0, 0, 0x4, 1, 22},
        {"status C bit 14", 0, 1u << 14 | 1u << 17, 0, 0, 0, 3},
        {"status C bit 17", 0, 1u << 17, 0, 0, 0, 0},
        {"nothing", 0, 0, 0, 0, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPOSMV d(false);
        d.AppendData(PosMvGeneralStatus(kTime1, 0xA, c.b, c.c, c.f, c.x).data(), 76);
        ASSERT_TRUE(d.Decode(&received, false));
        EXPECT_EQ(d.GetNavObsValue(19), c.solution);
        EXPECT_EQ(d.GetNavObsValue(20), c.mode);
    }

    // Bit 13 of status B without a mode bit keeps the mode of the group before.
    ASSERT_TRUE(Push(PosMvGeneralStatus(kTime1, 0, B13 | 1u << 21, 0, 0, 0)));
    ASSERT_TRUE(Push(PosMvGeneralStatus(kTime1, 0, B13, 0, 0, 0)));
    EXPECT_EQ(decoder.GetNavObsValue(19), 1);
    EXPECT_EQ(decoder.GetNavObsValue(20), 12);
}

TEST_F(PosMv, GeneralStatusWordsAndTheFixQuality)
{
    ASSERT_TRUE(Push(PosMvGeneralStatus(kTime1, 0xA, 1u << 13 | 1u << 18, 0xC, 0xF, 0x0)));
    EXPECT_EQ(decoder.GetNavObsCount(), 26);
    const double expected[] = {0xA, 1u << 13 | 1u << 18, 0xC, 0xF, 2, 3, 4, 5, 0, 0x77, 1, 15};
    for (int i = 9; i <= 20; ++i)
    {
        EXPECT_TRUE(decoder.IsNavObsUpdated(i)) << i;
        EXPECT_EQ(decoder.GetNavObsValue(i), expected[i - 9]) << decoder.GetNavObsName(i).GetString();
    }
    EXPECT_EQ(decoder.GetNavObsName(17), CString("EXT_STATUS"));
    EXPECT_FALSE(decoder.IsNavObsUpdated(0));

    // The status persists across the driver's reset; positions within 2.5 s take its mode.
    decoder.Reset();
    ASSERT_TRUE(Push(PosMvVessel(kTime1 + 2.0, 1, 2, 3, 0, 0, 0), true));
    EXPECT_EQ(decoder.GetFixQuality(0), 15);
    decoder.Reset();
    ASSERT_TRUE(Push(PosMvVessel(kTime1 + 3.0, 1, 2, 3, 0, 0, 0), true));
    EXPECT_EQ(decoder.GetFixQuality(0), -1);
}

Bytes GnssStatus(uint16_t id, uint8_t satellites, uint16_t channelBytes)
{
    PosMvGroup group(id, 40 + 20 * satellites + 12 + 4, kTime1);
    group.U8(34, 7).U8(35, satellites).U16(36, channelBytes);
    for (uint8_t k = 0; k < satellites; ++k)
        group.U16(38 + 20 * k, static_cast<uint16_t>(10 + k));
    const size_t after = 38 + 20 * size_t{satellites};
    group.F32(after, 0.9f).F32(after + 4, 1.4f).F32(after + 8, 2.5f);
    return group.Bytes();
}

TEST_F(PosMv, GnssStatusFillsItsReceiverAndTheVessel)
{
    ASSERT_TRUE(Push(Join({GnssStatus(3, 3, 60), PosMvVessel(kTime1, 1, 2, 3, 0, 0, 0)})));
    EXPECT_EQ(decoder.GetNavObsCount(), 26);
    EXPECT_EQ(decoder.GetNavObsValue(5), 7);
    EXPECT_EQ(decoder.GetNavObsValue(6), 3);
    EXPECT_FALSE(decoder.IsNavObsUpdated(7));
    EXPECT_EQ(decoder.GetSatelliteCount(0), 3);
    EXPECT_EQ(decoder.GetSatelliteId(0, 2), 12);
    EXPECT_EQ(decoder.GetSatelliteId(0, 3), 0);
    EXPECT_EQ(decoder.GetDopType(0, 0), 2);
    EXPECT_EQ(decoder.GetDopType(0, 1), 4);
    EXPECT_EQ(decoder.GetDopType(0, 2), -1);
    EXPECT_EQ(decoder.GetDopValue(0, 1), 1.4f);
    EXPECT_EQ(decoder.GetCorrectionAge(0), 2.5f);

    // Receiver 2 with a channel byte count that does not match: status and satellites are new, the
    // channels and DOPs keep what they held.
    ASSERT_TRUE(Push(GnssStatus(11, 3, 60)));
    ASSERT_TRUE(Push(Join({GnssStatus(11, 2, 60)})));
    EXPECT_EQ(decoder.GetNavObsValue(8), 2);
    EXPECT_EQ(decoder.GetSatelliteCount(2), 2);
    EXPECT_EQ(decoder.GetSatelliteId(2, 1), 11);
    EXPECT_EQ(decoder.GetDopValue(2, 0), 0.9f);
    EXPECT_EQ(decoder.GetSatelliteCount(0), 3);
}

TEST_F(PosMv, PpsGroupTagsTheTimeOnlyWhenSynchronised)
{
    const auto pps = [](uint8_t sync)
    { return PosMvGroup(7, 44, kTime1 + 0.25).U32(34, 4711).U8(38, sync).Bytes(); };
    ASSERT_TRUE(Push(pps(0)));
    EXPECT_FALSE(decoder.m_bMessageDecoded);
    EXPECT_EQ(decoder.GetNavObsValue(24), 4711);
    EXPECT_EQ(decoder.GetNavObsValue(25), 0);
    EXPECT_TRUE(decoder.IsNavObsUpdated(24));
    EXPECT_FALSE(decoder.IsTimeTagValid(0));

    ASSERT_TRUE(Push(pps(2)));
    EXPECT_TRUE(decoder.IsTimeTagValid(0));
    EXPECT_NEAR(SecondsOfWeek(decoder.GetTimeTag(0)), kTime1 + 0.25, 1e-3);
    EXPECT_EQ(decoder.GetTimeTagText(0), CString("$GRP7,12:00:00.250,1-5-24,Count=4711,Sync=2"));
}

TEST_F(PosMv, NmeaGroupTagsTheTimeOfItsZdaSentence)
{
    const std::string gga = "$INGGA,121314.56,5230.0000,N,00415.0000,E,1,10,0.9,1.0,M,45.0,M,,*5A\r\n";
    const std::string zda = "$INZDA,121314.56,24,03,2024,00,00*7B\r\n";
    ASSERT_TRUE(Push(PosMvNmea(kTime1, gga + zda)));
    EXPECT_TRUE(decoder.IsTimeTagValid(0));
    const SYSTEMTIME t = decoder.GetTimeTag(0);
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wMonth, 3);
    EXPECT_EQ(t.wDay, 24);
    EXPECT_EQ(t.wHour, 12);
    EXPECT_EQ(t.wMinute, 13);
    EXPECT_EQ(t.wSecond, 14);
    EXPECT_EQ(t.wMilliseconds, 560);
    EXPECT_EQ(decoder.GetTimeTagText(0), CString(zda));

    struct Case
    {
        const char* name;
        std::string text;
    };
    const Case rejected[] = {
        {"no ZDA", gga},
        {"a field missing", "$INZDA,121314.56,24,03"},
        {"hour out of range", "$INZDA,251314.56,24,03,2024*00"},
        {"seconds not a number", "$INZDA,1213nan,24,03,2024*00"},
        {"month out of range", "$INZDA,121314.56,24,13,2024*00"},
        {"another talker", "$GNZDA,121314.56,24,03,2024*00"},
    };
    for (const Case& c : rejected)
    {
        SCOPED_TRACE(c.name);
        CPOSMV d(false);
        const Bytes group = PosMvNmea(kTime1, c.text);
        d.AppendData(group.data(), static_cast<int>(group.size()));
        d.Decode(&received, false);
        EXPECT_FALSE(d.IsTimeTagValid(0));
        EXPECT_FALSE(d.m_bMessageDecoded);
    }
}

Bytes TrueHeaveGroup(double time1, double trueHeaveTime, uint32_t status)
{
    return PosMvGroup(111, 76, time1)
        .F32(34, 0.125f)
        .F32(38, 0.05f)
        .U32(42, status)
        .F32(46, -0.25f)
        .F32(50, 0.1f)
        .F64(54, trueHeaveTime)
        .Bytes();
}

TEST_F(PosMv, TrueHeaveIsStampedByItsDelay)
{
    const double groupTime = 10 * 3600;
    received = WeekTime(groupTime + 0.4);
    ASSERT_TRUE(Push(TrueHeaveGroup(groupTime, groupTime - 10.0, 3)));
    EXPECT_EQ(decoder.GetNavObsCount(), 5);
    EXPECT_TRUE(decoder.IsNavObsUpdated(3));
    EXPECT_EQ(decoder.GetNavObsName(4), CString("REAL"));
    EXPECT_EQ(decoder.GetNavObsValue(3), 0.125f);
    EXPECT_EQ(decoder.GetNavObsStdDev(4), 0.1f);
    EXPECT_NEAR(SecondsOfWeek(decoder.GetNavObsTime(3)), groupTime - 10.0 + 0.4, 1e-3);

    decoder.Reset();
    ASSERT_TRUE(Push(TrueHeaveGroup(groupTime, groupTime - 10.0, 1), true));
    EXPECT_FALSE(decoder.IsNavObsUpdated(3));
    EXPECT_NEAR(SecondsOfWeek(decoder.GetNavObsTime(3)), groupTime - 10.0, 1e-3);
}

TEST_F(PosMv, TrueHeaveGoesToTheHeaveLog)
{
    const fs::path folder = hive.folder().path() / "heave";
    fs::create_directories(folder);
    CPOSMV logging(true);
    ASSERT_TRUE(logging.m_pHeaveLogger);
    logging.m_pHeaveLogger->m_strFolder = folder.string().c_str();
    logging.m_pHeaveLogger->m_strFileName = "POSMV";
    const Bytes group = TrueHeaveGroup(kWednesdayNoon, kWednesdayNoon - 10.0, 3);
    logging.AppendData(group.data(), static_cast<int>(group.size()));
    ASSERT_TRUE(logging.Decode(&received, false));
    logging.m_pHeaveLogger->CloseFiles();

    const auto [text, binary] = ReadHeaveLogs(folder);
    EXPECT_EQ(binary, group);
    EXPECT_NE(text.find(",11:59:50.400,"), std::string::npos) << text;
}

// Through the driver's decode step: the groups that arrive whole together make one update up to a group
// that repeats one of it, so a performance group after its solution reaches the position with it, and
// every solution of a datagram is handed over.
TEST_F(PosMv, TheGroupsOfAnEpochAreHandedOverTogether)
{
    class PositionSink : public Vek::obs::MessageSinkBase
    {
    public:
        void Position(IPosObsDecoder& d) override
        {
            latitudes.push_back(d.GetLatitude(0));
            northRms.push_back(d.GetLatitudeStdDev(0));
        }
        void HandOver() override { ++handOvers; }
        std::vector<double> latitudes;
        std::vector<double> northRms;
        int handOvers = 0;
    };
    const Bytes first =
        Join({PosMvVessel(kTime1, 1, 2, 3, 0, 0, 0), PosMvPerformance(2, kTime1, 0.5f, 0, 0, 0, 0, 0)});
    const Bytes second = Join(
        {PosMvVessel(kTime1 + 1, 4, 2, 3, 0, 0, 0), PosMvPerformance(2, kTime1 + 1, 0.25f, 0, 0, 0, 0, 0)});
    const struct
    {
        const char* label;
        std::vector<Bytes> datagrams;
    } rows[] = {
        {"one epoch a datagram", {first, second}},
        {"two epochs in one datagram", {Join({first, second})}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        auto made = CPOSMV::Make({});
        PositionSink sink;
        for (const Bytes& datagram : row.datagrams)
        {
            made->AppendData(datagram.data(), static_cast<int>(datagram.size()), received);
            while (CPOSMV::Step(*made, received, {}, sink))
            {
            }
        }
        EXPECT_EQ(sink.handOvers, 2);
        EXPECT_EQ(sink.latitudes, (std::vector<double>{1.0, 4.0}));
        EXPECT_EQ(sink.northRms, (std::vector<double>{0.5, 0.25}));
    }
}

// A group of a kind the decoder does not read is counted as not read and is no message by itself: only
// an epoch with a group read is handed over.
TEST_F(PosMv, AGroupOfAKindNotReadAloneIsNoMessage)
{
    const Bytes notRead = PosMvGroup(4, 40, kTime1).Bytes();
    const Bytes vessel = PosMvVessel(kTime1, 1, 2, 3, 0, 0, 0);
    const struct
    {
        const char* label;
        std::vector<Bytes> datagrams;
        int handOvers;
        uint64_t unread;
    } rows[] = {
        {"alone", {notRead}, 0, 1},
        {"alone, twice", {notRead, notRead}, 0, 2},
        {"before a vessel group", {Join({notRead, vessel})}, 1, 1},
        {"alone, then a vessel group", {notRead, vessel}, 1, 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        auto made = CPOSMV::Make({});
        int handOvers = 0;
        class CountingSink : public Vek::obs::MessageSinkBase
        {
        public:
            explicit CountingSink(int& count) : m_count(count) {}
            void HandOver() override { ++m_count; }

        private:
            int& m_count;
        } counting(handOvers);
        for (const Bytes& datagram : row.datagrams)
        {
            made->AppendData(datagram.data(), static_cast<int>(datagram.size()), received);
            while (CPOSMV::Step(*made, received, {}, counting))
            {
            }
        }
        EXPECT_EQ(handOvers, row.handOvers);
        EXPECT_EQ(made->GetRejections().unread, row.unread);
        EXPECT_EQ(made->m_buffer.GetSize(), 0);
    }
}

TEST_F(PosMv, ResetKeepsStatusAndMetricsAndClearsTheRest)
{
    ASSERT_TRUE(Push(
        Join({PosMvVessel(kTime1, 1, 2, 3, 0, 0, 0), PosMvPerformance(2, kTime1, 0.5f, 0.6f, 0.7f, 0, 0, 0),
              PosMvGeneralStatus(kTime1, 1, 0, 0, 0, 0), GnssStatus(3, 1, 20)})));
    EXPECT_EQ(decoder.GetPosObsCount(), 1);
    EXPECT_EQ(decoder.GetLatitudeStdDev(0), 0.5f);
    EXPECT_EQ(decoder.GetErrorEllipseMajor(0), 3.0f);
    decoder.Reset();

    EXPECT_FALSE(decoder.HasPosition());
    EXPECT_EQ(decoder.GetNavObsCount(), 0);
    EXPECT_FALSE(decoder.IsPosObsUpdated(0));
    EXPECT_FALSE(decoder.Decode(&received, false));
    EXPECT_EQ(decoder.GetLatitudeStdDev(0), 0.5f);
    EXPECT_EQ(decoder.m_generalStatus.statusA, 1u);
    EXPECT_EQ(decoder.GetSatelliteCount(1), 1);
}

TEST_F(PosMv, GettersOutsideTheirIndexesAnswerNothing)
{
    ASSERT_TRUE(Push(PosMvVessel(kTime1, 1, 2, 3, 0, 0, 0)));
    for (const int index : {-1, 3, 100})
    {
        EXPECT_FALSE(decoder.IsPosObsUpdated(index));
        EXPECT_EQ(decoder.GetLatitude(index), 0.0);
        EXPECT_EQ(decoder.GetSatelliteId(index, 0), 0);
        EXPECT_FALSE(decoder.HasRoll(index));
    }
    for (const int index : {-1, 26, 100})
    {
        EXPECT_EQ(decoder.GetNavObsName(index), CString());
        EXPECT_EQ(decoder.GetNavObsValue(index), 0.0);
        EXPECT_FALSE(decoder.IsNavObsUpdated(index));
    }
    EXPECT_EQ(decoder.GetSatelliteId(0, -1), 0);
    EXPECT_EQ(decoder.GetSatelliteId(0, 60), 0);
}
// A group with one bit flipped (its latitude's 52.5 made 52.625) fails its checksum: the words of a group
// sum to zero. It is refused, counted as a checksum failure, and the group behind it is decoded; a decoder
// made not to validate checksums takes both.
TEST_F(PosMv, AGroupWhoseWordsDoNotSumToZeroIsACountedChecksumFailure)
{
    const Bytes good = PosMvVessel(kTime1, 52.5, 4.25, 12.5, 1.5, -2.25, 123.0);
    Bytes bad = good;
    bad[39] ^= 0x10;
    const struct
    {
        const char* label;
        bool validate;
        std::vector<double> latitudes;
        uint64_t checksum;
    } rows[] = {
        {"validated", true, {52.5}, 1},
        {"not validated", false, {52.625, 52.5}, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        Vek::framing::StreamDecoderSettings settings;
        settings.validateChecksum = row.validate;
        auto made = CPOSMV::Make(settings);
        auto& decoded = static_cast<CPOSMV&>(*made);
        const Bytes datagram = Join({bad, good});
        made->AppendData(datagram.data(), static_cast<int>(datagram.size()), received);
        std::vector<double> latitudes;
        while (made->Decode(&received, false))
        {
            if (decoded.m_bMessageDecoded)
                latitudes.push_back(decoded.GetLatitude(0));
            decoded.ResetKeepingBytes();
        }
        EXPECT_EQ(latitudes, row.latitudes);
        EXPECT_EQ(made->GetRejections().checksum, row.checksum);
        EXPECT_EQ(made->m_buffer.GetSize(), 0);
    }
}
} // namespace
