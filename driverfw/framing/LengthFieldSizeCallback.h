// The common size function of the counted framer: a length field of a given type and byte order at a
// given offset from the first sync byte, plus a constant.
#pragma once

#include <cstdint>

struct LengthFieldSizeCallback
{
    enum Kind
    {
        kInt8 = 1,
        kUInt8 = 2,
        kInt16 = 3,
        kUInt16 = 4,
        kInt32 = 5,
        kUInt32 = 6,
    };

    LengthFieldSizeCallback(int offset, int kind, bool littleEndian, int addend)
        : m_nOffset(offset), m_nKind(kind), m_bLittleEndian(littleEndian), m_nAddend(addend)
    {
    }

    // -1 while the field has not fully arrived, for an unknown kind, and when the sum does not fit a
    // signed 32-bit value (the framer takes any result below 1 as a bad header).
    int operator()(const unsigned char* data, unsigned int size) const;

    int m_nOffset;
    int m_nKind;
    bool m_bLittleEndian;
    int m_nAddend;
};

// The name under which the packetized decoders build it.
using LengthFieldSizeRule = LengthFieldSizeCallback;
