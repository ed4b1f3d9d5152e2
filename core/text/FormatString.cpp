/*
 * Turns printf-style arguments into std::string or UTF-16 text. The variadic functions just open
 * the argument list and hand it to their va_list twins, which do the formatting: the narrow one
 * appends to an empty string, the wide one prints to a memory stream and converts the UTF-32
 * result to UTF-16.
 */
#include "core/text/FormatString.h"

#include "core/encoding/utf_conversion.h"
#include "platform/text/AppendFormatted.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = FormatStringV(format, args);
    va_end(args);
    return result;
}

std::string FormatStringV(const char* format, va_list args)
{
    std::string result;
    Vek::platform::AppendFormatted(result, format, args);
    return result;
}

std::u16string FormatWString(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::u16string result = FormatWStringV(format, args);
    va_end(args);
    return result;
}

std::u16string FormatWStringV(const wchar_t* format, va_list args)
{
    // vswprintf cannot measure its result, so the text goes to a growing memory stream instead.
    wchar_t* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_wmemstream(&buffer, &size);
    if (!stream)
        return {};
    const int length = std::vfwprintf(stream, format, args);
    // Closing flushes the stream and settles buffer and size, so both are read after this line.
    // The buffer then belongs to this function, also when the format failed, hence the owner
    // before the first return.
    std::fclose(stream);
    const std::unique_ptr<wchar_t, decltype(&std::free)> owner(buffer, &std::free);
    if (length <= 0)
        return {};
    try
    {
        return Vek::utf32_to_utf16(std::u32string(buffer, buffer + size));
    }
    catch (const Vek::unicode_plane_error&)
    {
        return {};
    }
}
