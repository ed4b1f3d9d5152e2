/*
 * Adds filling, searching, reversing and hexadecimal conversion to the MFC byte array, along with
 * free functions that append to or copy MFC containers. Constructors and assignments come down to
 * SetData or Copy, and searches return an index or -1. The copies of pointer containers duplicate
 * recordSize raw bytes for each non-null element. Those new blocks are reached only through the
 * destination, so its owner has to release them with delete[].
 */
#include "core/bytes/ByteArrayEx.h"

#include "platform/mfc/CDWordArray.h"
#include "platform/mfc/CMapPtrToPtr.h"
#include "platform/mfc/CPtrArray.h"
#include "platform/mfc/CPtrList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Does not check lengths: the caller must ensure that data holds at least as many bytes as the
// pattern.
bool Matches(const BYTE* data, const CByteArray& pattern)
{
    return std::memcmp(data, pattern.GetData(), static_cast<size_t>(pattern.GetSize())) == 0;
}

// A null element has no record behind it and stays null.
BYTE* NewRecordCopy(const void* record, int recordSize)
{
    if (record == nullptr)
        return nullptr;
    BYTE* block = new BYTE[static_cast<size_t>(recordSize)];
    // A flat copy: pointers inside a record still lead to the same targets as in the source.
    std::memcpy(block, record, static_cast<size_t>(recordSize));
    return block;
}
} // namespace

CByteArrayEx::CByteArrayEx(const void* data, int count)
{
    SetData(data, count);
}

CByteArrayEx::CByteArrayEx(const CByteArray& other)
{
    *this = other;
}

CByteArrayEx::CByteArrayEx(const CByteArrayEx& other) : CByteArray()
{
    *this = other;
}

CByteArrayEx::CByteArrayEx(const CString& text)
{
    SetData(text.GetString(), text.GetLength());
}

CByteArrayEx& CByteArrayEx::operator=(const CByteArray& other)
{
    Copy(other);
    // Gives back spare capacity that the array may still hold from earlier, larger contents.
    FreeExtra();
    return *this;
}

CByteArrayEx& CByteArrayEx::operator=(const CByteArrayEx& other)
{
    // The cast picks the CByteArray overload; without it this operator would call itself without
    // end.
    return *this = static_cast<const CByteArray&>(other);
}

BOOL CByteArrayEx::operator==(const CByteArrayEx& other) const
{
    // Sizes are compared first, so Matches stays within both arrays, and empty arrays are equal
    // without touching their data pointers.
    return GetSize() == other.GetSize() && (IsEmpty() || Matches(GetData(), other));
}

void CByteArrayEx::SetData(const void* data, int count)
{
    if (!data || count <= 0)
    {
        RemoveAll();
        return;
    }
    // Resizing may move or cut the storage, so data must not point into this array.
    SetSize(count);
    // Has to come before GetData, since trimming may move the storage too.
    FreeExtra();
    std::memcpy(GetData(), data, static_cast<size_t>(count));
}

int CByteArrayEx::AppendData(const void* data, int count)
{
    // Returns the new total size, not the number of bytes added.
    return AppendToByteArray(*this, data, count);
}

int CByteArrayEx::FindByte(BYTE value, int start, bool backwards) const
{
    const int n = static_cast<int>(GetSize());
    if (n == 0 || start < 0 || start > n - 1)
        return -1;
    const BYTE* data = GetData();
    if (backwards)
    {
        for (int i = n - 1; i >= 0; --i)
            if (data[i] == value)
                return i;
        return -1;
    }
    // The hit is a pointer; subtracting data turns it into an index from the start of the array,
    // not from start.
    const void* hit = std::memchr(data + start, value, static_cast<size_t>(n - start));
    return hit ? static_cast<int>(static_cast<const BYTE*>(hit) - data) : -1;
}

int CByteArrayEx::FindOneOf(const CByteArray& set, int start) const
{
    const int n = static_cast<int>(GetSize());
    if (n == 0 || set.IsEmpty() || start < 0 || start > n - 1)
        return -1;
    // One flag per byte value, so each data byte costs one look-up however long the set is, and
    // duplicates in the set do no harm.
    bool member[256] = {};
    for (INT_PTR i = 0; i < set.GetSize(); ++i)
        member[set[i]] = true;
    const BYTE* data = GetData();
    for (int i = start; i < n; ++i)
        if (member[data[i]])
            return i;
    return -1;
}

// A forward hit is reported by the index of its last byte, a backward hit by the index of its
// first. A pattern longer than the array is never found.
int CByteArrayEx::FindBytes(const CByteArray& pattern, int start, int minDistance, bool backwards) const
{
    const int n = static_cast<int>(GetSize());
    const int m = static_cast<int>(pattern.GetSize());
    if (n == 0 || m == 0 || start < 0 || start > n - 1 || m > n)
        return -1;
    const BYTE* data = GetData();
    if (backwards)
    {
        for (int first = n - m; first >= 0; --first)
            if (Matches(data + first, pattern))
                return first;
        return -1;
    }
    const BYTE* end = data + n;
    // Stops as soon as fewer than m bytes are left, because no match could fit there.
    for (const BYTE* p = data + start; end - p >= m;)
    {
        const BYTE* hit = std::search(p, end, pattern.GetData(), pattern.GetData() + m);
        if (hit == end)
            return -1;
        // A 2-byte pattern found at index 4 gives last = 5. With start 0 and minDistance 6 that is
        // too near, and the search resumes at index 5.
        const int last = static_cast<int>(hit - data) + m - 1;
        // The distance runs from start to the last byte of the match; -1 turns the condition off.
        if (minDistance == -1 || last - start >= minDistance)
            return last;
        // Moves on by one byte only, so matches that overlap the rejected one are still tried.
        p = hit + 1;
    }
    return -1;
}

void CByteArrayEx::Reverse(CByteArray& bytes)
{
    if (!bytes.IsEmpty())
        std::reverse(bytes.GetData(), bytes.GetData() + bytes.GetSize());
}

void CByteArrayEx::ToHexString(CString& out, int perLine, bool offsets) const
{
    out.Empty();
    const int n = static_cast<int>(GetSize());
    if (n == 0)
        return;
    const BYTE* data = GetData();
    out.Preallocate(n * 3 + (perLine > 0 ? (n / perLine + 1) * 24 : 0));
    if (perLine <= 0)
    {
        // Two digits per byte with no separators, the form that FromHexString reads back.
        for (int i = 0; i < n; ++i)
            out.AppendFormat("%02X", data[i]);
        return;
    }
    CString offsetFormat;
    if (offsets)
    {
        // The number of decimal digits in n: 300 gives floor(2.47) + 1 = 3.
        const int width = static_cast<int>(std::floor(std::log10(n))) + 1;
        // Doubled percent signs survive this first formatting: width 3 yields "%3d %03X: ", the
        // line offset in decimal and in hexadecimal.
        offsetFormat.Format("%%%dd %%0%dX: ", width, width);
    }
    for (int lineStart = 0; lineStart < n; lineStart += perLine)
    {
        if (offsets)
            out.AppendFormat(offsetFormat, lineStart, lineStart);
        // The last line may be shorter than perLine.
        const int lineEnd = std::min(n, lineStart + perLine);
        for (int i = lineStart; i < lineEnd; ++i)
            out.AppendFormat("%02X ", data[i]);
        out += '\n';
    }
}

void CByteArrayEx::FromHexString(const CString& hex)
{
    RemoveAll();
    // Two digits make a byte, and an odd last digit is dropped: "0A1" gives the single byte 0A.
    const int count = hex.GetLength() / 2;
    if (count == 0)
        return;
    SetSize(count);
    FreeExtra();
    BYTE* data = GetData();
    for (int i = 0; i < count; ++i)
    {
        unsigned value = 0;
        // A pair that does not parse leaves its byte as SetSize made it, and later pairs keep
        // their places.
        if (std::sscanf(hex.GetString() + 2 * i, "%2X", &value) == 1)
            data[i] = static_cast<BYTE>(value);
    }
}

void ReverseBytes(void* data, int count)
{
    if (data && count > 0)
        std::reverse(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + count);
}

int AppendToByteArray(CByteArray& bytes, const void* data, int count)
{
    // Taken before growing, because it is also the offset at which the new bytes go.
    const INT_PTR oldSize = bytes.GetSize();
    if (!data || count <= 0)
        return static_cast<int>(oldSize);
    bytes.SetSize(oldSize + count);
    // GetData is asked only after SetSize, which may have moved the storage. For the same reason
    // data must not point into bytes.
    std::memcpy(bytes.GetData() + oldSize, data, static_cast<size_t>(count));
    return static_cast<int>(bytes.GetSize());
}

int SetByteArray(CByteArray& bytes, const void* data, int count)
{
    // Null leaves the array as it was, whereas a valid pointer with a count of 0 or less empties
    // it.
    if (!data)
        return 0;
    bytes.RemoveAll();
    AppendToByteArray(bytes, data, count);
    return static_cast<int>(bytes.GetSize());
}

int CopyByteArray(CByteArray& destination, const CByteArray& source)
{
    destination.Copy(source);
    return static_cast<int>(destination.GetSize());
}

BOOL CopyDWordArray(CDWordArray& destination, const CDWordArray& source)
{
    destination.Copy(source);
    return TRUE;
}

BOOL CopyPtrList(CPtrList& destination, const CPtrList& source, int recordSize)
{
    if (recordSize <= 0)
        return FALSE;
    for (POSITION pos = source.GetHeadPosition(); pos;)
    {
        BYTE* block = NewRecordCopy(source.GetNext(pos), recordSize);
        // Goes behind whatever the destination already holds; the list is not emptied first.
        destination.AddTail(block);
    }
    return TRUE;
}

BOOL CopyPtrMap(CMapPtrToPtr& destination, const CMapPtrToPtr& source, int recordSize)
{
    if (recordSize <= 0)
        return FALSE;
    for (POSITION pos = source.GetStartPosition(); pos;)
    {
        void* key;
        void* value;
        source.GetNextAssoc(pos, key, value);
        // Keys are copied as pointer values, so both maps share what the keys point to; only the
        // values get new blocks.
        destination.SetAt(key, NewRecordCopy(value, recordSize));
    }
    return TRUE;
}

BOOL CopyPtrArray(CPtrArray& destination, const CPtrArray& source, int recordSize)
{
    if (recordSize <= 0)
        return FALSE;
    destination.SetSize(source.GetSize());
    // Each element keeps its index, nulls included.
    for (INT_PTR i = 0; i < source.GetSize(); ++i)
        destination[i] = NewRecordCopy(source[i], recordSize);
    return TRUE;
}
