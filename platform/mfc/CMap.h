// A hash map with the MFC map's members, bucket count and iteration order (by bucket, newest first within
// one).
#pragma once

#include "platform/mfc/CException.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Position.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// Integers and pointers hash to their value without the low four bits.
template <class ARG_KEY> UINT HashKey(ARG_KEY key)
{
    if constexpr (std::is_pointer_v<ARG_KEY>)
        return static_cast<UINT>(reinterpret_cast<UINT_PTR>(key) >> 4);
    else
        return static_cast<UINT>(static_cast<UINT_PTR>(key) >> 4);
}

// Texts hash by h = 33 h + c over their (signed) characters.
inline UINT HashKey(const char* key)
{
    UINT hash = 0;
    for (; *key; ++key)
        hash = (hash << 5) + hash + static_cast<UINT>(static_cast<signed char>(*key));
    return hash;
}

inline UINT HashKey(const CString& key)
{
    return HashKey(key.GetString());
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class CMap : public CObject
{
    struct Assoc
    {
        Assoc* next;
        UINT hash;
        KEY key;
        VALUE value;
    };

public:
    // Entries are allocated one by one; the block size is accepted for the callers that pass it.
    explicit CMap(INT_PTR = 10) {}
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    // Takes effect on an empty map only; the default is 17 buckets.
    void InitHashTable(UINT hashSize, BOOL = TRUE)
    {
        if (m_count == 0 && hashSize > 0)
        {
            m_buckets.clear();
            m_hashSize = hashSize;
        }
    }
    UINT GetHashTableSize() const { return m_hashSize; }

    BOOL Lookup(ARG_KEY key, VALUE& value) const
    {
        const Assoc* assoc = Find(key, HashKey(key));
        if (!assoc)
            return FALSE;
        value = assoc->value;
        return TRUE;
    }

    // The value of key, value-initialised and added when the key is new.
    VALUE& operator[](ARG_KEY key)
    {
        const UINT hash = HashKey(key);
        if (Assoc* assoc = Find(key, hash))
            return assoc->value;
        if (m_buckets.empty())
            m_buckets.assign(m_hashSize, nullptr);
        Assoc*& head = m_buckets[hash % m_hashSize];
        head = new Assoc{head, hash, KEY(key), VALUE()};
        ++m_count;
        return head->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }

    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_buckets.empty())
            return FALSE;
        const UINT hash = HashKey(key);
        for (Assoc** link = &m_buckets[hash % m_hashSize]; *link; link = &(*link)->next)
        {
            Assoc* assoc = *link;
            if (assoc->hash == hash && assoc->key == key)
            {
                *link = assoc->next;
                delete assoc;
                --m_count;
                return TRUE;
            }
        }
        return FALSE;
    }

    void RemoveAll()
    {
        for (Assoc* head : m_buckets)
        {
            while (head)
                delete std::exchange(head, head->next);
        }
        m_buckets.clear();
        m_count = 0;
    }

    POSITION GetStartPosition() const { return m_count ? BEFORE_START_POSITION : nullptr; }

    // The entry at position; position moves on to the next entry, null after the last.
    void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const
    {
        if (!position)
            throw CInvalidArgException();
        const Assoc* assoc =
            position == BEFORE_START_POSITION ? FirstFrom(0) : reinterpret_cast<const Assoc*>(position);
        if (!assoc)
            throw CInvalidArgException();
        const Assoc* next = assoc->next ? assoc->next : FirstFrom(assoc->hash % m_hashSize + 1);
        position = reinterpret_cast<POSITION>(const_cast<Assoc*>(next));
        key = assoc->key;
        value = assoc->value;
    }

private:
    Assoc* Find(ARG_KEY key, UINT hash) const
    {
        if (m_buckets.empty())
            return nullptr;
        for (Assoc* assoc = m_buckets[hash % m_hashSize]; assoc; assoc = assoc->next)
        {
            if (assoc->hash == hash && assoc->key == key)
                return assoc;
        }
        return nullptr;
    }

    const Assoc* FirstFrom(size_t bucket) const
    {
        for (; bucket < m_buckets.size(); ++bucket)
        {
            if (m_buckets[bucket])
                return m_buckets[bucket];
        }
        return nullptr;
    }

    std::vector<Assoc*> m_buckets;
    UINT m_hashSize = 17;
    INT_PTR m_count = 0;
};
