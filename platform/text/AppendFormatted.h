// printf-style formatting appended to a std::string, shared by CString and the framework's format functions.
#pragma once

#include <cstdarg>
#include <string>

namespace Vek::platform
{
// Appends the formatted text to out; a format that fails (encoding error) appends nothing.
// Texts under 256 bytes are formatted once into a stack buffer, so they cost at most the growth of out.
void AppendFormatted(std::string& out, const char* format, va_list args);
} // namespace Vek::platform
