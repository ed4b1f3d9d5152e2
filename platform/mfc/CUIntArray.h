// A growable array of unsigned ints, such as identifiers.
#pragma once

#include "platform/mfc/CArray.h"

class CUIntArray : public CArray<UINT, UINT>
{
    DECLARE_DYNAMIC(CUIntArray)
};
