// What a decoder offers of the time tags it decoded: receiver times with a descriptive text.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class ITimetagDecoder
{
public:
    virtual ~ITimetagDecoder() = default;

    virtual int GetTimeTagCount() = 0;
    virtual CString GetTimeTagName(int index) = 0;
    virtual bool IsTimeTagValid(int index) = 0;
    virtual SYSTEMTIME GetTimeTag(int index) = 0;
    virtual CString GetTimeTagText(int index) = 0;
};
