// Decoders for the sonar channel tests: each serves the pings a test put into its systems.
#pragma once

#include "driverfw/tests/ChannelTestDecoders.h"
#include "obs/interfaces/IMultibeamDecoder.h"
#include "testsupport/Programs.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace ChannelTest
{
// The lines that vek_read_blocks --sonar prints of the output buffer of that name.
inline std::vector<std::string> ReadSonarBlocks(const std::string& name)
{
    std::vector<std::string> lines;
    std::istringstream in(
        Vek::TestSupport::run_python(VEK_SOURCE_DIR "/tools/vek_read_blocks.py", {"--sonar", name}));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
} // namespace ChannelTest

namespace ChannelTest
{
struct MbSystem
{
    std::string name;
    bool updated = true;
    SYSTEMTIME time{};
    uint16_t status = 2;
    int beams = 0;
    int ping = 0;
    int sampleRate = 1;
    uint16_t dataType = 0;
    double soundVelocity = 1500;
};

// Beam j of system i carries recognisable values: number j + 1, offset i + j / 1000, values j + 0.1 … j +
// 0.4, quality j mod 256.
class MbDecoder : public IMultibeamDecoder
{
public:
    std::vector<MbSystem> systems;

    int GetMultibeamSystemCount() override { return int(systems.size()); }
    bool IsMultibeamUpdated(int i) override { return systems[i].updated; }
    CString GetMultibeamSystemName(int i) override { return systems[i].name.c_str(); }
    SYSTEMTIME GetPingTime(int i) override { return systems[i].time; }
    uint16_t GetPingStatus(int i) override { return systems[i].status; }
    int GetBeamCount(int i) override { return systems[i].beams; }
    int GetPingNumber(int i) override { return systems[i].ping; }
    int GetSampleRate(int i) override { return systems[i].sampleRate; }
    uint16_t GetBeamDataType(int i) override { return systems[i].dataType; }
    double GetSoundVelocity(int i) override { return systems[i].soundVelocity; }
    int32_t GetPingInt10(int) override { return 10; }
    float GetPingFloat11(int) override { return 11.5f; }
    float GetPingFloat12(int) override { return 12.5f; }
    void GetBeamRangeAngle(int i, int j, int32_t& number, double& offset, double& v1, double& v2, double& v3,
                           double& v4, uint8_t& quality) override
    {
        Fill(i, j, number, offset, v1, v2, v3, v4, quality);
    }
    void GetBeamXyz(int i, int j, int32_t& number, double& offset, double& x, double& y, double& z,
                    double& v4, uint8_t& quality) override
    {
        Fill(i, j, number, offset, x, y, z, v4, quality);
        x = -x;
    }
    void GetBeamType21(int i, int j, int32_t& number, double& offset, double& v1, double& v2,
                       uint8_t& quality) override
    {
        double unused = 0;
        Fill(i, j, number, offset, v1, unused, unused, v2, quality);
    }

protected:
    static void Fill(int i, int j, int32_t& number, double& offset, double& v1, double& v2, double& v3,
                     double& v4, uint8_t& quality)
    {
        number = j + 1;
        offset = i + j / 1000.0;
        v1 = j + 0.1;
        v2 = j + 0.2;
        v3 = j + 0.3;
        v4 = j + 0.4;
        quality = uint8_t(j % 256);
    }
};

class MbDecoderExtended : public IMultibeamDecoderExtended
{
public:
    MbDecoder plain;

    int GetMultibeamSystemCount() override { return plain.GetMultibeamSystemCount(); }
    bool IsMultibeamUpdated(int i) override { return plain.IsMultibeamUpdated(i); }
    CString GetMultibeamSystemName(int i) override { return plain.GetMultibeamSystemName(i); }
    SYSTEMTIME GetPingTime(int i) override { return plain.GetPingTime(i); }
    uint16_t GetPingStatus(int i) override { return plain.GetPingStatus(i); }
    int GetBeamCount(int i) override { return plain.GetBeamCount(i); }
    int GetPingNumber(int i) override { return plain.GetPingNumber(i); }
    int GetSampleRate(int i) override { return plain.GetSampleRate(i); }
    uint16_t GetBeamDataType(int i) override { return plain.GetBeamDataType(i); }
    double GetSoundVelocity(int i) override { return plain.GetSoundVelocity(i); }
    int32_t GetPingInt10(int i) override { return plain.GetPingInt10(i); }
    float GetPingFloat11(int i) override { return plain.GetPingFloat11(i); }
    float GetPingFloat12(int i) override { return plain.GetPingFloat12(i); }
    void GetBeamRangeAngle(int i, int j, int32_t& n, double& o, double& a, double& b, double& c, double& d,
                           uint8_t& q) override
    {
        plain.GetBeamRangeAngle(i, j, n, o, a, b, c, d, q);
    }
    void GetBeamXyz(int i, int j, int32_t& n, double& o, double& a, double& b, double& c, double& d,
                    uint8_t& q) override
    {
        plain.GetBeamXyz(i, j, n, o, a, b, c, d, q);
    }
    void GetBeamType21(int i, int j, int32_t& n, double& o, double& a, double& b, uint8_t& q) override
    {
        plain.GetBeamType21(i, j, n, o, a, b, q);
    }
    void GetBeamRangeAngleExt(int i, int j, int32_t& n, double& o, double& a, double& b, double& c, double& d,
                              uint8_t& q, uint8_t& extendedA, uint8_t& extendedB) override
    {
        plain.GetBeamRangeAngle(i, j, n, o, a, b, c, d, q);
        extendedA = 0xA0;
        extendedB = 0xB0;
    }
};
} // namespace ChannelTest

#include "obs/interfaces/IRawDataDecoder.h"

namespace ChannelTest
{
struct RawSource
{
    std::string name;
    int kind = 1;
    std::vector<uint8_t> bytes;
    bool updated = true;
    int size = -1; // -1: the size of bytes
};

class RawDecoder : public IRawDataDecoder
{
public:
    std::vector<RawSource> sources;
    bool extras = false;
    SYSTEMTIME time{2026, 12, 0, 13, 9, 15, 30, 250};

    int GetRawDataCount() override { return int(sources.size()); }
    CString GetRawDataName(int i) override { return sources[i].name.c_str(); }
    bool IsRawDataUpdated(int i) override { return sources[i].updated; }
    int GetRawDataClass(int i) override { return sources[i].kind; }
    SYSTEMTIME GetRawDataTime(int) override { return time; }
    int GetManufacturerId(int) override { return 3; }
    int GetModelId(int) override { return 14; }
    int GetPacketType(int i) override { return 100 + i; }
    bool HasPingNumber() override { return extras; }
    bool HasSoundVelocity() override { return extras; }
    bool HasSampleRate() override { return extras; }
    int GetPingNumber(int) override { return 42; }
    double GetSoundVelocity(int) override { return 1501.5; }
    double GetSampleRate(int) override { return 12000.0; }
    int GetRawDataSize(int i) override
    {
        return sources[i].size < 0 ? int(sources[i].bytes.size()) : sources[i].size;
    }
    const uint8_t* GetRawData(int i) override { return sources[i].bytes.data(); }
    bool IsRawFlag80() override { return extras; }
    bool IsRawFlag100(int) override { return extras; }
};
} // namespace ChannelTest

#include "obs/interfaces/IAdcpObsDecoder.h"
#include "obs/interfaces/ISbeObsDecoder.h"

namespace ChannelTest
{
struct SbeChannel
{
    std::string name;
    bool data = true;
    SYSTEMTIME time{};
    double depth = 0;
    bool value1Valid = true;
};

class SbeDecoder : public ISbeObsDecoder
{
public:
    std::vector<SbeChannel> channels;

    int GetChannelCount() override { return int(channels.size()); }
    CString GetChannelName(int i) override { return channels[i].name.c_str(); }
    bool HasData(int i) override { return channels[i].data; }
    void GetSounding(int i, SYSTEMTIME& time, double& depth, double& second, int32_t& counter, double& v1,
                     float& v2, float& v3, float& v4) override
    {
        time = channels[i].time;
        depth = channels[i].depth;
        second = 0;
        counter = 100 + i;
        v1 = 1475.5;
        v2 = 0.75f;
        v3 = 3.0f;
        v4 = 4.0f;
    }
    bool IsOptionalValue1Valid(int i) override { return channels[i].value1Valid; }
    bool IsOptionalValue2Valid(int) override { return true; }
};

struct AdcpUnit
{
    std::string name;
    SYSTEMTIME time{};
    int cells = 0;
    int ensemble = 0;
    bool updated = true;
};

// Cell k of ADCP i: distance 1 + k / 2, coordinate system 3, beam b velocity k + b / 10.
class AdcpDecoder : public IAdcpObsDecoder
{
public:
    std::vector<AdcpUnit> units;

    int GetAdcpCount() override { return int(units.size()); }
    bool IsAdcpUpdated(int i) override { return units[i].updated; }
    CString GetAdcpName(int i) override { return units[i].name.c_str(); }
    SYSTEMTIME GetAdcpTime(int i) override { return units[i].time; }
    int32_t GetPingsPerEnsemble(int) override { return 8; }
    float GetFirstCellDistance(int) override { return 1.0f; }
    float GetCellSize(int) override { return 0.5f; }
    float GetPulseLength(int) override { return 0.25f; }
    float GetAdcpFloat8(int) override { return 8.5f; }
    int32_t GetAdcpInt9(int) override { return 9; }
    int32_t GetAdcpInt10(int) override { return 10; }
    int32_t GetCellCount(int i) override { return units[i].cells; }
    int32_t GetEnsembleNumber(int i) override { return units[i].ensemble; }
    void GetCell(int, int k, double& distance, uint8_t& system, uint8_t values[4]) override
    {
        distance = 1 + k / 2.0;
        system = 3;
        for (int b = 0; b < 4; ++b)
            values[b] = uint8_t(b + 1);
    }
    void GetCellBeam(int, int k, int b, double& velocity, float& intensity, uint8_t& correlation,
                     uint8_t& good) override
    {
        velocity = k + b / 10.0;
        intensity = 40.0f;
        correlation = 120;
        good = 100;
    }
};
} // namespace ChannelTest

#include "obs/interfaces/IMechanicalProfiler.h"

namespace ChannelTest
{
struct ProfilerPoint
{
    double angle;
    int32_t direction = 1;
    double seconds = 0; // after 08:00:00
};

// Range of point k: angle / 1000; value: 2 × angle; quality k.
class ProfilerDecoder : public IMechanicalProfiler
{
public:
    std::string name = "SCAN";
    std::vector<ProfilerPoint> points;

    CString GetProfilerName() override { return name.c_str(); }
    double GetProfilerSoundVelocity() override { return 1450; }
    bool UsesDatagramTime() override { return true; }
    int GetProfilerPointCount() override { return int(points.size()); }
    void GetProfilerPoint(int k, SYSTEMTIME& time, int32_t& direction, double& angle, double& range,
                          double& value, uint8_t& quality) override
    {
        const ProfilerPoint& p = points[std::size_t(k)];
        const int ms = int(p.seconds * 1000 + 0.5);
        time = SYSTEMTIME{2026, 12, 0, 13, 8, 0, WORD(ms / 1000), WORD(ms % 1000)};
        direction = p.direction;
        angle = p.angle;
        range = p.angle / 1000;
        value = 2 * p.angle;
        quality = uint8_t(k);
    }
};
} // namespace ChannelTest

#include "obs/interfaces/ISbeRawSampleDecoder.h"

namespace ChannelTest
{
struct SampleChannel
{
    std::string name;
    int count = 0;
    int bytesPerSample = 2;
    std::vector<uint8_t> samples;
    bool updated = true;
};

class RawSampleDecoder : public ISbeRawSampleDecoder
{
public:
    std::vector<SampleChannel> channels;

    int GetRawSampleChannelCount() override { return int(channels.size()); }
    bool IsRawSampleUpdated(int i) override { return channels[i].updated; }
    CString GetRawSampleChannelName(int i) override { return channels[i].name.c_str(); }
    SYSTEMTIME GetRawSampleTime(int) override { return SYSTEMTIME{2026, 12, 0, 13, 10, 20, 30, 40}; }
    uint16_t GetRawSampleStatus(int) override { return 0; }
    int32_t GetRawSampleInt5(int) override { return 5; }
    int32_t GetRawSampleInt6(int) override { return 6; }
    double GetRawSampleRate(int) override { return 20000; }
    double GetRawSampleSoundVelocity(int) override { return 1490.5; }
    double GetRawSampleDouble9(int) override { return 9.5; }
    float GetRawSampleFloat10(int) override { return 10.5f; }
    float GetRawSampleFullScale(int) override { return 32767.0f; }
    void GetRawSampleValues12(int, double& a, double& b, double& c, double& d, double& e) override
    {
        a = 1, b = 2, c = 3, d = 4, e = 5;
    }
    void GetRawSamples(int i, CByteArray& samples) override
    {
        samples.SetSize(INT_PTR(channels[i].samples.size()));
        for (std::size_t k = 0; k < channels[i].samples.size(); ++k)
            samples[INT_PTR(k)] = channels[i].samples[k];
    }
    int GetRawSampleCount(int i) override { return channels[i].count; }
    int GetRawSampleBytesPerSample(int i) override { return channels[i].bytesPerSample; }
    bool IsRawSampleFlag1() override { return true; }
    void GetRawSampleSounding(int, float& depth, float& draft, float& v3, float& v4) override
    {
        depth = 42.5f, draft = 1.25f, v3 = 3, v4 = 4;
    }
    bool IsRawSampleSoundVelocityValid(int) override { return true; }
    bool IsRawSampleSoundingValid(int) override { return true; }
    bool IsRawSampleDraftValid(int) override { return false; }
    bool IsRawSampleValue3Valid(int) override { return false; }
    bool IsRawSampleValue4Valid(int) override { return true; }
};
} // namespace ChannelTest

#include "obs/interfaces/ITimetagDecoder.h"

namespace ChannelTest
{
// One time tag, tag 0, as the test sets it.
class TimetagDecoder : public ITimetagDecoder
{
public:
    bool valid = true;
    SYSTEMTIME tag{};
    std::string text;

    int GetTimeTagCount() override { return 1; }
    CString GetTimeTagName(int) override { return ""; }
    bool IsTimeTagValid(int) override { return valid; }
    SYSTEMTIME GetTimeTag(int) override { return tag; }
    CString GetTimeTagText(int) override { return text.c_str(); }
};
} // namespace ChannelTest

#include "obs/interfaces/ISidescanDecoder.h"

namespace ChannelTest
{
struct SssChannel
{
    int number = 1;
    int id = 0;
    int side = 0;
    int ping = 0;
    SYSTEMTIME time{};
    double delay = 0;
    double rate = 10000;
    double soundVelocity = 1500;
    int samples = 0;
    bool updated = true;
};

// The channel header values of the channels a test set; the derived decoders add the samples.
template <class Interface> class SssDecoderBase : public Interface
{
public:
    std::vector<SssChannel> channels;
    int soundVelocityCalls = 0;

    int GetChannelCount() override { return int(channels.size()); }
    int GetChannelNumber(int i) override { return channels[i].number; }
    bool IsChannelUpdated(int i) override { return channels[i].updated; }
    int GetChannelId(int i) override { return channels[i].id; }
    int GetChannelSide(int i) override { return channels[i].side; }
    SYSTEMTIME GetChannelTime(int i) override { return channels[i].time; }
    int GetChannelPingNumber(int i) override { return channels[i].ping; }
    double GetChannelDelay(int i) override { return channels[i].delay; }
    double GetChannelFloat9(int i) override { return 9 + i / 4.0; }
    double GetChannelFloat10(int i) override { return 10 + i / 4.0; }
    double GetChannelSampleRate(int i) override { return channels[i].rate; }
    double GetSoundVelocity(int i) override
    {
        ++soundVelocityCalls;
        return channels[i].soundVelocity;
    }
    int GetChannelSampleCount(int i) override { return channels[i].samples; }
};

// Sample k of channel i is 1000 i + k.
class SssDecoder : public SssDecoderBase<ISidescanDecoder>
{
public:
    int GetChannelSamples(int i, uint16_t* samples, int n) override
    {
        const int count = std::min(n, channels[i].samples);
        for (int k = 0; k < count; ++k)
            samples[k] = uint16_t(1000 * i + k);
        return count;
    }
};

// Sample k of channel i is k + 0.5; the vector may be longer than the count the channel states.
class SssFloatDecoder : public SssDecoderBase<ISidescanDecoderFloat>
{
public:
    int extra = 0;

    std::vector<float> GetChannelSamples(int i) override
    {
        std::vector<float> samples(std::size_t(channels[i].samples + extra));
        for (std::size_t k = 0; k < samples.size(); ++k)
            samples[k] = float(k) + 0.5F;
        return samples;
    }
};

// Sample k of channel i is 4000000000 + k, beyond what 16 bits hold.
class SssInt32Decoder : public SssDecoderBase<ISidescanDecoderInt32>
{
public:
    std::vector<uint32_t> GetChannelSamples(int i) override
    {
        std::vector<uint32_t> samples(std::size_t(channels[i].samples));
        for (std::size_t k = 0; k < samples.size(); ++k)
            samples[k] = 4000000000u + uint32_t(k);
        return samples;
    }
};
} // namespace ChannelTest

#include "obs/interfaces/ITargetObsDecoder.h"

namespace ChannelTest
{
struct TargetReport
{
    int id = 0;
    std::string name;
    int type = 0;
    double heading = -1;
    double roll = 999;
    bool flag204 = false;
};

// Target i reports X, Y, Z and quality id + 0.1 … id + 0.4, attributes 1 and 2 none, pitch none.
class TargetDecoder : public ITargetObsDecoder
{
public:
    std::vector<TargetReport> targets;

    int GetTargetObsCount() override { return int(targets.size()); }
    int GetTargetObsId(int i) override { return targets[i].id; }
    CString GetTargetObsName(int i) override { return targets[i].name.c_str(); }
    int GetTargetObsType(int i) override { return targets[i].type; }
    double GetTargetObsX(int i) override { return targets[i].id + 0.1; }
    double GetTargetObsY(int i) override { return targets[i].id + 0.2; }
    double GetTargetObsZ(int i) override { return targets[i].id + 0.3; }
    double GetTargetObsQuality(int i) override { return targets[i].id + 0.4; }
    double GetTargetObsHeading(int i) override { return targets[i].heading; }
    double GetTargetObsAttr2(int) override { return -1; }
    double GetTargetObsAttr1(int) override { return -1; }
    double GetTargetObsRoll(int i) override { return targets[i].roll; }
    double GetTargetObsPitch(int) override { return 999; }
    SYSTEMTIME GetTargetObsTime(int) override { return SYSTEMTIME{}; }
    bool GetTargetObsFlag204(int i) override { return targets[i].flag204; }
};
} // namespace ChannelTest
