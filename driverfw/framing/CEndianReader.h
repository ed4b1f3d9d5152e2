// Reads multi-byte values of a chosen byte order from a pointer into a message whose length the caller
// has checked.
#pragma once

#include <cstdint>

class CEndianReader
{
public:
    // Non-zero: the data is big-endian.
    explicit CEndianReader(int swap) : m_nSwap(swap) {}
    explicit CEndianReader(bool swap) : m_nSwap(swap ? 1 : 0) {}

    int16_t ReadInt16(const unsigned char* p) const;
    uint16_t ReadUInt16(const unsigned char* p) const;
    // Sign-extended from bit 23.
    int32_t ReadInt24(const unsigned char* p) const;
    int32_t ReadInt32(const unsigned char* p) const;
    uint32_t ReadUInt32(const unsigned char* p) const;
    float ReadFloat(const unsigned char* p) const;
    double ReadDouble(const unsigned char* p) const;

    int32_t m_nSwap;
};

uint16_t ReadBigEndianUInt16(const unsigned char* p);
uint32_t ReadBigEndianUInt32(const unsigned char* p);
