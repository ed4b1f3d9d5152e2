/*
 * Turns a text into a token list in a single pass, while tracking bracket depth and turning the
 * word before each opening bracket into a keyword. The constructor fixes which kinds are dropped;
 * tokenize() resets the status and counters, so one lexer can serve several texts and its getters
 * describe the last one. Problems do not stop the pass: they are recorded as a status, and
 * failed() must be asked afterwards.
 */
#include "geo2/wkt/wkt_lexer.h"

#include "geo2/wkt/wkt_tokenizer.h"

#include <algorithm>

namespace Vek::geo2::wkt
{

wkt_lexer::wkt_lexer(std::initializer_list<int32_t> dropped_kinds)
{
    // undetermined is also the size of skip_, so a kind outside 0 to undetermined - 1 would index
    // past the array.
    for (int32_t kind : dropped_kinds)
        if (kind >= 0 && kind < undetermined)
            skip_[static_cast<size_t>(kind)] = true;
}

void wkt_lexer::set_status(int32_t status)
{
    // Otherwise the latest problem wins, so a text with several faults reports the last one found.
    if (status_ != nesting_too_deep)
        status_ = status;
}

wkt_token_list wkt_lexer::tokenize(const std::string& text)
{
    status_ = no_error;
    keyword_count_ = 0;
    max_depth_ = 0;
    int32_t depth = 0;
    wkt_token_list tokens;
    // About one token in five characters of a definition: most texts then fill the list without regrowing.
    tokens.reserve(text.size() / 5 + 16);
    wkt_tokenizer tokenizer(text);
    for (;;)
    {
        const wkt_token token = tokenizer.next();
        // Only an empty undetermined token ends the text; one with a length is unrecognised input
        // and is passed on.
        if (token.kind == undetermined && token.length == 0)
            break;
        if (token.kind == open_bracket)
        {
            ++depth;
            max_depth_ = std::max(max_depth_, depth);
            if (depth > max_wkt_depth)
                set_status(nesting_too_deep);
        }
        else if (token.kind == close_bracket)
        {
            // Depth stays at 0 here, so in "]A[" the later bracket still counts as open instead of
            // cancelling out.
            if (depth > 0)
                --depth;
            else
                set_status(unmatched_close);
        }
        // undetermined is tested first because skip_ has no slot for it.
        const bool kept = token.kind == undetermined || !skip_[static_cast<size_t>(token.kind)];
        if (kept)
            tokens.push_back(token);
        if (token.kind != open_bracket)
            continue;
        // The word sits just before the bracket if that was kept, otherwise it is the last token:
        // "A[" gives two tokens and index 0, or one token and again index 0.
        const size_t before = kept ? 2 : 1;
        if (tokens.size() >= before && tokens[tokens.size() - before].kind == word)
        {
            tokens[tokens.size() - before].kind = keyword;
            ++keyword_count_;
        }
        else
            set_status(bracket_without_keyword);
    }
    // Checked last so that unclosed_bracket replaces milder statuses, which failed() would not
    // report.
    if (depth > 0)
        set_status(unclosed_bracket);
    return tokens;
}

wkt_token_list wkt_lexer::tokenize(const std::string& text, int32_t& deepest)
{
    wkt_token_list tokens = tokenize(text);
    deepest = max_depth_;
    return tokens;
}

wkt_lexer tree_lexer()
{
    return wkt_lexer({whitespace, comma, open_quote, close_quote});
}

wkt_lexer read_only_tree_lexer()
{
    return wkt_lexer({whitespace, open_bracket, comma, open_quote, close_quote});
}

wkt_lexer layout_lexer()
{
    return wkt_lexer({whitespace});
}

} // namespace Vek::geo2::wkt
