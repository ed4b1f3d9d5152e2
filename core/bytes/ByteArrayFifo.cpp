#include "core/bytes/ByteArrayFifo.h"

#include "platform/mfc/CException.h"
#include "platform/mfc/CSingleLock.h"

POSITION CByteArrayFifoSync::AddTail(const CByteArray& bytes)
{
    CByteArrayEx copy(bytes);
    CSingleLock lock(this, TRUE);
    return CByteArrayFifo::AddTail(copy);
}

POSITION CByteArrayFifoSync::AddHead(const CByteArray& bytes)
{
    CByteArrayEx copy(bytes);
    CSingleLock lock(this, TRUE);
    return CByteArrayFifo::AddHead(copy);
}

CByteArrayEx CByteArrayFifoSync::RemoveHead()
{
    CSingleLock lock(this, TRUE);
    if (IsEmpty())
        throw CInvalidArgException();
    return CByteArrayFifo::RemoveHead();
}

CByteArrayEx CByteArrayFifoSync::RemoveTail()
{
    CSingleLock lock(this, TRUE);
    if (IsEmpty())
        throw CInvalidArgException();
    return CByteArrayFifo::RemoveTail();
}
