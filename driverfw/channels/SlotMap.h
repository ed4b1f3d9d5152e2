// The decoder's updated slots matched to a channel's entries, in ascending decoder index.
#pragma once

#include "platform/mfc/CMap.h"
#include "platform/mfc/CString.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Vek::driverfw
{
// With name look-up the decoder is asked for each entry's slot id; otherwise each updated decoder slot's
// name is looked up in the table (exactly, with case), the updated slots walked by next (the first updated
// index from its argument on, -1 when none). Only updated indices are kept; a later entry for the same
// index replaces an earlier one. Runs for every datagram: a slot that was not updated costs no name and
// no look-up, and the map is made in the caller's vector, whose storage serves every datagram.
template <class Entry, class Find, class Name, class Updated, class Next>
const std::vector<std::pair<int, Entry*>>&
BuildSlotMap(const CMap<CString, const char*, Entry*, Entry*>& table, bool nameLookup, Find find, Name name,
             Updated updated, Next next, std::vector<std::pair<int, Entry*>>& slots)
{
    slots.clear();
    if (nameLookup)
    {
        POSITION position = table.GetStartPosition();
        while (position)
        {
            CString key;
            Entry* entry = nullptr;
            table.GetNextAssoc(position, key, entry);
            int index = -1;
            if (find(key.GetString(), index) && updated(index))
                slots.emplace_back(index, entry);
        }
        // Stable, so that of two entries for one index the later one stays.
        std::stable_sort(slots.begin(), slots.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto last = std::unique(slots.rbegin(), slots.rend(),
                                      [](const auto& a, const auto& b) { return a.first == b.first; });
        slots.erase(slots.begin(), last.base());
        return slots;
    }
    for (int index = next(0); index >= 0; index = next(index + 1))
    {
        Entry* entry = nullptr;
        if (table.Lookup(name(index).GetString(), entry))
            slots.emplace_back(index, entry);
    }
    return slots;
}

template <class Entry>
Entry* FindEntry(const CMap<CString, const char*, Entry*, Entry*>& table, const char* slotId)
{
    Entry* entry = nullptr;
    return table.Lookup(slotId, entry) ? entry : nullptr;
}

template <class Entry> void DeleteEntries(CMap<CString, const char*, Entry*, Entry*>& table)
{
    POSITION position = table.GetStartPosition();
    while (position)
    {
        CString key;
        Entry* entry = nullptr;
        table.GetNextAssoc(position, key, entry);
        delete entry;
    }
    table.RemoveAll();
}
} // namespace Vek::driverfw
