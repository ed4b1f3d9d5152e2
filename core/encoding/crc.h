// The one CRC engine of the tree: table-driven, four bytes per step, over the parameter sets that sensor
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
        : m_parameters(parameters), m_tables(MakeTables(parameters))
    {
    }

    // The CRC of the bytes, in the low width bits.
    constexpr uint32_t Compute(std::span<const uint8_t> bytes) const
    {
        return Finish(Run(Start(), bytes.data(), bytes.size()));
    }
    uint32_t Compute(std::string_view text) const
    {
        return Compute(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }

    // The table entry of a byte value: the register after eight polynomial steps from it.
    constexpr uint32_t TableEntry(uint8_t value) const
    {
        return m_parameters.reflected ? m_tables[0][value] : m_tables[0][value] >> (32 - m_parameters.width);
    }

private:
    // Table k gives a byte's share of the register k bytes further on, so that one step takes four bytes
    // in four independent look-ups rather than a chain of four.
    using Tables = std::array<std::array<uint32_t, 256>, 4>;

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
    constexpr uint32_t Run(uint32_t crc, const uint8_t* p, size_t n) const
    {
        const Tables& t = m_tables;
        if (m_parameters.reflected)
        {
            for (; n >= 4; n -= 4, p += 4)
            {
                const uint32_t x = crc ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                          uint32_t{p[3]} << 24);
                crc = t[3][x & 0xFFu] ^ t[2][(x >> 8) & 0xFFu] ^ t[1][(x >> 16) & 0xFFu] ^ t[0][x >> 24];
            }
            for (; n > 0; --n, ++p)
                crc = (crc >> 8) ^ t[0][(crc ^ *p) & 0xFFu];
            return crc;
        }
        // An unreflected register runs at the top of 32 bits, its next byte the highest.
        const int up = 32 - m_parameters.width;
        uint32_t top = crc << up;
        for (; n >= 4; n -= 4, p += 4)
        {
            const uint32_t x =
                top ^ (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]});
            top = t[3][x >> 24] ^ t[2][(x >> 16) & 0xFFu] ^ t[1][(x >> 8) & 0xFFu] ^ t[0][x & 0xFFu];
        }
        for (; n > 0; --n, ++p)
            top = (top << 8) ^ t[0][(top >> 24) ^ *p];
        return top >> up;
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

    // Table 0 is the register after eight polynomial steps from a byte (at the top of 32 bits when not
    // reflected); table k that register advanced over k more zero bytes.
    static constexpr Tables MakeTables(const CrcParameters& p)
    {
        Tables tables{};
        const uint32_t reflectedPolynomial = Reflect(p.polynomial, p.width);
        const uint32_t topPolynomial = p.polynomial << (32 - p.width);
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t value = p.reflected ? i : i << 24;
            for (int bit = 0; bit < 8; ++bit)
            {
                if (p.reflected)
                    value = (value & 1u) ? (value >> 1) ^ reflectedPolynomial : value >> 1;
                else
                    value = (value & 0x80000000u) ? (value << 1) ^ topPolynomial : value << 1;
            }
            tables[0][i] = value;
        }
        for (size_t k = 1; k < tables.size(); ++k)
            for (size_t i = 0; i < 256; ++i)
            {
                const uint32_t before = tables[k - 1][i];
                tables[k][i] = p.reflected ? (before >> 8) ^ tables[0][before & 0xFFu]
                                           : (before << 8) ^ tables[0][before >> 24];
            }
        return tables;
    }

    CrcParameters m_parameters;
    Tables m_tables;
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

// The sum of the little-endian 16-bit words modulo 65536, an odd last byte counting as the high byte of a
// word; a POS MV group's words, its checksum among them, sum to zero.
constexpr uint16_t WordSum16(std::span<const uint8_t> bytes)
{
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2)
        sum += static_cast<uint32_t>(bytes[i] | bytes[i + 1] << 8);
    if (i < bytes.size())
        sum += static_cast<uint32_t>(bytes[i] << 8);
    return static_cast<uint16_t>(sum);
}

// The header and data checksum of Nortek records: the word sum from 0xB58C.
constexpr uint16_t NortekChecksum(std::span<const uint8_t> bytes)
{
    return static_cast<uint16_t>(0xB58C + WordSum16(bytes));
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
