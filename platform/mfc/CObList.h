// A list of CObject pointers; the list does not own the objects.
#pragma once

#include "platform/mfc/CList.h"

class CObList : public CList<CObject*, CObject*>
{
    DECLARE_DYNAMIC(CObList)
public:
    explicit CObList(INT_PTR blockSize = 10) : CList(blockSize) {}
};
