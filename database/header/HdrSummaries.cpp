#include "core/time/TimeConversions.h"
#include "database/header/HdrList.h"
#include "database/header/HdrRecordSearch.h"
#include "database/upgrade/RecordConversion.h"
#include "platform/unit/Unit.h"

#include <functional>

namespace
{
using Vek::database::ByteReader;
using Vek::database::EntriesOf;
using Vek::database::Fields;
using Vek::database::PutBytes;

int32_t IntOf(const sHdrEntry* entry, size_t offset)
{
    return Fields(*entry).i32(offset);
}

int Count(const CHdrList& list, int recordId, const std::function<bool(const ByteReader&)>& test)
{
    int count = 0;
    for (const sHdrEntry* entry : EntriesOf(list, recordId))
        count += test(Fields(*entry));
    return count;
}

int CountWith(const CHdrList& list, int recordId, size_t offset, int32_t value)
{
    return Count(list, recordId, [&](const ByteReader& r) { return r.i32(offset) == value; });
}

// The object of the first variable node with the id, when the id is at least minimum.
bool NodeOfObject(const CHdrList& list, int32_t nodeId, int32_t minimum, int32_t objectId)
{
    if (nodeId < minimum)
        return false;
    const sHdrEntry* node = Vek::database::FindHeaderEntry(
        list, 201, [&](const sHdrEntry&, const ByteReader& r) { return r.i32(4) == nodeId; });
    return node && IntOf(node, 28) == objectId;
}

// GNSS positions of the object, directly or through position observations of its nodes.
int PositionsOf(const CHdrList& list, int32_t o)
{
    return CountWith(list, 73, 12, o) + CountWith(list, 205, 12, o) + CountWith(list, 258, 20, o) +
           Count(list, 65,
                 [&](const ByteReader& r) { return r.i32(0) == 20 && NodeOfObject(list, r.i32(28), 1, o); });
}

bool SetEpochs(CHdrList& list, double epoch, bool force)
{
    if (epoch < 1900.0)
        return false;
    bool changed = false;
    for (sHdrEntry* entry : EntriesOf(list, 247))
    {
        const ByteReader r = Fields(*entry);
        if (r.i32(8) != 2 || (!force && r.get<double>(32) >= 1900.0))
            continue;
        PutBytes(entry->data + 32, epoch);
        changed = true;
    }
    return changed;
}
} // namespace

bool CHdrList::SetDatumEpochToday(bool force)
{
    return SetEpochs(*this, SystemDecimalYear(), force);
}

bool CHdrList::SetDatumEpoch(double epoch, bool force)
{
    return SetEpochs(*this, epoch, force);
}

void CHdrList::UpdateSummary()
{
    BYTE* summary = GetRecord(24, 1);
    if (!summary)
    {
        const int32_t fresh[7] = {0, 0, 0, 0, 1, 0, 0};
        summary = AddRecord(24, sizeof fresh, fresh, -1);
    }
    int32_t unit = 0;
    if (const sHdrEntry* surveyUnit = Vek::database::FirstHeaderEntry(*this, 153))
    {
        const double metres = Fields(*surveyUnit).get<double>(40);
        unit = metres == GetConvToMeters(1) ? 0 : metres == GetConvToMeters(2) ? 1 : 25;
    }
    PutBytes(summary + 20, unit);
    const auto objects = [&](bool small)
    {
        return Count(*this, 166, [&](const ByteReader& r) { return (r.i32(40) <= 9) == small; }) +
               Count(*this, 267, [&](const ByteReader& r) { return (r.i32(40) <= 9) == small; });
    };
    PutBytes(summary, int32_t{objects(true)});
    PutBytes(summary + 4, int32_t{objects(false)});
    PutBytes(
        summary + 8,
        int32_t{Count(*this, 201, [](const ByteReader& r) { return r.i32(28) >= 10 && r.i32(28) <= 99; }) +
                GetRecordCount(204)});
    PutBytes(summary + 12, int32_t{GetRecordCount(13)});
}

void CHdrList::UpdateObjectUsage()
{
    for (int recordId : {166, 267})
        for (sHdrEntry* object : EntriesOf(*this, recordId))
        {
            const int32_t o = IntOf(object, 40);
            const int32_t counts[8] = {
                CountWith(*this, 167, 44, o),
                CountWith(*this, 168, 44, o),
                CountWith(*this, 169, 44, o),
                CountWith(*this, 219, 4, o) +
                    Count(*this, 220,
                          [&](const ByteReader& r) { return NodeOfObject(*this, r.i32(32), 1, o); }) +
                    CountWith(*this, 221, 8, o),
                CountWith(*this, 226, 4, o),
                CountWith(*this, 202, 0, o),
                PositionsOf(*this, o),
                CountWith(*this, 201, 28, o),
            };
            for (size_t i = 0; i < 8; ++i)
                PutBytes(object->data + 44 + 4 * i, counts[i]);
        }
}

void CHdrList::UpdateGunArrayUsage()
{
    for (sHdrEntry* gunArray : EntriesOf(*this, 168))
    {
        const int32_t o = IntOf(gunArray, 40);
        PutBytes(gunArray->data + 48, int32_t{CountWith(*this, 169, 44, o)});
        PutBytes(gunArray->data + 52, int32_t{PositionsOf(*this, o)});
        PutBytes(gunArray->data + 56, int32_t{CountWith(*this, 201, 28, o)});
        PutBytes(gunArray->data + 60, int32_t{CountWith(*this, 57, 4, o)});
    }
}

void CHdrList::UpdateCorrections()
{
    const bool heights = GetRecordCount(141) > 0;
    const bool fixedNodes = GetRecordCount(204) > 0;
    for (sHdrEntry* correction : EntriesOf(*this, 140))
    {
        const int32_t c = IntOf(correction, 0);
        for (size_t offset : {16, 32, 36})
            PutBytes(correction->data + offset, int32_t{0});
        if (!heights && !fixedNodes)
            continue;
        const sHdrEntry* observation = Vek::database::FindHeaderEntry(
            *this, 65,
            [&](const sHdrEntry&, const ByteReader& r) { return r.i32(44) == c && r.i32(0) == 1; });
        if (!observation)
            continue;
        const ByteReader o = Fields(*observation);
        if (const sHdrEntry* node = Vek::database::FindHeaderEntry(
                *this, 204, [&](const sHdrEntry&, const ByteReader& r) { return r.i32(0) == o.i32(28); }))
            PutBytes(correction->data + 16,
                     Vek::database::upgrade::NarrowToFloat(Fields(*node).get<double>(672)));
        if (const sHdrEntry* height = Vek::database::FindHeaderEntry(
                *this, 141,
                [&](const sHdrEntry&, const ByteReader& r) { return r.i32(4) == o.i32(32) && r.i32(0) > 0; }))
        {
            PutBytes(correction->data + 32, Fields(*height).i32(8));
            PutBytes(correction->data + 36, Fields(*height).i32(12));
        }
    }
}
