/*
 * Cuts a text into tokens by tracking a start, a length and a kind. When a scan meets a character
 * that ends the current token, it gives that character back and may note its kind as pending; the
 * following advance then opens the next token with that kind. Quotes chain through the same field:
 * an opening quote makes quoted text pending, and the text's closing mark makes the closing quote
 * pending. Calls must therefore alternate advance and, when it returns true, scan, as next does.
 */
#include "geo2/wkt/wkt_tokenizer.h"

#include "geo2/wkt/wkt_characters.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Vek::geo2::wkt
{
namespace
{
// The kind of a character that is a token of its own; undetermined for every other one.
int32_t single_character_kind(char c)
{
    switch (c)
    {
    case '"':
        return open_quote;
    case '(':
    case '[':
        return open_bracket;
    case ')':
    case ']':
        return close_bracket;
    case ',':
        return comma;
    default:
        return undetermined;
    }
}

bool ends_single_token(int32_t kind)
{
    // Relies on the order of token_kind: the kinds from open_bracket to close_quote, 2 to 6, are
    // one character long.
    return kind >= open_bracket && kind <= close_quote;
}
} // namespace

// Only the address is kept, so the text must outlive the tokenizer and its tokens.
wkt_tokenizer::wkt_tokenizer(const std::string& text) : text_(&text)
{
    if (text.size() >= std::numeric_limits<uint32_t>::max())
        throw std::length_error("WKT text too long");
}

bool wkt_tokenizer::advance()
{
    start_ = std::min<uint32_t>(start_ + length_, static_cast<uint32_t>(text_->size()));
    // Nothing is known about the next character, so the token starts empty and scan decides its
    // kind.
    if (pending_ == undetermined)
    {
        length_ = 0;
        kind_ = undetermined;
        return true;
    }
    kind_ = pending_;
    pending_ = undetermined;
    // A pending token already owns its first character, except at the end of the text, where it is
    // empty.
    length_ = start_ < text_->size() ? 1 : 0;
    if (kind_ == open_quote)
        pending_ = quoted_text;
    return !ends_single_token(kind_);
}

void wkt_tokenizer::unread()
{
    if (length_ > 0)
        --length_;
}

void wkt_tokenizer::scan_quoted_text()
{
    // A doubled quotation mark belongs to the text; a single one closes it.
    const std::string& text = *text_;
    size_t position = start_;
    while (position < text.size())
    {
        if (text[position] == '"')
        {
            if (position + 1 < text.size() && text[position + 1] == '"')
            {
                position += 2;
                continue;
            }
            // Doubled marks stay doubled in the token: for "a""b" it covers the four characters
            // a""b. An empty quoted text gives a token of length 0 before the closing quote.
            length_ = static_cast<uint32_t>(position - start_);
            pending_ = close_quote;
            return;
        }
        ++position;
    }
    // The text ended without a closing mark: the rest becomes the token and no closing quote
    // follows.
    length_ = static_cast<uint32_t>(text.size() - start_);
}

void wkt_tokenizer::scan()
{
    if (kind_ == quoted_text)
    {
        scan_quoted_text();
        return;
    }
    while (has_more())
    {
        const char c = (*text_)[start_ + length_];
        // Counted before it is judged, so length_ == 1 below means that c opens the token, and
        // unread takes back a c that belongs to the next one.
        ++length_;
        if (is_wkt_space(c))
        {
            if (kind_ == undetermined)
                kind_ = whitespace;
            if (kind_ == whitespace)
                continue;
            unread();
            pending_ = whitespace;
            return;
        }
        if (const int32_t single = single_character_kind(c); single != undetermined)
        {
            if (length_ == 1)
            {
                kind_ = single;
                if (single == open_quote)
                    pending_ = quoted_text;
                return;
            }
            unread();
            pending_ = single;
            return;
        }
        const bool digit = is_wkt_digit(c);
        switch (kind_)
        {
        case whitespace:
            // Nothing is made pending here, so the next scan judges the character afresh.
            unread();
            return;
        case integer:
            if (digit)
                continue;
            // The kind changes as characters arrive: 2.5e3 goes from integer to decimal to
            // exponent. A hyphen as the fifth character turns the token into a date, as in
            // 2024-01-31.
            if (c == '.')
                kind_ = decimal;
            else if (c == 'e' || c == 'E')
                kind_ = exponent;
            else if (c == '-' && length_ == 5)
                kind_ = date_time;
            else
            {
                // In 12x the x is given back, and the next token starts with it as a word.
                unread();
                return;
            }
            continue;
        case decimal:
            if (digit)
                continue;
            if (c == 'e' || c == 'E')
            {
                kind_ = exponent;
                continue;
            }
            unread();
            return;
        case exponent:
            if (digit || c == '+' || c == '-')
                continue;
            unread();
            return;
        case word:
            if (is_wkt_word_character(c))
                continue;
            unread();
            return;
        case date_time:
            if (digit || c == '-' || c == '+' || c == '.' || c == ':' || c == 'T' || c == 'Z')
                continue;
            unread();
            return;
        default:
        {
            int32_t started = undetermined;
            if (digit || c == '+' || c == '-')
                started = integer;
            else if (is_wkt_letter(c) || c == '_')
                started = word;
            // A character that can start no kind stays in an undetermined run, which grows until a
            // recognisable one arrives.
            if (started == undetermined)
                continue;
            if (length_ == 1)
            {
                kind_ = started;
                continue;
            }
            // In #7 the 7 ends the run: # is returned as undetermined, and the 7 is pending as the
            // first character of an integer.
            unread();
            pending_ = started;
            return;
        }
        }
    }
}

wkt_token wkt_tokenizer::next()
{
    if (advance())
        scan();
    return current();
}

} // namespace Vek::geo2::wkt
