/*
 * Finds PD0 ensembles in a byte stream, splits each into its data blocks and answers the
 * observation interfaces from what was stored. Step drives one round: framing picks a candidate at
 * the front of the buffer, the checksum confirms it, DecodeEnsemble fills the leaders and cell
 * arrays, and the sink is handed the decoder before it is reset. Getters convert raw leader bytes
 * on demand, so their answers last only until the next decode or reset. The sums and starts in
 * m_held outlive that reset, because they describe bytes still in the buffer.
 */
#include "decoders/TeledyneRdiPD0.h"

#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/KeptCapacity.h"
#include "platform/win32/TimeFunctions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace Vek::decoders::pd0;
using Vek::framing::FieldReader;

namespace
{
constexpr uint8_t kSync[2] = {0x7F, 0x7F};
constexpr int kBeams = 4;
// The order is the index used by the switches in GetNavObsValue and GetNavObsStdDev, so the three
// must change together.
const char* const kNavNames[CTeledyneRdiAdcpPD0::kNavCount] = {"SND", "DPT", "HDG", "SAL", "TMP", "PRS"};

// The ensemble size a header announces, checksum included; 0 when the header cannot be one.
size_t AnnouncedSize(std::span<const uint8_t> header)
{
    const FieldReader f(header, false);
    const size_t length = f.U16(2);
    const size_t types = f.U8(5);
    // The length must cover the header and two bytes of offset per type: with 6 types at least 18,
    // and a length of 18 gives an ensemble of 20 bytes.
    if (length < kHeaderLength + 2 * types)
        return 0;
    return length + 2;
}

template <size_t N> void CopyLeader(Leader<N>& leader, std::span<const uint8_t> block)
{
    // Bytes beyond N are dropped, and a shorter block lowers held, which is what the getters test
    // before reading.
    leader.held = std::min(N, block.size());
    std::copy_n(block.begin(), leader.held, leader.bytes.begin());
}
} // namespace

namespace Vek::decoders::pd0
{
template <size_t N> uint32_t Leader<N>::Unsigned(size_t offset, size_t width) const
{
    // A field that is only partly held counts as absent and reads as 0. With 50 bytes held, the
    // four bytes at 48 end at 52 and give 0.
    return Holds(offset, width)
               ? static_cast<uint32_t>(Vek::framing::LoadUnsigned(bytes.data() + offset, width, false))
               : 0;
}

template <size_t N> int32_t Leader<N>::Signed(size_t offset, size_t width) const
{
    // An absent field stays 0 through the sign extension, while a two-byte 65436 becomes -100.
    return static_cast<int32_t>(Vek::framing::SignExtend(Unsigned(offset, width), width));
}

// The member definitions above are visible only here, so each leader size in use needs its own
// instantiation or other users of the header fail to link.
template struct Leader<59>;
template struct Leader<65>;

void HeldEnsembles::Clear()
{
    sums.Clear();
    starts.Clear();
}
} // namespace Vek::decoders::pd0

CTeledyneRdiAdcpPD0::CTeledyneRdiAdcpPD0()
{
    SetPattern(kSync, 2);
    Reset();
}

void CTeledyneRdiAdcpPD0::Reset()
{
    CBaseDecoder::Reset();
    ClearEnsemble();
    Vek::framing::ClearKeepingBound(m_raw);
    m_datagramTime = SYSTEMTIME{};
    m_held.Clear();
}

void CTeledyneRdiAdcpPD0::ResetKeepingBytes()
{
    // With a false sync announcing a long ensemble before each of many short ones, the bytes behind each
    // would be summed and read again after every ensemble handed over.
    Vek::decoders::pd0::HeldEnsembles learned = std::move(m_held);
    CBaseDecoder::ResetKeepingBytes();
    // Reset empties m_held, so it is moved aside during the base call and put back afterwards.
    m_held = std::move(learned);
}

// Drops the leaders and cell arrays only; m_raw and both times stay as they are.
void CTeledyneRdiAdcpPD0::ClearEnsemble()
{
    m_fixed = {};
    m_variable = {};
    m_velocity.clear();
    m_correlation.clear();
    m_intensity.clear();
    m_percentGood.clear();
    m_status.clear();
}

bool CTeledyneRdiAdcpPD0::Interrogate()
{
    throw std::runtime_error("Operation not supported");
}

// Asks for the rest of the header first, then for the rest of the ensemble: 4 bytes held ask for 2
// more, and 6 bytes announcing 20 ask for 14. A header that cannot be one, or an ensemble already
// whole, asks for a single byte, so the answer is never 0.
int CTeledyneRdiAdcpPD0::GetBytesToRead()
{
    const std::span<const uint8_t> held = m_buffer.Span();
    if (held.size() < kHeaderLength)
        return static_cast<int>(kHeaderLength - held.size());
    const size_t size = AnnouncedSize(held);
    return size > held.size() ? static_cast<int>(size - held.size()) : 1;
}

int64_t CTeledyneRdiAdcpPD0::FrameAtFront(std::span<const uint8_t> held)
{
    if (held.size() < kHeaderLength)
        return 0;
    const size_t size = AnnouncedSize(held);
    if (size == 0)
        return -1;
    // Waiting on a false header could hold back a good ensemble already received, so the front is
    // given up once a whole one is found behind it.
    if (held.size() < size)
        return WholeEnsembleFollows(held) ? -1 : 0;
    return static_cast<int64_t>(size);
}

// Adds up every byte but the last two and compares the sum, kept to 16 bits, with those two: for
// size 20, bytes 0 to 17 against the value at 18. The range must lie within the buffer, since
// subspan does not check it.
bool CTeledyneRdiAdcpPD0::ChecksumMatchesAt(size_t offset, size_t size)
{
    ++m_checksumsComputed;
    const size_t length = size - 2;
    const FieldReader f(m_buffer.Span().subspan(offset, size), false);
    return m_held.sums.Sum16(m_buffer, offset, length) == f.U16(length);
}

bool CTeledyneRdiAdcpPD0::WholeEnsembleFollows(std::span<const uint8_t> held)
{
    // A front that waits for more bytes, or moves a byte at a time past sync bytes formed by other bytes,
    // finds what was learned of the bytes behind it instead of searching them again.
    const size_t whole = m_held.starts.FirstWholeBehindFront(
        m_buffer, held, kSync, kHeaderLength,
        [this](std::span<const uint8_t> rest)
        {
            ++m_headersRead;
            return AnnouncedSize(rest);
        },
        [this](size_t offset, size_t size) { return ChecksumMatchesAt(offset, size); });
    // A position at or past the end of the held bytes means no whole ensemble was found.
    return whole < held.size();
}

bool CTeledyneRdiAdcpPD0::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    // A header that announces no room for its offsets, or an unfinished one with a whole ensemble behind
    // it, was formed by other bytes.
    return DecodeSizedMessages(
        "CTeledyneRdiAdcpPD0::Decode", [this](std::span<const uint8_t> held) { return FrameAtFront(held); },
        // The framing tests the ensemble at the front of the buffer.
        [this](std::span<const uint8_t> ensemble) { return ChecksumMatchesAt(0, ensemble.size()); },
        [&](std::span<const uint8_t> ensemble)
        {
            // Set before decoding, because DecodeEnsemble falls back on it for the ensemble time.
            m_datagramTime = dataTime != nullptr ? *dataTime : SYSTEMTIME{};
            if (!DecodeEnsemble(ensemble, useMessageTime))
                return false;
            // Copied only after a successful decode, so a rejected ensemble never replaces the
            // recorded bytes.
            m_raw.assign(ensemble.begin(), ensemble.end());
            return true;
        });
}

bool CTeledyneRdiAdcpPD0::DecodeEnsemble(std::span<const uint8_t> ensemble, bool useMessageTime)
{
    ClearEnsemble();
    if (ensemble.size() < kHeaderLength + 2)
        return false;
    const FieldReader f(ensemble, false);
    const size_t length = ensemble.size() - 2;
    const size_t types = f.U8(5);
    // Checked here as well as in the framing, since this public method can be called with any
    // bytes.
    if (kHeaderLength + 2 * types > length)
        return false;
    std::vector<size_t> offsets(types);
    for (size_t i = 0; i < types; ++i)
    {
        offsets[i] = f.U16(kHeaderLength + 2 * i);
        // An offset must lie past the offset table and leave room for the two-byte id. With 2
        // types and a length of 100, offsets 10 to 98 pass.
        if (offsets[i] < kHeaderLength + 2 * types || offsets[i] + 2 > length)
            return false;
    }
    // The header may list blocks in any order, so their ends come from a sorted copy. Offsets 300,
    // 20 and 100 with length 400 give blocks 300 to 400, 20 to 100 and 100 to 300. The appended
    // length exceeds every offset, so upper_bound always finds an end, and equal offsets share one
    // block.
    std::vector<size_t> starts = offsets;
    std::sort(starts.begin(), starts.end());
    starts.push_back(length);
    for (const size_t offset : offsets)
    {
        // A block runs to the start of the next one, or to the checksum.
        const size_t end = *std::upper_bound(starts.begin(), starts.end(), offset);
        const std::span<const uint8_t> block = ensemble.subspan(offset, end - offset);
        const uint16_t id = f.U16(offset);
        if (id == kFixedLeaderId)
            CopyLeader(m_fixed, block);
        else if (id == kVariableLeaderId)
        {
            CopyLeader(m_variable, block);
            if (!useMessageTime || !m_variable.Holds(57, 8))
                m_ensembleTime = m_datagramTime;
            else
            {
                SYSTEMTIME clock{};
                const auto& c = m_variable.bytes;
                // Century and year are separate bytes: 20 and 24 make 2024.
                clock.wYear = static_cast<WORD>(c[57] * 100 + c[58]);
                clock.wMonth = c[59];
                clock.wDay = c[60];
                clock.wHour = c[61];
                clock.wMinute = c[62];
                clock.wSecond = c[63];
                // The last clock byte counts hundredths of a second, so 37 becomes 370 ms.
                clock.wMilliseconds = static_cast<WORD>(c[64] * 10);
                // A clock that names no time gives an ensemble without one.
                FILETIME asFileTime{};
                // The conversion serves only as a validity test; it fails for a month of 13, for
                // instance.
                m_ensembleTime = SystemTimeToFileTime(&clock, &asFileTime) ? clock : SYSTEMTIME{};
            }
        }
        else if (!ReadCells(id, block))
        {
            // Blocks read earlier in the loop are already stored, so they are cleared to leave no
            // partial ensemble.
            ClearEnsemble();
            return false;
        }
    }
    return true;
}

bool CTeledyneRdiAdcpPD0::ReadCells(uint16_t id, std::span<const uint8_t> block)
{
    // Other block types are skipped without failing the ensemble.
    if (id < kVelocityId || id > kStatusId || (id & 0xFF) != 0)
        return true;
    // Cells are known from a fixed leader, and taken only after the variable leader of their ensemble.
    if (!m_fixed.Holds(9, 1) || m_variable.held == 0)
        return true;
    const size_t cells = m_fixed.bytes[9];
    const size_t width = id == kVelocityId ? 2 : 1;
    // Each block needs its id plus one value per cell and beam: 30 cells take 242 bytes of
    // velocity or 122 of any other kind. A longer block is accepted and its surplus ignored.
    if (block.size() < 2 + cells * kBeams * width)
        return false;
    const FieldReader f(block, false);
    if (id == kVelocityId)
    {
        m_velocity.resize(cells * kBeams);
        // Values run cell by cell, four beams each, so cell 2, beam 1 is index 9 and starts at
        // byte 20.
        for (size_t j = 0; j < m_velocity.size(); ++j)
            m_velocity[j] = f.I16(2 + 2 * j);
        return true;
    }
    std::vector<uint8_t>& values = id == kCorrelationId   ? m_correlation
                                   : id == kIntensityId   ? m_intensity
                                   : id == kPercentGoodId ? m_percentGood
                                                          : m_status;
    values.assign(block.begin() + 2, block.begin() + 2 + static_cast<ptrdiff_t>(cells * kBeams));
    return true;
}

int32_t CTeledyneRdiAdcpPD0::GetPingsPerEnsemble(int)
{
    return static_cast<int32_t>(m_fixed.Unsigned(10, 2));
}

float CTeledyneRdiAdcpPD0::GetFirstCellDistance(int)
{
    return static_cast<float>(m_fixed.Unsigned(32, 2) / 100.0);
}

float CTeledyneRdiAdcpPD0::GetCellSize(int)
{
    return static_cast<float>(m_fixed.Unsigned(12, 2) / 100.0);
}

float CTeledyneRdiAdcpPD0::GetPulseLength(int)
{
    const uint32_t soundSpeed = m_variable.Unsigned(14, 2);
    // The pulse is held as a length in centimetres; 150 at 1500 m/s lasts 0.001 s.
    return soundSpeed == 0 ? 0.0f : static_cast<float>(m_fixed.Unsigned(34, 2) / 100.0 / soundSpeed);
}

float CTeledyneRdiAdcpPD0::GetAdcpFloat8(int)
{
    return static_cast<float>(m_fixed.Unsigned(58, 1));
}

int32_t CTeledyneRdiAdcpPD0::GetCellCount(int)
{
    return static_cast<int32_t>(m_fixed.Unsigned(9, 1));
}

int32_t CTeledyneRdiAdcpPD0::GetEnsembleNumber(int)
{
    // A third byte extends the 16-bit number: 1 and 5 give 65541.
    return static_cast<int32_t>(m_variable.Unsigned(11, 1) * 65536 + m_variable.Unsigned(2, 2));
}

void CTeledyneRdiAdcpPD0::GetCell(int, int k, double& distance, uint8_t& coordinateSystem,
                                  uint8_t beamValues[4])
{
    distance = k * m_fixed.Unsigned(12, 2) / 100.0;
    // Bits 3 and 4 of the byte hold the coordinate system, giving 0 to 3.
    coordinateSystem = static_cast<uint8_t>((m_fixed.Unsigned(25, 1) >> 3) & 3);
    // Without percent-good values for cell k, beamValues keeps what the caller put there.
    if (k >= 0 && static_cast<size_t>(k) < m_percentGood.size() / kBeams)
        std::copy_n(m_percentGood.begin() + k * kBeams, kBeams, beamValues);
}

void CTeledyneRdiAdcpPD0::GetCellBeam(int, int k, int b, double& velocity, float& intensity,
                                      uint8_t& correlation, uint8_t& status)
{
    // Set first, so an index out of range or a missing block still gives defined results.
    velocity = 0.0;
    intensity = 0.0f;
    correlation = 0;
    status = 0;
    if (k < 0 || b < 0 || b >= kBeams)
        return;
    const size_t at = static_cast<size_t>(k) * kBeams + static_cast<size_t>(b);
    // Each array is tested on its own, because an ensemble may carry some kinds of block and not
    // others. Velocity goes from mm/s to m/s.
    if (at < m_velocity.size())
        velocity = m_velocity[at] / 1000.0;
    if (at < m_intensity.size())
        intensity = static_cast<float>(m_intensity[at] * 0.45);
    if (at < m_correlation.size())
        correlation = m_correlation[at];
    if (at < m_status.size())
        status = m_status[at];
}

double CTeledyneRdiAdcpPD0::GetRoll(int)
{
    // Hundredths of a degree, signed: a raw -250 is -2.5.
    return m_variable.Signed(22, 2) / 100.0;
}

double CTeledyneRdiAdcpPD0::GetRollStdDev(int)
{
    return m_variable.Unsigned(33, 1) / 10.0;
}

double CTeledyneRdiAdcpPD0::GetPitch(int)
{
    return m_variable.Signed(20, 2) / 100.0;
}

double CTeledyneRdiAdcpPD0::GetPitchStdDev(int)
{
    return m_variable.Unsigned(32, 1) / 10.0;
}

CString CTeledyneRdiAdcpPD0::GetNavObsName(int index)
{
    return index >= 0 && index < kNavCount ? CString(kNavNames[index]) : CString();
}

// A value missing from the ensemble reads as 0 here; GetNavObsStdDev tells it from a real 0 by
// returning -1.
double CTeledyneRdiAdcpPD0::GetNavObsValue(int index)
{
    switch (index)
    {
    case 0:
        return m_variable.Unsigned(14, 2);
    case 1:
        return m_variable.Unsigned(16, 2) / 10.0;
    case 2:
        return m_variable.Unsigned(18, 2) / 100.0;
    case 3:
        return m_variable.Unsigned(24, 2);
    case 4:
        return m_variable.Signed(26, 2) / 100.0;
    case 5:
        return m_variable.Signed(48, 4);
    default:
        return 0.0;
    }
}

double CTeledyneRdiAdcpPD0::GetNavObsStdDev(int index)
{
    const Leader<65>& v = m_variable;
    switch (index)
    {
    case 0:
        // Both limits are accepted, so 1400 and 1600 give 0.
        return !v.Holds(14, 2) || v.Unsigned(14, 2) < 1400 || v.Unsigned(14, 2) > 1600 ? -1.0 : 0.0;
    case 1:
        return v.Holds(16, 2) ? 0.0 : -1.0;
    case 2:
        // Holding byte 31 implies holding the heading at 18, so one test covers both. Headings up
        // to 359.99 degrees pass.
        return !v.Holds(31, 1) || v.Unsigned(18, 2) > 35999 ? -1.0 : v.Unsigned(31, 1);
    case 3:
        return !v.Holds(24, 2) || v.Unsigned(24, 2) > 40 ? -1.0 : 0.0;
    case 4:
        // Only the upper limit of 40.00 degrees is tested, so negative temperatures pass.
        return !v.Holds(26, 2) || v.Signed(26, 2) > 4000 ? -1.0 : 0.0;
    case 5:
        // The sensor gives the pressure's variance.
        return v.Holds(52, 4) ? std::sqrt(static_cast<double>(v.Unsigned(52, 4))) : -1.0;
    default:
        return -1.0;
    }
}

std::unique_ptr<CBaseDecoder> CTeledyneRdiAdcpPD0::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    auto decoder = std::make_unique<CTeledyneRdiAdcpPD0>();
    decoder->m_bValidateChecksum = settings.validateChecksum;
    return decoder;
}

bool CTeledyneRdiAdcpPD0::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                               const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    // The cast is unchecked, so base must be a decoder of this class, as Make creates.
    auto& decoder = static_cast<CTeledyneRdiAdcpPD0&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    sink.Navigation(decoder);
    sink.Motion(decoder);
    sink.Raw(decoder);
    sink.Adcp(decoder);
    sink.HandOver();
    // Must follow the hand-over, since it clears the values the sink was given the decoder to
    // read.
    decoder.ResetKeepingBytes();
    return true;
}
