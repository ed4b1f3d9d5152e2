#include "database/header/HdrList.h"
#include "database/header/HdrRecordSearch.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace
{
using Vek::database::ByteReader;
using Vek::database::EntriesOf;
using Vek::database::PutBytes;

// The datum fields of the geoid model selection in a record: its code and its two source kinds.
struct SelectionDatums
{
    int recordId;
    std::array<size_t, 3> offsets;
};
constexpr SelectionDatums kSelectionDatums[] = {
    {258, {32, 36, 308}},
    {205, {16, 20, 292}},
    {204, {32, 36, 308}},
};

// Sets the int at the offset to replacement where it holds value; true when it did.
bool Replace(BYTE* data, size_t offset, int32_t value, int32_t replacement)
{
    if (ByteReader(data + offset, sizeof(int32_t)).i32(0) != value)
        return false;
    PutBytes(data + offset, replacement);
    return true;
}

void ReplaceInKind(const CHdrList& list, int recordId, std::initializer_list<size_t> offsets, int32_t value,
                   int32_t replacement)
{
    for (sHdrEntry* entry : EntriesOf(list, recordId))
        for (size_t offset : offsets)
            Replace(entry->data, offset, value, replacement);
}

// Datum indices beyond the last datum record become 0; a reset first index takes the system of the
// GNSS System record of datum 1 into systemOffset (when there is one).
bool RepairDatums(CHdrList& list, const SelectionDatums& kind, int systemOffset)
{
    const int datums = list.GetRecordCount(13);
    if (datums == 0)
        return false;
    const BYTE* gnssSystem = systemOffset < 0 ? nullptr : list.FindGnssSystemForDatum(1);
    bool changed = false;
    for (sHdrEntry* entry : EntriesOf(list, kind.recordId))
        for (size_t i = 0; i < kind.offsets.size(); ++i)
        {
            if (ByteReader(entry->data, static_cast<size_t>(entry->size)).i32(kind.offsets[i]) <= datums - 1)
                continue;
            PutBytes(entry->data + kind.offsets[i], int32_t{0});
            changed = true;
            if (i == 0 && gnssSystem)
                PutBytes(entry->data + systemOffset, ByteReader(gnssSystem, sizeof(int32_t)).i32(0));
        }
    return changed;
}
} // namespace

void CHdrList::ReplaceDatumNumber(int oldNumber, int newNumber)
{
    ReplaceInKind(*this, 13, {0}, oldNumber, newNumber);
    ReplaceInKind(*this, 71, {16}, oldNumber, newNumber);
    for (int recordId : {188, 206, 246, 247})
        ReplaceInKind(*this, recordId, {0, 4}, oldNumber, newNumber);
    ReplaceInKind(*this, 200, {20}, oldNumber, newNumber);
    // Datum numbers count from 1, selection indices from 0.
    if (oldNumber == INT32_MIN || newNumber == INT32_MIN)
        return;
    for (const SelectionDatums& kind : kSelectionDatums)
        for (sHdrEntry* entry : EntriesOf(*this, kind.recordId))
            for (size_t offset : kind.offsets)
                Replace(entry->data, offset, oldNumber - 1, newNumber - 1);
}

void CHdrList::ReplaceSystemId(int oldId, int newId)
{
    for (int recordId : {71, 72, 73, 130, 205})
        ReplaceInKind(*this, recordId, {0}, oldId, newId);
    ReplaceInKind(*this, 258, {8}, oldId, newId);
}

bool CHdrList::RepairGnssPositionDatums()
{
    return RepairDatums(*this, kSelectionDatums[0], 8);
}

bool CHdrList::RepairGnssPosition205Datums()
{
    return RepairDatums(*this, kSelectionDatums[1], 0);
}

bool CHdrList::RepairFixedNodeDatums()
{
    return RepairDatums(*this, kSelectionDatums[2], -1);
}
