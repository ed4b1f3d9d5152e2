// Test helpers: sentences framed with their checksum and CR LF, decoded by a sentence class.
#pragma once

#include "nmea/Nmea0183.h"
#include "nmea/NmeaBase.h"

#include <cstdio>
#include <string>

inline std::string Framed(const std::string& body)
{
    unsigned x = 0;
    for (size_t i = 1; i < body.size(); ++i)
        x ^= static_cast<unsigned char>(body[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", x);
    return body + tail;
}

// Parses the framed body with checksum checking on and decodes it.
inline int DecodeBody(CNmeaBase& sentence, const std::string& body)
{
    CNmea0183 holder(1);
    holder.Parse(Framed(body).c_str());
    return sentence.Decode(holder);
}
