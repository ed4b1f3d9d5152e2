// What the observation channels share: slot ids, decoder times, block set-up and the packed block write.
#pragma once

#include "core/time/TimeConversions.h"
#include "ipc/IpcBufferClient.h"
#include "platform/mfc/CMap.h"
#include "platform/mfc/CString.h"

#include <cstring>
#include <memory>
#include <stdexcept>

class CIpcEvent;
struct sObsDef;

namespace Vek::driverfw
{
// The Slot1 text followed by the Slot2 text of the definition.
CString SlotId(const sObsDef& definition);

// A decoder's time, moved to within 12 hours of the current UTC time when align is set. A time of day
// without a date (year, month and day 0) lies on day 0 until it is aligned.
CVEKTime DecoderTime(const SYSTEMTIME& time, bool align);

// The update event of a channel, named by the format with the definition's tag text (its third tag).
std::unique_ptr<CIpcEvent> MakeUpdateEvent(const char* format, const sObsDef& definition);
// Sets the event, when there is one, and yields when a process waits on it, so that it can run.
void SignalUpdate(const std::unique_ptr<CIpcEvent>& event);

// Adds a block under the buffer's lock and returns its number (index + 1), 0 when the lock or the
// block cannot be had.
int AddChannelBlock(CIpcBufferClient& buffer, int type, int records, int recordSize);

// Makes a channel's block hold at least that many records, keeping the records it has; false when it
// cannot grow. A block that is large enough stays as it is.
bool GrowChannelBlock(CIpcBufferClient& buffer, int blockNumber, int records, int recordSize);

// The block write of every channel, with the buffer locked by the caller: every entry whose record has a
// time is written packed from record 1, in table order, then the count and the block time are set.
// afterWrite (entry) runs after each written record and may end the write with false. Records beyond the
// block's capacity are not written.
template <class Entry, class AfterWrite>
bool WriteChannelBlock(CIpcBufferClient& buffer, int blockNumber,
                       const CMap<CString, const char*, Entry*, Entry*>& table, const SYSTEMTIME& blockTime,
                       SYSTEMTIME& latestTime, AfterWrite afterWrite)
{
    if (blockNumber == 0 || !buffer.GetBuffer().is_locked())
        return false;
    using Record = decltype(Entry::record);
    try
    {
        Vek::MultiIPCBuffer& ipc = buffer.GetBuffer();
        const auto index = static_cast<uint32_t>(blockNumber - 1);
        if (ipc.record_size(index) != sizeof(Record))
            return false;
        const uint32_t capacity = ipc.capacity(index);
        CVEKTime latest(SystemTimeToMjdTime(latestTime));
        uint32_t written = 0;
        POSITION position = table.GetStartPosition();
        while (position)
        {
            CString key;
            Entry* entry = nullptr;
            table.GetNextAssoc(position, key, entry);
            if (entry->record.time.wYear == 0 || written == capacity)
                continue;
            ++written;
            buffer.WriteRecord(blockNumber, static_cast<int>(written), &entry->record);
            const CVEKTime time(SystemTimeToMjdTime(entry->record.time));
            if (time > latest || !latest.IsValid())
                latest = time;
            if (!afterWrite(*entry))
                return false;
        }
        ipc.set_record_count(index, written);
        buffer.SetBlockTime(blockNumber, blockTime);
        latestTime = TimeToSystemTime(latest);
        return true;
    }
    catch (const std::exception&)
    {
        // A block that another process damaged or removed: this pass writes nothing more.
        return false;
    }
}

// The write of a channel's block of fixed records, with the buffer locked by the caller: writeRecords
// (buffer, latest) writes records 1 to count and may raise latest; then the count and the block time are set
// and latestTime takes latest. False when the block is missing, of another record size, too small, or
// damaged by another process.
template <class WriteRecords>
bool WriteRecordsBlock(CIpcBufferClient& buffer, int blockNumber, std::size_t recordSize, uint32_t count,
                       const SYSTEMTIME& blockTime, SYSTEMTIME& latestTime, WriteRecords writeRecords)
{
    if (blockNumber == 0 || !buffer.GetBuffer().is_locked())
        return false;
    try
    {
        Vek::MultiIPCBuffer& ipc = buffer.GetBuffer();
        const auto index = static_cast<uint32_t>(blockNumber - 1);
        if (ipc.record_size(index) != recordSize || ipc.capacity(index) < count)
            return false;
        CVEKTime latest(SystemTimeToMjdTime(latestTime));
        writeRecords(buffer, latest);
        buffer.SetBlockTime(blockNumber, blockTime);
        ipc.set_record_count(index, count);
        latestTime = TimeToSystemTime(latest);
    }
    catch (const std::exception&)
    {
        // A block that another process damaged or removed.
        return false;
    }
    return true;
}

// Raises latest to time when time is valid and later, or latest is not valid.
inline void RaiseLatestTime(CVEKTime& latest, const SYSTEMTIME& time)
{
    const CVEKTime candidate(SystemTimeToMjdTime(time));
    if (candidate.IsValid() && (!latest.IsValid() || candidate > latest))
        latest = candidate;
}

// Writes a ring buffer's storage into its ring block with the block time and the ring's count.
template <class Ring>
bool WriteRingBlock(CIpcBufferClient& buffer, int ringBlock, const Ring& ring, const SYSTEMTIME& blockTime)
{
    if (ringBlock == 0)
        return true;
    const auto index = static_cast<uint32_t>(ringBlock - 1);
    Vek::MultiIPCBuffer& ipc = buffer.GetBuffer();
    if (ipc.record_size(index) != ring.RecordSize() ||
        ipc.capacity(index) < static_cast<uint32_t>(ring.GetCount()))
        return false;
    if (!buffer.WriteBlock(ringBlock, ring.GetStorage(),
                           ring.GetCount() * static_cast<int>(ring.RecordSize())))
        return false;
    if (!buffer.SetBlockTime(ringBlock, blockTime))
        return false;
    ipc.set_record_count(index, static_cast<uint32_t>(ring.GetCount()));
    return true;
}
} // namespace Vek::driverfw
