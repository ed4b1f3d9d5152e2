#include "core/encoding/utf_codec.h"

#include "core/encoding/utf_errors.h"

namespace Vek::utf
{

namespace
{
bool is_continuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}
} // namespace

utf8_form read_utf8_form(std::string_view text, size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80)
    {
        ++pos;
        return {lead, 1};
    }
    int length;
    char32_t value;
    if (lead < 0xC2)
        throw utf_encoding_error();
    else if (lead < 0xE0)
        length = 2, value = lead & 0x1Fu;
    else if (lead < 0xF0)
        length = 3, value = lead & 0x0Fu;
    else if (lead < 0xF8)
        length = 4, value = lead & 0x07u;
    else if (lead < 0xFC)
        length = 5, value = lead & 0x03u;
    else if (lead < 0xFE)
        length = 6, value = lead & 0x01u;
    else
        throw utf_encoding_error();

    if (text.size() - pos < static_cast<size_t>(length))
        throw utf_encoding_error();
    for (int k = 1; k < length; ++k)
    {
        const auto b = static_cast<unsigned char>(text[pos + static_cast<size_t>(k)]);
        if (!is_continuation(b))
            throw utf_encoding_error();
        value = (value << 6) | (b & 0x3Fu);
    }
    pos += static_cast<size_t>(length);
    return {value, length};
}

char32_t utf8_form_minimum(int length)
{
    static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
    return minimum[length];
}

char32_t read_utf8_char(std::string_view text, size_t& pos)
{
    const utf8_form form = read_utf8_form(text, pos);
    switch (form.length)
    {
    case 3:
        // An overlong three-byte form would let a character such as '/' or '.' pass a byte-level filter.
        if (form.value < 0x800 || is_surrogate(form.value))
            throw utf_encoding_error();
        break;
    case 4:
        if (form.value > 0x10FFFF)
            throw unicode_plane_error();
        if (form.value < 0x10000)
            throw utf_encoding_error();
        break;
    case 5:
    case 6:
        throw unicode_plane_error();
    default:
        break;
    }
    return form.value;
}

char32_t read_utf16_char(std::u16string_view text, size_t& pos)
{
    const char32_t unit = text[pos++];
    if (!is_surrogate(unit))
        return unit;
    if (unit > 0xDBFF || pos == text.size())
        throw utf_encoding_error();
    const char32_t low = text[pos];
    if (low < 0xDC00 || low > 0xDFFF)
        throw utf_encoding_error();
    ++pos;
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
}

void append_utf8(std::string& out, char32_t value)
{
    if (value < 0x80)
    {
        out += static_cast<char>(value);
    }
    else if (value < 0x800)
    {
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
    else if (value < 0x10000)
    {
        out += static_cast<char>(0xE0 | (value >> 12));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (value >> 18));
        out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
}

void append_utf16(std::u16string& out, char32_t value)
{
    if (value < 0x10000)
    {
        out += static_cast<char16_t>(value);
        return;
    }
    value -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (value >> 10));
    out += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
}

} // namespace Vek::utf
