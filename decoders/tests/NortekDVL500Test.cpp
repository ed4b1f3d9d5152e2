#include "decoders/NortekDVL500.h"
#include "decoders/tests/Dvl500Encoder.h"

#include "core/encoding/crc.h"
#include "obs/interfaces/IMessageSink.h"
#include "testsupport/Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

namespace
{
using namespace Vek::decoders::test;
using Vek::decoders::dvl500::kBottomTrackId;
using Vek::decoders::dvl500::kProfileId;
using Vek::decoders::dvl500::kWaterTrackId;

// What one handed-over record showed, read while the interfaces were valid.
struct DvlSeen
{
    bool bottomTrack = false;
    bool waterTrack = false;
    bool profile = false;
    int32_t ensemble = -1;
    double pitch = 0.0;
    double roll = 0.0;
    double firstVelocity = 0.0;
};

class DvlSink : public Vek::obs::MessageSinkBase
{
public:
    void Navigation(INavObsDecoder& d) override
    {
        current.bottomTrack = d.IsNavObsUpdated(0);
        current.waterTrack = d.IsNavObsUpdated(CNortekDVL500::kWaterTrackFirst);
        current.profile = d.IsNavObsUpdated(CNortekDVL500::kProfileFirst);
    }
    void Motion(IVruObsDecoder& d) override
    {
        current.pitch = d.GetPitch(0);
        current.roll = d.GetRoll(0);
    }
    void Adcp(IAdcpObsDecoder& d) override
    {
        current.ensemble = d.GetEnsembleNumber(0);
        double velocity = 0.0;
        float intensity = 0.0f;
        uint8_t correlation = 0;
        uint8_t fourth = 0;
        // Beam index 1 reads the first beam stored.
        d.GetCellBeam(0, 0, 1, velocity, intensity, correlation, fourth);
        current.firstVelocity = velocity;
    }
    void HandOver() override
    {
        seen.push_back(current);
        current = {};
    }

    DvlSeen current;
    std::vector<DvlSeen> seen;
};

const SYSTEMTIME kDvlReceived = Time(2024, 5, 1, 12, 0, 0);

std::vector<DvlSeen> DvlDecode(const std::vector<Bytes>& datagrams)
{
    const std::unique_ptr<CBaseDecoder> decoder = CNortekDVL500::Make({});
    DvlSink sink;
    for (const Bytes& datagram : datagrams)
    {
        decoder->AppendData(datagram.data(), static_cast<int>(datagram.size()));
        while (CNortekDVL500::Step(*decoder, kDvlReceived, {}, sink))
        {
        }
    }
    return sink.seen;
}

struct DvlDecoded
{
    CNortekDVL500 decoder;
    bool decoded = false;

    DvlDecoded(const Bytes& record, bool useMessageTime)
    {
        SYSTEMTIME received = kDvlReceived;
        decoder.AppendData(record.data(), static_cast<int>(record.size()));
        decoded = decoder.Decode(&received, useMessageTime);
    }
};

int NavChannel(CNortekDVL500& d, const char* name)
{
    int index = -1;
    EXPECT_TRUE(d.FindNavObs(name, index)) << name;
    return index;
}

TEST(Dvl500, ChecksumOfTheRecords)
{
    EXPECT_EQ(Vek::encoding::NortekChecksum({}), 0xB58C);
    const uint8_t one[] = {0x01, 0x00};
    EXPECT_EQ(Vek::encoding::NortekChecksum(one), 0xB58D);
    const uint8_t odd[] = {0x01, 0x00, 0x02};
    EXPECT_EQ(Vek::encoding::NortekChecksum(odd), 0xB58D + 0x0200);
}

TEST(Dvl500, BottomAndWaterTrackChannels)
{
    for (const bool bottom : {true, false})
    {
        SCOPED_TRACE(bottom ? "bottom track" : "water track");
        DvlTrack track;
        track.status = 0xFFFFF & ~(1u << 9) & ~(1u << 13);
        DvlDecoded d(EncodeDvlRecord(bottom ? kBottomTrackId : kWaterTrackId, EncodeDvlTrack(track)), true);
        ASSERT_TRUE(d.decoded);
        CNortekDVL500& p = d.decoder;
        const std::string prefix = bottom ? "BT_" : "WT_";
        auto value = [&](const char* name)
        { return p.GetNavObsValue(NavChannel(p, (prefix + name).c_str())); };
        auto stdDev = [&](const char* name)
        { return p.GetNavObsStdDev(NavChannel(p, (prefix + name).c_str())); };
        EXPECT_EQ(NavChannel(p, (prefix + "STATUS").c_str()), bottom ? 0 : 42);
        EXPECT_EQ(value("STATUS"), track.status);
        EXPECT_EQ(value("SV"), double(1500.5f));
        EXPECT_EQ(value("VEL_B2"), double(0.3f));
        EXPECT_EQ(stdDev("VEL_B0"), double(0.01f));
        EXPECT_EQ(stdDev("VEL_B1"), -1.0) << "figure of merit of beam 1 not valid";
        EXPECT_EQ(value("DST_B3"), double(13.5f));
        EXPECT_EQ(stdDev("FOM_B1"), 0.0);
        EXPECT_EQ(stdDev("FOM_B2"), 1.0);
        EXPECT_EQ(value("DT2_Z2"), double(1.0f));
        EXPECT_EQ(stdDev("VEL_Y"), 0.0);
        EXPECT_NEAR(value("SPEED"), std::hypot(0.5, 0.2), 1e-6);
        EXPECT_NEAR(value("ANGLE"), std::atan2(0.2, 0.5) * 57.29577951308232, 1e-5);
        EXPECT_EQ(stdDev("SPEED"), -1.0) << "the Y velocity is not valid";
        EXPECT_TRUE(p.IsNavObsUpdated(bottom ? 0 : 42));
        EXPECT_FALSE(p.IsNavObsUpdated(bottom ? 42 : 0));
        // The X velocity is the larger: its time difference 2 of 0.25 s moves the record's time.
        const SYSTEMTIME t = p.GetNavObsTime(bottom ? 5 : 47);
        EXPECT_EQ(t.wYear, 2024);
        EXPECT_EQ(t.wMonth, 5);
        EXPECT_EQ(t.wDay, 1);
        EXPECT_EQ(t.wSecond, 15);
        EXPECT_EQ(t.wMilliseconds, 500);
        EXPECT_EQ(p.GetVruObsCount(), 0);
    }
}

TEST(Dvl500, TrackAngleIsZeroForNoMotionAndBelow360)
{
    struct Row
    {
        float x, y;
        double angle;
    } rows[] = {{0.0f, 0.0f, 0.0}, {0.0f, -1.0f, 270.0}, {-1.0f, 0.0f, 180.0}, {1.0f, 0.0f, 0.0}};
    for (const Row& row : rows)
    {
        DvlTrack track;
        track.velocity[0] = row.x;
        track.velocity[1] = row.y;
        DvlDecoded d(EncodeDvlRecord(kBottomTrackId, EncodeDvlTrack(track)), false);
        ASSERT_TRUE(d.decoded);
        EXPECT_NEAR(d.decoder.GetNavObsValue(41), row.angle, 1e-9) << row.x << " " << row.y;
    }
}

TEST(Dvl500, ProfileChannelsMotionAndCells)
{
    const DvlProfile profile;
    DvlDecoded d(EncodeDvlRecord(kProfileId, EncodeDvlProfile(profile)), true);
    ASSERT_TRUE(d.decoded);
    CNortekDVL500& p = d.decoder;
    const struct
    {
        const char* name;
        double value;
        double stdDev;
    } channels[] = {
        {"STATUS", 0x12345, 0.0}, {"PRES", 12.345, 0.0},      {"SV", 1501.2, 0.0},
        {"TEMP", -1.25, 0.0},     {"HEADING", 270.0, 0.0},    {"PITCH", -2.5, 0.0},
        {"ROLL", 1.25, 0.0},      {"MAGN_Y", -2.0, 0.0},      {"ACC_Z", -6.0, 0.0},
        {"BATTERY", 12.1, 0.0},   {"ALTI_DIST", 12.75, 40.0}, {"ALTI_QI", 40.0, 40.0},
        {"ALTI_STAT", 10.0, 0.0}, {"AST_DIST", 13.5, 50.0},   {"AST_OFFSET", -7.0, 50.0},
        {"AST_PRES", 2.25, 50.0}, {"ALTI_R_NR", 9.0, 0.0},    {"ALTI_R_DIS", 0.025, 0.0},
        {"ALTI_R_DT", -3.0, 0.0}, {"ADCP_CELLS", 3.0, 0.0},   {"ADCP_BEAMS", 4.0, 0.0},
        {"ADCP_FRAME", 1.0, 0.0}, {"ADCP_V_SC", 0.001, 0.0},
    };
    for (const auto& c : channels)
    {
        const int index = NavChannel(p, c.name);
        EXPECT_NEAR(p.GetNavObsValue(index), c.value, 1e-9) << c.name;
        EXPECT_EQ(p.GetNavObsStdDev(index), c.stdDev) << c.name;
        EXPECT_TRUE(p.IsNavObsUpdated(index)) << c.name;
    }
    EXPECT_EQ(p.GetVruObsCount(), 1);
    EXPECT_DOUBLE_EQ(p.GetPitch(0), -2.5);
    EXPECT_EQ(p.GetPingNumber(0), 77);
    EXPECT_DOUBLE_EQ(p.GetSoundVelocity(0), 1501.2);
    EXPECT_EQ(p.GetCellCount(0), 3);
    EXPECT_FLOAT_EQ(p.GetCellSize(0), 0.5f);
    EXPECT_FLOAT_EQ(p.GetFirstCellDistance(0), 0.2f);
    EXPECT_TRUE(p.IsAdcpUpdated(0));
    // Beams 0 and 1 exchanged, the velocity scaled by 10^-3.
    for (const auto& [b, stored] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 2}})
    {
        double velocity = 0.0;
        float intensity = 0.0f;
        uint8_t correlation = 0;
        uint8_t fourth = 9;
        p.GetCellBeam(0, 2, b, velocity, intensity, correlation, fourth);
        EXPECT_NEAR(velocity, DvlVelocity(stored, 2) * 0.001, 1e-12) << b;
        EXPECT_EQ(intensity, DvlAmplitude(stored, 2)) << b;
        EXPECT_EQ(correlation, DvlCorrelation(stored, 2)) << b;
        EXPECT_EQ(fourth, 0) << b;
    }
    double velocity = 1.0;
    float intensity = 1.0f;
    uint8_t correlation = 1;
    uint8_t fourth = 1;
    p.GetCellBeam(0, 3, 0, velocity, intensity, correlation, fourth);
    EXPECT_EQ(velocity, 0.0) << "cell 3 is beyond the profile";
    // Stored month 0 is January; 5000 hundreds of microseconds are 500 ms.
    const SYSTEMTIME t = p.GetAdcpTime(0);
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wMonth, 1);
    EXPECT_EQ(t.wMilliseconds, 500);
    EXPECT_EQ(p.GetRawDataTime(0).wHour, 12);
    EXPECT_EQ(p.GetRawDataSize(0), static_cast<int>(EncodeDvlProfile(profile).size() + 10));
    EXPECT_TRUE(p.GetNavObsName(112).IsEmpty());
    EXPECT_FALSE(p.IsNavObsUpdated(112));
    EXPECT_EQ(p.GetNavObsValue(112), 0.0);
}

// Without the sensor-time flag every time is the datagram's, the track times moved by their offset.
TEST(Dvl500, DatagramTimeWithoutTheSensorTimeFlag)
{
    DvlDecoded track(EncodeDvlRecord(kBottomTrackId, EncodeDvlTrack({})), false);
    const SYSTEMTIME t = track.decoder.GetNavObsTime(0);
    EXPECT_EQ(t.wHour, 12);
    EXPECT_EQ(t.wMilliseconds, 250);
    DvlDecoded profile(EncodeDvlRecord(kProfileId, EncodeDvlProfile({})), false);
    EXPECT_EQ(profile.decoder.GetAdcpTime(0).wHour, 12);
    EXPECT_EQ(profile.decoder.GetAdcpTime(0).wMilliseconds, 0);
}

// Records are framed one by one, each found by its sync and header checksum.
TEST(Dvl500, FramesEveryRecordAndPassesOverFalseSyncs)
{
    const Bytes bottom = EncodeDvlRecord(kBottomTrackId, EncodeDvlTrack({}));
    const Bytes water = EncodeDvlRecord(kWaterTrackId, EncodeDvlTrack({}));
    const Bytes profile = EncodeDvlRecord(kProfileId, EncodeDvlProfile({}));
    const Bytes string = EncodeDvlRecord(0xA0, Bytes{'a', 'b', 'c'});
    // A stray sync byte whose would-be size is the largest: it must not hold up what follows.
    const Bytes falseSync{0xA5, 0x0A, 0x1B, 0x10, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};
    const std::vector<DvlSeen> seen = DvlDecode({Join({falseSync, bottom, string, profile, water})});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].bottomTrack);
    EXPECT_FALSE(seen[0].profile);
    EXPECT_TRUE(seen[1].profile);
    EXPECT_FALSE(seen[1].bottomTrack);
    EXPECT_EQ(seen[1].ensemble, 77);
    EXPECT_TRUE(seen[2].waterTrack);
    // Split across datagrams at every byte of the profile.
    for (size_t at = 1; at < profile.size(); ++at)
        EXPECT_EQ(DvlDecode({Bytes(profile.begin(), profile.begin() + static_cast<ptrdiff_t>(at)),
                             Bytes(profile.begin() + static_cast<ptrdiff_t>(at), profile.end())})
                      .size(),
                  1u)
            << at;
    // A record cut short, then a whole one.
    const Bytes cut(bottom.begin(), bottom.begin() + 100);
    EXPECT_EQ(DvlDecode({Join({cut, profile})}).size(), 1u);
}

// A profile whose cells or blocks reach past its record is dropped whole; short track data too.
TEST(Dvl500, RecordsThatDoNotHoldTheirLayoutAreDropped)
{
    struct Row
    {
        const char* label;
        Bytes record;
    };
    DvlProfile manyCells;
    Bytes manyCellsData = EncodeDvlProfile(manyCells);
    manyCellsData[30] = 0xFF; // cells 1023
    DvlProfile farOffset;
    Bytes farOffsetData = EncodeDvlProfile(farOffset);
    farOffsetData[1] = 250;
    const Row rows[] = {
        {"cells beyond the record", EncodeDvlRecord(kProfileId, manyCellsData)},
        {"data offset beyond the record", EncodeDvlRecord(kProfileId, farOffsetData)},
        {"short profile", EncodeDvlRecord(kProfileId, Bytes(75))},
        {"short bottom track", EncodeDvlRecord(kBottomTrackId, Bytes(211))},
    };
    const Bytes good = EncodeDvlRecord(kProfileId, EncodeDvlProfile({}));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        const std::vector<DvlSeen> seen = DvlDecode({Join({row.record, good})});
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].ensemble, 77);
    }
}

// The records of a recording of the same framing family, walked apart from the decoder: those with
// both checksums good, as id and data.
std::vector<std::pair<uint8_t, Bytes>> ReadNortekRecords(const Bytes& file)
{
    std::vector<std::pair<uint8_t, Bytes>> records;
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(file[at] | file[at + 1] << 8); };
    auto checksum = [&](size_t at, size_t n)
    {
        uint32_t sum = 0xB58C;
        for (size_t i = 0; i + 1 < n; i += 2)
            sum += u16(at + i);
        if (n % 2 != 0)
            sum += static_cast<uint32_t>(file[at + n - 1] << 8);
        return static_cast<uint16_t>(sum);
    };
    size_t at = 0;
    while (at + 10 <= file.size())
    {
        const size_t size = u16(at + 4);
        if (file[at] == 0xA5 && file[at + 1] == 10 && checksum(at, 8) == u16(at + 8) &&
            at + 10 + size <= file.size() && checksum(at + 10, size) == u16(at + 6))
        {
            records.emplace_back(file[at + 2], Bytes(file.begin() + static_cast<ptrdiff_t>(at + 10),
                                                     file.begin() + static_cast<ptrdiff_t>(at + 10 + size)));
            at += 10 + size;
        }
        else
            ++at;
    }
    return records;
}

// The Signature recordings share the records' framing; their averaged profiles have the profile layout.
TEST(Dvl500, SignatureRecordingsGiveEveryAveragedProfile)
{
    const std::filesystem::path folder = std::filesystem::path(VEK_SHARED_CAPTURES) / "nortek_ad2cp";
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no recordings at " << folder;
    size_t profiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = Vek::TestSupport::read_file(entry.path());
        const Bytes file(text.begin(), text.end());
        std::vector<DvlSeen> expected;
        for (const auto& [id, data] : ReadNortekRecords(file))
        {
            if (id != kProfileId)
                continue;
            DvlSeen e;
            e.profile = true;
            e.ensemble = static_cast<int32_t>(data[72] | data[73] << 8 | data[74] << 16 | data[75] << 24);
            e.pitch = static_cast<int16_t>(data[26] | data[27] << 8) * 0.01;
            e.roll = static_cast<int16_t>(data[28] | data[29] << 8) * 0.01;
            const size_t first = data[1];
            e.firstVelocity = static_cast<int16_t>(data[first] | data[first + 1] << 8) *
                              std::pow(10.0, static_cast<int8_t>(data[58]));
            expected.push_back(e);
        }
        profiles += expected.size();
        for (const size_t piece : {file.size(), size_t{1400}})
        {
            std::vector<Bytes> pieces;
            for (size_t at = 0; at < file.size(); at += piece)
                pieces.emplace_back(file.begin() + static_cast<ptrdiff_t>(at),
                                    file.begin() + static_cast<ptrdiff_t>(std::min(file.size(), at + piece)));
            const std::vector<DvlSeen> seen = DvlDecode(pieces);
            ASSERT_EQ(seen.size(), expected.size()) << piece;
            for (size_t n = 0; n < seen.size(); ++n)
            {
                EXPECT_TRUE(seen[n].profile);
                EXPECT_EQ(seen[n].ensemble, expected[n].ensemble) << n;
                EXPECT_DOUBLE_EQ(seen[n].pitch, expected[n].pitch) << n;
                EXPECT_DOUBLE_EQ(seen[n].roll, expected[n].roll) << n;
                EXPECT_DOUBLE_EQ(seen[n].firstVelocity, expected[n].firstVelocity) << n;
            }
        }
    }
    EXPECT_GT(profiles, 0u);
}
} // namespace
