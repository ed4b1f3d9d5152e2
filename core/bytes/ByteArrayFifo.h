// First-in first-out queues of byte buffers; the synchronised form passes raw data between threads.
#pragma once

#include "core/bytes/ByteArrayEx.h"
#include "platform/mfc/CCriticalSection.h"
#include "platform/mfc/CList.h"

class CByteArrayFifo : public CList<CByteArrayEx, CByteArrayEx&>
{
public:
    CByteArrayFifo() : CList(10) {}
};

// Every member runs under the lock; a caller that tests for emptiness and then removes holds Lock()/Unlock()
// around both (the lock is re-entrant). The list is a private base so that no unlocked list member (a count
// read while another thread removes, a RemoveAll beside an AddTail) can be reached from outside.
class CByteArrayFifoSync : private CByteArrayFifo, public CCriticalSection
{
public:
    POSITION AddTail(const CByteArray& bytes);
    POSITION AddHead(const CByteArray& bytes);
    // Throw CInvalidArgException, with the lock released, when the queue is empty.
    CByteArrayEx RemoveHead();
    CByteArrayEx RemoveTail();

    BOOL IsEmpty();
    INT_PTR GetCount();
    void RemoveAll();
};
