// The two errors of the Unicode conversions: malformed input and values beyond the Unicode range.
#pragma once

#include <stdexcept>

namespace Vek
{

class utf_encoding_error : public std::runtime_error
{
public:
    utf_encoding_error() : std::runtime_error("invalid UTF encoding") {}
};

class unicode_plane_error : public std::runtime_error
{
public:
    unicode_plane_error() : std::runtime_error("character value is outside the Unicode plane") {}
};

} // namespace Vek
