#include "driverfw/command/DriverCounts.h"

#include "core/text/TextFields.h"
#include "platform/net/UdpSocket.h"

#include <algorithm>
#include <cstring>

namespace Vek::driverfw
{
namespace
{
constexpr uint32_t kVersion = 3;
constexpr int kCountsBlockType = 0;

enum Flag : uint32_t
{
    kBound = 1,
    kOnePerDatagram = 2,
    kRejections = 4,
    kAtExit = 8,
    kQueueDrops = 16,
};

// The one record of the counts buffer's one block, little-endian at fixed offsets.
struct CountsRecord
{
    uint32_t version;
    uint32_t flags;
    int32_t port;
    char keyword[36];
    uint64_t datagrams;
    uint64_t otherSenders;
    uint64_t overLong;
    uint64_t messages;
    uint64_t taken;
    uint64_t resets;
    uint64_t checksum;
    uint64_t cut;
    uint64_t badLength;
    uint64_t garbageBytes;
    uint64_t unread;
    uint64_t refusedBytes;
    uint64_t heldBytes;
    int32_t bindError;
    uint32_t reserved;
    uint64_t empty;
    uint64_t discarded;
    // The notes, each ended by a line feed, the whole ended by a zero byte.
    char notes[1848];
    // Taken from the end of the notes, which a reader of the record before them reads up to their zero
    // byte: it reads this record as ever.
    uint64_t recorded;
    int32_t recordError;
    // IPv4, in network order; 0 for none.
    uint32_t otherSender;
    uint64_t queueDrops;
};
static_assert(offsetof(CountsRecord, keyword) == 12 && offsetof(CountsRecord, datagrams) == 48 &&
              offsetof(CountsRecord, heldBytes) == 144 && offsetof(CountsRecord, bindError) == 152 &&
              offsetof(CountsRecord, empty) == 160 && offsetof(CountsRecord, discarded) == 168 &&
              offsetof(CountsRecord, notes) == 176 && offsetof(CountsRecord, recorded) == 2024 &&
              offsetof(CountsRecord, otherSender) == 2036 && offsetof(CountsRecord, queueDrops) == 2040 &&
              sizeof(CountsRecord) == 2048);

// Copies text into a field of that width, cut to leave its zero.
void PutText(char* field, size_t width, const std::string& text)
{
    const size_t length = std::min(text.size(), width - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

std::string GetText(const char* field, size_t width)
{
    return std::string(field, strnlen(field, width));
}
} // namespace

CString DriverCountsBufferName(const CString& key)
{
    return key + "_COUNTS";
}

bool WriteDriverCounts(CIpcBufferClient& buffer, const DriverCounts& counts)
{
    CountsRecord record{};
    record.version = kVersion;
    record.flags = (counts.bound ? kBound : 0u) | (counts.onePerDatagram ? kOnePerDatagram : 0u) |
                   (counts.rejections ? kRejections : 0u) | (counts.atExit ? kAtExit : 0u) |
                   (counts.queueDrops ? kQueueDrops : 0u);
    record.port = counts.port;
    record.bindError = counts.bindError;
    PutText(record.keyword, sizeof record.keyword, counts.keyword);
    record.datagrams = counts.datagrams;
    record.otherSenders = counts.otherSenders;
    record.overLong = counts.overLong;
    record.messages = counts.messages;
    record.taken = counts.taken;
    record.resets = counts.resets;
    if (counts.rejections)
    {
        const Vek::framing::RejectionCounts& r = *counts.rejections;
        record.checksum = r.checksum;
        record.cut = r.cut;
        record.badLength = r.badLength;
        record.garbageBytes = r.garbageBytes;
        record.unread = r.unread;
        record.refusedBytes = r.refusedBytes;
    }
    record.heldBytes = counts.heldBytes;
    record.empty = counts.empty;
    record.discarded = counts.discarded;
    record.queueDrops = counts.queueDrops.value_or(0);
    record.recorded = counts.recorded;
    record.recordError = counts.recordError;
    if (!counts.otherSender.empty())
        Vek::Net::parse_ipv4(counts.otherSender, record.otherSender);
    std::string notes;
    for (const std::string& note : counts.notes)
        notes += note + "\n";
    PutText(record.notes, sizeof record.notes, notes);
    if (!buffer.Lock())
        return false;
    if (buffer.GetBuffer().block_count() == 0)
    {
        const int type = kCountsBlockType;
        const int size = sizeof record;
        buffer.AddBlocks(1, &type, &size, &size);
    }
    buffer.WriteRecord(1, 1, &record);
    buffer.Unlock();
    return true;
}

std::optional<DriverCounts> ReadDriverCounts(CIpcBufferClient& buffer)
{
    if (!buffer.Lock())
        return std::nullopt;
    CountsRecord record{};
    // A driver that ended before its EXIT wrote no block: there is no descriptor to read then.
    const bool fits =
        buffer.GetBuffer().block_count() == 1 && buffer.GetBuffer().record_size(0) == sizeof record;
    if (fits)
        buffer.ReadRecord(1, 1, &record);
    buffer.Unlock();
    if (!fits || record.version != kVersion)
        return std::nullopt;
    DriverCounts counts;
    counts.atExit = (record.flags & kAtExit) != 0;
    counts.bound = (record.flags & kBound) != 0;
    counts.bindError = record.bindError;
    counts.onePerDatagram = (record.flags & kOnePerDatagram) != 0;
    counts.port = record.port;
    counts.keyword = GetText(record.keyword, sizeof record.keyword);
    counts.datagrams = record.datagrams;
    counts.otherSenders = record.otherSenders;
    counts.overLong = record.overLong;
    counts.messages = record.messages;
    counts.taken = record.taken;
    counts.resets = record.resets;
    if (record.flags & kRejections)
        counts.rejections = Vek::framing::RejectionCounts{.checksum = record.checksum,
                                                          .cut = record.cut,
                                                          .badLength = record.badLength,
                                                          .garbageBytes = record.garbageBytes,
                                                          .unread = record.unread,
                                                          .refusedBytes = record.refusedBytes};
    counts.heldBytes = record.heldBytes;
    counts.empty = record.empty;
    counts.discarded = record.discarded;
    if (record.flags & kQueueDrops)
        counts.queueDrops = record.queueDrops;
    counts.recorded = record.recorded;
    counts.recordError = record.recordError;
    if (record.otherSender != 0)
        counts.otherSender = Vek::Net::ipv4_text(record.otherSender);
    for (const std::string& note : SplitString(GetText(record.notes, sizeof record.notes), '\n'))
        if (!note.empty())
            counts.notes.push_back(note);
    return counts;
}
} // namespace Vek::driverfw
