// A growable array of CObject pointers; the array does not own the objects.
#pragma once

#include "platform/mfc/CArray.h"

class CObArray : public CArray<CObject*, CObject*>
{
    DECLARE_DYNAMIC(CObArray)
};
