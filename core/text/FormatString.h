// printf-style formatting into std::string and into UTF-16 std::u16string.
#pragma once

#include <cstdarg>
#include <string>

// A format that fails (an encoding error) gives an empty string. Results under 256 bytes cost at most
// one heap allocation.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args);

// Formats with the C library's wide printf (wchar_t, UTF-32 here) and returns the text as UTF-16.
// A failing format, or a result holding a value that UTF-16 cannot carry, gives an empty string.
std::u16string FormatWString(const wchar_t* format, ...);
std::u16string FormatWStringV(const wchar_t* format, va_list args);
