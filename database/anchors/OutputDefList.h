// The output definitions: small elements of four values with a versioned stream format of their own.
#pragma once

#include "platform/mfc/CArray.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CObject.h"

#include <cstdint>

class COutputDef : public CObject
{
public:
    COutputDef() = default;
    COutputDef(const COutputDef&) = default;
    COutputDef& operator=(const COutputDef&) = default;
    bool operator==(const COutputDef& other) const;
    bool operator!=(const COutputDef& other) const { return !(*this == other); }

    void Write(CFile& file) const;
    // Version 0 (also without a version byte) has three values; the fourth is then 0. For another version
    // nothing is read and the result is the version minus 1; otherwise the byte count of the last read.
    UINT Read(CFile& file, bool withVersion);

    int32_t values[4] = {};
};

class COutputDefList : public CArray<COutputDef, COutputDef&>
{
public:
    // Returns the number of elements.
    int Write(CFile& file) const;
    // False, with the list as it was, for a stream cut short, a negative count or one beyond the stream, or
    // an element of a version above 1, whose size is unknown, so that the elements after it would be misread.
    bool Read(CFile& file, bool withVersion);
};
