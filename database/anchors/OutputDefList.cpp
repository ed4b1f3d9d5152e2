#include "database/anchors/OutputDefList.h"

#include <cstring>

namespace
{
constexpr uint8_t kElementVersion = 1;
constexpr uint8_t kListVersion = 2;
constexpr ULONGLONG kSmallestElement = 3 * sizeof(int32_t);

// Reads exactly length bytes; false when the stream ends first.
bool ReadExactly(CFile& file, void* destination, UINT length)
{
    return file.Read(destination, length) == length;
}

bool ReadElement(CFile& file, uint8_t version, COutputDef& element)
{
    if (version > kElementVersion)
        return false;
    element = COutputDef{};
    const UINT count = version == 0 ? 3 : 4;
    return ReadExactly(file, element.values, count * sizeof(int32_t));
}
} // namespace

bool COutputDef::operator==(const COutputDef& other) const
{
    return std::memcmp(values, other.values, sizeof values) == 0;
}

void COutputDef::Write(CFile& file) const
{
    file.Write(&kElementVersion, 1);
    file.Write(values, sizeof values);
}

UINT COutputDef::Read(CFile& file, bool withVersion)
{
    uint8_t version = 0;
    if (withVersion)
        file.Read(&version, 1);
    if (version > kElementVersion)
        return version - 1u;
    values[3] = 0;
    const UINT count = version == 0 ? 3 : 4;
    UINT last = 0;
    for (UINT i = 0; i < count; ++i)
        last = file.Read(&values[i], sizeof values[i]);
    return last;
}

int COutputDefList::Write(CFile& file) const
{
    const auto count = static_cast<int32_t>(GetSize());
    file.Write(&kListVersion, 1);
    file.Write(&count, sizeof count);
    for (INT_PTR i = 0; i < GetSize(); ++i)
        GetAt(i).Write(file);
    return count;
}

bool COutputDefList::Read(CFile& file, bool withVersion)
{
    uint8_t listVersion = 0;
    int32_t count = 0;
    if ((withVersion && !ReadExactly(file, &listVersion, 1)) || !ReadExactly(file, &count, sizeof count))
        return false;
    const ULONGLONG remaining = file.GetLength() - file.GetPosition();
    if (count < 0 || static_cast<ULONGLONG>(count) * kSmallestElement > remaining)
        return false;
    CArray<COutputDef, COutputDef&> elements;
    elements.SetSize(count);
    for (INT_PTR i = 0; i < count; ++i)
    {
        uint8_t version = 0;
        if (listVersion >= 2 && !ReadExactly(file, &version, 1))
            return false;
        if (!ReadElement(file, version, elements[i]))
            return false;
    }
    Copy(elements);
    return true;
}
