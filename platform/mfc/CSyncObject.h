// The base of the lockable synchronisation objects, so that CSingleLock can hold any of them.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/win32/WinError.h"

class CSyncObject : public CObject
{
public:
    // Waits at most timeout milliseconds (INFINITE: without limit); TRUE when the object was taken.
    virtual BOOL Lock(DWORD timeout = INFINITE) = 0;
    virtual BOOL Unlock() = 0;
};
