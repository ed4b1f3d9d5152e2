#include "driverfw/framing/LengthFieldSizeCallback.h"

#include "driverfw/framing/ByteOrder.h"

#include <climits>

int LengthFieldSizeCallback::operator()(const unsigned char* data, unsigned int size) const
{
    size_t width = 0;
    bool isSigned = false;
    switch (m_nKind)
    {
    case kInt8:
    case kUInt8:
        width = 1;
        break;
    case kInt16:
    case kUInt16:
        width = 2;
        break;
    case kInt32:
    case kUInt32:
        width = 4;
        break;
    default:
        return -1;
    }
    isSigned = m_nKind == kInt8 || m_nKind == kInt16 || m_nKind == kInt32;
    if (data == nullptr || m_nOffset < 0 ||
        static_cast<uint64_t>(size) < static_cast<uint64_t>(m_nOffset) + width)
        return -1;
    const uint64_t raw = Vek::framing::LoadUnsigned(data + m_nOffset, width, !m_bLittleEndian);
    const int64_t value = isSigned ? Vek::framing::SignExtend(raw, width) : static_cast<int64_t>(raw);
    const int64_t total = value + m_nAddend;
    if (total < INT_MIN || total > INT_MAX)
        return -1;
    return static_cast<int>(total);
}
