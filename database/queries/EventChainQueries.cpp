/*
 * Finds the first and last fixes and times of a project file by following linked event records.
 * Each query opens a block by type, takes a start offset from a definition block or a header
 * record, and counts offsets from the start of the payload, not of the file. Observation and
 * heartbeat chains share WalkChain, adapted by a ChainForm; fix and node events have loops or
 * readers of their own. Outputs are cleared first, so a query that stops early leaves zeros or the
 * part found so far. Reading moves the file position, so the payload position is saved before a
 * record is read.
 */
#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "database/blockfile/ByteReader.h"
#include "database/blockfile/DatabaseBlockFile.h"
#include "database/header/HdrList.h"
#include "database/queries/DatabaseQueries.h"

#include <array>
#include <cstring>
#include <set>

namespace
{
using Vek::database::ByteReader;

// The first five numbers are block types for OpenBlock, the next three are record types looked up
// in the header list; the two kinds are not interchangeable.
constexpr int kObservationEvents = 7;
constexpr int kFixDefinition = 9;
constexpr int kNodeDefinitions = 12;
constexpr int kFixEvents = 13;
constexpr int kNodeEvents = 16;
constexpr int kFixRecord = 215;
constexpr int kOldFixRecord = 125;
constexpr int kHeartbeatRecord = 149;
// Zero cannot mark the end, because it is the offset of the first record in a payload.
constexpr int32_t kEndOfChain = -1;

struct sFixDefinition
{
    int32_t firstOffset;
    int32_t lastOffset;
    int32_t unused;
};
static_assert(sizeof(sFixDefinition) == 12);

// Read from the file as raw bytes, so the members must keep this order and size: 4 + 16 + 4 = 24,
// without padding.
struct sFixEvent
{
    int32_t next;
    SYSTEMTIME time;
    int32_t fix;
};
static_assert(sizeof(sFixEvent) == 24);
static_assert(offsetof(sFixEvent, time) == 4 && offsetof(sFixEvent, fix) == 20);

// A short read counts as a failure, so a record cut off by the end of the file is not used half
// filled.
bool ReadExactly(CFile& file, void* buffer, UINT size)
{
    return file.Read(buffer, size) == size;
}

// A position before the start of the file reads nothing.
bool ReadAt(CFile& file, int64_t position, void* buffer, UINT size)
{
    if (position < 0)
        return false;
    file.Seek(static_cast<LONGLONG>(position), CFile::begin);
    return ReadExactly(file, buffer, size);
}

// Finds the block and reads its header; the file is then at the payload.
bool OpenBlock(CFile& file, int type, sBlockHeader& header)
{
    return SeekDatabaseBlock(file, type) && ReadExactly(file, &header, sizeof header);
}

// A time of day alone is not a date: 12:30 with year, month and day zero gives false.
bool HasDate(const SYSTEMTIME& time)
{
    return time.wYear != 0 || time.wMonth != 0 || time.wDay != 0;
}

SYSTEMTIME ToSystemTime(const MjdTime& time)
{
    return TimeToSystemTime(CVEKTime(time));
}

// A record of an observation-event or heartbeat chain: its next offset, fix number and time.
struct ChainRecord
{
    int32_t next = 0;
    int32_t fix = 0;
    SYSTEMTIME time{};
};

// The layout of one kind of chain record; heartbeat also selects which records WalkChain accepts
// as the last one.
struct ChainForm
{
    UINT size;
    size_t timeOffset;
    bool heartbeat;
};

constexpr ChainForm kObservationForm{56, 32, false};
constexpr ChainForm kOldObservationForm{64, 48, false};
constexpr ChainForm kHeartbeatForm{24, 8, true};

bool ReadChainRecord(CFile& file, int64_t position, const ChainForm& form, ChainRecord& record)
{
    // Must hold the largest form, at present the 64 bytes of the old observation record. The
    // output record is changed only after the whole read succeeds.
    std::array<uint8_t, 64> bytes{};
    if (!ReadAt(file, position, bytes.data(), form.size))
        return false;
    const ByteReader fields(bytes.data(), form.size);
    record.next = fields.i32(0);
    record.fix = fields.i32(4);
    record.time = ToSystemTime(fields.get<MjdTime>(form.timeOffset));
    return true;
}

// Walks the chain from start inside block 7, strictly forward; true only when it ends with -1.
bool WalkChain(CFile& file, int32_t start, const ChainForm& form, ChainRecord& first, ChainRecord& last)
{
    sBlockHeader header{};
    if (!OpenBlock(file, kObservationEvents, header))
        return false;
    // Must be taken straight after OpenBlock, while the file still stands at the payload; later
    // reads move it.
    const auto payload = static_cast<int64_t>(file.GetPosition());
    const int32_t blockSize = header.size;
    int64_t position = payload + start;
    ChainRecord record;
    if (!ReadChainRecord(file, position, form, record))
        return false;
    first = record;
    for (;;)
    {
        // Tested before the offset is used, as -1 would give a position before the payload and
        // look like a step backwards.
        if (record.next == kEndOfChain)
            return true;
        const int64_t following = payload + record.next;
        // Positions must grow, which guarantees an end. With the payload at 1000 and the current
        // record at offset 56, a next of 56 gives 1056 again and stops the walk, as does 0.
        if (following <= position)
            return false;
        position = following;
        if (!ReadChainRecord(file, position, form, record))
            return false;
        if (record.next > blockSize)
        {
            // A next offset past the block ends both kinds of chain with false, but an observation
            // record holding one still counts as the last, while a heartbeat record does not.
            if (!form.heartbeat)
                last = record;
            return false;
        }
        if (record.next == 0 && !form.heartbeat)
            return false;
        // A heartbeat record with a next of 0 or below -1 is not taken as the last; the following
        // pass then finds a step backwards and returns false.
        if (!form.heartbeat || record.next > 0 || record.next == kEndOfChain)
            last = record;
    }
}
} // namespace

void GetFixRange(CFile& file, int& firstFix, SYSTEMTIME& firstTime, int& lastFix, SYSTEMTIME& lastTime)
{
    firstFix = lastFix = 0;
    firstTime = lastTime = SYSTEMTIME{};
    sBlockHeader header{};
    sFixDefinition definition{};
    // The order matters: the definition is read from block 9 before block 13 is opened, and the
    // second OpenBlock overwrites header, so the bounds check below uses the size of the event
    // block.
    if (!OpenBlock(file, kFixDefinition, header) || !ReadExactly(file, &definition, sizeof definition) ||
        definition.firstOffset == kEndOfChain || !OpenBlock(file, kFixEvents, header))
        return;
    const auto payload = static_cast<int64_t>(file.GetPosition());
    // A damaged offset must not take a record of another block for a fix event.
    const auto readEvent = [&](int32_t offset, sFixEvent& event)
    {
        return offset >= 0 && int64_t{offset} + int64_t{sizeof event} <= static_cast<uint32_t>(header.size) &&
               ReadAt(file, payload + offset, &event, sizeof event);
    };

    sFixEvent event{};
    if (!readEvent(definition.firstOffset, event))
        return;
    // Only one undated event is passed over. If it is also the end of the chain, its zero time and
    // its fix number are used.
    if (!HasDate(event.time) && event.next != kEndOfChain && !readEvent(event.next, event))
        return;
    firstTime = event.time;
    firstFix = event.fix;

    // When the last event cannot be read, the first fix and time stay set and the last ones stay
    // zero.
    if (!readEvent(definition.lastOffset, event))
        return;
    lastTime = event.time;
    lastFix = event.fix;
}

void GetNodeEventSpan(CFile& file, SYSTEMTIME& first, SYSTEMTIME& last)
{
    first = last = SYSTEMTIME{};
    constexpr UINT kNodeEventSize = 152;
    sBlockHeader header{};
    std::array<uint8_t, 20> definition{};
    if (!OpenBlock(file, kNodeDefinitions, header) ||
        !ReadExactly(file, definition.data(), static_cast<UINT>(definition.size())))
        return;
    const int32_t start = ByteReader(definition).i32(8);
    if (start == kEndOfChain || !OpenBlock(file, kNodeEvents, header))
        return;
    // The events lie in the block that follows block 16.
    file.Seek(static_cast<LONGLONG>(static_cast<uint32_t>(header.size)), CFile::current);
    // This replaces the header of block 16, and the offsets of the chain count from the payload
    // that follows it.
    if (!ReadExactly(file, &header, sizeof header))
        return;
    const auto payload = static_cast<int64_t>(file.GetPosition());

    CVEKTime firstValid;
    std::set<int32_t> visited;
    for (int32_t offset = start; offset != kEndOfChain && visited.insert(offset).second;)
    {
        std::array<uint8_t, kNodeEventSize> record{};
        if (!ReadAt(file, payload + offset, record.data(), kNodeEventSize))
            break;
        const ByteReader fields(record);
        const auto time = fields.get<SYSTEMTIME>(4);
        // The first dated event that converts to a valid time is kept; undated events before it
        // are passed over, but they still set last.
        if (!firstValid.IsValid() && HasDate(time))
            firstValid = CVEKTime(SystemTimeToMjdTime(time));
        last = time;
        offset = fields.i32(0);
    }
    if (firstValid.IsValid())
        first = TimeToSystemTime(firstValid);
}

bool GetObservationFixRange(CFile& file, const CHdrList& header, int& firstFix, SYSTEMTIME& firstTime,
                            int& lastFix, SYSTEMTIME& lastTime)
{
    firstFix = lastFix = 0;
    firstTime = lastTime = SYSTEMTIME{};
    int start = kEndOfChain;
    const ChainForm* form = &kObservationForm;
    // The record type found decides the layout of the whole chain: 215 means 56-byte records, 125
    // the older 64-byte ones. The older type is tried only when the newer is absent.
    if (!header.GetRecordWithLink(kFixRecord, 1, start))
    {
        form = &kOldObservationForm;
        if (!header.GetRecordWithLink(kOldFixRecord, 1, start))
            return false;
    }
    if (start == kEndOfChain)
        return false;
    ChainRecord first, last;
    const bool ended = WalkChain(file, start, *form, first, last);
    // Copied whether or not the chain ended properly, so a caller that gets false can still use
    // the part that was read.
    firstFix = first.fix;
    firstTime = first.time;
    lastFix = last.fix;
    lastTime = last.time;
    return ended;
}

bool GetHeartbeatSpan(CFile& file, const CHdrList& header, SYSTEMTIME& first, SYSTEMTIME& last)
{
    first = last = SYSTEMTIME{};
    int start = kEndOfChain;
    if (!header.GetRecordWithLink(kHeartbeatRecord, 1, start) || start == kEndOfChain)
        return false;
    ChainRecord firstRecord, lastRecord;
    const bool ended = WalkChain(file, start, kHeartbeatForm, firstRecord, lastRecord);
    first = firstRecord.time;
    last = lastRecord.time;
    return ended;
}
