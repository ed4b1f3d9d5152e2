// The one CRC engine of the tree: table-driven, one byte per step, over the parameter sets that sensor
// formats and sentence checksums name; and the NMEA XOR checksum.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace Vek::encoding
{
// A CRC in the usual parameter model: the register width, the polynomial without its top bit, the
// register's initial value, whether bytes enter and the result leaves bit-reversed, and the final XOR.
struct CrcParameters
{
    int width;
    uint32_t polynomial;
    uint32_t initial;
    bool reflected;
    uint32_t finalXor;
};

// CRC-16/KERMIT: reflected CCITT from zero, as the sentence checksum "CRC-16".
inline constexpr CrcParameters kCrc16Kermit{16, 0x1021, 0x0000, true, 0x0000};
// CRC-16/X-25 (the reflected CCITT of HDLC), as Seapath format 11 carries it.
inline constexpr CrcParameters kCrc16X25{16, 0x1021, 0xFFFF, true, 0xFFFF};
// CRC-16/CCITT-FALSE, not reflected, from 0xFFFF, as ANPP packets carry it.
inline constexpr CrcParameters kCrc16CcittFalse{16, 0x1021, 0xFFFF, false, 0x0000};
// CRC-16/XMODEM: CCITT from zero, neither reflected nor XORed, as Septentrio SBF blocks carry it.
inline constexpr CrcParameters kCrc16Xmodem{16, 0x1021, 0x0000, false, 0x0000};
// CRC-32 of zip and Ethernet.
inline constexpr CrcParameters kCrc32{32, 0x04C11DB7, 0xFFFFFFFF, true, 0xFFFFFFFF};
// The reflected CRC-32 polynomial from zero without a final XOR, as the sentence checksum "CRC-32".
inline constexpr CrcParameters kCrc32ZeroSeed{32, 0x04C11DB7, 0x00000000, true, 0x00000000};

class Crc
{
public:
    constexpr explicit Crc(const CrcParameters& parameters)
        : m_parameters(parameters), m_table(MakeTable(parameters))
    {
    }

    // The CRC of the bytes, in the low width bits.
    constexpr uint32_t Compute(std::span<const uint8_t> bytes) const
    {
        uint32_t crc = Start();
        for (uint8_t b : bytes)
            crc = Step(crc, b);
        return Finish(crc);
    }
    uint32_t Compute(std::string_view text) const
    {
        uint32_t crc = Start();
        for (unsigned char c : text)
            crc = Step(crc, c);
        return Finish(crc);
    }

    // The table entry of a byte value: the register after eight polynomial steps from it.
    constexpr uint32_t TableEntry(uint8_t value) const { return m_table[value]; }

private:
    constexpr uint32_t Mask() const
    {
        return m_parameters.width == 32 ? 0xFFFFFFFFu : (1u << m_parameters.width) - 1u;
    }
    // A reflected register is kept reflected, so that its bytes enter at the low end.
    constexpr uint32_t Start() const
    {
        return m_parameters.reflected ? Reflect(m_parameters.initial, m_parameters.width)
                                      : m_parameters.initial;
    }
    constexpr uint32_t Step(uint32_t crc, uint8_t b) const
    {
        if (m_parameters.reflected)
            return (crc >> 8) ^ m_table[(crc ^ b) & 0xFFu];
        const int shift = m_parameters.width - 8;
        return ((crc << 8) ^ m_table[((crc >> shift) ^ b) & 0xFFu]) & Mask();
    }
    constexpr uint32_t Finish(uint32_t crc) const { return (crc ^ m_parameters.finalXor) & Mask(); }

    static constexpr uint32_t Reflect(uint32_t value, int width)
    {
        uint32_t reflected = 0;
        for (int bit = 0; bit < width; ++bit)
            if ((value >> bit) & 1u)
                reflected |= 1u << (width - 1 - bit);
        return reflected;
    }

    static constexpr std::array<uint32_t, 256> MakeTable(const CrcParameters& p)
    {
        std::array<uint32_t, 256> table{};
        const uint32_t mask = p.width == 32 ? 0xFFFFFFFFu : (1u << p.width) - 1u;
        const uint32_t top = 1u << (p.width - 1);
        const uint32_t reflectedPolynomial = Reflect(p.polynomial, p.width);
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t value = p.reflected ? i : (i << (p.width - 8));
            for (int bit = 0; bit < 8; ++bit)
            {
                if (p.reflected)
                    value = (value & 1u) ? (value >> 1) ^ reflectedPolynomial : value >> 1;
                else
                    value = (value & top) ? ((value << 1) ^ p.polynomial) & mask : (value << 1) & mask;
            }
            table[i] = value;
        }
        return table;
    }

    CrcParameters m_parameters;
    std::array<uint32_t, 256> m_table;
};

// The engines of the parameter sets above, their tables built once at compile time.
extern const Crc kCrc16KermitEngine;
extern const Crc kCrc16X25Engine;
extern const Crc kCrc16CcittFalseEngine;
extern const Crc kCrc16XmodemEngine;
extern const Crc kCrc32Engine;
extern const Crc kCrc32ZeroSeedEngine;

// The sum of the bytes modulo 65536, as PD0 ensembles carry it after their last byte.
constexpr uint16_t ByteSum16(std::span<const uint8_t> bytes)
{
    uint32_t sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    return static_cast<uint16_t>(sum);
}

// The header and data checksum of Nortek records: from 0xB58C, the sum of the little-endian 16-bit words
// modulo 65536, an odd last byte counting as the high byte of a word.
constexpr uint16_t NortekChecksum(std::span<const uint8_t> bytes)
{
    uint32_t sum = 0xB58C;
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2)
        sum += static_cast<uint32_t>(bytes[i] | bytes[i + 1] << 8);
    if (i < bytes.size())
        sum += static_cast<uint32_t>(bytes[i] << 8);
    return static_cast<uint16_t>(sum);
}

// The XOR of the bytes, as NMEA 0183 sentences carry it after '*' over the text between '$' and '*'.
constexpr uint8_t NmeaChecksum(std::string_view body)
{
    uint8_t x = 0;
    for (char c : body)
        x = static_cast<uint8_t>(x ^ static_cast<unsigned char>(c));
    return x;
}
} // namespace Vek::encoding
