// A growable array of bytes: raw messages, sync patterns and stored byte values.
#pragma once

#include "platform/mfc/CArray.h"

class CByteArray : public CArray<BYTE, BYTE>
{
    DECLARE_DYNAMIC(CByteArray)
};
