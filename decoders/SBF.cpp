/*
 * Frames and decodes SBF blocks from a byte stream and hands position, heading, attitude and
 * receiver time to a sink. Step and whole-buffer calls go through DecodeNextBlock, while Decode
 * drives a state machine that takes one step a call, with GetBytesToRead saying how much to supply
 * next. Both end in DecodeBlock, which copies the block into m_store, and the getters read their
 * values from those bytes at fixed offsets. An absent value is a do-not-use marker in the store,
 * which the Clear methods write back after each hand-over. No result is reported until a
 * ReceiverTime block has given the leap seconds.
 */
#include "decoders/SBF.h"

#include "core/encoding/crc.h"
#include "core/log/VLog.h"
#include "core/time/TimeConversions.h"
#include "core/time/TimeOfDayFields.h"
#include "driverfw/framing/ByteOrder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <utility>

using namespace Vek::decoders::sbf;

namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr uint8_t kSync[] = {0x24, 0x40};
constexpr uint16_t kAbsentU16 = 0xFFFF;
// 7 days of 86400 seconds, in milliseconds; the last time of week that is accepted is one less.
constexpr uint32_t kMillisecondsPerWeek = 604800000;

using Fields = Vek::framing::FieldReader;

// Must read in the byte order that Store writes, low byte first, or the markers set by the Clear
// methods would not be recognised.
Fields Read(std::span<const uint8_t> bytes)
{
    return Fields(bytes, false);
}

// The do-not-use markers and any time of week past the week's end name no time: carried over they would
// name a later week.
CVEKTime GpsWeekTime(uint32_t towMs, uint16_t wnc)
{
    if (wnc == kAbsentU16 || towMs >= kMillisecondsPerWeek)
        return CVEKTime();
    // The time of week is turned from milliseconds into seconds: 604799999 becomes 604799.999.
    return CVEKTime(GpsTime{wnc, 0, towMs * 0.001});
}

// Writes the low byte first: the value 0x1234 with width 2 is stored as 0x34, 0x12. Offset plus
// width must stay within the block, as nothing here checks it.
template <size_t N> void Store(std::array<uint8_t, N>& block, size_t offset, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        block[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Stores the exact bits of the value, because Valid recognises a marker only by equality.
template <size_t N> void StoreF32(std::array<uint8_t, N>& block, size_t offset, float value)
{
    Store(block, offset, std::bit_cast<uint32_t>(value), 4);
}

template <size_t N> void StoreF64(std::array<uint8_t, N>& block, size_t offset, double value)
{
    Store(block, offset, std::bit_cast<uint64_t>(value), 8);
}

// The first N bytes of the block into the store; false, with the copy unchanged, for a shorter block.
template <size_t N> bool Copy(std::span<const uint8_t> block, std::array<uint8_t, N>& copy)
{
    if (block.size() < N)
        return false;
    std::copy_n(block.begin(), N, copy.begin());
    return true;
}

// Tests for the marker alone. A NaN is unequal to it and passes, so code that calculates with the
// value has to test further, as RootOfVariance does.
bool Valid(float value)
{
    return value != kDoNotUseF32;
}

bool Valid(double value)
{
    return value != kDoNotUse;
}

// The standard deviation of a variance; 0 (absent) for a variance that is absent or no variance at all.
double RootOfVariance(float variance)
{
    return Valid(variance) && variance >= 0.0f ? std::sqrt(static_cast<double>(variance)) : 0.0;
}

// The covariance elements that must be present for the position to be handed over.
constexpr size_t kRequiredCovariances[] = {16, 20, 24, 28, 32, 36, 44};

struct BlockName
{
    int number;
    const char* name;
};

// Does more than supply names: ValidateHeader, and DecodeNextBlock when the CRC is not tested,
// treat a number missing here as no block at all. Each number DecodeBlock handles must therefore
// be listed.
constexpr BlockName kBlockNames[] = {
    {4000, "MeasExtra"},
    {4001, "DOP_V2"},
    {4002, "GALNav"},
    {4003, "GALAlm"},
    {4004, "GLONav"},
    {4005, "GLOAlm"},
    {4006, "PVTCartesian_V2"},
    {4007, "PVTGeodetic_V2"},
    {4008, "PVTSatCartesian"},
    {4009, "PVTResiduals_V2"},
    {4011, "RAIMStatistics_V2"},
    {4013, "ChannelStatus"},
    {4014, "ReceiverStatus_V2"},
    {4015, "Commands"},
    {4017, "GPSRawCA"},
    {4018, "GPSRawL2C"},
    {4019, "GPSRawL5"},
    {4020, "GEORawL1"},
    {4022, "GALRawFNAV"},
    {4023, "GALRawINAV"},
    {4024, "GALRawCNAV"},
    {4026, "GLORawCA"},
    {4027, "MeasEpoch_V2"},
    {4028, "BaseVectorGeod"},
    {4030, "GALIon"},
    {4031, "GALUtc"},
    {4032, "GALGstGps"},
    {4036, "GLOTime"},
    {4037, "ExtEventPVTCartesian"},
    {4038, "ExtEventPVTGeodetic"},
    {4040, "BBSamples"},
    {4043, "BaseVectorCart"},
    {4044, "PosCart"},
    {5889, "MeasEpoch_V1"},
    {5890, "ShortMeasEpoch"},
    {5891, "GPSNav"},
    {5892, "GPSAlm"},
    {5893, "GPSIon"},
    {5894, "GPSUtc"},
    {5895, "GPSRaw"},
    {5896, "GEONav"},
    {5897, "GEOAlm"},
    {5898, "GEORaw"},
    {5902, "ReceiverSetup"},
    {5903, "PVTCartesian"},
    {5904, "PVTGeodetic"},
    {5905, "PosCovCartesian"},
    {5906, "PosCovGeodetic"},
    {5907, "VelCovCartesian"},
    {5908, "VelCovGeodetic"},
    {5909, "DOP"},
    {5910, "PVTResiduals"},
    {5911, "XPPSOffset"},
    {5912, "TrackingStatus"},
    {5913, "ReceiverStatus"},
    {5914, "ReceiverTime"},
    {5915, "RAIMStatistics"},
    {5917, "GEOServiceLevel"},
    {5918, "GEONetworkTime"},
    {5919, "DiffCorrIn"},
    {5921, "EndOfPVT"},
    {5922, "EndOfMeas"},
    {5924, "ExtEvent"},
    {5925, "GEOMT00"},
    {5926, "GEOPRNMask"},
    {5927, "GEOFastCorr"},
    {5928, "GEOIntegrity"},
    {5929, "GEOFastCorrDegr"},
    {5930, "GEODegrFactors"},
    {5931, "GEOIGPMask"},
    {5932, "GEOLongTermCorr"},
    {5933, "GEOIonoDelay"},
    {5934, "GEOClockEphCovMatrix"},
    {5935, "GEOCorrections"},
    {5936, "Comment"},
    {5938, "AttitudeEuler"},
    {5939, "AttitudeCovEuler"},
    {5940, "AttitudeQuat"},
    {5941, "AttitudeCovQuat"},
    {5942, "AuxAntPositions"},
    {5943, "EndOfAttitude"},
    {5944, "GenMeasEpoch"},
    {5947, "CNAVRaw"},
    {5948, "BaseLink"},
    {5949, "BaseStation"},
    {5950, "BaseLine"},
};

// The block number is the low 13 bits; the three above it carry the revision. An id field of
// 0x4FA7 gives 0x0FA7, which is 4007.
int BlockNumberOf(std::span<const uint8_t> header)
{
    return Read(header).U16(4) & 0x1FFF;
}
} // namespace

// The store has to be filled with markers first, since bytes left at zero would read as a valid
// position at latitude 0, longitude 0.
CSBFDecoder::CSBFDecoder()
{
    SetPattern(kSync, 2);
    ClearAttitude();
    ClearPosition();
    ClearTimeTag();
    Init();
}

// The mode is set after construction because the constructor's Init leaves the decoder waiting for
// a configuration reply.
std::unique_ptr<CBaseDecoder> CSBFDecoder::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    auto decoder = std::make_unique<CSBFDecoder>();
    decoder->m_bValidateChecksum = settings.validateChecksum;
    decoder->m_nMode = rxStreamedData;
    return decoder;
}

// Forgets the leap seconds too, so results are withheld again until the next usable ReceiverTime
// block. It also puts the mode back to txGetStreamInfo, which a streaming user has to change
// afterwards.
void CSBFDecoder::Init()
{
    VLog::Log(VLog::Info, "%s", "CSBFDecoder::Init");
    Reset(true);
    m_nMode = txGetStreamInfo;
    m_nStreamId = 1;
    m_connectionId.Empty();
    m_nLeapSeconds = kUnknownLeapSeconds;
}

// Restarts the framing only: the decoded values in m_store and the leap seconds survive, so a
// framing error does not hold positions back again.
void CSBFDecoder::StartFramerOver()
{
    m_nDecodeState = Search4MsgStart;
    m_header.fill(0);
    m_bUseSensorTime = true;
    m_datagramTime = CVEKTime();
}

void CSBFDecoder::Reset(bool clearBuffer)
{
    VLog::Log(VLog::Info, "%s", "CSBFDecoder::Reset");
    StartFramerOver();
    if (clearBuffer)
    {
        CBaseDecoder::Reset();
        // What m_starts remembers concerns the bytes just dropped, so it has to go with them.
        m_starts.Clear();
    }
}

// Meaningful only between a successful ValidateHeader and the end of that block, as m_header is
// zeroed afterwards.
int CSBFDecoder::HeaderLength() const
{
    return Read(m_header).U16(6);
}

bool CSBFDecoder::IsKnownBlock(int number)
{
    return std::any_of(std::begin(kBlockNames), std::end(kBlockNames),
                       [number](const BlockName& b) { return b.number == number; });
}

const char* CSBFDecoder::GetBlockName(int number)
{
    for (const BlockName& b : kBlockNames)
        if (b.number == number)
            return b.name;
    return "UnknownBlockID";
}

// The sum starts at byte 4, behind the sync pair and the CRC field itself. The span must already
// be cut to the block's length, or the bytes of the next block would be summed too.
bool CSBFDecoder::CheckCrc(std::span<const uint8_t> block)
{
    if (block.size() < kHeaderLength)
        return false;
    return Vek::encoding::kCrc16XmodemEngine.Compute(block.subspan(4)) == Read(block).U16(2);
}

// Expects the sync pair at the front of the buffer. False means either too few bytes or a bad
// length or number; the caller tells them apart by the buffer size. The header is kept in m_header
// for HeaderLength.
bool CSBFDecoder::ValidateHeader()
{
    if (m_buffer.GetSize() < kHeaderLength)
        return false;
    std::copy_n(m_buffer.Span().begin(), kHeaderLength, m_header.begin());
    const int length = HeaderLength();
    const bool valid =
        length >= kMinBlockLength && length <= kMaxBlockLength && IsKnownBlock(BlockNumberOf(m_header));
    if (!valid)
        VLog::Log(VLog::Error, "Validating block.....\t%s", "Invalid");
    return valid;
}

// Must run after DecodeBlock, because it reads the leap seconds from the stored ReceiverTime
// block. A block with unknown calendar fields is not trusted for them, and the earlier value
// stays. Positions that decode while the value is still unknown are counted for GetDecodeNotes.
void CSBFDecoder::TakeLeapSeconds(int number, bool decoded)
{
    if (number == kReceiverTime && decoded && HasTimeTag())
        m_nLeapSeconds = Read(m_store.receiverTime).I8(20);
    if (decoded && (number == kPvtGeodetic || number == kPvtGeodeticV2) &&
        m_nLeapSeconds == kUnknownLeapSeconds)
        ++m_nPositionsHeldBack;
}

std::vector<std::string> CSBFDecoder::GetDecodeNotes() const
{
    std::vector<std::string> notes;
    if (m_nPositionsHeldBack != 0)
        notes.push_back(
            std::to_string(m_nPositionsHeldBack) +
            " positions held back: no ReceiverTime block (5914) yet, which gives the leap seconds");
    if (m_blocksPassedOver.empty())
        return notes;
    std::string kinds;
    int total = 0;
    // Three blocks of 4027 and two of 5921 add up to 5 and are listed as "MeasEpoch_V2 4027: 3"
    // and "EndOfPVT 5921: 2", separated by a comma.
    for (const auto& [number, count] : m_blocksPassedOver)
    {
        kinds += (kinds.empty() ? "" : ", ") + std::string(GetBlockName(number)) + " " +
                 std::to_string(number) + ": " + std::to_string(count);
        total += count;
    }
    notes.push_back(std::to_string(total) + " blocks of kinds not decoded passed over (" + kinds +
                    "); the decoder reads PVTGeodetic (4007, 5904), PosCovGeodetic, DOP, ReceiverTime, "
                    "ReceiverStatus, AttEuler and AttCovEuler, DiffCorrIn and the base station blocks");
    return notes;
}

// Counts the CRCs worked out by DecodeNextBlock and its search; the state machine calls CheckCrc
// directly and is not counted.
bool CSBFDecoder::CrcHolds(std::span<const uint8_t> block)
{
    ++m_crcsComputed;
    return CheckCrc(block);
}

// Gives the offset of the first block behind the front that is complete and passes its CRC, or the
// size of the held bytes when there is none.
size_t CSBFDecoder::WholeBlockBehindFront(std::span<const uint8_t> held)
{
    // A block trickled a byte a datagram would otherwise have the bytes behind its header searched, and every
    // chance block among them tested, again for each datagram.
    return m_starts.FirstWholeBehindFront(
        m_buffer, held, kSync, kHeaderLength,
        [](std::span<const uint8_t> rest)
        {
            // A length of 0 tells the search that this sync pair cannot start a block.
            const int length = Read(rest).U16(6);
            return length < kMinBlockLength || length > kMaxBlockLength ? size_t{0}
                                                                        : static_cast<size_t>(length);
        },
        [this, held](size_t offset, size_t length) { return CrcHolds(held.subspan(offset, length)); });
}

// Each pass of the loop either drops bytes from the front or returns, so it comes to an end.
// NeedMore leaves an incomplete block in the buffer, Decoded means its values are in m_store, and
// Passed means a well-framed block was skipped without a usable result. Callers repeat the call
// until NeedMore.
CSBFDecoder::BlockResult CSBFDecoder::DecodeNextBlock()
{
    for (;;)
    {
        // Taken anew on each pass, since dropping bytes from the buffer makes the former view
        // stale.
        const std::span<const uint8_t> held = m_buffer.Span();
        const ptrdiff_t at = Vek::framing::FindBytes(held, kSync);
        if (at < 0)
        {
            // Only a sync byte at the very end can still begin a block.
            m_buffer.KeepLastSkippingGarbage(!held.empty() && held.back() == kSync[0] ? 1 : 0);
            return BlockResult::NeedMore;
        }
        if (at > 0)
        {
            m_buffer.SkipGarbage(static_cast<size_t>(at));
            continue;
        }
        if (held.size() < kHeaderLength)
            return BlockResult::NeedMore;
        const int length = Read(held).U16(6);
        if (length < kMinBlockLength || length > kMaxBlockLength)
        {
            // Only one byte is dropped, not the claimed length, so that a true block starting
            // inside that stretch is still found.
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::badLength, 1);
            continue;
        }
        if (held.size() < static_cast<size_t>(length))
        {
            // A whole block behind a header whose length runs past it shows the header a sync pair among
            // other bytes, or a block cut short: waiting for that length would hold the blocks behind it
            // unread, and lose them when the stream ends. Without the CRC test nothing tells a block from a
            // chance header among its bytes, and the length is waited for.
            const size_t whole = m_bValidateChecksum ? WholeBlockBehindFront(held) : held.size();
            if (whole == held.size())
                return BlockResult::NeedMore;
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut, whole);
            continue;
        }
        const std::span<const uint8_t> block = held.first(static_cast<size_t>(length));
        const int number = BlockNumberOf(block);
        // A sync pair inside a block's bytes starts no block: a block is framed by its length and CRC, and
        // without the CRC test by a known number too.
        const bool framed = m_bValidateChecksum ? CrcHolds(block) : IsKnownBlock(number);
        if (!framed)
        {
            // Without the CRC test, a header of no known block is a chance sync pair among other bytes.
            if (m_bValidateChecksum)
                m_buffer.SkipRefused(&Vek::framing::RejectionCounts::checksum, 1);
            else
                m_buffer.SkipGarbage(1);
            continue;
        }
        // The block is timed by the datagram that held its first byte.
        if (const SYSTEMTIME* arrival = m_buffer.FrontArrival())
            m_datagramTime = CVEKTime(SystemTimeToMjdTime(*arrival));
        std::copy_n(block.begin(), kHeaderLength, m_header.begin());
        // The block is a view into m_buffer, so its bytes may be removed only once it has been
        // decoded and its leap seconds taken.
        const bool decoded = DecodeBlock(block);
        TakeLeapSeconds(number, decoded);
        m_header.fill(0);
        if (!decoded)
        {
            // The framing was good, so the whole block is skipped and its contents are not
            // searched for another sync pair.
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::unread, static_cast<size_t>(length));
            return BlockResult::Passed;
        }
        m_buffer.RemoveLeading(static_cast<size_t>(length));
        return BlockResult::Decoded;
    }
}

// With wholeBuffer set, takes every complete block at once and returns true if at least one
// decoded and the leap seconds are known by the end. Otherwise it takes one step of the state
// machine and returns true only on the call that completes a block, so the caller has to keep
// feeding it the amount GetBytesToRead asks for.
bool CSBFDecoder::ProcessBuffer(const SYSTEMTIME& dataTime, bool useSensorTime, bool wholeBuffer)
{
    m_bUseSensorTime = useSensorTime;
    m_datagramTime = CVEKTime(SystemTimeToMjdTime(dataTime));
    if (wholeBuffer)
    {
        bool decoded = false;
        for (BlockResult result = DecodeNextBlock(); result != BlockResult::NeedMore;
             result = DecodeNextBlock())
            decoded = decoded || result == BlockResult::Decoded;
        return decoded && m_nLeapSeconds != kUnknownLeapSeconds;
    }
    // Checked before any state runs, so a stream in which no block is ever completed cannot grow
    // the buffer without end.
    if (m_buffer.GetSize() > kStreamingBufferLimit)
    {
        Reset(true);
        VLog::Log(VLog::Error, "To prevent a buffer overrun the decoder is reset");
        return false;
    }
    if (m_nMode == txGetStreamInfo)
    {
        ProcessConfigurationReply();
        return false;
    }
    switch (m_nDecodeState)
    {
    case Search4MsgStart:
    {
        const ptrdiff_t at = Vek::framing::FindBytes(m_buffer.Span(), kSync);
        if (at >= 0)
        {
            // Brings the sync pair to the front, where ValidateHeader and the block's length count
            // from.
            m_buffer.SkipGarbage(static_cast<size_t>(at));
            m_nDecodeState = DecodeHeader;
        }
        return false;
    }
    case DecodeHeader:
        if (!ValidateHeader())
        {
            // With fewer bytes than a header the check failed for shortness, which is not counted
            // as a rejection.
            if (m_buffer.GetSize() >= kHeaderLength)
                ++m_buffer.Rejections().badLength;
            Reset(true);
            return false;
        }
        m_nDecodeState = DecodeBinaryData;
        return false;
    case DecodeBinaryData:
    {
        // The length comes from the saved header, which a reset or a finished block sets to zero;
        // this state is entered only after ValidateHeader has filled it.
        const int length = HeaderLength();
        if (m_buffer.GetSize() < length)
            return false;
        const std::span<const uint8_t> block = m_buffer.Span().first(static_cast<size_t>(length));
        if (m_bValidateChecksum && !CheckCrc(block))
        {
            VLog::Log(VLog::Error, "Checking CRC:.....\t%s", "Invalid CRC");
            ++m_buffer.Rejections().checksum;
            Reset(true);
            return false;
        }
        const int number = BlockNumberOf(block);
        const bool decoded = DecodeBlock(block);
        TakeLeapSeconds(number, decoded);
        m_nDecodeState = Search4MsgStart;
        m_header.fill(0);
        // Empties the buffer, including anything behind the block. A caller that reads just what
        // GetBytesToRead asks for has nothing there to lose.
        m_buffer.RemoveAll();
        return decoded && m_nLeapSeconds != kUnknownLeapSeconds;
    }
    }
    throw std::logic_error("Invalid decoder state");
}

// A null time is replaced by an all-zero SYSTEMTIME, so pass a real one when the datagram time is
// to be used.
bool CSBFDecoder::Decode(SYSTEMTIME* dataTime, bool useSensorTime)
{
    const SYSTEMTIME time = dataTime != nullptr ? *dataTime : SYSTEMTIME{};
    return ProcessBuffer(time, useSensorTime, false);
}

// Follows the states of ProcessBuffer: three bytes to look for the sync pair, then the rest of the
// header, then the rest of the block. With a length of 96 and 8 bytes held, it asks for 88. The
// minimum of 1 keeps a reader from being asked for nothing and stalling.
int CSBFDecoder::GetBytesToRead()
{
    if (m_nMode == txGetStreamInfo)
        return 1;
    switch (m_nDecodeState)
    {
    case Search4MsgStart:
        return 3;
    case DecodeHeader:
        return std::max(1, kHeaderLength - m_buffer.GetSize());
    case DecodeBinaryData:
        return std::max(1, HeaderLength() - m_buffer.GetSize());
    }
    throw std::logic_error("Invalid Decode state");
}

// Returns false for an unsupported kind, a block shorter than its store and contents that are
// refused. The copy comes before the content checks, so a refused block may already have replaced
// the stored one; the Has methods therefore test the markers again.
bool CSBFDecoder::DecodeBlock(std::span<const uint8_t> block)
{
    const int number = BlockNumberOf(block);
    switch (number)
    {
    case kPvtGeodetic:
        return Copy(block, m_store.pvtGeodetic);
    case kPvtGeodeticV2:
        return Copy(block, m_store.pvtGeodeticV2);
    case kDop:
    // Both DOP kinds share one store, and GetDopValue reads them at the same offsets.
    case kDopV2:
        return Copy(block, m_store.dop);
    case kReceiverStatus:
        return Copy(block, m_store.receiverStatus);
    case kReceiverTime:
        return Copy(block, m_store.receiverTime);
    case kDiffCorrIn:
        return Copy(block, m_store.diffCorrIn);
    case kAttEuler:
        return Copy(block, m_store.attEuler);
    case kAttCovEuler:
        return Copy(block, m_store.attCovEuler);
    case kBaseLink:
        return Copy(block, m_store.baseLink);
    case kBaseStation:
        return Copy(block, m_store.baseStation);
    case kBaseLine:
        return Copy(block, m_store.baseLine);
    case kPosCovGeodetic:
    {
        if (!Copy(block, m_store.posCovGeodetic))
            return false;
        const Fields covariance = Read(m_store.posCovGeodetic);
        for (size_t offset : kRequiredCovariances)
            if (!Valid(covariance.F32(offset)))
                return false;
        // Order matters: the latitude variance, the element that links the two, then the longitude
        // variance, as the 2x2 solver takes them.
        const float horizontal[] = {covariance.F32(16), covariance.F32(32), covariance.F32(20)};
        // A matrix of infinite or undefined elements has no ellipse: it is not solved.
        if (!std::all_of(std::begin(horizontal), std::end(horizontal),
                         [](float v) { return std::isfinite(v); }))
            return false;
        return m_store.ellipse.Set2x2(horizontal[0], horizontal[1], horizontal[2], 1);
    }
    case kReceiverStatusV2:
    {
        if (!Copy(block, m_store.receiverStatusV2))
            return false;
        // Reads from the block and not from the store, whose fixed size need not cover the
        // sub-blocks.
        const Fields fields = Read(block);
        m_store.receiverStatusSubBlocks.clear();
        for (size_t k = 0, count = fields.U8(28); k < count; ++k)
        {
            // Entries of 4 bytes start at 32, so entry 2 sits at 40 and needs 44 bytes. A count
            // that runs past the block ends in false, with the entries read so far kept.
            const size_t offset = 32 + 4 * k;
            if (!fields.Has(offset + 4))
                return false;
            m_store.receiverStatusSubBlocks.push_back(fields.U32(offset));
        }
        return true;
    }
    case kBaseVectorGeod:
    {
        // The sub-blocks are kept, but the block is never reported as decoded.
        if (!Copy(block, m_store.baseVectorGeod))
            return false;
        m_store.baseVectorSubBlocks.clear();
        for (size_t k = 0, count = block[14]; k < count; ++k)
        {
            // Sub-blocks of 52 bytes start at 16: the second covers bytes 68 to 119 and needs a
            // block of at least 120.
            const size_t offset = 16 + 52 * k;
            if (offset + 52 > block.size())
                return false;
            std::array<uint8_t, 52>& sub = m_store.baseVectorSubBlocks.emplace_back();
            std::copy_n(block.begin() + static_cast<ptrdiff_t>(offset), sub.size(), sub.begin());
        }
        return false;
    }
    default:
        VLog::Log(VLog::Info, "Unsupported block %s (%d) has not been decoded.", GetBlockName(number),
                  number);
        // Feeds the list of skipped kinds in GetDecodeNotes.
        ++m_blocksPassedOver[number];
        return false;
    }
}

// Picks the block that the position getters read. The second version wins when its latitude,
// longitude and height are all present, then the first version is tried. The same fields lie 4
// bytes further on in the first version, so an offset must never be used with the other store.
CSBFDecoder::Pvt CSBFDecoder::ValidPvt() const
{
    const Fields v2 = Read(m_store.pvtGeodeticV2);
    if (Valid(v2.F64(16)) && Valid(v2.F64(24)) && Valid(v2.F64(32)))
        return Pvt::V2;
    const Fields v1 = Read(m_store.pvtGeodetic);
    if (Valid(v1.F64(20)) && Valid(v1.F64(28)) && Valid(v1.F64(36)))
        return Pvt::V1;
    return Pvt::None;
}

bool CSBFDecoder::HasHeading() const
{
    return Valid(Read(m_store.attEuler).F32(20));
}

// Needs both a position block and a covariance block. ClearPosition marks both absent, so each
// hand-over of a position waits for a fresh pair, in whichever order they arrive.
bool CSBFDecoder::HasPosition() const
{
    if (ValidPvt() == Pvt::None)
        return false;
    const Fields covariance = Read(m_store.posCovGeodetic);
    return std::all_of(std::begin(kRequiredCovariances), std::end(kRequiredCovariances),
                       [&](size_t offset) { return Valid(covariance.F32(offset)); });
}

// Pitch or roll alone is enough, so a sink has to ask HasPitch and HasRoll before it uses either.
bool CSBFDecoder::HasAttitude() const
{
    const Fields attitude = Read(m_store.attEuler);
    return Valid(attitude.F32(24)) || Valid(attitude.F32(28));
}

// Looks at the six calendar bytes, 14 to 19; one unknown field is enough to reject the time.
bool CSBFDecoder::HasTimeTag() const
{
    const Fields time = Read(m_store.receiverTime);
    for (size_t offset = 14; offset < 20; ++offset)
        if (time.I8(offset) == -128)
            return false;
    return true;
}

// Marks both versions absent, since ValidPvt would otherwise fall back to an old first-version
// block. The time fields at 8 and 12 are left as they are, because nothing reads them without a
// valid position. The DOP block and the solved ellipse also stay until a later block replaces
// them.
void CSBFDecoder::ClearPosition()
{
    auto& v2 = m_store.pvtGeodeticV2;
    for (size_t offset : {16, 24, 32, 60})
        StoreF64(v2, offset, kDoNotUse);
    for (size_t offset : {40, 44, 48, 52, 56, 68})
        StoreF32(v2, offset, kDoNotUseF32);
    // These are the station id and the correction age, which the getters compare with the 16-bit
    // marker; the first version holds them in the opposite order, age at 72 and station at 74.
    Store(v2, 76, kAbsentU16, 2);
    Store(v2, 78, kAbsentU16, 2);
    for (size_t offset : {72, 73, 74})
        v2[offset] = 255;
    for (size_t offset : {75, 84, 85})
        v2[offset] = 0;
    Store(v2, 80, 0, 4);

    auto& v1 = m_store.pvtGeodetic;
    for (size_t offset : {20, 28, 36, 56})
        StoreF64(v1, offset, kDoNotUse);
    for (size_t offset : {44, 48, 52, 64, 68, 76})
        StoreF32(v1, offset, kDoNotUseF32);
    Store(v1, 72, kAbsentU16, 2);
    Store(v1, 74, kAbsentU16, 2);
    v1[19] = 0;

    // Ten floats, from 16 to 52, which include all of kRequiredCovariances.
    for (size_t offset = 16; offset <= 52; offset += 4)
        StoreF32(m_store.posCovGeodetic, offset, kDoNotUseF32);
}

// Heading, pitch and roll share one block, so this marks all three absent together with their
// covariances.
void CSBFDecoder::ClearAttitude()
{
    for (size_t offset = 20; offset <= 40; offset += 4)
        StoreF32(m_store.attEuler, offset, kDoNotUseF32);
    for (size_t offset = 16; offset <= 36; offset += 4)
        StoreF32(m_store.attCovEuler, offset, kDoNotUseF32);
}

void CSBFDecoder::ClearTimeTag()
{
    Store(m_store.receiverTime, 8, 0, 4);
    Store(m_store.receiverTime, 12, 0, 2);
    // The byte 0x80 reads back as -128, the mark HasTimeTag looks for. The range also takes in the
    // leap seconds at 20, which TakeLeapSeconds has already copied to m_nLeapSeconds.
    std::fill(m_store.receiverTime.begin() + 14, m_store.receiverTime.begin() + 21,
              static_cast<uint8_t>(0x80));
}

// The four tests are made once, before any sink call, so that the same answers decide what is
// offered and what is cleared. The sink gets the decoder itself and fetches the values through the
// getters.
void CSBFDecoder::HandOver(Vek::obs::IMessageSink& sink)
{
    const bool heading = HasHeading();
    const bool position = HasPosition();
    const bool attitude = HasAttitude();
    const bool timeTag = HasTimeTag();
    if (heading)
        sink.Navigation(*this);
    if (position)
        sink.Position(*this);
    if (attitude)
        sink.Motion(*this);
    if (timeTag)
        sink.TimeTag(*this);
    // A sink may read the values until the hand-over ends: what was copied is cleared after it.
    sink.HandOver();
    if (position)
        ClearPosition();
    // Heading and attitude come from the same block, so either one being handed over uses it up.
    if (heading || attitude)
        ClearAttitude();
    if (timeTag)
        ClearTimeTag();
}

// Hands over at most one decoded block's worth per call: true asks for another call, false means
// more bytes are needed. Blocks decoded before the leap seconds are known stay in the store, so
// the first usable ReceiverTime block releases the latest of them. The cast is unchecked, so base
// must be a CSBFDecoder.
bool CSBFDecoder::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                       const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CSBFDecoder&>(base);
    decoder.m_bUseSensorTime = options.useMessageTime;
    decoder.m_datagramTime = CVEKTime(SystemTimeToMjdTime(time));
    for (;;)
    {
        const BlockResult result = decoder.DecodeNextBlock();
        if (result == BlockResult::NeedMore)
            return false;
        if (result == BlockResult::Decoded && decoder.m_nLeapSeconds != kUnknownLeapSeconds)
        {
            decoder.HandOver(sink);
            return true;
        }
    }
}

// Gives UTC when the leap seconds are known and plain GPS time when they are not; an invalid time
// is passed on as it is. With 18 leap seconds, 5 s into a week becomes 13 s before that week's
// start.
CVEKTime CSBFDecoder::ObsTime(uint32_t towMs, uint16_t wnc) const
{
    if (!m_bUseSensorTime)
        return m_datagramTime;
    const CVEKTime gps = GpsWeekTime(towMs, wnc);
    if (!gps.IsValid() || m_nLeapSeconds == kUnknownLeapSeconds)
        return gps;
    // Subtracted from the time, not from the time of week: a time of week below the leap seconds belongs
    // to the week before, where a negative time of week would name no time at all.
    return gps - static_cast<double>(m_nLeapSeconds);
}

// The receiver's angle is in radians: 0.5 becomes about 28.648 degrees. The 0.0 for no position
// looks like a real latitude, so HasPosition has to be asked first.
double CSBFDecoder::GetLatitude(int)
{
    switch (ValidPvt())
    {
    case Pvt::V2:
        return Read(m_store.pvtGeodeticV2).F64(16) * kDegreesPerRadian;
    case Pvt::V1:
        return Read(m_store.pvtGeodetic).F64(20) * kDegreesPerRadian;
    case Pvt::None:
        break;
    }
    return 0.0;
}

double CSBFDecoder::GetLongitude(int)
{
    switch (ValidPvt())
    {
    case Pvt::V2:
        return Read(m_store.pvtGeodeticV2).F64(24) * kDegreesPerRadian;
    case Pvt::V1:
        return Read(m_store.pvtGeodetic).F64(28) * kDegreesPerRadian;
    case Pvt::None:
        break;
    }
    return 0.0;
}

double CSBFDecoder::GetHeight(int)
{
    switch (ValidPvt())
    {
    case Pvt::V2:
        return Read(m_store.pvtGeodeticV2).F64(32);
    case Pvt::V1:
        return Read(m_store.pvtGeodetic).F64(36);
    case Pvt::None:
        break;
    }
    return 0.0;
}

// Hands on the receiver's mode byte as it stands, without mapping it to another scale.
int CSBFDecoder::GetFixQuality(int)
{
    switch (ValidPvt())
    {
    case Pvt::V2:
        return Read(m_store.pvtGeodeticV2).U8(14);
    case Pvt::V1:
        return Read(m_store.pvtGeodetic).U8(16);
    case Pvt::None:
        break;
    }
    return 0;
}

// Offset 14 holds the satellite count in the first version but the mode in the second, so the two
// reads cannot be merged.
int CSBFDecoder::GetSatelliteCount(int)
{
    switch (ValidPvt())
    {
    case Pvt::V2:
        return Read(m_store.pvtGeodeticV2).U8(74);
    case Pvt::V1:
        return Read(m_store.pvtGeodetic).U8(14);
    case Pvt::None:
        break;
    }
    return 0;
}

// The root of the summed variances: 4, 4 and 1 give 3. One absent, negative or NaN element makes
// the whole figure 0, where a partial sum would look better than the fix is.
double CSBFDecoder::GetPositionStdDev(int)
{
    const Fields covariance = Read(m_store.posCovGeodetic);
    const float variances[] = {covariance.F32(16), covariance.F32(20), covariance.F32(24)};
    double sum = 0.0;
    for (float variance : variances)
    {
        if (!Valid(variance) || !(variance >= 0.0f))
            return 0.0;
        sum += variance;
    }
    return std::sqrt(sum);
}

double CSBFDecoder::GetLatitudeStdDev(int)
{
    return RootOfVariance(Read(m_store.posCovGeodetic).F32(16));
}

double CSBFDecoder::GetLongitudeStdDev(int)
{
    return RootOfVariance(Read(m_store.posCovGeodetic).F32(20));
}

double CSBFDecoder::GetHeightStdDev(int)
{
    return RootOfVariance(Read(m_store.posCovGeodetic).F32(24));
}

// A semi-axis of the solved ellipse; 0 (absent) without a solution or for one that overflowed.
double CSBFDecoder::SemiAxis(int k) const
{
    if (m_store.ellipse.Order() < 2)
        return 0.0;
    // The solved values are variances along the axes, so the root gives a length: 9 becomes 3. The
    // absolute value keeps the root defined if the solver returns a negative one.
    const double axis = std::sqrt(std::fabs(m_store.ellipse.Value(k)));
    return std::isfinite(axis) ? axis : 0.0;
}

double CSBFDecoder::GetErrorEllipseMajor(int)
{
    return SemiAxis(0);
}

double CSBFDecoder::GetErrorEllipseMinor(int)
{
    return SemiAxis(1);
}

double CSBFDecoder::GetErrorEllipseOrientation(int)
{
    const double angle = m_store.ellipse.Order() < 2 ? 0.0 : m_store.ellipse.PrincipalAngle(true);
    return std::isfinite(angle) ? angle : 0.0;
}

// Falls back from the second version to the first by this field's own marker and not through
// ValidPvt, and gives 0 when both lack it.
double CSBFDecoder::GetCorrectionAge(int)
{
    const uint16_t v2 = Read(m_store.pvtGeodeticV2).U16(78);
    if (v2 != kAbsentU16)
        return v2 / 100;
    const uint16_t v1 = Read(m_store.pvtGeodetic).U16(72);
    return v1 != kAbsentU16 ? v1 / 100 : 0.0;
}

// The blocks read here give a count but no satellite numbers, so entries are simply numbered from
// 1; an entry outside the count gives 0.
int CSBFDecoder::GetSatelliteId(int index, int entry)
{
    return entry >= 0 && entry < GetSatelliteCount(index) ? entry + 1 : 0;
}

// Lists the types in the order the values lie in the block, so entry 1 is type 3 and its value is
// the one GetDopValue reads at offset 18.
int CSBFDecoder::GetDopType(int, int entry)
{
    constexpr int kTypes[] = {1, 3, 2, 4};
    return entry >= 0 && entry < 4 ? kTypes[entry] : -1;
}

// Four 16-bit values in hundredths start at offset 16: entry 3 is read at 22, and a raw 125 gives
// 1.25.
double CSBFDecoder::GetDopValue(int, int entry)
{
    return entry >= 0 && entry < 4 ? Read(m_store.dop).U16(16 + 2 * static_cast<size_t>(entry)) / 100.0 : 0.0;
}

int CSBFDecoder::GetReferenceStationId(int, int)
{
    const uint16_t v2 = Read(m_store.pvtGeodeticV2).U16(76);
    if (v2 != kAbsentU16)
        return v2;
    const uint16_t v1 = Read(m_store.pvtGeodetic).U16(74);
    return v1 != kAbsentU16 ? v1 : 0;
}

SYSTEMTIME CSBFDecoder::GetPosObsTime(int)
{
    switch (ValidPvt())
    {
    case Pvt::V2:
        return TimeToSystemTime(
            ObsTime(Read(m_store.pvtGeodeticV2).U32(8), Read(m_store.pvtGeodeticV2).U16(12)));
    case Pvt::V1:
        return TimeToSystemTime(ObsTime(Read(m_store.pvtGeodetic).U32(8), Read(m_store.pvtGeodetic).U16(12)));
    case Pvt::None:
        break;
    }
    return TimeToSystemTime(m_datagramTime);
}

// Unlike GetPosObsTime, takes no leap seconds off and ignores the choice between sensor and
// datagram time, as long as there is a position.
SYSTEMTIME CSBFDecoder::GetPosObsGpsTime(int)
{
    const Pvt pvt = ValidPvt();
    if (pvt == Pvt::None)
        return TimeToSystemTime(m_datagramTime);
    // The two stores are arrays of their own types, so both are turned into spans for the
    // conditional to have one type; the time fields lie at the same offsets in both.
    const Fields fields = Read(pvt == Pvt::V2 ? std::span<const uint8_t>(m_store.pvtGeodeticV2)
                                              : std::span<const uint8_t>(m_store.pvtGeodetic));
    return TimeToSystemTime(GpsWeekTime(fields.U32(8), fields.U16(12)));
}

// Returns the stored value unchecked, marker included; HandOver calls Navigation only when
// HasHeading holds.
double CSBFDecoder::GetNavObsValue(int)
{
    return Read(m_store.attEuler).F32(20);
}

// Roll and pitch come from this same block, so this is their time as well.
SYSTEMTIME CSBFDecoder::GetNavObsTime(int)
{
    const Fields attitude = Read(m_store.attEuler);
    return TimeToSystemTime(ObsTime(attitude.U32(8), attitude.U16(12)));
}

bool CSBFDecoder::HasRoll(int)
{
    return Valid(Read(m_store.attEuler).F32(28));
}

double CSBFDecoder::GetRoll(int)
{
    return Read(m_store.attEuler).F32(28);
}

bool CSBFDecoder::HasPitch(int)
{
    return Valid(Read(m_store.attEuler).F32(24));
}

double CSBFDecoder::GetPitch(int)
{
    return Read(m_store.attEuler).F32(24);
}

SYSTEMTIME CSBFDecoder::GetTimeTag(int)
{
    const Fields time = Read(m_store.receiverTime);
    // The receiver sends -128 in fields it does not know yet, and such a value would wrap into another date.
    return TimeToSystemTime(Vek::core::CalendarTime(2000 + time.I8(14), time.I8(15), time.I8(16), time.I8(17),
                                                    time.I8(18), time.I8(19)));
}

// The date is written day, month, two-digit year, and TOW is the time of week in milliseconds. The
// fields go in as received, so ask HasTimeTag first, or unknown ones appear as -128.
CString CSBFDecoder::GetTimeTagText(int)
{
    const Fields time = Read(m_store.receiverTime);
    CString text;
    text.Format("SBF Time WNC %d TOW %d - %02d-%02d-%02d %02d:%02d:%02d", time.U16(12),
                static_cast<int>(time.U32(8)), time.I8(16), time.I8(15), time.I8(14), time.I8(17),
                time.I8(18), time.I8(19));
    return text;
}
