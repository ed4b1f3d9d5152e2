#include "decoders/LeicaIPAS20Decoder.h"
#include "decoders/tests/NavigationEncoders.h"

#include "core/time/TimeConversions.h"
#include "testsupport/Hex.h"
#include "testsupport/LogCapture.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace
{
using namespace Vek::decoders::test;

constexpr double kIpasRadiansPerDegree = 1.0 / 57.29577951308232;
constexpr uint16_t kIpasWeek = 2312;
constexpr double kIpasSecondsOfWeek = 302400.25;

// An inertial solution at 52.5 N 4.25 E.
Bytes IpasSolution(float headingStdDev = 3600.0f, uint8_t quality = 4)
{
    AnppData m(184);
    m.U8(41, quality)
        .F64(42, 52.5 * kIpasRadiansPerDegree)
        .F64(50, 4.25 * kIpasRadiansPerDegree)
        .F64(58, 43.5);
    m.F32(66, 0.02f).F32(70, 0.0f).F32(74, 0.05f);
    m.F64(78, 1.5 * kIpasRadiansPerDegree)
        .F64(86, -2.0 * kIpasRadiansPerDegree)
        .F64(94, 123.0 * kIpasRadiansPerDegree);
    m.F32(102, 36.0f).F32(106, 0.0f).F32(110, headingStdDev);
    m.F64(114, 1.25).F64(122, -0.5).F64(130, 0.125);
    m.F32(138, 0.01f).F32(142, 0.0f).F32(146, 0.03f);
    m.F64(150, 0.1 * kIpasRadiansPerDegree)
        .F64(158, 0.2 * kIpasRadiansPerDegree)
        .F64(166, -0.3 * kIpasRadiansPerDegree);
    return EncodeIpas20(2601, m, kIpasWeek, kIpasSecondsOfWeek);
}

Bytes IpasGnssPosition(uint8_t error, uint8_t quality)
{
    AnppData m(120);
    m.U8(35, error)
        .U8(36, quality)
        .F64(37, -33.5 * kIpasRadiansPerDegree)
        .F64(45, 151.25 * kIpasRadiansPerDegree);
    m.F64(53, 12.0).F32(89, 0.5f).F32(93, 0.0f).F32(97, 1.5f);
    return EncodeIpas20(2001, m, kIpasWeek, kIpasSecondsOfWeek);
}

Bytes IpasSatellites(uint8_t count)
{
    AnppData m(104);
    m.U8(47, count).F32(88, 0.75f).F32(92, 1.25f).F32(96, 2.5f);
    return EncodeIpas20(4001, m, kIpasWeek, kIpasSecondsOfWeek);
}

Bytes IpasStatus(uint8_t imu, uint8_t gnss)
{
    AnppData m(46);
    m.U8(36, imu).U8(37, gnss);
    return EncodeIpas20(4003, m, kIpasWeek, kIpasSecondsOfWeek);
}

class Ipas20 : public ::testing::Test
{
protected:
    bool Push(LeicaIPAS20Decoder& decoder, const Bytes& bytes, bool useMessageTime = false)
    {
        decoder.AppendData(bytes.data(), static_cast<int>(bytes.size()));
        return decoder.Decode(&received, useMessageTime);
    }

    SYSTEMTIME received = Time(2024, 5, 1, 12, 0, 0, 500);
    LeicaIPAS20Decoder inertial{false};
    LeicaIPAS20Decoder gpsOnly{true};
};

TEST_F(Ipas20, TheInertialSolutionGivesPositionAttitudeVelocitiesAndRates)
{
    ASSERT_TRUE(Push(inertial, IpasSolution()));
    EXPECT_TRUE(inertial.IsPosObsUpdated(0));
    EXPECT_NEAR(inertial.GetLatitude(1), 52.5, 1e-12);
    EXPECT_NEAR(inertial.GetLongitude(1), 4.25, 1e-12);
    EXPECT_DOUBLE_EQ(inertial.GetHeight(0), 43.5);
    EXPECT_EQ(std::string(inertial.GetPosObsName(1)), "POS");
    EXPECT_EQ(inertial.GetFixQuality(0), 4);
    EXPECT_DOUBLE_EQ(inertial.GetLatitudeStdDev(0), double(0.02f));
    EXPECT_DOUBLE_EQ(inertial.GetLongitudeStdDev(0), -1.0);
    EXPECT_NEAR(inertial.GetRoll(0), 1.5, 1e-12);
    EXPECT_NEAR(inertial.GetPitch(0), -2.0, 1e-12);
    EXPECT_DOUBLE_EQ(inertial.GetRollStdDev(0), 0.01);
    EXPECT_DOUBLE_EQ(inertial.GetPitchStdDev(0), -1.0);
    struct Channel
    {
        const char* name;
        double value, stdDev;
        bool updated;
    };
    const Channel channels[] = {
        {"GYRO", 123.0, 1.0, true},
        {"IMU", 0.0, 1.0, false},
        {"GPS", 0.0, 1.0, false},
        {"VEL_E", -0.5, -1.0, true},
        {"VEL_N", 1.25, double(0.01f), true},
        {"VEL_U", 0.125, double(0.03f), true},
        {"ROT_X", 0.2, -1.0, true},
        {"ROT_Y", 0.1, -1.0, true},
        {"ROT_Z", -0.3, -1.0, true},
    };
    ASSERT_EQ(inertial.GetNavObsCount(), static_cast<int>(std::size(channels)));
    for (int i = 0; i < inertial.GetNavObsCount(); ++i)
    {
        SCOPED_TRACE(channels[i].name);
        EXPECT_EQ(std::string(inertial.GetNavObsName(i)), channels[i].name);
        EXPECT_NEAR(inertial.GetNavObsValue(i), channels[i].value, 1e-12);
        EXPECT_NEAR(inertial.GetNavObsStdDev(i), channels[i].stdDev, 1e-12);
        EXPECT_EQ(inertial.IsNavObsUpdated(i), channels[i].updated);
    }
    EXPECT_FALSE(inertial.IsNavObsUpdated(9));
    EXPECT_DOUBLE_EQ(inertial.GetNavObsStdDev(9), -1.0);

    // The heading's standard deviation in arc seconds; 0 is unknown.
    ASSERT_TRUE(Push(inertial, IpasSolution(0.0f, 0)));
    EXPECT_DOUBLE_EQ(inertial.GetNavObsStdDev(0), -1.0);
    EXPECT_EQ(inertial.GetFixQuality(0), -1);
}

TEST_F(Ipas20, WithGpsOnlyMessagesTheGnssMessageGivesThePosition)
{
    ASSERT_TRUE(Push(gpsOnly, IpasSolution()));
    EXPECT_FALSE(gpsOnly.IsPosObsUpdated(0));
    EXPECT_DOUBLE_EQ(gpsOnly.GetLatitude(0), 0.0);
    EXPECT_TRUE(gpsOnly.IsVruObsUpdated(0));
    EXPECT_NEAR(gpsOnly.GetNavObsValue(0), 123.0, 1e-12);

    ASSERT_TRUE(Push(gpsOnly, IpasGnssPosition(0, 2)));
    EXPECT_TRUE(gpsOnly.IsPosObsUpdated(0));
    EXPECT_NEAR(gpsOnly.GetLatitude(0), -33.5, 1e-12);
    EXPECT_NEAR(gpsOnly.GetLongitude(0), 151.25, 1e-12);
    EXPECT_EQ(gpsOnly.GetFixQuality(0), 2);
    EXPECT_DOUBLE_EQ(gpsOnly.GetLongitudeStdDev(0), -1.0);
    ASSERT_TRUE(Push(gpsOnly, IpasGnssPosition(3, 2)));
    EXPECT_EQ(gpsOnly.GetFixQuality(0), -3);

    // Without it the GNSS message is passed over.
    EXPECT_FALSE(Push(inertial, IpasGnssPosition(0, 2)));
    EXPECT_EQ(inertial.m_buffer.GetSize(), 0);
    EXPECT_FALSE(inertial.IsPosObsUpdated(0));
}

TEST_F(Ipas20, SatellitesAndStatusWaitForTheNextSolution)
{
    EXPECT_FALSE(Push(inertial, Join({IpasSatellites(7), IpasStatus(3, 5)})));
    ASSERT_TRUE(Push(inertial, IpasSolution()));
    EXPECT_EQ(inertial.GetSatelliteCount(0), 7);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(inertial.GetSatelliteId(0, k), k < 7 ? k + 1 : 0);
    EXPECT_DOUBLE_EQ(inertial.GetDopValue(0, 0), 2.5);
    EXPECT_EQ(inertial.GetDopType(0, 1), 2);
    EXPECT_DOUBLE_EQ(inertial.GetDopValue(0, 1), 0.75);
    EXPECT_DOUBLE_EQ(inertial.GetDopValue(0, 2), 1.25);
    EXPECT_EQ(inertial.GetDopType(0, 3), -1);
    EXPECT_TRUE(inertial.IsNavObsUpdated(1));
    EXPECT_DOUBLE_EQ(inertial.GetNavObsValue(1), 3.0);
    EXPECT_DOUBLE_EQ(inertial.GetNavObsValue(2), 5.0);
}

TEST_F(Ipas20, TimesAreGpsTimeAndLeaveLessTheLeapSeconds)
{
    ASSERT_TRUE(Push(inertial, IpasSolution()));
    const CVEKTime receivedTime(SystemTimeToMjdTime(received));
    EXPECT_EQ(CVEKTime(SystemTimeToMjdTime(inertial.GetPosObsTime(0))) - receivedTime, 0.0);
    EXPECT_NEAR(CVEKTime(SystemTimeToMjdTime(inertial.GetPosObsGpsTime(0))) - receivedTime, 18.0, 1e-6);

    ASSERT_TRUE(Push(inertial, IpasSolution(), true));
    const CVEKTime gps(GpsTime{kIpasWeek, 0, kIpasSecondsOfWeek});
    EXPECT_NEAR(CVEKTime(SystemTimeToMjdTime(inertial.GetVruObsTime(0))) - gps, -18.0, 1e-6);
    EXPECT_NEAR(CVEKTime(SystemTimeToMjdTime(inertial.GetNavObsTime(0))) - gps, -18.0, 1e-6);
}

TEST_F(Ipas20, AMessageWhoseOwnTimeIsNoTimeIsPassedOver)
{
    AnppData m(184);
    m.F64(94, 0.5);
    const Bytes untimed = EncodeIpas20(2601, m, kIpasWeek, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(Push(inertial, untimed, true));
    EXPECT_FALSE(inertial.IsVruObsUpdated(0));
    EXPECT_EQ(inertial.m_buffer.GetSize(), 0);
    EXPECT_TRUE(Push(inertial, untimed, false)) << "placed by its receive time";
}

// Headers that cannot be trusted are passed over and the search goes on from the byte after them.
TEST_F(Ipas20, BadHeadersAreCountedAndPassedOver)
{
    struct Row
    {
        const char* label;
        uint16_t length; // 0: the header's XOR is broken instead
        uint32_t LeicaIPAS20Decoder::Counters::*counter;
    };
    const Row rows[] = {
        {"header XOR", 0, &LeicaIPAS20Decoder::Counters::headerCrcErrors},
        {"length 0", 0xFFFF, &LeicaIPAS20Decoder::Counters::headerLengthErrors},
        {"length below header and CRC", 38, &LeicaIPAS20Decoder::Counters::headerLengthErrors},
        {"length below the solution's fields", 100, &LeicaIPAS20Decoder::Counters::headerLengthErrors},
        {"length one short of the solution's CRC", 183, &LeicaIPAS20Decoder::Counters::headerLengthErrors},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        LeicaIPAS20Decoder decoder(false);
        Bytes bad = IpasSolution();
        if (row.length == 0)
            bad[34] ^= 0x01;
        else
        {
            const uint16_t length = row.length == 0xFFFF ? 0 : row.length;
            bad[2] = static_cast<uint8_t>(length);
            bad[3] = static_cast<uint8_t>(length >> 8);
            SealIpas20Header(bad);
        }
        EXPECT_FALSE(Push(decoder, bad));
        EXPECT_EQ(decoder.m_counters.*row.counter, 1u);
        ASSERT_TRUE(Push(decoder, IpasSolution()));
        EXPECT_NEAR(decoder.GetNavObsValue(0), 123.0, 1e-12);
        EXPECT_EQ(decoder.m_buffer.GetSize(), 0);
    }
}

// A header a false start makes passes its one-byte check one time in 256 and may announce up to 64 KB of an
// id the decoder does not read: the messages behind it keep their own values and datagram times, and the
// false start is counted.
TEST_F(Ipas20, TheMessagesBehindAFalseStartThatPassesItsHeaderCheckAreKept)
{
    constexpr uint32_t kMessages = 301;
    std::vector<Bytes> messages;
    for (uint32_t n = 0; n < kMessages; ++n)
    {
        AnppData m(184);
        m.F64(94, (100.0 + 0.0625 * n) * kIpasRadiansPerDegree);
        messages.push_back(EncodeIpas20(2601, m, kIpasWeek, kIpasSecondsOfWeek));
    }
    // A header of an unread id, its XOR sealed.
    const auto forged = [](uint16_t length)
    {
        Bytes header(35);
        header[0] = 0xBB;
        header[1] = 0x55;
        header[2] = static_cast<uint8_t>(length);
        header[3] = static_cast<uint8_t>(length >> 8);
        header[12] = 0xE8; // 1000
        header[13] = 0x03;
        SealIpas20Header(header);
        return header;
    };
    const Bytes& first = messages[0];
    using Vek::framing::RejectionCounts;
    struct Row
    {
        const char* label;
        Bytes before;
        uint64_t RejectionCounts::*counted;
    };
    const Row rows[] = {
        {"a message's first 3 and 8 bytes",
         Join({Bytes(first.begin(), first.begin() + 3), Bytes(first.begin(), first.begin() + 8)}),
         &RejectionCounts::cut},
        {"an unread id announcing 65,535 bytes", forged(65535), &RejectionCounts::cut},
        {"an unread id whose length the message behind it completes", forged(100),
         &RejectionCounts::checksum},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        LeicaIPAS20Decoder decoder(false);
        std::vector<double> headings;
        std::vector<int> minutes;
        for (uint32_t n = 0; n < kMessages; ++n)
        {
            const Bytes datagram = n == 0 ? Join({row.before, messages[0]}) : messages[n];
            received = Time(2024, 5, 1, 12, static_cast<WORD>(n / 60), static_cast<WORD>(n % 60));
            decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()), received);
            while (decoder.Decode(&received, false))
            {
                headings.push_back(decoder.GetNavObsValue(0));
                const SYSTEMTIME at = decoder.GetNavObsTime(0);
                minutes.push_back(at.wMinute * 60 + at.wSecond);
                decoder.ClearInertial();
            }
        }
        ASSERT_EQ(headings.size(), kMessages);
        for (uint32_t n = 0; n < kMessages; ++n)
        {
            ASSERT_NEAR(headings[n], 100.0 + 0.0625 * n, 1e-9) << n;
            ASSERT_EQ(minutes[n], static_cast<int>(n)) << n;
        }
        EXPECT_EQ(decoder.GetRejections().*row.counted, 1u);
        EXPECT_EQ(decoder.m_buffer.GetSize(), 0);
    }
}

TEST_F(Ipas20, AMessageWithABadCrcIsCountedAndLeavesTheValuesBefore)
{
    ASSERT_TRUE(Push(gpsOnly, IpasGnssPosition(0, 2)));
    AnppData m(120);
    m.U8(36, 1).F64(37, 0.1);
    EXPECT_FALSE(Push(gpsOnly, EncodeIpas20(2001, m, kIpasWeek, kIpasSecondsOfWeek, true)));
    EXPECT_EQ(gpsOnly.m_counters.messageCrcErrors, 1u);
    EXPECT_NEAR(gpsOnly.GetLatitude(0), -33.5, 1e-12);
}

TEST_F(Ipas20, TheCrcAgreesWithCrcmod)
{
    const Bytes message = IpasSolution();
    const std::string reference = Vek::TestSupport::run_program(
        {"/usr/bin/python3", "-c",
         "import crcmod, sys\n"
         "print(crcmod.mkCrcFun(0x104C11DB7, initCrc=0, rev=True, xorOut=0)(bytes.fromhex(sys.argv[1])))\n",
         Vek::TestSupport::hex(std::span<const uint8_t>(message.data() + 35, message.size() - 39))});
    EXPECT_EQ(std::stoul(reference), LeicaIPAS20Decoder::BodyCrc(message));
    EXPECT_EQ(std::stoul(reference), Ipas20Crc(message.data() + 35, message.size() - 39));
}

TEST_F(Ipas20, TheDiagnosticsAreLoggedAtTheEnd)
{
    const int level = VLog::SetLevel(2);
    const int flags = VLog::SetFlags(VLog::OutputSignal);
    Vek::TestSupport::LogCapture log;
    {
        LeicaIPAS20Decoder decoder(false);
        Bytes bad = IpasSolution();
        bad[34] ^= 0x01;
        Push(decoder, Join({Bytes{0x01, 0x02}, bad}));
    }
    log.Stop();
    VLog::SetFlags(flags);
    VLog::SetLevel(level);
    const std::vector<std::string> texts = log.Texts();
    for (const char* line :
         {"---- Diagnostics ------------", "Header CRC errors: 1", "Message CRC errors: 0"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line;
}
} // namespace
