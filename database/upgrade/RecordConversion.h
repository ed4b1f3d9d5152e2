// The tools of the header upgrade: a new record image filled field by field from an old record, the
// conversion of every record of an old kind, and the data-kind marking of converted system records.
#pragma once

#include "core/survey/GeoidModelSelection.h"
#include "database/blockfile/ByteReader.h"
#include "database/header/HdrList.h"
#include "database/header/HdrRecordSearch.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace Vek::database::upgrade
{
// A zero-filled image of the new id's fixed size; every field written is checked against that size and
// every field read against the old record's.
class NewRecord
{
public:
    NewRecord(int newId, const sHdrEntry& old)
        : m_bytes(static_cast<size_t>(FixedRecordSize(newId))), m_old(Fields(old))
    {
    }

    template <class T> T Old(size_t o) const { return m_old.get<T>(o); }
    int32_t OldInt(size_t o) const { return m_old.i32(o); }
    float OldFloat(size_t o) const { return m_old.get<float>(o); }
    double OldDouble(size_t o) const { return m_old.get<double>(o); }

    template <class T> void Set(size_t n, T value)
    {
        Check(n, sizeof value);
        PutBytes(m_bytes.data() + n, value);
    }
    // n..n+length ← o..o+length.
    void Copy(size_t n, size_t o, size_t length = 4)
    {
        Check(n, length);
        if (!m_old.fits(o, length))
            throw std::out_of_range("NewRecord: old field outside the record");
        for (size_t i = 0; i < length; ++i)
            m_bytes[n + i] = m_old.u8(o + i);
    }
    // A zero-terminated text of at most count characters from o into a field of width bytes at n.
    void Text(size_t n, size_t width, size_t o, size_t count)
    {
        size_t length = 0;
        const size_t limit = std::min(count, width - 1);
        while (length < limit && m_old.fits(o + length, 1) && m_old.u8(o + length) != 0)
            ++length;
        Copy(n, o, length);
        Set<uint8_t>(n + length, 0);
    }
    void Selection(size_t n, int32_t code, int32_t packedId, double value1, double value2);

    BYTE* Data() { return m_bytes.data(); }
    int Size() const { return static_cast<int>(m_bytes.size()); }

private:
    void Check(size_t n, size_t length) const
    {
        if (n > m_bytes.size() || length > m_bytes.size() - n)
            throw std::out_of_range("NewRecord: field outside the record");
    }
    std::vector<BYTE> m_bytes;
    ByteReader m_old;
};

enum class Link
{
    Cleared,
    Kept,
};

struct Converted
{
    int count = 0;
    bool anyLinked = false;
};

void RemoveKind(CHdrList& list, int recordId);
void Append(CHdrList& list, int newId, NewRecord& record, int linkId);

// Appends one new record per old record of the kind, then removes the old kind.
template <class Fill> Converted ConvertKind(CHdrList& list, int oldId, int newId, Link link, Fill fill)
{
    Converted done;
    for (sHdrEntry* old : EntriesOf(list, oldId))
    {
        NewRecord record(newId, *old);
        fill(record, *old);
        Append(list, newId, record, link == Link::Kept ? old->linkId : -1);
        ++done.count;
        done.anyLinked = done.anyLinked || old->linkId != -1;
    }
    RemoveKind(list, oldId);
    return done;
}

// When none of the converted records was linked, the unlinked records of the kind get data kind 1; bounded,
// only the first count of them (all when count is 0).
void MarkDataKind(CHdrList& list, int recordId, const Converted& done, bool bounded = false);

// A double as a float; beyond the float's range the infinity of its sign, as the conversion of the
// hardware gives, without the conversion that the language leaves undefined there.
inline float NarrowToFloat(double value)
{
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

sGeoidModelSelection MakeSelection(int32_t code, int32_t packedId, double value1, double value2);
} // namespace Vek::database::upgrade
