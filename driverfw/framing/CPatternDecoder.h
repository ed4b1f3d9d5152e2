// A stream decoder whose messages start with a fixed pattern, with the step that discards the bytes
// before it.
#pragma once

#include "driverfw/framing/CBaseDecoder.h"

class CPatternDecoder : public CBaseDecoder
{
public:
    // The format's largest or fixed message length in bytes.
    virtual int GetMaxMessageSize() = 0;
    // The bytes the decoder wants next: the length of the driver's next receive.
    virtual int GetBytesToRead() = 0;

    void SetPattern(const unsigned char* bytes, int count);
    // True when the buffer now begins with the pattern (the bytes before it discarded). Otherwise false,
    // after discarding every byte that cannot begin the pattern: a pattern that has partly arrived at the
    // end survives, and garbage is never searched twice.
    bool SyncToPattern();

    CByteArray m_pattern;
};
