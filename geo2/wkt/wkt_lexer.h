// Drives the tokenizer over a whole text: drops unwanted kinds, checks brackets and marks keywords.
#pragma once

#include "geo2/wkt/wkt_token.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace Vek::geo2::wkt
{

// Deepest bracket nesting a text may have. The trees parse, copy, search and compare recursively, so a
// deeper text from outside could exhaust the stack; real definitions nest less than ten deep.
constexpr int32_t max_wkt_depth = 64;

enum lexer_status : int32_t
{
    no_error = 0,
    unclosed_bracket = 1,
    unmatched_close = 2,
    bracket_without_keyword = 3,
    // Brackets nested deeper than max_wkt_depth; no later status replaces it.
    nesting_too_deep = 4,
};

class wkt_lexer
{
public:
    // Tokens of the listed kinds are dropped from the output; kinds of 13 and above are ignored.
    explicit wkt_lexer(std::initializer_list<int32_t> dropped_kinds);

    // The tokens of the text, which must outlive them.
    wkt_token_list tokenize(const std::string& text);
    wkt_token_list tokenize(const std::string& text, int32_t& deepest);

    int32_t status() const { return status_; }
    int32_t keyword_count() const { return keyword_count_; }
    int32_t max_depth() const { return max_depth_; }
    // Whether a tree must refuse what the last text gave: brackets left open or nested too deep.
    bool failed() const { return status_ == unclosed_bracket || status_ == nesting_too_deep; }

private:
    void set_status(int32_t status);

    int32_t status_ = no_error;
    int32_t keyword_count_ = 0;
    int32_t max_depth_ = 0;
    std::array<bool, undetermined> skip_{};
};

// The kinds the mutable tree drops: white space, commas and quotation marks.
wkt_lexer tree_lexer();
// The kinds the read-only tree drops: as the mutable tree, and opening brackets.
wkt_lexer read_only_tree_lexer();
// Only white space dropped, for texts laid out again.
wkt_lexer layout_lexer();

} // namespace Vek::geo2::wkt
