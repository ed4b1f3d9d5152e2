#include "core/survey/DatumRecordChecks.h"
#include "core/survey/GeoidModelSelection.h"
#include "database/upgrade/RecordConversion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

using namespace Vek::database;
using namespace Vek::database::upgrade;

void CHdrList::ConvertLineNames()
{
    ConvertKind(*this, 1, 176, Link::Cleared,
                [](NewRecord& r, const sHdrEntry&)
                {
                    r.Text(0, 81, 0, 16);
                    r.Copy(84, 20);
                    r.Text(88, 32, 24, 31);
                });
}

void CHdrList::ConvertFixRecord()
{
    int linkId = 0;
    if (!GetRecordWithLink(125, 1, linkId) || linkId != -1)
        return;
    const int32_t zero = 0;
    AddRecord(215, sizeof zero, &zero, -1);
    RemoveKind(*this, 125);
}

void CHdrList::FixDatumAxisUnits()
{
    for (sHdrEntry* entry : EntriesOf(*this, 13))
    {
        sDatumEllipsoid datum;
        std::memcpy(&datum, entry->data, sizeof datum);
        FixEllipsoidAxisUnit(&datum);
        std::memcpy(entry->data, &datum, sizeof datum);
    }
}

void CHdrList::NormalizeSelections()
{
    const struct
    {
        int recordId;
        std::array<size_t, 2> offsets;
        size_t count;
    } kinds[] = {{228, {16, 592}, 2}, {204, {32, 0}, 1}, {258, {32, 0}, 1}, {205, {16, 0}, 1}};
    for (const auto& kind : kinds)
        for (sHdrEntry* entry : EntriesOf(*this, kind.recordId))
            for (size_t i = 0; i < kind.count; ++i)
            {
                sGeoidModelSelection selection;
                std::memcpy(&selection, entry->data + kind.offsets[i], sizeof selection);
                NormalizeGeoidModelSelection(selection, false);
                std::memcpy(entry->data + kind.offsets[i], &selection, sizeof selection);
            }
}

void CHdrList::ConvertQualityRecord()
{
    const std::vector<sHdrEntry*> entries = EntriesOf(*this, 129);
    std::vector<std::array<int32_t, 2>> pairs;
    for (const sHdrEntry* entry : entries)
        pairs.push_back({Fields(*entry).i32(0), Fields(*entry).i32(4)});
    const auto moved = std::find_if(pairs.begin(), pairs.end(), [](const auto& p) { return p[1] == 33; });
    if (moved == pairs.end())
        return;
    const std::array<int32_t, 2> last{(*moved)[0], 1};
    pairs.erase(moved);
    pairs.push_back(last);
    for (size_t i = 0; i < entries.size(); ++i)
        SetRecordData(129, entries[i]->data, pairs[i].data(), sizeof pairs[i]);
}

void LinkObservations(CHdrList& list)
{
    for (const sHdrEntry* observation : EntriesOf(list, 65))
    {
        const ByteReader o = Fields(*observation);
        sHdrEntry* link = FindHeaderEntry(
            list, 68, [&](const sHdrEntry&, const ByteReader& r) { return r.i32(4) == o.i32(4); });
        if (!link)
            continue;
        const int32_t type = o.i32(0);
        PutBytes(link->data, type);
        if (Fields(*link).i32(24) == -1)
            PutBytes(link->data + 24, int32_t{25});
        if (link->data[62] == 255)
            link->data[62] = 0;
        if (type == 51 && link->data[62] == 0)
            link->data[62] = 1;
    }
}
