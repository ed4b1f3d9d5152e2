// A list of untyped pointers, the base of the definition lists; the list does not own what they point to.
#pragma once

#include "platform/mfc/CList.h"

class CPtrList : public CList<void*, void*>
{
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(INT_PTR blockSize = 10) : CList(blockSize) {}
};
