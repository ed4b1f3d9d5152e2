// The errors of the text conversions: one type to catch them all, and its two kinds, malformed input and
// values beyond the Unicode range.
#pragma once

#include <stdexcept>

namespace Vek
{

// Every failure of a conversion between UTF-8, UTF-16, UTF-32 and the single-byte code pages. A range error,
// so that callers of the conversions that promise std::range_error catch it as that.
class utf_conversion_error : public std::range_error
{
public:
    using std::range_error::range_error;
};

class utf_encoding_error : public utf_conversion_error
{
public:
    utf_encoding_error() : utf_conversion_error("invalid UTF encoding") {}
};

class unicode_plane_error : public utf_conversion_error
{
public:
    unicode_plane_error() : utf_conversion_error("character value is outside the Unicode plane") {}
};

} // namespace Vek
