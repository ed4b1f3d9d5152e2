/*
 * Keeps an ordered list of typed records on the heap and moves it between memory, a database file
 * block and a packed IPC block. Both readers first parse into OwnedEntry values that free
 * themselves and append only once the whole block has parsed, so a failed read leaves the list as
 * it was. Release hands an entry over to the list, and the removing methods and DeleteAll free it.
 * Additions pass through Append, which also refreshes two values cached from records 139 and 153;
 * writing straight through a returned data pointer bypasses that refresh, while SetRecordData does
 * not.
 */
#include "database/header/HdrList.h"

#include "core/log/VLog.h"
#include "database/blockfile/ByteReader.h"
#include "database/blockfile/DatabaseBlockFile.h"
#include "database/header/HdrSubList.h"
#include "database/upgrade/HeaderUpgrade.h"
#include "ipc/IpcBufferClient.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using Vek::database::ByteReader;

constexpr int kHeaderBlock = 33;
constexpr int kOldHeaderBlock = 1;
constexpr int kObservationEvents = 7;
constexpr UINT kNoHeaderMessage = 42347;
constexpr UINT kBadEntryMessage = 42348;
// Six 4-byte fields, the flag at offset 24 and three padding bytes make 28. WriteToIpcBuffer and
// ReadFromIpcBuffer must agree on these offsets.
constexpr size_t kIpcImageSize = 28;

// Returns a reference so that SetHeaderUpgrade can exchange the pointer in place.
Vek::database::HeaderUpgrade& InstalledUpgrade()
{
    static Vek::database::HeaderUpgrade upgrade = &Vek::database::UpgradeHeaderRecords;
    return upgrade;
}

// entry.data points into the buffer that data owns. Moving the struct leaves the buffer at its
// address, so the pointer stays good while a vector of these grows.
struct OwnedEntry
{
    sHdrEntry entry{};
    std::unique_ptr<BYTE[]> data;
};

// A negative size becomes 0. The buffer is zero-filled, which AddRecord relies on when it gets no
// source.
OwnedEntry MakeEntry(int recordId, int size, int linkId, int linkId2, int filePosition, uint8_t flag)
{
    OwnedEntry e;
    e.data = std::make_unique<BYTE[]>(static_cast<size_t>(std::max(size, 0)));
    e.entry = {e.data.get(), recordId, std::max(size, 0), linkId, linkId2, filePosition, flag};
    return e;
}

// The list entry is allocated before the buffer is let go, so if that allocation throws, e still
// owns and frees the data.
sHdrEntry* Release(OwnedEntry& e)
{
    auto* entry = new sHdrEntry(e.entry);
    e.data.release();
    return entry;
}

// Matches the allocations of MakeEntry and Release. An entry passed to AddEntry must likewise have
// its data from new[] and itself from new.
void FreeEntry(sHdrEntry* entry)
{
    delete[] entry->data;
    delete entry;
}

// The file title is put into the text first and the result is logged as an argument, so a percent
// sign in the title is not taken for a format.
void Warn(UINT id, CFile& file)
{
    CString text;
    text.LoadString(id);
    text.Replace("%s", file.GetFileTitle());
    VLog::LogWithFlags(1, 1, "%s", text.GetString());
}

// Entries of block 33 ({size, flag, id, data, link}) or block 1 ({id, data of the fixed size, link,
// link2}) between the file position and end; false at the first entry that does not parse or fit.
bool ParseEntries(CFile& file, int type, uint64_t payloadStart, uint64_t end,
                  std::vector<OwnedEntry>& entries, UINT& message)
{
    const uint64_t blockSize = end - payloadStart;
    message = kBadEntryMessage;
    // One to three leftover bytes end the loop without an error. With 4 to 8 bytes left, block 33
    // still enters the loop and fails on its 9-byte prefix.
    while (file.GetPosition() - payloadStart + 4 <= blockSize)
    {
        const uint64_t left = end - file.GetPosition();
        uint8_t prefix[9];
        const UINT prefixSize = type == kHeaderBlock ? 9 : 4;
        if (left < prefixSize || file.Read(prefix, prefixSize) != prefixSize)
            return false;
        const ByteReader fields(prefix, prefixSize);
        const int32_t recordId = type == kHeaderBlock ? fields.i32(5) : fields.i32(0);
        const int32_t fixed = FixedRecordSize(recordId);
        const int32_t size = type == kHeaderBlock ? fields.i32(0) : fixed;
        const uint8_t flag = type == kHeaderBlock ? fields.u8(4) : 0;
        const uint64_t trailer = type == kHeaderBlock ? 4 : 8;
        // Block 1 stores no size, so its ids must have a fixed one; block 33 may carry ids without
        // one, but a known id must state its exact size. The subtraction cannot wrap because left
        // was checked against prefixSize above. Record 139 with 4 data bytes takes 9 + 4 + 4 = 17
        // bytes in block 33 and 4 + 4 + 8 = 16 in block 1.
        if ((fixed != 0 && fixed != size) || (type == kOldHeaderBlock && fixed == 0) || size < 0 ||
            static_cast<uint64_t>(size) + trailer > left - prefixSize)
            return false;

        OwnedEntry e = MakeEntry(recordId, size, -1, -1, 0, flag);
        file.Read(e.data.get(), static_cast<UINT>(size));
        // Taken after the data and before the links, so it is the offset of the link id field.
        e.entry.filePosition = static_cast<int32_t>(static_cast<uint32_t>(file.GetPosition()));
        int32_t links[2] = {-1, -1};
        file.Read(links, static_cast<UINT>(trailer));
        e.entry.linkId = links[0];
        e.entry.linkId2 = type == kHeaderBlock ? -1 : links[1];
        entries.push_back(std::move(e));
    }
    return true;
}
} // namespace

// The previous upgrade is returned so a caller can put it back. Installing null makes ReadBlock
// skip the upgrade.
Vek::database::HeaderUpgrade Vek::database::SetHeaderUpgrade(HeaderUpgrade upgrade)
{
    return std::exchange(InstalledUpgrade(), upgrade);
}

// Looks the id up in a flat table built from the size groups on the first call. Id 139 gives 4; an
// id that is not listed, or lies outside 1 to 272, gives 0.
int32_t FixedRecordSize(int recordId)
{
    struct Sizes
    {
        int32_t size;
        std::vector<int> ids;
    };
    static const Sizes kSizes[] = {
        {1, {135, 136, 137}},
        {3, {74}},
        {4, {125, 126, 132, 133, 139, 143, 147, 149, 155, 157, 177, 187, 215, 272}},
        {8, {129, 131, 151}},
        {12, {67, 127, 130, 134, 142, 154, 231, 269}},
        {16, {33, 141, 160}},
        {20, {36, 75, 159, 161}},
        {24, {81, 163, 185, 266}},
        {28, {24, 48, 50, 55, 60}},
        {32, {53, 162, 171, 179, 189, 194, 213, 271}},
        {36, {57, 128}},
        {40, {37, 42, 46, 140, 173, 188, 247}},
        {44, {64}},
        {48, {51, 153, 214, 253}},
        {52, {174, 202}},
        {53, {3, 5, 6, 7, 8}},
        {56, {1, 4, 10, 18, 38, 54, 62, 184, 201}},
        {60, {2, 43}},
        {64, {12, 17, 68, 210}},
        {72, {13, 14, 21, 22, 34, 66, 73, 164, 195, 198, 241, 248, 260, 264}},
        {75, {47}},
        {76, {56, 69, 79, 82, 267}},
        {80, {9, 16, 23, 29, 30, 31, 32, 44, 45, 49, 52, 58, 61, 70, 80, 249, 251}},
        {84, {11, 15, 39, 41, 71, 72, 77}},
        {88, {19, 181, 182, 206, 229, 238, 240, 246, 254}},
        {96, {40, 63, 144, 257, 265}},
        {100, {59, 138}},
        {104, {20, 65, 76, 78, 170, 197, 199, 237}},
        {108, {183}},
        {112, {35, 200, 208, 212, 230, 262}},
        {120, {176, 196}},
        {128, {180}},
        {136, {193}},
        {152, {256}},
        {160, {192}},
        {176, {234, 236}},
        {180, {191}},
        {184, {190}},
        {200, {217}},
        {208, {243}},
        {248, {218}},
        {296, {209}},
        {312, {226}},
        {336, {221}},
        {352, {219}},
        {360, {220}},
        {368, {225}},
        {376, {244}},
        {400, {268}},
        {552, {207}},
        {664, {205}},
        {688, {204}},
        {712, {258}},
        {1184, {203}},
        {1192, {228}},
        {1280, {233}},
        {1608, {245}},
        {2060, {270}},
        {2864, {28}},
        {2868, {27}},
        {2872, {26}},
        {2880, {25}},
        {28064, {169}},
        {28068, {168}},
        {28072, {167}},
        {28080, {166}},
    };
    static const auto kTable = []
    {
        // Indexed directly by id, so the length must be the largest listed id plus one. A new id
        // above 272 needs a longer array, or the fill loop writes past its end.
        std::array<int32_t, 273> table{};
        for (const Sizes& s : kSizes)
            for (int id : s.ids)
                table[static_cast<size_t>(id)] = s.size;
        return table;
    }();
    return recordId > 0 && recordId < static_cast<int>(kTable.size()) ? kTable[static_cast<size_t>(recordId)]
                                                                      : 0;
}

CHdrList::CHdrList() : CPtrList(10) {}

CHdrList::CHdrList(const CHdrList& other) : CHdrList()
{
    *this = other;
}

CHdrList& CHdrList::operator=(const CHdrList& other)
{
    // Without this test DeleteAll would free the very entries about to be copied.
    if (this == &other)
        return *this;
    DeleteAll();
    for (POSITION at = other.GetHeadPosition(); at;)
    {
        const auto* source = static_cast<const sHdrEntry*>(const_cast<CHdrList&>(other).GetNext(at));
        OwnedEntry e = MakeEntry(source->recordId, source->size, source->linkId, source->linkId2,
                                 source->filePosition, source->flag);
        std::memcpy(e.data.get(), source->data, static_cast<size_t>(e.entry.size));
        Append(Release(e));
    }
    return *this;
}

// The cached offset and unit factor keep their last values.
void CHdrList::DeleteAll()
{
    while (!IsEmpty())
        FreeEntry(static_cast<sHdrEntry*>(RemoveHead()));
}

// Record 139 starts with a float, widened here to double. Record 153 holds a double at offset 40,
// hence the minimum of 40 + 8 = 48 bytes. Shorter data leaves the cached value alone.
void CHdrList::Refresh(int recordId, const BYTE* data, int size)
{
    if (recordId == 139 && size >= 4)
    {
        float offset;
        std::memcpy(&offset, data, sizeof offset);
        m_utcToGpsOffset = offset;
    }
    else if (recordId == 153 && size >= 48)
        std::memcpy(&m_surveyUnitFactor, data + 40, sizeof m_surveyUnitFactor);
}

// Adding at the tail keeps the list in the order of the block it was read from, and the last
// record 139 or 153 decides the cached value.
void CHdrList::Append(sHdrEntry* entry)
{
    AddTail(entry);
    Refresh(entry->recordId, entry->data, entry->size);
}

POSITION CHdrList::FindPosition(int recordId, int n) const
{
    if (n < 1)
        return nullptr;
    for (POSITION at = GetHeadPosition(); at;)
    {
        const POSITION here = at;
        const auto* entry = static_cast<const sHdrEntry*>(const_cast<CHdrList*>(this)->GetNext(at));
        // n drops only on a matching id. For ids 5, 7, 5 and a search for the second 5, it goes 2,
        // 1, 1, 0 and the third position is returned.
        if (entry->recordId == recordId && --n == 0)
            return here;
    }
    return nullptr;
}

int CHdrList::GetRecordCount(int recordId) const
{
    int count = 0;
    for (POSITION at = GetHeadPosition(); at;)
        count +=
            static_cast<const sHdrEntry*>(const_cast<CHdrList*>(this)->GetNext(at))->recordId == recordId;
    return count;
}

// The entry stays owned by the list, so the pointer is good only until that record is removed.
sHdrEntry* CHdrList::GetEntry(int recordId, int n) const
{
    const POSITION at = FindPosition(recordId, n);
    return at ? static_cast<sHdrEntry*>(const_cast<CHdrList*>(this)->GetAt(at)) : nullptr;
}

BYTE* CHdrList::GetRecord(int recordId, int n) const
{
    const sHdrEntry* entry = GetEntry(recordId, n);
    return entry ? entry->data : nullptr;
}

// linkId is left untouched when the record is missing.
BYTE* CHdrList::GetRecordWithLink(int recordId, int n, int& linkId) const
{
    const sHdrEntry* entry = GetEntry(recordId, n);
    if (!entry)
        return nullptr;
    linkId = entry->linkId;
    return entry->data;
}

int CHdrList::CountRecordKinds(int id1, int id2, int& count1, int& count2) const
{
    int unused = 0;
    return CountRecordKinds(id1, id2, id2, count1, count2, unused) - unused;
}

// Each id is compared on its own, so an entry counts more than once, in the total too, when the
// same id is passed twice.
int CHdrList::CountRecordKinds(int id1, int id2, int id3, int& count1, int& count2, int& count3) const
{
    count1 = count2 = count3 = 0;
    for (POSITION at = GetHeadPosition(); at;)
    {
        const int id = static_cast<const sHdrEntry*>(const_cast<CHdrList*>(this)->GetNext(at))->recordId;
        count1 += id == id1;
        count2 += id == id2;
        count3 += id == id3;
    }
    return count1 + count2 + count3;
}

// The list owns the returned buffer. Without a source the record is appended as zeros, so a new
// record 139 sets the cached offset to 0 until SetRecordData fills it.
BYTE* CHdrList::AddRecord(int recordId, int size, const void* source, int linkId)
{
    OwnedEntry e = MakeEntry(recordId, size, linkId, -1, -1, 0);
    if (source)
        std::memcpy(e.data.get(), source, static_cast<size_t>(e.entry.size));
    // Must be read before Release, which empties e.data.
    BYTE* data = e.data.get();
    Append(Release(e));
    return data;
}

void CHdrList::AddEntry(sHdrEntry* entry)
{
    Append(entry);
}

// The caller guarantees that data has room for length bytes. Only length bytes are offered to
// Refresh, so writing fewer than 48 bytes of a record 153 does not update the cached factor.
void CHdrList::SetRecordData(int recordId, BYTE* data, const void* source, int length)
{
    std::memcpy(data, source, static_cast<size_t>(std::max(length, 0)));
    Refresh(recordId, data, length);
}

// Later records of the same id move down by one, so repeated calls with n = 1 remove them from the
// front.
bool CHdrList::RemoveRecord(int recordId, int n)
{
    const POSITION at = FindPosition(recordId, n);
    if (!at)
        return false;
    auto* entry = static_cast<sHdrEntry*>(GetAt(at));
    RemoveAt(at);
    FreeEntry(entry);
    return true;
}

// The key is compared only for records 210 (at offset 4), 269 and 270 (at offset 0). For other ids
// it is ignored and all records of the id go. A keyed record too short to hold its key stays.
int CHdrList::RemoveRecordsWithKey(int recordId, int key)
{
    const size_t keyOffset = recordId == 210 ? 4 : 0;
    const bool keyed = recordId == 210 || recordId == 269 || recordId == 270;
    int removed = 0;
    for (POSITION at = GetHeadPosition(); at;)
    {
        // GetNext steps at forward before the removal, so removing here does not disturb the walk.
        const POSITION here = at;
        auto* entry = static_cast<sHdrEntry*>(GetNext(at));
        if (entry->recordId != recordId)
            continue;
        if (keyed && (entry->size < static_cast<int>(keyOffset + 4) ||
                      ByteReader(entry->data, static_cast<size_t>(entry->size)).i32(keyOffset) != key))
            continue;
        RemoveAt(here);
        FreeEntry(entry);
        ++removed;
    }
    return removed;
}

// First brings the number of records to that of the given list, then overwrites their data in
// order. With 3 present and 5 wanted, 2 are appended and all 5 filled; with 3 present and 1
// wanted, the first 2 are removed and the last is reused. Reused entries keep their link ids.
bool CHdrList::ReplaceRecords(const CHdrSubList& records, int recordId, int size)
{
    const int existing = GetRecordCount(recordId);
    const auto wanted = static_cast<int>(records.GetCount());
    for (int i = wanted; i < existing; ++i)
        if (!RemoveRecord(recordId, 1))
            return false;
    for (int i = existing; i < wanted; ++i)
        AddRecord(recordId, size, nullptr, -1);
    int n = 0;
    for (POSITION at = records.GetHeadPosition(); at;)
    {
        const BYTE* item = records.GetItem(at);
        sHdrEntry* entry = GetEntry(recordId, ++n);
        // An existing entry may be smaller than size, so the copy is limited to what its buffer
        // holds.
        SetRecordData(recordId, entry->data, item, std::min(size, entry->size));
    }
    return true;
}

// The old id is also used when the list holds neither kind.
bool CHdrList::ReplaceRecordsPreferring(const CHdrSubList& records, int oldId, int newId, int size)
{
    return ReplaceRecords(records, GetRecordCount(newId) > 0 ? newId : oldId, size);
}

// Only the entries in memory change, and linkId2 is kept.
void CHdrList::ClearLinks()
{
    for (POSITION at = GetHeadPosition(); at;)
        static_cast<sHdrEntry*>(GetNext(at))->linkId = -1;
}

bool CHdrList::ReadBlock(CFile& file, bool reportErrors, int upgradeMode)
{
    // Looked up first, so that the last seek leaves the file at the header block that is read
    // next.
    const bool hasEvents = SeekDatabaseBlock(file, kObservationEvents);
    int type = 0;
    if (SeekDatabaseBlock(file, kHeaderBlock))
        type = kHeaderBlock;
    else if (SeekDatabaseBlock(file, kOldHeaderBlock))
        type = kOldHeaderBlock;

    std::vector<OwnedEntry> entries;
    // Tells a file without a header block from one whose block fails to parse; the latter replaces
    // this message below.
    UINT message = kNoHeaderMessage;
    bool parsed = false;
    if (type != 0)
    {
        sBlockHeader header{};
        message = kBadEntryMessage;
        if (file.Read(&header, sizeof header) == sizeof header)
        {
            const uint64_t start = file.GetPosition();
            const uint64_t end = Vek::database::PayloadEndWithinFile(file, header);
            parsed = end != 0 && ParseEntries(file, type, start, end, entries, message);
        }
    }
    if (!parsed)
    {
        if (reportErrors)
            Warn(message, file);
        return false;
    }
    for (OwnedEntry& e : entries)
    {
        // Link ids refer to recorded data, so they are dropped when the file has no event block.
        if (!hasEvents)
            e.entry.linkId = -1;
        Append(Release(e));
    }
    // The upgrade sees the whole list, including entries present before this read. Mode 0 skips
    // it; mode 1 on a file with events runs it with full set to false.
    if (upgradeMode != 0 && InstalledUpgrade())
        InstalledUpgrade()(*this, !hasEvents || upgradeMode == 2);
    return true;
}

// Writes the block 33 form whatever form was read, so linkId2 is not stored. Each entry takes 9 +
// size + 4 bytes.
bool CHdrList::WriteBlock(CFile& file, bool clearLinks)
{
    const uint64_t start = BeginDatabaseBlock(file);
    for (POSITION at = GetHeadPosition(); at;)
    {
        auto* entry = static_cast<sHdrEntry*>(GetNext(at));
        uint8_t prefix[9];
        Vek::database::PutBytes(prefix, entry->size);
        prefix[4] = entry->flag;
        Vek::database::PutBytes(prefix + 5, entry->recordId);
        file.Write(prefix, sizeof prefix);
        file.Write(entry->data, static_cast<UINT>(entry->size));
        // Done before the link is written, so the file gets -1 as well as the entry in memory.
        if (clearLinks)
            entry->linkId = -1;
        // With the prefix at offset 100 and 4 data bytes, the data starts at 109 and this becomes
        // 113, the place of the link id.
        entry->filePosition = static_cast<int32_t>(static_cast<uint32_t>(file.GetPosition()));
        file.Write(&entry->linkId, sizeof entry->linkId);
    }
    EndDatabaseBlock(file, start, file.GetPosition() - start, kHeaderBlock);
    return true;
}

// Blocks are numbered from 1 here and from 0 in the buffer. Records of 4 and 48 bytes need 28 + 4
// + 28 + 48 = 108 bytes.
bool CHdrList::WriteToIpcBuffer(CIpcBufferClient& client, int block)
{
    // Summed in 64 bits so that a total beyond the buffer's 32-bit size is noticed before the
    // block is resized.
    uint64_t total = 0;
    for (POSITION at = GetHeadPosition(); at;)
        total += kIpcImageSize + static_cast<uint32_t>(static_cast<const sHdrEntry*>(GetNext(at))->size);
    if (total > UINT32_MAX)
        return false;
    Vek::MultiIPCBuffer& buffer = client.GetBuffer();
    const auto index = static_cast<uint32_t>(block - 1);
    buffer.resize_block(index, static_cast<uint32_t>(total), true);
    char* out = buffer.block_data(index);
    uint32_t count = 0;
    for (POSITION at = GetHeadPosition(); at; ++count)
    {
        const auto* entry = static_cast<const sHdrEntry*>(GetNext(at));
        uint8_t image[kIpcImageSize] = {};
        // Fills the pointer's place in the image with its low 32 bits; ReadFromIpcBuffer skips
        // this field and allocates its own data.
        Vek::database::PutBytes(image, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(entry->data)));
        Vek::database::PutBytes(image + 4, entry->recordId);
        Vek::database::PutBytes(image + 8, entry->size);
        Vek::database::PutBytes(image + 12, entry->linkId);
        Vek::database::PutBytes(image + 16, entry->linkId2);
        Vek::database::PutBytes(image + 20, entry->filePosition);
        image[24] = entry->flag;
        std::memcpy(out, image, sizeof image);
        std::memcpy(out + sizeof image, entry->data, static_cast<size_t>(entry->size));
        out += sizeof image + static_cast<size_t>(entry->size);
    }
    // The reader loops by this count, not by the block size.
    buffer.set_record_count(index, count);
    return true;
}

// Walks the packed records by the stored count, checking that each image and then its data fit
// before copying. Bytes after the last counted record are ignored.
bool CHdrList::ReadFromIpcBuffer(CIpcBufferClient& client, int block)
{
    Vek::MultiIPCBuffer& buffer = client.GetBuffer();
    const auto index = static_cast<uint32_t>(block - 1);
    const uint32_t count = buffer.record_count(index);
    const ByteReader bytes(buffer.block_data(index), buffer.block_size(index));
    std::vector<OwnedEntry> entries;
    size_t offset = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!bytes.fits(offset, kIpcImageSize))
            return false;
        const int32_t size = bytes.i32(offset + 8);
        // The sign is tested first because a negative size would turn into a huge value in the
        // cast.
        if (size < 0 || !bytes.fits(offset + kIpcImageSize, static_cast<size_t>(size)))
            return false;
        OwnedEntry e = MakeEntry(bytes.i32(offset + 4), size, bytes.i32(offset + 12), bytes.i32(offset + 16),
                                 bytes.i32(offset + 20), bytes.u8(offset + 24));
        std::memcpy(e.data.get(), buffer.block_data(index) + offset + kIpcImageSize,
                    static_cast<size_t>(size));
        entries.push_back(std::move(e));
        offset += kIpcImageSize + static_cast<size_t>(size);
    }
    for (OwnedEntry& e : entries)
        Append(Release(e));
    return true;
}

// Flags entries with an id below 1 or no data, and goes on to the end so the report lists every
// one. An empty list passes. The file is created, or emptied, even when nothing is flagged, and
// failing to open it does not change the result.
bool CHdrList::CheckIntegrity(const char* path) const
{
    std::unique_ptr<FILE, int (*)(FILE*)> report(std::fopen(path, "w"), &std::fclose);
    bool sound = true;
    for (POSITION at = GetHeadPosition(); at;)
    {
        const auto* entry = static_cast<const sHdrEntry*>(const_cast<CHdrList*>(this)->GetNext(at));
        if (entry->recordId > 0 && entry->size != 0)
            continue;
        sound = false;
        if (report)
            std::fprintf(report.get(), "pHdrEntry %d Size %d RecId %d \n",
                         static_cast<int>(reinterpret_cast<uintptr_t>(entry)), entry->size, entry->recordId);
    }
    return sound;
}
