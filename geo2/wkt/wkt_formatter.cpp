/*
 * Turns a flat list of WKT tokens into text, whether the tokens come from a text or from a tree.
 * The pass keeps two counters: depth counts the open brackets outside inline objects, and
 * inline_level tells whether the pass is within an object that stays on one line. With the
 * settings they decide where line breaks, indentation and spaces go. The layout helper collects
 * the tokens along with white-space tokens that point into strings it owns, so the text is joined
 * while the helper still exists.
 */
#include "geo2/wkt/wkt_formatter.h"

#include "core/text/StringFunctions.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_lexer.h"
#include "geo2/wkt/wkt_object.h"

#include <algorithm>

namespace Vek::geo2::wkt
{
namespace
{
// Output under construction; layout tokens (line breaks, spaces, indentation) have the white-space kind.
class layout
{
public:
    // indentation_ is built once, as long as the deepest indentation these brackets can need: 3
    // opening brackets at width 4 give 12 characters, of which depth 2 uses the first 8.
    layout(const wkt_formatter& settings, size_t open_brackets)
        : settings_(settings),
          indentation_(width() * std::min(open_brackets, max_indent_depth), settings.indent_char)
    {
    }

    void push(const wkt_token& token) { output_.push_back(token); }
    void line_break() { output_.push_back({&line_break_, 0, 1, whitespace}); }
    void space() { output_.push_back({&space_, 0, 1, whitespace}); }

    void push_indented(const wkt_token& token, int32_t depth, int32_t inline_level)
    {
        // Level 0 indents as well as -1, because an inline keyword itself is pushed at level 0 and
        // still starts at its normal column.
        if (settings_.pretty && inline_level <= 0)
        {
            const size_t levels = std::min(static_cast<size_t>(std::max(depth, 0)), max_indent_depth);
            output_.push_back({&indentation_, 0, static_cast<uint32_t>(width() * levels), whitespace});
        }
        output_.push_back(token);
    }

    // Drops the layout tokens after the last real token when that is a closing bracket.
    void trim_after_close()
    {
        // In this reverse search last.base() is the position just after the last real token, so
        // the erase takes layout tokens only.
        auto last = std::find_if(output_.rbegin(), output_.rend(),
                                 [](const wkt_token& token) { return token.kind != whitespace; });
        if (last != output_.rend() && last->kind == close_bracket)
            output_.erase(last.base(), output_.end());
    }

    bool empty() const { return output_.empty(); }
    std::string text() const { return join_tokens(output_); }

private:
    // Indentation stops growing at the depth the trees accept: a deeper text, which only the text form
    // lays out, would otherwise grow quadratically with its length.
    static constexpr size_t max_indent_depth = max_wkt_depth;

    size_t width() const { return static_cast<size_t>(std::max(settings_.indent_width, 0)); }

    // Declared before indentation_, whose initializer reads it through width().
    const wkt_formatter& settings_;
    const std::string line_break_ = "\n";
    const std::string space_ = " ";
    const std::string indentation_;
    wkt_token_list output_;
};

// Styles other than 1 and 2 hand back the argument itself, so the result lives no longer than
// token.
const wkt_token& styled_bracket(const wkt_token& token, int32_t style)
{
    const bool open = token.kind == open_bracket;
    if (style == 1)
        return open ? open_square_token() : close_square_token();
    if (style == 2)
        return open ? open_parenthesis_token() : close_parenthesis_token();
    return token;
}
} // namespace

std::string wkt_formatter::format(const wkt_token_list& tokens) const
{
    const size_t opens = static_cast<size_t>(std::count_if(
        tokens.begin(), tokens.end(), [](const wkt_token& t) { return t.kind == open_bracket; }));
    layout out(*this, opens);
    int32_t depth = 0;
    // -1 is outside inline objects, 0 is after an inline keyword and before its bracket, and n
    // above 0 is inside n of its brackets.
    int32_t inline_level = -1;
    for (const wkt_token& token : tokens)
    {
        switch (token.kind)
        {
        case keyword:
            // Runs before inline_level changes, so an inline keyword gets a new line too; the
            // first keyword gets no empty line above it.
            if (pretty && keyword_per_line && inline_level < 0 && !out.empty())
                out.line_break();
            if (!inline_keywords.empty() && inline_level < 0 &&
                std::find(inline_keywords.begin(), inline_keywords.end(),
                          ToLower(std::string(token.chars()))) != inline_keywords.end())
                inline_level = 0;
            out.push_indented(token, depth, inline_level);
            break;
        case open_bracket:
        {
            const wkt_token& bracket = styled_bracket(token, bracket_style);
            if (break_before_open && inline_level < 0)
            {
                out.line_break();
                out.push_indented(bracket, depth, inline_level);
            }
            else
                out.push(bracket);
            if (inline_level < 0)
                ++depth;
            else
                ++inline_level;
            if (pretty && inline_level < 0 && !keyword_per_line)
                out.line_break();
            break;
        }
        case close_bracket:
        {
            const wkt_token& bracket = styled_bracket(token, bracket_style);
            if (inline_level < 1)
            {
                // A surplus closing bracket leaves depth at 0.
                if (depth > 0)
                    --depth;
            }
            else
                --inline_level;
            // depth is already lowered, so the bracket lines up with its keyword. The last bracket
            // of an inline object has level 0 here and stays on its line, which is why the reset
            // to -1 comes later.
            if (break_before_close && inline_level < 0)
            {
                out.line_break();
                out.push_indented(bracket, depth, inline_level);
            }
            else
            {
                out.trim_after_close();
                out.push(bracket);
            }
            if (inline_level == 0)
                inline_level = -1;
            break;
        }
        case comma:
            if (space_before_comma)
                out.space();
            out.push(token);
            // With keyword_per_line the next keyword breaks the line itself, so a comma between
            // plain values must not.
            if (!pretty || inline_level > 0 || keyword_per_line)
            {
                if (space_after_comma)
                    out.space();
            }
            else
                out.line_break();
            break;
        case open_quote:
        case integer:
        case decimal:
        case exponent:
        case word:
        case date_time:
            if (keyword_per_line)
                out.push(token);
            else
                out.push_indented(token, depth, inline_level);
            break;
        case close_quote:
        case quoted_text:
        case undetermined:
            out.push(token);
            break;
        // White-space tokens of the input are dropped here.
        default:
            break;
        }
    }
    return out.text();
}

std::string wkt_formatter::format(const std::string& text) const
{
    return format(layout_lexer().tokenize(text));
}

std::string wkt_formatter::format(const wkt_object& node) const
{
    wkt_token_list tokens;
    node.to_tokens(tokens);
    return format(tokens);
}

void wkt_formatter::set_inline_keywords(const std::vector<std::string>& keywords)
{
    inline_keywords.clear();
    // format lower-cases each keyword before its search, so an entry with a capital letter would
    // not match.
    for (const std::string& keyword : keywords)
        inline_keywords.push_back(ToLower(keyword));
}

void wkt_formatter::use_default_inline_keywords()
{
    // Nested objects stay on the line too: in SPHEROID["a",1,2,AUTHORITY["b","3"]] the level runs
    // 0, 1, 2, 1, 0 and then back to -1.
    set_inline_keywords({kw_authority, kw_primem, kw_parameter, kw_projection_name, kw_projection,
                         kw_spheroid, kw_unit, kw_vert_datum});
}

} // namespace Vek::geo2::wkt
