#include "core/encoding/utf_conversion.h"

#include "core/encoding/utf_codec.h"

namespace Vek
{

std::u16string utf8_to_wide(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();)
    {
        const char32_t value = utf::read_utf8_char(text, pos);
        if (value != 0)
            utf::append_utf16(out, value);
    }
    return out;
}

std::string wide_to_utf8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size() + 3);
    for (size_t pos = 0; pos < text.size();)
        utf::append_utf8(out, utf::read_utf16_char(text, pos));
    return out;
}

std::u32string utf8_to_utf32(const std::string& text)
{
    std::u32string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();)
    {
        const utf::utf8_form form = utf::read_utf8_form(text, pos);
        // Overlong forms are refused here too: they would smuggle characters past byte-level filters.
        if (form.value < utf::utf8_form_minimum(form.length))
            throw utf_encoding_error();
        if (form.value != 0)
            out += form.value;
    }
    return out;
}

std::string utf32_to_utf8(const std::u32string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t value : text)
    {
        if (value > 0x10FFFF)
            throw unicode_plane_error();
        utf::append_utf8(out, value);
    }
    return out;
}

std::u32string utf16_to_utf32(const std::u16string& text)
{
    std::u32string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();)
        out += utf::read_utf16_char(text, pos);
    return out;
}

std::u16string utf32_to_utf16(const std::u32string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const char32_t value : text)
    {
        if (value > 0x10FFFF || utf::is_surrogate(value))
            throw unicode_plane_error();
        utf::append_utf16(out, value);
    }
    return out;
}

} // namespace Vek
