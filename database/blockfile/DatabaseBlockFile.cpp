#include "database/blockfile/DatabaseBlockFile.h"

#include <cstring>
#include <iterator>
#include <vector>

namespace
{
constexpr int32_t kMaxLookupBlocks = 10000;
constexpr int kObservationEvents = 7;
constexpr int kObservationEventsNew = 15;

int32_t ReadCountAtStart(CFile& file)
{
    file.SeekToBegin();
    int32_t count = 0;
    file.Read(&count, sizeof count);
    return count;
}

bool ReadHeader(CFile& file, sBlockHeader& header)
{
    return file.Read(&header, sizeof header) == sizeof header;
}

void SkipPayload(CFile& file, const sBlockHeader& header)
{
    file.Seek(static_cast<LONGLONG>(static_cast<uint32_t>(header.size)), CFile::current);
}

// Calls visit right behind every header present in the file, from the first on; the walk needs a positive
// stored count to start.
template <class Visit> void WalkEveryHeader(CFile& file, Visit visit)
{
    sBlockHeader header{};
    if (!ReadFirstBlockHeader(file, header))
        return;
    do
        visit(header);
    while (ReadNextBlockHeader(file, header));
}

template <class Clear> void ClearBlocksWhere(CFile& file, Clear clear)
{
    if (file.GetLength() < 5)
        return;
    const ULONGLONG position = file.GetPosition();
    WalkEveryHeader(file,
                    [&](const sBlockHeader& header)
                    {
                        if (!clear(header.type))
                            return;
                        const sBlockHeader freed{0, header.size};
                        file.Seek(-static_cast<LONGLONG>(sizeof freed), CFile::current);
                        file.Write(&freed, sizeof freed);
                    });
    file.Seek(static_cast<LONGLONG>(position), CFile::begin);
}

constexpr const char* kBlockTypeNames[] = {
    "Unused block type",
    "Header Definitions (old)",
    "System Definitions (old)",
    "Adjustment Definitions (old)",
    "Observation Definitions (old)",
    "Object Definitions",
    "Node Definitions (old)",
    "Observation Events",
    "History Information (old)",
    "Fix Definition",
    "Adjustment Definitions",
    "Observation Definitions",
    "Node Definitions",
    "Fix Events",
    "Adjustment Events",
    "Observation Events",
    "Node Events",
    "Filter Definitions (old)",
    "Filter Definitions (old)",
    "Observation Filter Definitions",
    "Position Filter Definitions (old)",
    "Echosounder Adjustment id (old)",
    "Echosounder Definitions (old)",
    "Echosounder Definitions",
    "Height Definitions (old)",
    "Height Definitions (old)",
    "Version Information",
    "System Definitions (old)",
    "Height Definitions (old)",
    "Anchor Definitions (old)",
    "Height Definitions (old)",
    "Height Definitions",
    "Position Filter Definitions",
    "Header Definitions",
    "Adjustment Definitions",
    "History Information",
    "Snippet Definitions",
    "Observation Definitions (old)",
    "Node Definitions",
    "Anchor Definitions",
    "Observation Definitions",
    "ADCP Definitions",
    "Monitor Definitions",
    "System Definitions",
    "Tide Definitions",
};
static_assert(std::size(kBlockTypeNames) == 45);
} // namespace

bool SeekDatabaseBlock(CFile& file, int type)
{
    const int32_t count = ReadCountAtStart(file);
    if (count > kMaxLookupBlocks)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        const ULONGLONG position = file.GetPosition();
        sBlockHeader header{};
        if (!ReadHeader(file, header))
            break;
        if (header.type == type)
        {
            file.Seek(static_cast<LONGLONG>(position), CFile::begin);
            return true;
        }
        SkipPayload(file, header);
    }
    file.SeekToBegin();
    return false;
}

bool SkipDatabaseBlockOfType(CFile& file, int type)
{
    return SeekDatabaseBlock(file, type) && SkipDatabaseBlock(file);
}

bool ReadFirstBlockHeader(CFile& file, sBlockHeader& header)
{
    return ReadCountAtStart(file) > 0 && ReadHeader(file, header);
}

bool ReadNextBlockHeader(CFile& file, sBlockHeader& header)
{
    SkipPayload(file, header);
    return ReadHeader(file, header);
}

bool SkipDatabaseBlock(CFile& file)
{
    sBlockHeader header{};
    if (!ReadHeader(file, header))
        return false;
    SkipPayload(file, header);
    return true;
}

bool SeekPastLastBlock(CFile& file)
{
    const int32_t count = ReadCountAtStart(file);
    if (count < 0)
        return false;
    for (int32_t i = 0; i < count && SkipDatabaseBlock(file); ++i)
    {
    }
    return true;
}

int32_t GetDatabaseBlockCount(CFile& file)
{
    return ReadCountAtStart(file);
}

uint64_t BeginDatabaseBlock(CFile& file)
{
    const sBlockHeader placeholder{0, 0};
    file.Write(&placeholder, sizeof placeholder);
    return file.GetPosition();
}

void EndDatabaseBlock(CFile& file, uint64_t payloadStart, uint64_t size, int type)
{
    file.Seek(static_cast<LONGLONG>(payloadStart - sizeof(sBlockHeader)), CFile::begin);
    const sBlockHeader header{type, static_cast<int32_t>(static_cast<uint32_t>(size))};
    file.Write(&header, sizeof header);
    file.Seek(static_cast<LONGLONG>(size), CFile::current);
}

void RecountDatabaseBlocks(CFile& file)
{
    const ULONGLONG position = file.GetPosition();
    int32_t found = 0;
    WalkEveryHeader(file, [&](const sBlockHeader&) { ++found; });
    file.SeekToBegin();
    file.Write(&found, sizeof found);
    file.Seek(static_cast<LONGLONG>(position), CFile::begin);
}

void ClearDatabaseBlocks(CFile& file, int type)
{
    ClearBlocksWhere(file, [type](int blockType) { return blockType == type; });
}

void ClearBlocksExceptObservationEvents(CFile& file)
{
    ClearBlocksWhere(file, [](int blockType)
                     { return blockType != kObservationEvents && blockType != kObservationEventsNew; });
}

uint64_t Vek::database::PayloadEndWithinFile(CFile& file, const sBlockHeader& header)
{
    const uint64_t end = file.GetPosition() + static_cast<uint32_t>(header.size);
    return end <= file.GetLength() ? end : 0;
}

bool CopyDatabaseBlock(CFile& file, CFile* sink, int type)
{
    if (!sink || !SeekDatabaseBlock(file, type))
        return false;
    sBlockHeader header{};
    if (!ReadHeader(file, header) || Vek::database::PayloadEndWithinFile(file, header) == 0)
        return false;
    sink->Write(&header, sizeof header);
    if (header.size != 0)
    {
        std::vector<BYTE> payload(static_cast<uint32_t>(header.size));
        file.Read(payload.data(), static_cast<UINT>(payload.size()));
        sink->Write(payload.data(), static_cast<UINT>(payload.size()));
    }
    return true;
}

bool CollectBlocksAfterObservationEvents(CFile& file, CByteArray& bytes)
{
    bytes.RemoveAll();
    const int32_t count = ReadCountAtStart(file);
    bool met = false;
    int32_t visited = 0;
    do
    {
        sBlockHeader header{};
        if (!ReadHeader(file, header))
            break;
        if (!met)
        {
            SkipPayload(file, header);
            met = header.type == kObservationEvents;
        }
        else
        {
            if (Vek::database::PayloadEndWithinFile(file, header) == 0)
            {
                bytes.RemoveAll();
                return false;
            }
            const INT_PTR at = bytes.GetSize();
            bytes.SetSize(at + static_cast<INT_PTR>(sizeof header) + static_cast<uint32_t>(header.size));
            std::memcpy(bytes.GetData() + at, &header, sizeof header);
            file.Read(bytes.GetData() + at + sizeof header, static_cast<uint32_t>(header.size));
        }
    } while (++visited < count);
    return met;
}

bool AppendChainedRecord(CFile& file, const void* data, UINT size, int32_t& firstOffset, int32_t& lastOffset,
                         int32_t payloadStart)
{
    const auto offset = static_cast<int32_t>(file.GetPosition() - static_cast<ULONGLONG>(payloadStart));
    file.Write(data, size);
    if (firstOffset != -1)
    {
        const ULONGLONG position = file.GetPosition();
        file.Seek(static_cast<LONGLONG>(payloadStart) + lastOffset, CFile::begin);
        file.Write(&offset, sizeof offset);
        file.Seek(static_cast<LONGLONG>(position), CFile::begin);
    }
    lastOffset = offset;
    if (firstOffset == -1)
        firstOffset = offset;
    return true;
}

CString GetDatabaseBlockTypeName(int type)
{
    if (type < 0 || type >= static_cast<int>(std::size(kBlockTypeNames)))
        return "Unknown block type";
    return kBlockTypeNames[type];
}
