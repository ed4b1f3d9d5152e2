// The tokenizer's kinds and token boundaries, and the lexer's statuses, keywords and depth.
#include "geo2/wkt/wkt_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Vek::geo2::wkt;

namespace
{
using token_texts = std::vector<std::pair<int32_t, std::string>>;

// The lexer comes by value, so the caller's copy keeps its status and counts. The characters are
// copied into strings that outlive the token list.
token_texts tokens_of(const std::string& text, wkt_lexer lexer)
{
    token_texts result;
    for (const wkt_token& token : lexer.tokenize(text))
        result.emplace_back(token.kind, std::string(token.chars()));
    return result;
}

// nested(2) gives "A[A[]]": as many keywords as levels, and no values.
std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "A[";
    return text + std::string(static_cast<size_t>(depth), ']');
}
} // namespace

TEST(WktTokenizer, CutsTextsIntoTokensOfTheirKind)
{
    struct row
    {
        const char* label;
        std::string text;
        token_texts expected;
    };
    // Position decides what a minus means: after four digits it can continue a date, as in
    // 2010-01-01, but in 12345-6 it begins a second integer. A run of undetermined characters
    // turns into white space when it meets a blank, yet stays undetermined before a digit. Doubled
    // quotation marks stay doubled in the token, and an unterminated text has no closing quote
    // token.
    const std::vector<row> rows = {
        {"date with time", "2010-01-01T00:00:00Z", {{date_time, "2010-01-01T00:00:00Z"}}},
        {"minus after the fifth digit", "12345-6", {{integer, "12345"}, {integer, "-6"}}},
        {"exponent", "1e-5", {{exponent, "1e-5"}}},
        {"signed exponent", "1.5E+10", {{exponent, "1.5E+10"}}},
        {"negative decimal", "-0.25", {{decimal, "-0.25"}}},
        {"leading point", ".5", {{undetermined, "."}, {integer, "5"}}},
        {"doubled quotation mark",
         "\"a\"\"b\"",
         {{open_quote, "\""}, {quoted_text, "a\"\"b"}, {close_quote, "\""}}},
        {"empty quoted text", "\"\"", {{open_quote, "\""}, {quoted_text, ""}, {close_quote, "\""}}},
        {"empty quoted text before a comma",
         "\"\",1",
         {{open_quote, "\""}, {quoted_text, ""}, {close_quote, "\""}, {comma, ","}, {integer, "1"}}},
        {"unterminated quoted text",
         "A[\"ab c",
         {{word, "A"}, {open_bracket, "["}, {open_quote, "\""}, {quoted_text, "ab c"}}},
        {"undetermined run into white space", "@@ 5", {{whitespace, "@@ "}, {integer, "5"}}},
        {"undetermined run before a digit", "@@5", {{undetermined, "@@"}, {integer, "5"}}},
        {"words with digits and underscores", "_a1 b_2", {{word, "_a1"}, {whitespace, " "}, {word, "b_2"}}},
        {"bytes above 127 are neither letters nor space",
         "A\xA0"
         "B\xC3\xA9",
         {{word, "A"}, {undetermined, "\xA0"}, {word, "B"}, {undetermined, "\xC3\xA9"}}},
        {"round brackets", "A(1)", {{word, "A"}, {open_bracket, "("}, {integer, "1"}, {close_bracket, ")"}}},
        {"white space kinds", " \t\r\n\v\f", {{whitespace, " \t\r\n\v\f"}}},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.label);
        // An empty list of kinds to drop, so blanks, quotes and commas all appear in the result.
        wkt_lexer keep_all({});
        token_texts got = tokens_of(r.text, keep_all);
        // A word before an opening bracket comes out as a keyword. It is turned back into a word
        // so that the rows state plain token kinds; keyword marking has its own test. The binding
        // must be a reference for the change to reach the list.
        for (auto& [kind, text] : got)
            if (kind == keyword)
                kind = word;
        EXPECT_EQ(got, r.expected);
    }
}

TEST(WktLexer, ReportsBracketStatusesAndMarksKeywords)
{
    struct row
    {
        const char* label;
        std::string text;
        int32_t status;
        int32_t keywords;
        int32_t depth;
    };
    // Later trouble can replace an earlier status: "A[1]]B[" ends as unclosed. Its stray bracket
    // must not push the depth below zero, or B[ would only bring it back to 0 and look closed. Too
    // deep a nesting outranks an unclosed bracket, and keywords are still counted after it, hence
    // max_wkt_depth + 2 in the last row.
    const std::vector<row> rows = {
        {"empty text", "", no_error, 0, 0},
        {"balanced", "A[1,B[2]]", no_error, 2, 2},
        {"keyword apart from its bracket", "AXIS [\"x\",NORTH]", no_error, 1, 1},
        {"unmatched close", "A[1]]", unmatched_close, 1, 1},
        {"unclosed", "A[1", unclosed_bracket, 1, 1},
        {"leading bracket", "[1]", bracket_without_keyword, 0, 1},
        {"quoted text before a bracket", "\"x\"[1]", bracket_without_keyword, 0, 1},
        {"unmatched close then unclosed", "A[1]]B[", unclosed_bracket, 2, 1},
        {"as deep as allowed", nested(max_wkt_depth), no_error, max_wkt_depth, max_wkt_depth},
        {"one level too deep", nested(max_wkt_depth + 1), nesting_too_deep, max_wkt_depth + 1,
         max_wkt_depth + 1},
        {"too deep and unclosed", nested(max_wkt_depth + 1) + "A[", nesting_too_deep, max_wkt_depth + 2,
         max_wkt_depth + 1},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.label);
        wkt_lexer lexer = tree_lexer();
        // Starts at a value no row expects, so the empty text shows that tokenize does write the
        // depth.
        int32_t deepest = -1;
        const wkt_token_list tokens = lexer.tokenize(r.text, deepest);
        EXPECT_EQ(lexer.status(), r.status);
        EXPECT_EQ(lexer.keyword_count(), r.keywords);
        EXPECT_EQ(deepest, r.depth);
        // Unmatched closing brackets and brackets without a keyword are reported but don't count
        // as failures, which is why the mutable tree still parses such texts.
        EXPECT_EQ(lexer.failed(), r.status == unclosed_bracket || r.status == nesting_too_deep);
    }
}

TEST(WktLexer, DropsTheKindsItWasGiven)
{
    const token_texts tree = tokens_of("A [\"n\", 1]", tree_lexer());
    EXPECT_EQ(
        tree,
        (token_texts{
            {keyword, "A"}, {open_bracket, "["}, {quoted_text, "n"}, {integer, "1"}, {close_bracket, "]"}}));
    // Opening brackets go too, because the keyword kind already marks where an element begins.
    const token_texts read_only = tokens_of("A [\"n\", 1]", read_only_tree_lexer());
    EXPECT_EQ(read_only,
              (token_texts{{keyword, "A"}, {quoted_text, "n"}, {integer, "1"}, {close_bracket, "]"}}));
    // The text has ten tokens; eight remain once the two blanks are dropped, with quotes and comma
    // kept.
    const token_texts layout = tokens_of("A [\"n\", 1]", layout_lexer());
    EXPECT_EQ(layout.size(), 8u);
}
