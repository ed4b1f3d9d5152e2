// Hexadecimal text to and from unsigned 32-bit values, with the errors the sensor decoders catch.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Vek
{

class hex_error : public std::runtime_error
{
public:
    hex_error() : std::runtime_error("illegal character in hex conversion") {}
};

class hex_overflow : public std::runtime_error
{
public:
    hex_overflow() : std::runtime_error("value overflow in hex conversion") {}
};

// At most 8 digits of either case, no sign, blank or prefix; an empty text gives 0. More than 8
// characters raise hex_overflow (leading zeros count), any other character hex_error.
uint32_t hex_to_uint(const std::string& text);

// Upper-case digits without leading zeros; "0" for 0.
std::string uint_to_hex(uint32_t value);

} // namespace Vek
