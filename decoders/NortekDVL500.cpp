#include "decoders/NortekDVL500.h"

#include "core/encoding/crc.h"
#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/KeptCapacity.h"
#include "platform/win32/TimeFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

using namespace Vek::decoders::dvl500;
using Vek::encoding::NortekChecksum;
using Vek::framing::FieldReader;

namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;
// An offset moves a track record's time by at most this: beyond it the field holds no time difference.
constexpr double kLargestTimeOffset = 86400.0;

const char* const kTrackNames[CNortekDVL500::kWaterTrackFirst] = {
    "STATUS", "SV",     "TEMP",   "PRES",   "VEL_B0", "VEL_B1", "VEL_B2", "VEL_B3", "DST_B0",
    "DST_B1", "DST_B2", "DST_B3", "FOM_B0", "FOM_B1", "FOM_B2", "FOM_B3", "DT1_B0", "DT1_B1",
    "DT1_B2", "DT1_B3", "DT2_B0", "DT2_B1", "DT2_B2", "DT2_B3", "VEL_X",  "VEL_Y",  "VEL_Z1",
    "VEL_Z2", "FOM_X",  "FOM_Y",  "FOM_Z1", "FOM_Z2", "DT1_X",  "DT1_Y",  "DT1_Z1", "DT1_Z2",
    "DT2_X",  "DT2_Y",  "DT2_Z1", "DT2_Z2", "SPEED",  "ANGLE"};
const char* const kProfileNames[CNortekDVL500::kNavCount - CNortekDVL500::kProfileFirst] = {
    "STATUS",    "PRES",       "SV",        "TEMP",       "HEADING",    "PITCH",      "ROLL",
    "MAGN_X",    "MAGN_Y",     "MAGN_Z",    "ACC_X",      "ACC_Y",      "ACC_Z",      "BATTERY",
    "ALTI_DIST", "ALTI_QI",    "ALTI_STAT", "AST_DIST",   "AST_QI",     "AST_OFFSET", "AST_PRES",
    "ALTI_R_NR", "ALTI_R_DIS", "ALTI_R_DT", "ADCP_CELLS", "ADCP_BEAMS", "ADCP_FRAME", "ADCP_V_SC"};

// A count of units of 10^exponent: divided by the power of ten when the exponent is negative, so that a
// decimal reads as itself (201 hundredths are 2.01, where 201 * 0.01 is 2.0100000000000002).
double TimesPowerOfTen(double count, int exponent)
{
    return exponent < 0 ? count / std::pow(10.0, -exponent) : count * std::pow(10.0, exponent);
}

bool Bit(uint32_t status, int bit)
{
    return ((status >> bit) & 1u) != 0;
}

double BitValue(uint32_t status, int bit)
{
    return Bit(status, bit) ? 1.0 : 0.0;
}

// Reads the next profile block of count bytes into values; false when it reaches past the record.
template <class T>
bool ReadBeamBlock(const FieldReader& f, size_t& at, int beams, int cells, BeamArray<T>& array)
{
    const size_t count = static_cast<size_t>(beams) * static_cast<size_t>(cells);
    if (!f.Has(at + count * sizeof(T)))
        return false;
    array.beams = beams;
    array.cells = cells;
    array.values.resize(count);
    for (size_t j = 0; j < count; ++j)
        array.values[j] = sizeof(T) == 2 ? static_cast<T>(f.I16(at + 2 * j)) : static_cast<T>(f.U8(at + j));
    at += count * sizeof(T);
    return true;
}
} // namespace

namespace Vek::decoders::dvl500
{
size_t RecordSize(std::span<const uint8_t> header)
{
    if (header.size() < kHeaderLength || header[0] != kSync || header[1] != kHeaderLength)
        return 0;
    const FieldReader f(header, false);
    if (NortekChecksum(header.first(8)) != f.U16(8))
        return 0;
    return kHeaderLength + f.U16(4);
}
} // namespace Vek::decoders::dvl500

CNortekDVL500::CNortekDVL500()
{
    SetPattern(&kSync, 1);
    Reset();
    for (int i = 0; i < kNavCount; ++i)
    {
        std::string name;
        if (i < kWaterTrackFirst)
            name = std::string("BT_") + kTrackNames[i];
        else if (i < kProfileFirst)
            name = std::string("WT_") + kTrackNames[i - kWaterTrackFirst];
        else
            name = kProfileNames[i - kProfileFirst];
        m_names[i] = name;
        m_indices[name] = i;
    }
}

void CNortekDVL500::Reset()
{
    CBaseDecoder::Reset();
    m_bottomTrack = {};
    m_waterTrack = {};
    m_profile = {};
    m_bottomTrackValid = m_waterTrackValid = m_profileValid = false;
    m_velocity = {};
    m_amplitude = {};
    m_correlation = {};
    m_altimeterDistance = m_astDistance = m_astPressure = 0.0f;
    m_altimeterQuality = m_altimeterStatus = m_astQuality = m_rawSampleDistance = 0;
    m_astOffset = m_rawFirstSample = 0;
    m_rawSamples = 0;
    m_datagramTime = m_profileTime = m_bottomTrackTime = m_waterTrackTime = SYSTEMTIME{};
    Vek::framing::ClearKeepingBound(m_raw);
}

bool CNortekDVL500::Interrogate()
{
    throw std::runtime_error("Operation not supported");
}

int CNortekDVL500::GetBytesToRead()
{
    const std::span<const uint8_t> held = m_buffer.Span();
    if (held.size() < kHeaderLength)
        return static_cast<int>(kHeaderLength - held.size());
    const size_t size = RecordSize(held);
    return size > held.size() ? static_cast<int>(size - held.size()) : 1;
}

int64_t CNortekDVL500::FrameAtFront(std::span<const uint8_t> held) const
{
    if (held.size() < kHeaderLength)
        return 0;
    const size_t size = RecordSize(held);
    if (size == 0)
        return -1;
    return held.size() < size ? 0 : static_cast<int64_t>(size);
}

bool CNortekDVL500::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    // Every record is found by its own sync and header checksum: a size is trusted only from a header
    // that passed its checksum, so a stray sync byte cannot swallow the records after it.
    return DecodeSizedMessages(
        "CNortekDVL500::Decode", [this](std::span<const uint8_t> held) { return FrameAtFront(held); },
        [](std::span<const uint8_t> record)
        { return NortekChecksum(record.subspan(kHeaderLength)) == FieldReader(record, false).U16(6); },
        [&](std::span<const uint8_t> record)
        {
            m_datagramTime = dataTime != nullptr ? *dataTime : SYSTEMTIME{};
            if (!DecodeContent(record, useMessageTime))
                return false;
            if (record[2] == kProfileId)
                m_raw.assign(record.begin(), record.end());
            return true;
        });
}

bool CNortekDVL500::DecodeContent(std::span<const uint8_t> record, bool useMessageTime)
{
    m_bottomTrackValid = m_waterTrackValid = m_profileValid = false;
    if (record.size() < kHeaderLength)
        return false;
    const std::span<const uint8_t> data = record.subspan(kHeaderLength);
    switch (record[2])
    {
    case kBottomTrackId:
        return DecodeTrack(data, useMessageTime, true);
    case kWaterTrackId:
        return DecodeTrack(data, useMessageTime, false);
    case kProfileId:
        return DecodeProfile(data, useMessageTime);
    default:
        ++m_passedOver[record[2]];
        return false;
    }
}

std::vector<std::string> CNortekDVL500::GetDecodeNotes() const
{
    if (m_passedOver.empty())
        return {};
    int total = 0;
    std::string kinds;
    for (const auto& [id, count] : m_passedOver)
    {
        char kind[32];
        std::snprintf(kind, sizeof kind, "%s0x%02X: %d", kinds.empty() ? "" : ", ", static_cast<unsigned>(id),
                      count);
        kinds += kind;
        total += count;
    }
    return {std::to_string(total) + " records of kinds not decoded passed over (" + kinds +
            "); the DVL-500 decoder reads bottom track 0x1B, water track 0x1D and profiles 0x16"};
}

SYSTEMTIME CNortekDVL500::RecordTime(std::span<const uint8_t> data, size_t offset, bool useMessageTime) const
{
    if (!useMessageTime)
        return m_datagramTime;
    const FieldReader f(data, false);
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(f.U8(offset) + 1900);
    time.wMonth = static_cast<WORD>(f.U8(offset + 1) + 1);
    time.wDay = f.U8(offset + 2);
    time.wHour = f.U8(offset + 3);
    time.wMinute = f.U8(offset + 4);
    time.wSecond = f.U8(offset + 5);
    time.wMilliseconds = static_cast<WORD>(f.U16(offset + 6) / 10);
    FILETIME asFileTime{};
    return SystemTimeToFileTime(&time, &asFileTime) ? time : SYSTEMTIME{};
}

bool CNortekDVL500::DecodeTrack(std::span<const uint8_t> data, bool useMessageTime, bool bottom)
{
    auto& track = bottom ? m_bottomTrack : m_waterTrack;
    if (data.size() < kTrackLength)
    {
        track = {};
        return false;
    }
    std::copy_n(data.begin(), kTrackLength, track.begin());
    (bottom ? m_bottomTrackValid : m_waterTrackValid) = true;
    SYSTEMTIME time = RecordTime(data, 6, useMessageTime);
    // The record is stamped at the time of the ping that gave its larger horizontal velocity.
    const FieldReader f(data, false);
    const double offset = f.F32(132) >= f.F32(136) ? f.F32(180) : f.F32(184);
    if (time.wYear != 0 && std::isfinite(offset) && std::fabs(offset) < kLargestTimeOffset)
        time = TimeToSystemTime(CVEKTime(SystemTimeToMjdTime(time)) + offset);
    (bottom ? m_bottomTrackTime : m_waterTrackTime) = time;
    m_dataTime = time;
    return true;
}

bool CNortekDVL500::DecodeProfile(std::span<const uint8_t> data, bool useMessageTime)
{
    m_velocity = {};
    m_amplitude = {};
    m_correlation = {};
    if (data.size() < kProfileFixedLength)
    {
        m_profile = {};
        return false;
    }
    std::copy_n(data.begin(), kProfileFixedLength, m_profile.begin());
    m_profileTime = RecordTime(data, 8, useMessageTime);
    m_dataTime = m_profileTime;
    const FieldReader f(data, false);
    const uint16_t layout = f.U16(30);
    const int cells = layout & 0x3FF;
    const int beams = layout >> 12;
    const uint16_t configuration = f.U16(2);
    size_t at = f.U8(1);
    bool fits = true;
    if (fits && (configuration & kVelocityPresent) != 0)
        fits = ReadBeamBlock(f, at, beams, cells, m_velocity);
    if (fits && (configuration & kAmplitudePresent) != 0)
        fits = ReadBeamBlock(f, at, beams, cells, m_amplitude);
    if (fits && (configuration & kCorrelationPresent) != 0)
        fits = ReadBeamBlock(f, at, beams, cells, m_correlation);
    if (fits && (configuration & kAltimeterPresent) != 0 && (fits = f.Has(at + 8)))
    {
        m_altimeterDistance = f.F32(at);
        m_altimeterQuality = f.U16(at + 4);
        m_altimeterStatus = f.U16(at + 6);
        at += 8;
    }
    if (fits && (configuration & kAstPresent) != 0 && (fits = f.Has(at + 20)))
    {
        m_astDistance = f.F32(at);
        m_astQuality = f.U16(at + 4);
        m_astOffset = f.I16(at + 6);
        m_astPressure = f.F32(at + 8);
        at += 20;
    }
    if (fits && (configuration & kRawAltimeterPresent) != 0 && (fits = f.Has(at + 8)))
    {
        m_rawSamples = f.U32(at);
        m_rawSampleDistance = f.U16(at + 4);
        m_rawFirstSample = f.I16(at + 6);
    }
    if (!fits)
    {
        // A block that reaches past the record: the record is dropped whole.
        m_velocity = {};
        m_amplitude = {};
        m_correlation = {};
        return false;
    }
    m_profileValid = true;
    return true;
}

uint32_t CNortekDVL500::ProfileU(size_t offset, size_t width) const
{
    return static_cast<uint32_t>(Vek::framing::LoadUnsigned(m_profile.data() + offset, width, false));
}

int32_t CNortekDVL500::ProfileI(size_t offset, size_t width) const
{
    return static_cast<int32_t>(Vek::framing::SignExtend(ProfileU(offset, width), width));
}

double CNortekDVL500::TrackValue(const std::array<uint8_t, kTrackLength>& track, int channel) const
{
    const FieldReader f(track, false);
    if (channel == 0)
        return f.U32(20);
    if (channel < 4)
        return f.F32(24 + 4 * static_cast<size_t>(channel - 1));
    if (channel < 24)
        return f.F32(36 + 4 * static_cast<size_t>(channel - 4));
    if (channel < 40)
        return f.F32(132 + 4 * static_cast<size_t>(channel - 24));
    const double x = f.F32(132);
    const double y = f.F32(136);
    if (channel == 40)
        return std::hypot(x, y);
    if (x == 0.0 && y == 0.0)
        return 0.0;
    const double angle = std::atan2(y, x) * kDegreesPerRadian;
    return angle < 0.0 ? angle + 360.0 : angle;
}

double CNortekDVL500::TrackStdDev(const std::array<uint8_t, kTrackLength>& track, int channel) const
{
    const FieldReader f(track, false);
    const uint32_t status = f.U32(20);
    const int b = channel % 4;
    if (channel >= 4 && channel < 8)
        return Bit(status, b) && Bit(status, 8 + b) ? f.F32(68 + 4 * static_cast<size_t>(b)) : -1.0;
    if (channel >= 8 && channel < 12)
        return BitValue(status, 4 + b);
    if (channel >= 12 && channel < 24)
        return BitValue(status, 8 + b);
    if (channel >= 24 && channel < 28)
        return BitValue(status, 12 + b);
    if (channel >= 28 && channel < 32)
        return BitValue(status, 16 + b);
    if (channel >= 40)
        return Bit(status, 12) && Bit(status, 13) ? 0.0 : -1.0;
    return 0.0;
}

CString CNortekDVL500::GetNavObsName(int index)
{
    const auto found = m_names.find(index);
    return found == m_names.end() ? CString() : CString(found->second.c_str());
}

bool CNortekDVL500::FindNavObs(const char* name, int& index)
{
    const auto found = name != nullptr ? m_indices.find(name) : m_indices.end();
    if (found == m_indices.end())
        return false;
    index = found->second;
    return true;
}

double CNortekDVL500::GetNavObsValue(int index)
{
    if (index < 0 || index >= kNavCount)
        return 0.0;
    if (index < kWaterTrackFirst)
        return TrackValue(m_bottomTrack, index);
    if (index < kProfileFirst)
        return TrackValue(m_waterTrack, index - kWaterTrackFirst);
    switch (index)
    {
    case 84:
        return ProfileU(68, 4);
    case 85:
        return ProfileU(20, 4) / 1000.0;
    case 86:
        return ProfileU(16, 2) / 10.0;
    case 87:
        return ProfileI(18, 2) / 100.0;
    case 88:
        return ProfileU(24, 2) / 100.0;
    case 89:
        return GetPitch(0);
    case 90:
        return GetRoll(0);
    case 91:
    case 92:
    case 93:
        return ProfileI(40 + 2 * static_cast<size_t>(index - 91), 2);
    case 94:
    case 95:
    case 96:
        return ProfileI(46 + 2 * static_cast<size_t>(index - 94), 2);
    case 97:
        return ProfileU(38, 2) / 10.0;
    case 98:
        return m_altimeterDistance;
    case 99:
        return static_cast<int16_t>(m_altimeterQuality);
    case 100:
        return (m_altimeterStatus & 2) != 0 ? 10.0 : (m_altimeterStatus & 1) != 0 ? 5.0 : 0.0;
    case 101:
        return m_astDistance;
    case 102:
        return m_astQuality;
    case 103:
        return m_astOffset;
    case 104:
        return m_astPressure;
    case 105:
        return m_rawSamples;
    case 106:
        return m_rawSampleDistance / 10000.0;
    case 107:
        return m_rawFirstSample;
    case 108:
        return GetCellCount(0);
    case 109:
        return ProfileU(30, 2) >> 12;
    case 110:
        return (ProfileU(30, 2) >> 10) & 3;
    default:
        return std::pow(10.0, ProfileI(58, 1));
    }
}

double CNortekDVL500::GetNavObsStdDev(int index)
{
    if (index < 0 || index >= kNavCount)
        return 0.0;
    if (index < kWaterTrackFirst)
        return TrackStdDev(m_bottomTrack, index);
    if (index < kProfileFirst)
        return TrackStdDev(m_waterTrack, index - kWaterTrackFirst);
    if (index == 98 || index == 99)
        return m_altimeterQuality;
    if (index >= 101 && index <= 104)
        return m_astQuality;
    return 0.0;
}

SYSTEMTIME CNortekDVL500::GetNavObsTime(int index)
{
    if (index >= 0 && index < kWaterTrackFirst)
        return m_bottomTrackTime;
    if (index >= kWaterTrackFirst && index < kProfileFirst)
        return m_waterTrackTime;
    if (index >= kProfileFirst && index < kNavCount)
        return m_profileTime;
    return m_dataTime;
}

bool CNortekDVL500::IsNavObsUpdated(int index)
{
    if (index < 0 || index >= kNavCount)
        return false;
    if (index < kWaterTrackFirst)
        return m_bottomTrackValid;
    if (index < kProfileFirst)
        return m_waterTrackValid;
    const uint16_t configuration = static_cast<uint16_t>(ProfileU(2, 2));
    if (index >= 98 && index <= 100)
        return m_profileValid && (configuration & kAltimeterPresent) != 0;
    if (index >= 101 && index <= 104)
        return m_profileValid && (configuration & kAstPresent) != 0;
    if (index >= 105 && index <= 107)
        return m_profileValid && (configuration & kRawAltimeterPresent) != 0;
    return m_profileValid;
}

double CNortekDVL500::GetRoll(int)
{
    return ProfileI(28, 2) / 100.0;
}

double CNortekDVL500::GetPitch(int)
{
    return ProfileI(26, 2) / 100.0;
}

int CNortekDVL500::GetPingNumber(int)
{
    return static_cast<int>(ProfileU(72, 4));
}

double CNortekDVL500::GetSoundVelocity(int)
{
    return ProfileU(16, 2) / 10.0;
}

bool CNortekDVL500::IsAdcpUpdated(int)
{
    return (ProfileU(2, 2) & kVelocityPresent) != 0 && !m_velocity.values.empty();
}

float CNortekDVL500::GetFirstCellDistance(int)
{
    return static_cast<float>(ProfileU(34, 2) / 1000.0);
}

float CNortekDVL500::GetCellSize(int)
{
    return static_cast<float>(ProfileU(32, 2) / 1000.0);
}

int32_t CNortekDVL500::GetCellCount(int)
{
    return static_cast<int32_t>(ProfileU(30, 2) & 0x3FF);
}

void CNortekDVL500::GetCell(int, int k, double& distance, uint8_t& coordinateSystem, uint8_t beamValues[4])
{
    distance = static_cast<double>(GetCellSize(0)) * k;
    coordinateSystem = ((ProfileU(30, 2) >> 10) & 3) == 1 ? 1 : 0;
    std::fill_n(beamValues, 4, uint8_t{0});
}

void CNortekDVL500::GetCellBeam(int, int k, int b, double& velocity, float& intensity, uint8_t& correlation,
                                uint8_t& fourth)
{
    velocity = 0.0;
    intensity = 0.0f;
    correlation = 0;
    fourth = 0;
    // The first two beams are stored the other way round.
    const int beam = b == 0 ? 1 : b == 1 ? 0 : b;
    if (m_velocity.Has(beam, k))
        velocity = TimesPowerOfTen(m_velocity.At(beam, k), ProfileI(58, 1));
    if (m_amplitude.Has(beam, k))
        intensity = m_amplitude.At(beam, k);
    if (m_correlation.Has(beam, k))
        correlation = m_correlation.At(beam, k);
}

std::unique_ptr<CBaseDecoder> CNortekDVL500::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    auto decoder = std::make_unique<CNortekDVL500>();
    decoder->m_bValidateChecksum = settings.validateChecksum;
    return decoder;
}

bool CNortekDVL500::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                         const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CNortekDVL500&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    sink.Navigation(decoder);
    if (decoder.m_profileValid)
    {
        sink.Motion(decoder);
        sink.Raw(decoder);
        sink.Adcp(decoder);
    }
    sink.HandOver();
    decoder.ResetKeepingBytes();
    return true;
}
