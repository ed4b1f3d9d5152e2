// Laying WKT out as text, and the whole-text helpers.
#include "geo2/wkt/wkt_formatter.h"
#include "geo2/wkt/wkt_lexer.h"
#include "geo2/wkt/wkt_text_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vek::geo2::wkt;

TEST(WktFormatter, LaysTextsOut)
{
    wkt_formatter inline_units;
    inline_units.use_default_inline_keywords();
    wkt_formatter flat;
    flat.pretty = false;
    flat.bracket_style = 2;
    flat.space_after_comma = true;
    wkt_formatter broken;
    broken.keyword_per_line = false;
    broken.bracket_style = 1;
    struct row
    {
        // The row holds a reference, so each formatter needs a name and a life as long as the
        // table; a temporary would be gone before the loop runs.
        const char* label;
        const wkt_formatter& formatter;
        std::string text;
        std::string expected;
    };
    const wkt_formatter defaults;
    // Bracket style 2 turns square brackets into round ones, and style 1 turns round into square.
    // With inline keywords AUTHORITY stays on the line of SPHEROID, while UNIT still starts its
    // own.
    const std::vector<row> rows = {
        {"two levels", defaults, "A[1,B[2]]", "A[1,\n    B[2]]"},
        {"three levels", defaults, "A[B[C[1]]]", "A[\n    B[\n        C[1]]]"},
        {"white space of the input dropped", defaults, "A [ 1 ,\n B [ \"x y\" ] ]", "A[1,\n    B[\"x y\"]]"},
        {"inline keywords", inline_units,
         "PROJCS[\"x\",GEOGCS[\"y\",DATUM[\"d\",SPHEROID[\"s\",1,2,AUTHORITY[\"E\",\"1\"]]]],UNIT[\"m\",1]]",
         "PROJCS[\"x\",\n    GEOGCS[\"y\",\n        DATUM[\"d\",\n            "
         "SPHEROID[\"s\",1,2,AUTHORITY[\"E\",\"1\"]]]],"
         "\n    UNIT[\"m\",1]]"},
        {"flat with round brackets", flat, "A[1,B[2]]", "A(1, B(2))"},
        {"a line per bracket and comma", broken, "A(1,B(2))", "A[\n    1,\n    B[\n        2]]"},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(r.formatter.format(r.text), r.expected);
    }
}

TEST(WktFormatter, IndentsNoDeeperThanTheTreesAccept)
{
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "A[";
    deep += std::string(1000, ']');
    const std::string text = wkt_formatter().format(deep);
    const std::string widest(4 * max_wkt_depth, ' ');
    // Lines at the limit are indented by four spaces per level up to max_wkt_depth, and the next
    // check shows that no line has even one space more.
    EXPECT_NE(text.find("\n" + widest + "A["), std::string::npos);
    EXPECT_EQ(text.find(widest + " "), std::string::npos);
    // At full indent each of the 1000 levels would cost the indent, a line feed, "A[" and a
    // closing bracket, which is the indent plus 4. The outer levels are indented less, so the
    // total stays below that.
    EXPECT_LT(text.size(), 1000 * (widest.size() + 4));
}

TEST(WktTextFunctions, CompactStripAndIdentify)
{
    EXPECT_EQ(compact_wkt(" A [ \"a  b\" , 1 ]\n"), "A[\"a  b\",1]");
    // The two bytes of the accented letter are dropped, but the space inside the quotes stays. The
    // literal is split because the b would otherwise be read as another hex digit.
    EXPECT_EQ(strip_wkt_whitespace("A[ \"a \xC3\xA9"
                                   "b\" ]\t"),
              "A[\"a b\"]");
    // A double quote inside single quotes does not open a text of its own, so the space after the
    // closing single quote is still dropped.
    EXPECT_EQ(strip_wkt_whitespace("'a \"b' c"), "'a \"b'c");
    EXPECT_EQ(strip_wkt_whitespace("\xA0 x"), "x");
    // Both quote styles count, the words are joined by underscores, and spaces and hyphens inside
    // them become underscores too.
    EXPECT_EQ(quoted_words_identifier("GEOGCS[\"WGS 84\",DATUM['World-Geodetic 1984']]"),
              "WGS_84_World_Geodetic_1984");
    EXPECT_EQ(quoted_words_identifier("A[1,B]"), "");
}
