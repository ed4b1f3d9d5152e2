#include "database/filters/FiltDefList.h"

#include "database/blockfile/ByteReader.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/NodeDefList.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using namespace Vek::database;

constexpr int kFiltDefBlock = 32;
constexpr int kObsFiltDefBlock = 19;

std::pair<int32_t, int32_t> FiltKey(const sFiltDef& r)
{
    return {r.computationId, r.objectId};
}

std::pair<int32_t, int32_t> ObsFiltKey(const sObsFiltDef& r)
{
    return {r.firstKey, r.secondKey};
}

// The record that starts at the offset of a versioned block, in the current image; null when the bytes left
// cannot hold it or its major version is 4 or more. Moves the offset behind the stored record.
std::unique_ptr<sFiltDef> ReadFiltDef(const std::vector<uint8_t>& payload, size_t& offset, bool versioned)
{
    auto record = std::make_unique<sFiltDef>();
    std::memset(record.get(), 0, sizeof(sFiltDef));
    SetFiltDefDefaults(record.get());
    const ByteReader rest(payload.data() + offset, payload.size() - offset);
    int major = 3;
    int minor = 1;
    if (versioned)
    {
        if (!rest.fits(0, 8))
            return nullptr;
        major = rest.u8(4);
        minor = rest.u8(5);
    }
    if (major < 3)
        minor = 0;
    else if (major == 3 && minor > 1)
        minor = 0;
    if (major >= 4)
        return nullptr;
    const size_t stored = StoredFiltDefSize(major);
    if (!rest.fits(0, stored))
        return nullptr;
    if (major == 3 && minor == 1)
        std::memcpy(record.get(), payload.data() + offset, sizeof(sFiltDef));
    else
        ConvertOldFiltDef(payload.data() + offset, stored, major, *record);
    offset += stored;
    NormalizeFiltDef(record.get());
    return record;
}
} // namespace

void CFiltDefList::Copy(const CFiltDefList* source)
{
    if (!source || source == this)
        return;
    DeleteAll();
    AppendCopies<sFiltDef>(*this, *source);
}

void CFiltDefList::DeleteAll()
{
    DeleteRecords<sFiltDef>(*this);
}

int CFiltDefList::Compare(const CFiltDefList& other) const
{
    return CompareRecords<sFiltDef>(*this, other, FiltKey);
}

bool CFiltDefList::WriteBlock(CFile& file)
{
    return WriteRecordsBlock<sFiltDef>(file, *this, kFiltDefBlock,
                                       [](sFiltDef& r)
                                       {
                                           r.size = sizeof(sFiltDef);
                                           r.versionMajor = 3;
                                           r.versionMinor = 1;
                                       });
}

bool CFiltDefList::ReadBlock(CFile& file, bool versioned)
{
    std::vector<uint8_t> payload;
    if (!ReadBlockPayload(file, payload))
        return false;
    for (size_t offset = 0; offset < payload.size();)
    {
        std::unique_ptr<sFiltDef> record = ReadFiltDef(payload, offset, versioned);
        if (!record)
            return false;
        AddTail(record.get());
        record.release();
    }
    return true;
}

bool CFiltDefList::WriteToIpcBuffer(CIpcBufferClient& buffer, int block)
{
    return WriteRecordsToIpc<sFiltDef>(buffer, block, *this, [](sFiltDef&) {});
}

bool CFiltDefList::ReadFromIpcBuffer(CIpcBufferClient& buffer, int block)
{
    return ReadRecordsFromIpc<sFiltDef>(buffer, block, *this);
}

sFiltDef* CFiltDefList::Find(int computationId, int objectId) const
{
    if (computationId <= 0 || objectId <= 0)
        return nullptr;
    return FindRecord<sFiltDef>(*this, [&](const sFiltDef& r)
                                { return r.computationId == computationId && r.objectId == objectId; });
}

sFiltDef* CFiltDefList::FindForNode(int computationId, int nodeId, const CNodeDefList& nodes) const
{
    if (computationId <= 0 || nodeId <= 0)
        return nullptr;
    const sNodeDef* node = nodes.GetNode(nodeId);
    return node ? Find(computationId, node->objectId) : nullptr;
}

void CFiltDefList::Remove(sFiltDef* record)
{
    if (!record)
        return;
    if (POSITION at = CPtrList::Find(record))
    {
        RemoveAt(at);
        delete record;
    }
}

void CObsFiltDefList::Copy(const CObsFiltDefList* source)
{
    if (!source || source == this)
        return;
    DeleteAll();
    AppendCopies<sObsFiltDef>(*this, *source);
}

void CObsFiltDefList::DeleteAll()
{
    DeleteRecords<sObsFiltDef>(*this);
}

int CObsFiltDefList::Compare(const CObsFiltDefList& other) const
{
    return CompareRecords<sObsFiltDef>(*this, other, ObsFiltKey);
}

bool CObsFiltDefList::WriteBlock(CFile& file)
{
    return WriteRecordsBlock<sObsFiltDef>(file, *this, kObsFiltDefBlock, [](sObsFiltDef&) {});
}

bool CObsFiltDefList::ReadBlock(CFile& file)
{
    std::vector<uint8_t> payload;
    if (!ReadBlockPayload(file, payload))
        return false;
    size_t offset = 0;
    for (; offset + sizeof(sObsFiltDef) <= payload.size(); offset += sizeof(sObsFiltDef))
    {
        sObsFiltDef record;
        std::memcpy(&record, payload.data() + offset, sizeof record);
        AppendCopy(*this, record);
    }
    return offset == payload.size();
}

bool CObsFiltDefList::WriteToIpcBuffer(CIpcBufferClient& buffer, int block)
{
    return WriteRecordsToIpc<sObsFiltDef>(buffer, block, *this, [](sObsFiltDef&) {});
}

bool CObsFiltDefList::ReadFromIpcBuffer(CIpcBufferClient& buffer, int block)
{
    return ReadRecordsFromIpc<sObsFiltDef>(buffer, block, *this);
}

sObsFiltDef* CObsFiltDefList::Find(int firstKey, int secondKey) const
{
    if (firstKey <= 0 || secondKey <= 0)
        return nullptr;
    return FindRecord<sObsFiltDef>(*this, [&](const sObsFiltDef& r)
                                   { return r.firstKey == firstKey && r.secondKey == secondKey; });
}

sObsFiltDef* CObsFiltDefList::FindBySecondKey(int key) const
{
    return key > 0 ? FindRecord<sObsFiltDef>(*this, [&](const sObsFiltDef& r) { return r.secondKey == key; })
                   : nullptr;
}

void CObsFiltDefList::SetSwitch(int key, bool on)
{
    ForEachRecord<sObsFiltDef>(*this,
                               [&](sObsFiltDef& r)
                               {
                                   if (r.secondKey == key)
                                       r.flags = on ? (r.flags | 1) : (r.flags & ~1);
                               });
}
