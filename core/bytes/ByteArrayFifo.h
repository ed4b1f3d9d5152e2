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

// Adding and removing run under the lock; a caller that tests for emptiness and then removes holds
// Lock()/Unlock() around both (the lock is re-entrant).
class CByteArrayFifoSync : public CByteArrayFifo, public CCriticalSection
{
public:
    POSITION AddTail(const CByteArray& bytes);
    POSITION AddHead(const CByteArray& bytes);
    // Throw CInvalidArgException, with the lock released, when the queue is empty.
    CByteArrayEx RemoveHead();
    CByteArrayEx RemoveTail();
};
