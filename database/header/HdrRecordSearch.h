// The walk under the header look-ups: entries of one record id in list order, read through a checked
// reader. An entry shorter than its record's size never matches, so fields at fixed offsets read safely.
#pragma once

#include "database/blockfile/ByteReader.h"
#include "database/header/HdrList.h"

#include <cstring>
#include <string>
#include <vector>

namespace Vek::database
{
inline bool IsFullRecord(const sHdrEntry& entry)
{
    return entry.data && entry.size >= FixedRecordSize(entry.recordId) && entry.size > 0;
}

inline ByteReader Fields(const sHdrEntry& entry)
{
    return ByteReader(entry.data, static_cast<size_t>(entry.size));
}

// Calls visit(entry, fields) for each full entry of the id until it returns true; returns that entry.
template <class Visit> sHdrEntry* FindHeaderEntry(const CHdrList& list, int recordId, Visit visit)
{
    for (POSITION at = list.GetHeadPosition(); at;)
    {
        auto* entry = static_cast<sHdrEntry*>(const_cast<CHdrList&>(list).GetNext(at));
        if (entry->recordId == recordId && IsFullRecord(*entry) && visit(*entry, Fields(*entry)))
            return entry;
    }
    return nullptr;
}

inline sHdrEntry* FirstHeaderEntry(const CHdrList& list, int recordId)
{
    return FindHeaderEntry(list, recordId, [](const sHdrEntry&, const ByteReader&) { return true; });
}

// The full entries of a kind, in list order.
inline std::vector<sHdrEntry*> EntriesOf(const CHdrList& list, int recordId)
{
    std::vector<sHdrEntry*> entries;
    FindHeaderEntry(list, recordId,
                    [&](sHdrEntry& entry, const ByteReader&)
                    {
                        entries.push_back(&entry);
                        return false;
                    });
    return entries;
}

inline BYTE* DataOf(const sHdrEntry* entry)
{
    return entry ? entry->data : nullptr;
}

// A zero-terminated text of at most width bytes at the offset.
inline std::string TextField(const BYTE* data, size_t offset, size_t width)
{
    const char* text = reinterpret_cast<const char*>(data) + offset;
    return std::string(text, strnlen(text, width));
}
} // namespace Vek::database
