// A growable array of unsigned 16-bit values, such as sonar samples.
#pragma once

#include "platform/mfc/CArray.h"

class CWordArray : public CArray<WORD, WORD>
{
    DECLARE_DYNAMIC(CWordArray)
};
