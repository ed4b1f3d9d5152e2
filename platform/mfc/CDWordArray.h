// A growable array of unsigned 32-bit values, such as identifiers.
#pragma once

#include "platform/mfc/CArray.h"

class CDWordArray : public CArray<DWORD, DWORD>
{
    DECLARE_DYNAMIC(CDWordArray)
};
