#include "driverfw/framing/CEndianReader.h"

#include "driverfw/framing/ByteOrder.h"

#include <bit>

using Vek::framing::LoadUnsigned;
using Vek::framing::SignExtend;

int16_t CEndianReader::ReadInt16(const unsigned char* p) const
{
    return static_cast<int16_t>(SignExtend(LoadUnsigned(p, 2, m_nSwap != 0), 2));
}

uint16_t CEndianReader::ReadUInt16(const unsigned char* p) const
{
    return static_cast<uint16_t>(LoadUnsigned(p, 2, m_nSwap != 0));
}

int32_t CEndianReader::ReadInt24(const unsigned char* p) const
{
    return static_cast<int32_t>(SignExtend(LoadUnsigned(p, 3, m_nSwap != 0), 3));
}

int32_t CEndianReader::ReadInt32(const unsigned char* p) const
{
    return static_cast<int32_t>(SignExtend(LoadUnsigned(p, 4, m_nSwap != 0), 4));
}

uint32_t CEndianReader::ReadUInt32(const unsigned char* p) const
{
    return static_cast<uint32_t>(LoadUnsigned(p, 4, m_nSwap != 0));
}

float CEndianReader::ReadFloat(const unsigned char* p) const
{
    return std::bit_cast<float>(ReadUInt32(p));
}

double CEndianReader::ReadDouble(const unsigned char* p) const
{
    return std::bit_cast<double>(LoadUnsigned(p, 8, m_nSwap != 0));
}

uint16_t ReadBigEndianUInt16(const unsigned char* p)
{
    return static_cast<uint16_t>(LoadUnsigned(p, 2, true));
}

uint32_t ReadBigEndianUInt32(const unsigned char* p)
{
    return static_cast<uint32_t>(LoadUnsigned(p, 4, true));
}
