/*
 * Keeps a pointer list of anchor records and moves it to and from block files and IPC buffers.
 * Copying, deleting, searching and storing go through shared list templates, with the record type
 * and block number supplied here. Files may hold either of two record layouts; reading converts
 * the old one, and writing uses the current one.
 */
#include "database/anchors/AnchorDefList.h"

#include "database/blockfile/ByteReader.h"
#include "database/lists/DefinitionListOps.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Vek::database;

namespace
{
constexpr int kAnchorBlock = 39;
constexpr int kOldAnchorBlock = 29;
constexpr size_t kOldAnchorSize = 168;
constexpr size_t kMaxNameChars = 49;

// Starts from a zeroed record, so fields not filled from the old bytes stay zero. The offsets
// belong to the 168-byte stored layout and must not follow changes to sAnchorDef.
sAnchorDef FromOld(const uint8_t* old)
{
    sAnchorDef r{};
    const auto* name = reinterpret_cast<const char*>(old);
    CopyFieldText(r.name, name, 76, kMaxNameChars);
    std::memcpy(&r.id, old + 76, sizeof r.id);
    std::memcpy(r.values84, old + 84, sizeof r.values84);
    std::memcpy(r.values116, old + 120, sizeof r.values116);
    return r;
}
} // namespace

CAnchorDefList::CAnchorDefList(const CAnchorDefList* other) : CPtrList(10)
{
    CopyFrom(other);
}

void CAnchorDefList::CopyFrom(const CAnchorDefList* other)
{
    // The self test must come before DeleteAll, which would destroy the source. A null source
    // leaves the list unchanged.
    if (!other || other == this)
        return;
    DeleteAll();
    AppendCopies<sAnchorDef>(*this, *other);
}

void CAnchorDefList::DeleteAll()
{
    DeleteRecords<sAnchorDef>(*this);
}

// Searches for the first pair that differs, walking both lists in step. Equal counts are checked
// first so that the second position cannot run out. Order matters, and records are compared byte
// by byte.
bool CAnchorDefList::operator==(const CAnchorDefList& other) const
{
    if (GetCount() != other.GetCount())
        return false;
    POSITION theirs = other.GetHeadPosition();
    return !FindRecord<sAnchorDef>(*this,
                                   [&](const sAnchorDef& mine)
                                   {
                                       const auto* r = static_cast<const sAnchorDef*>(
                                           const_cast<CAnchorDefList&>(other).GetNext(theirs));
                                       return std::memcmp(&mine, r, sizeof mine) != 0;
                                   });
}

sAnchorDef* CAnchorDefList::FindById(int id) const
{
    // Ids of 0 or below match nothing, even if a record holds one.
    return id > 0 ? FindRecord<sAnchorDef>(*this, [&](const sAnchorDef& r) { return r.id == id; }) : nullptr;
}

int CAnchorDefList::Write(CFile& file)
{
    WriteRecordsBlock<sAnchorDef>(file, *this, kAnchorBlock, [](sAnchorDef&) {});
    return 1;
}

// Appends to the list without clearing it; a failed block read returns 0 and adds nothing.
int CAnchorDefList::Read(CFile& file)
{
    std::vector<uint8_t> payload;
    int type = 0;
    if (!ReadBlockPayload(file, payload, &type))
        return 0;
    // Block types other than 29 are read in the current layout.
    const bool old = type == kOldAnchorBlock;
    ForEachStoredRecord(payload, old ? kOldAnchorSize : sizeof(sAnchorDef),
                        [&](const uint8_t* stored)
                        {
                            sAnchorDef record{};
                            if (old)
                                record = FromOld(stored);
                            else
                                std::memcpy(&record, stored, sizeof record);
                            AppendCopy(*this, record);
                        });
    return 1;
}

int CAnchorDefList::WriteToIpcBuffer(CIpcBufferClient& client, int block)
{
    return WriteRecordsToIpc<sAnchorDef>(client, block, *this, [](sAnchorDef&) {}) ? 1 : 0;
}

int CAnchorDefList::ReadFromIpcBuffer(CIpcBufferClient& client, int block)
{
    return ReadRecordsFromIpc<sAnchorDef>(client, block, *this) ? 1 : 0;
}

bool AnchorHasPositiveEntry(const sAnchorDef* record)
{
    if (!record)
        return false;
    const auto positive = [](int32_t v) { return v > 0; };
    return std::any_of(std::begin(record->firstGroup), std::end(record->firstGroup), positive) ||
           std::any_of(std::begin(record->secondGroup), std::end(record->secondGroup), positive);
}
