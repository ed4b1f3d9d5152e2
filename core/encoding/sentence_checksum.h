// The checksums that terminate sensor sentences: NMEA XOR, byte sum, CRC-16/KERMIT and a zero-seeded CRC-32.
#pragma once

#include "platform/mfc/CString.h"

#include <cstdint>
#include <string>

// Checksum kinds of ChecksumText; every value not listed below is the NMEA XOR.
enum
{
    kChecksumXor = 0,
    kChecksumSum = 2,
    kChecksumCrc16 = 3,
    kChecksumCrc32 = 4,
};

// The checksum of text[start..] in upper-case hex: XOR and sum two digits, CRC-16 four, CRC-32 eight.
// Characters count as bytes; the sum is taken modulo 256 and the CRCs start at 0 without a final XOR.
CString ChecksumText(const CString& text, int start, int type);

// Appends ChecksumText of the text from start: the sum and the CRC-16 bare, every other type after a '*'.
void AppendChecksum(std::string& text, int start, int type);
void AppendChecksumCString(CString& text, int start, int type);

// True for "$<body>*<hex>" or "!<body>*<hex>" where the hex number after the last '*' equals the XOR of
// the body's bytes.
bool CheckNmeaChecksum(const CString& sentence);

// The entry of the reflected CRC-32 table (polynomial 0xEDB88320) for value: eight shift-and-XOR steps.
uint32_t Crc32TableEntry(unsigned value);
