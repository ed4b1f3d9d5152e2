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
    if (CByteArrayFifo::IsEmpty())
        throw CInvalidArgException();
    return CByteArrayFifo::RemoveHead();
}

CByteArrayEx CByteArrayFifoSync::RemoveTail()
{
    CSingleLock lock(this, TRUE);
    if (CByteArrayFifo::IsEmpty())
        throw CInvalidArgException();
    return CByteArrayFifo::RemoveTail();
}

BOOL CByteArrayFifoSync::IsEmpty()
{
    CSingleLock lock(this, TRUE);
    return CByteArrayFifo::IsEmpty();
}

INT_PTR CByteArrayFifoSync::GetCount()
{
    CSingleLock lock(this, TRUE);
    return CByteArrayFifo::GetCount();
}

void CByteArrayFifoSync::RemoveAll()
{
    CSingleLock lock(this, TRUE);
    CByteArrayFifo::RemoveAll();
}
