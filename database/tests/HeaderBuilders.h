// Header lists built record by record for the tests of the header look-ups and catalogues.
#pragma once

#include "database/header/HdrList.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace DbTest
{
// Owns its entries for the test's lifetime.
struct TestHeader : CHdrList
{
    ~TestHeader() { DeleteAll(); }

    // A zeroed record of the id's fixed size with the given ints at their offsets.
    BYTE* Add(int recordId, std::initializer_list<std::pair<size_t, int32_t>> ints = {}, int linkId = -1)
    {
        BYTE* data = AddRecord(recordId, FixedRecordSize(recordId), nullptr, linkId);
        std::memset(data, 0, static_cast<size_t>(FixedRecordSize(recordId)));
        for (const auto& [offset, value] : ints)
            std::memcpy(data + offset, &value, sizeof value);
        return data;
    }
};

template <class T> void PutAt(BYTE* data, size_t offset, T value)
{
    std::memcpy(data + offset, &value, sizeof value);
}

template <class T> T GetAt(const BYTE* data, size_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

inline std::vector<int> EntryIds(const CHdrList& list)
{
    std::vector<int> ids;
    for (POSITION at = list.GetHeadPosition(); at;)
        ids.push_back(static_cast<const sHdrEntry*>(const_cast<CHdrList&>(list).GetNext(at))->recordId);
    return ids;
}
} // namespace DbTest
