// A growable array of values with the indexing, growth and bounds rules of the MFC array.
#pragma once

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/mfc/CObject.h"

#include <algorithm>
#include <type_traits>
#include <vector>

template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject
{
    static_assert(!std::is_same_v<TYPE, bool>, "use BOOL elements");

public:
    CArray() = default;
    CArray(const CArray&) = default;
    CArray(CArray&&) noexcept = default;
    CArray& operator=(const CArray&) = default;
    CArray& operator=(CArray&&) noexcept = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }

    // New elements are value-initialised (zero for plain records); growBy -1 keeps the current step,
    // 0 chooses a step from the size.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1)
    {
        if (newSize < 0)
            throw CInvalidArgException();
        if (growBy >= 0)
            m_growBy = growBy;
        if (newSize == 0)
        {
            RemoveAll();
            return;
        }
        Reserve(newSize);
        m_data.resize(static_cast<size_t>(newSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll()
    {
        m_data.clear();
        m_data.shrink_to_fit();
    }

    const TYPE& GetAt(INT_PTR index) const { return m_data[Checked(index)]; }
    void SetAt(INT_PTR index, ARG_TYPE element) { m_data[Checked(index)] = element; }
    TYPE& ElementAt(INT_PTR index) { return m_data[Checked(index)]; }
    const TYPE& ElementAt(INT_PTR index) const { return m_data[Checked(index)]; }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }
    const TYPE& operator[](INT_PTR index) const { return GetAt(index); }

    // The elements in one block; null when the array holds none.
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }

    void SetAtGrow(INT_PTR index, ARG_TYPE element)
    {
        if (index < 0)
            throw CInvalidArgException();
        if (index >= GetSize())
        {
            TYPE copy(element);
            SetSize(index + 1);
            m_data[static_cast<size_t>(index)] = std::move(copy);
            return;
        }
        m_data[static_cast<size_t>(index)] = element;
    }

    // The index of the new element.
    INT_PTR Add(ARG_TYPE element)
    {
        const INT_PTR index = GetSize();
        SetAtGrow(index, element);
        return index;
    }

    // The index of the first appended element (the old size).
    INT_PTR Append(const CArray& source)
    {
        const INT_PTR oldSize = GetSize();
        const INT_PTR count = source.GetSize();
        Reserve(oldSize + count);
        for (INT_PTR i = 0; i < count; ++i)
            m_data.push_back(source.m_data[static_cast<size_t>(i)]);
        return oldSize;
    }

    void Copy(const CArray& source)
    {
        if (this != &source)
            m_data = source.m_data;
    }

    // An index past the end grows the array up to it first.
    void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1)
    {
        if (index < 0 || count <= 0)
            throw CInvalidArgException();
        TYPE copy(element);
        if (index > GetSize())
            SetSize(index);
        Reserve(GetSize() + count);
        m_data.insert(m_data.begin() + index, static_cast<size_t>(count), copy);
    }

    void InsertAt(INT_PTR startIndex, const CArray* source)
    {
        if (!source || startIndex < 0)
            throw CInvalidArgException();
        if (source->IsEmpty())
            return;
        const std::vector<TYPE> copy(source->m_data);
        if (startIndex > GetSize())
            SetSize(startIndex);
        Reserve(GetSize() + source->GetSize());
        m_data.insert(m_data.begin() + startIndex, copy.begin(), copy.end());
    }

    void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        if (index < 0 || count < 0 || count > GetSize() - index)
            throw CInvalidArgException();
        m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
    }

    // The element count, then the raw bytes of the elements; arrays of other element types store nothing.
    void Serialize(CArchive& archive) override
    {
        if constexpr (std::is_trivially_copyable_v<TYPE>)
        {
            if (archive.IsStoring())
            {
                archive.WriteCount(static_cast<DWORD_PTR>(m_data.size()));
                for (const TYPE& element : m_data)
                    archive.Write(&element, sizeof element);
                return;
            }
            const DWORD_PTR count = archive.ReadCount();
            // The array grows with the elements actually read, so that a damaged count claims no memory.
            std::vector<TYPE> loaded;
            for (DWORD_PTR i = 0; i < count; ++i)
            {
                TYPE element;
                archive.ReadExactly(&element, sizeof element);
                loaded.push_back(element);
            }
            m_data = std::move(loaded);
        }
        else
            CObject::Serialize(archive);
    }

private:
    size_t Checked(INT_PTR index) const
    {
        if (index < 0 || index >= GetSize())
            throw CInvalidArgException();
        return static_cast<size_t>(index);
    }

    // Storage grows by the step, so that appending one element at a time does not copy every time.
    void Reserve(INT_PTR size)
    {
        const INT_PTR capacity = static_cast<INT_PTR>(m_data.capacity());
        if (size <= capacity)
            return;
        // MFC's default step stops at 1 KiB, which makes filling a large stream buffer quadratic; a step of
        // half the size keeps appends amortised constant.
        INT_PTR step = m_growBy;
        if (step == 0)
            step = std::max<INT_PTR>(4, GetSize() / 2);
        m_data.reserve(static_cast<size_t>(std::max(size, capacity + step)));
    }

    std::vector<TYPE> m_data;
    INT_PTR m_growBy = 0;
};
