// Owned copies of the data of every header entry of one record id (or of either of two), in header-list
// order.
#pragma once

#include "platform/mfc/CPtrList.h"
#include "platform/win32/WinTypes.h"

class CHdrList;
class CIpcBufferClient;

class CHdrSubList : public CPtrList
{
public:
    CHdrSubList() = default;
    CHdrSubList(int recordId, const CHdrList& header, int size);
    CHdrSubList(int recordId1, int recordId2, const CHdrList& header, int size);
    // Copies of the first size bytes of every element of another list.
    CHdrSubList(const CPtrList& other, int size);
    CHdrSubList(const CHdrSubList&) = delete;
    CHdrSubList& operator=(const CHdrSubList&) = delete;
    ~CHdrSubList() override;

    // Entries shorter than size are copied as far as they go and zero-filled.
    void Fill(int recordId, const CHdrList& header, int size);
    void Fill(int recordId1, int recordId2, const CHdrList& header, int size);
    void DeleteAll();

    BYTE* GetItem(POSITION& at) const
    {
        return static_cast<BYTE*>(const_cast<CHdrSubList*>(this)->GetNext(at));
    }

    // The size of every item.
    int GetRecordSize() const { return m_recordSize; }

    // 0, with nothing written, when the block's records are not of the filled size or too few.
    int WriteToIpcBuffer(CIpcBufferClient& client, int block);
    // 0, with nothing appended, when the block's count exceeds its capacity.
    int ReadFromIpcBuffer(CIpcBufferClient& client, int block);

private:
    void AddCopy(const void* source, int available, int size);
    int m_recordSize = 0;
};

namespace Vek::database
{
// Node and position keys of header records above 9999 count modulo 10000.
int HeaderKey(int key);
} // namespace Vek::database

// The first item of a sub-list whose ints match; null for a missing sub-list or no match. Keys marked
// (mod 10000) count modulo 10000 above 9999; -1 for them matches any value.
BYTE* FindSubRecordById(int id, const CHdrSubList* records);
BYTE* FindSubRecordByPair(int a, int b, const CHdrSubList* records);
BYTE* FindSubRecordByTriple(int a, int b, int c, const CHdrSubList* records);
BYTE* FindSubRecordByTripleAt4(int a, int b, int c, const CHdrSubList* records);
BYTE* FindSubRecordAt4(int value, const CHdrSubList* records);
BYTE* FindSubRecordAt4And8(int value, int key, const CHdrSubList* records);
BYTE* FindSubRecordAt12(int value, int key, const CHdrSubList* records);
BYTE* FindSubRecordInRange(int id, const CHdrSubList* records);
BYTE* FindSubRecordAt8(int value, const CHdrSubList* records);
BYTE* FindSubRecordAt8And4(int a, int b, const CHdrSubList* records);
