#include "core/bytes/ByteArrayExArray.h"

namespace
{
// The data with the separator in front and behind, so that every piece lies between two occurrences.
CByteArrayEx Framed(const CByteArray& data, const BYTE* separator, int separatorSize)
{
    CByteArrayEx framed(separator, separatorSize);
    framed.AppendData(data.GetData(), static_cast<int>(data.GetSize()));
    framed.AppendData(separator, separatorSize);
    return framed;
}
} // namespace

void CByteArrayExArray::AddPiece(const BYTE* first, const BYTE* last)
{
    if (last > first)
    {
        CByteArrayEx piece(first, static_cast<int>(last - first));
        Add(piece);
    }
}

int CByteArrayExArray::Split(const CByteArray& data, BYTE separator)
{
    CByteArray separators;
    separators.Add(separator);
    return SplitAtAny(data, separators);
}

int CByteArrayExArray::SplitAtAny(const CByteArray& data, const CByteArray& separators)
{
    RemoveAll();
    if (data.IsEmpty() || separators.IsEmpty())
        return -1;
    const CByteArrayEx framed = Framed(data, separators.GetData(), 1);
    int previous = 0;
    for (int next; (next = framed.FindOneOf(separators, previous + 1)) != -1; previous = next)
        AddPiece(framed.GetData() + previous + 1, framed.GetData() + next);
    return static_cast<int>(GetSize());
}

int CByteArrayExArray::SplitAtPattern(const CByteArray& data, const CByteArray& pattern, int minDistance)
{
    RemoveAll();
    if (data.IsEmpty() || pattern.IsEmpty())
        return -1;
    const int m = static_cast<int>(pattern.GetSize());
    const CByteArrayEx framed = Framed(data, pattern.GetData(), m);
    int previousEnd = framed.FindBytes(pattern, 0, -1, false);
    for (int end; (end = framed.FindBytes(pattern, previousEnd + 1, minDistance, false)) != -1;
         previousEnd = end)
        AddPiece(framed.GetData() + previousEnd + 1, framed.GetData() + end - m + 1);
    return static_cast<int>(GetSize());
}
