#include "core/encoding/wide_utf8.h"

#include "core/encoding/utf_codec.h"
#include "core/encoding/utf_errors.h"

namespace
{
[[noreturn]] void BadConversion()
{
    throw Vek::utf_conversion_error("bad conversion");
}
} // namespace

std::string ToUtf8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size() + 3);
    for (const char16_t unit : text)
    {
        if (Vek::utf::is_surrogate(unit))
            BadConversion();
        Vek::utf::append_utf8(out, unit);
    }
    return out;
}

std::u16string FromUtf8(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    try
    {
        for (size_t pos = 0; pos < text.size();)
        {
            const Vek::utf::utf8_form form = Vek::utf::read_utf8_form(text, pos);
            if (form.value > 0xFFFF || form.value < Vek::utf::utf8_form_minimum(form.length) ||
                Vek::utf::is_surrogate(form.value))
                BadConversion();
            out += static_cast<char16_t>(form.value);
        }
    }
    catch (const Vek::utf_encoding_error&)
    {
        BadConversion();
    }
    return out;
}
