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

    // 0, with nothing written, when the block's records are not of the filled size or too few.
    int WriteToIpcBuffer(CIpcBufferClient& client, int block);
    // 0, with nothing appended, when the block's count exceeds its capacity.
    int ReadFromIpcBuffer(CIpcBufferClient& client, int block);

private:
    void AddCopy(const void* source, int available, int size);
    int m_recordSize = 0;
};
