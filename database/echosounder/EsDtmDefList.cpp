#include "database/echosounder/EsDtmDefList.h"

#include "database/blockfile/ByteReader.h"
#include "database/header/HdrList.h"
#include "database/lists/DefinitionListOps.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Vek::database;

namespace
{
constexpr int kEsDtmBlock = 23;
constexpr int kLastOldFormatVersion = 14;
constexpr int kSoundVelocityRecord = 193;

bool InRange(double value, double high)
{
    return value > 0 && value <= high;
}

// The next record of an old block: the bytes present, over zeros and -1 in the 20 bytes at 512, made
// consistent before conversion.
sEsDtmDef OldRecord(const uint8_t* bytes, size_t present)
{
    uint8_t old[kOldEsDtmDefSize] = {};
    std::memset(old + 512, 0xFF, 20);
    std::memcpy(old, bytes, present);
    const ByteReader in(old, sizeof old);
    if (in.i32(12) > 1000000)
        std::memset(old + 12, 0, 4);
    if (const int32_t answer = in.i32(8); answer != 0 && answer != 1)
    {
        const int32_t yes = 1;
        std::memcpy(old + 8, &yes, sizeof yes);
    }
    old[60] = 0;
    old[426] = 0;
    sEsDtmDef record;
    record.AssignFromOld(old);
    return record;
}
} // namespace

void CEsDtmDefList::Copy(const CEsDtmDefList* source)
{
    if (!source || source == this)
        return;
    DeleteAll();
    AppendCopies<sEsDtmDef>(*this, *source);
}

void CEsDtmDefList::DeleteAll()
{
    DeleteRecords<sEsDtmDef>(*this);
}

int CEsDtmDefList::Compare(const CEsDtmDefList& other) const
{
    return CompareRecords<sEsDtmDef>(*this, other, [](const sEsDtmDef& r) { return r.id; });
}

bool CEsDtmDefList::WriteToIpcBuffer(CIpcBufferClient& buffer, int block)
{
    return WriteRecordsToIpc<sEsDtmDef>(buffer, block, *this, [](sEsDtmDef&) {});
}

bool CEsDtmDefList::ReadFromIpcBuffer(CIpcBufferClient& buffer, int block)
{
    return ReadRecordsFromIpc<sEsDtmDef>(buffer, block, *this);
}

sEsDtmDef* CEsDtmDefList::FindEsDtm(int id) const
{
    return id > 0 ? FindRecord<sEsDtmDef>(*this, [&](const sEsDtmDef& r) { return r.id == id; }) : nullptr;
}

bool CEsDtmDefList::WriteBlock(CFile& file, int fileVersion)
{
    const uint64_t start = BeginDatabaseBlock(file);
    ForEachRecord<sEsDtmDef>(*this,
                             [&](sEsDtmDef& record)
                             {
                                 if (fileVersion > kLastOldFormatVersion)
                                 {
                                     record.recordSize = sizeof(sEsDtmDef);
                                     file.Write(&record, sizeof record);
                                     return;
                                 }
                                 // A record of another version still goes out as its own fields, never as
                                 // the bytes of the record before it.
                                 uint8_t old[kOldEsDtmDefSize] = {};
                                 FillOldEsDtmDef(record, old);
                                 file.Write(old, sizeof old);
                             });
    EndDatabaseBlock(file, start, file.GetPosition() - start, kEsDtmBlock);
    return true;
}

bool CEsDtmDefList::ReadBlock(CFile& file, int fileVersion)
{
    std::vector<uint8_t> payload;
    if (!ReadBlockPayload(file, payload))
        return false;
    const size_t size = fileVersion > kLastOldFormatVersion ? sizeof(sEsDtmDef) : kOldEsDtmDefSize;
    for (size_t at = 0; at < payload.size(); at += size)
    {
        const size_t present = std::min(size, payload.size() - at);
        sEsDtmDef record;
        if (fileVersion > kLastOldFormatVersion)
            std::memcpy(&record, payload.data() + at, present);
        else
            record = OldRecord(payload.data() + at, present);
        AppendCopy(*this, record);
    }
    return true;
}

void CEsDtmDefList::Validate(const CHdrList* header)
{
    const bool soundVelocity = header && header->GetRecordCount(kSoundVelocityRecord) > 0;
    ForEachRecord<sEsDtmDef>(*this,
                             [&](sEsDtmDef& r)
                             {
                                 if (!soundVelocity)
                                     r.flags &= ~0x8000u;
                                 if (static_cast<uint32_t>(r.levels[0]) > 255 || r.levels[1] > 255 ||
                                     r.levels[2] > 255)
                                     std::fill(std::begin(r.levels), std::end(r.levels), 0);
                                 if (!InRange(r.value424, 10000))
                                     r.value424 = 1.0;
                                 if (!InRange(r.value432, 1000))
                                     r.value432 = 0.5;
                             });
}

sEsDtmDef* CEsDtmDefList::SetEsDtmOptions(sEsDtmDef* record, int optionA, int optionB, int optionC)
{
    if (!record)
        return nullptr;
    if (optionA == 0)
        record->flags &= ~0x80u;
    if (optionB == 0)
        record->optionFlags &= ~0x1;
    if (optionC == 0)
        record->optionFlags &= ~0x2;
    return record;
}

sEsDtmDef* CEsDtmDefList::ResetEsDtmReferences(sEsDtmDef* record, bool clear)
{
    if (!record)
        return nullptr;
    const bool allZero = std::all_of(std::begin(record->references), std::end(record->references),
                                     [](int32_t r) { return r == 0; });
    if (clear)
        record->parameter468 = 0;
    if (clear || allZero)
        std::fill(std::begin(record->references), std::end(record->references), -1);
    return record;
}
