/*
 * Checks how text is split into fields, how one field or the part between two brackets is taken
 * out, and how the two list types convert into each other. Results in a CStringArray pass through
 * the Fields helper, so that whole lists can be compared at once. The splitters that fill an array
 * also return the number of fields, which is checked against the same expected list.
 */
#include "core/text/TextFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// GoogleTest can compare and print a vector as a whole. The copy uses StringArrayToVector, which
// is itself tested below, so a mistake there shows up in the splitting tests too.
std::vector<std::string> Fields(const CStringArray& a)
{
    std::vector<std::string> v;
    StringArrayToVector(a, v);
    return v;
}

using V = std::vector<std::string>;

TEST(TextFields, SplitText)
{
    struct Row
    {
        const char* label;
        // A null pointer is accepted and gives no fields, just like an empty text.
        const char* text;
        bool skipEmpty;
        V want;
    } rows[] = {
        {"one field", "a", false, {"a"}},
        {"empty text", "", false, {}},
        {"null text", nullptr, false, {}},
        {"empty field kept", "a,,b", false, {"a", "", "b"}},
        {"empty field skipped", "a,,b", true, {"a", "b"}},
        {"leading separator", ",a", false, {"", "a"}},
        {"trailing separator", "a,", false, {"a", ""}},
        {"only separators skipped", ",,", true, {}},
    };
    for (const auto& r : rows)
    {
        CStringArray out;
        // The old entry must be gone afterwards: the target is emptied, not added to.
        out.Add("stale");
        EXPECT_EQ(SplitText(r.text, out, ',', r.skipEmpty), static_cast<int>(r.want.size())) << r.label;
        EXPECT_EQ(Fields(out), r.want) << r.label;
    }
}

TEST(TextFields, SplitTextAnyOf)
{
    struct Row
    {
        const char* label;
        const char* text;
        const char* separators;
        // The sense is opposite to skipEmpty in the test above: here true keeps the empty fields,
        // so "a,,b," yields four fields and not two.
        bool keepEmpty;
        // Trimming drops blanks at the start of a field and at the end of the text, but not those
        // in front of a separator: " a , b " gives "a " and "b".
        bool trim;
        V want;
    } rows[] = {
        {"any separator", "a,b;c", ",;", false, false, {"a", "b", "c"}},
        {"trim keeps blanks before a separator", " a , b ", ",", false, true, {"a ", "b"}},
        {"no trim keeps every blank", " a , b ", ",", false, false, {" a ", " b "}},
        {"empty fields dropped", "a,,b,", ",", false, false, {"a", "b"}},
        {"empty fields kept, the one after a final separator too",
         "a,,b,",
         ",",
         true,
         false,
         {"a", "", "b", ""}},
        {"blank separators with trim", "a  \t b", " \t", false, true, {"a", "b"}},
        {"text of blanks with trim", "   ", ",", true, true, {}},
        {"no separators: one field", "a,b", "", false, false, {"a,b"}},
        {"nmea sentence", "$GPGGA,1,,2", ",", true, false, {"$GPGGA", "1", "", "2"}},
    };
    for (const auto& r : rows)
    {
        CStringArray out;
        EXPECT_EQ(SplitTextAnyOf(r.text, out, r.separators, r.keepEmpty, r.trim),
                  static_cast<int>(r.want.size()))
            << r.label;
        EXPECT_EQ(Fields(out), r.want) << r.label;
    }
}

TEST(TextFields, SplitStringAlwaysHasAFieldAfterTheLastSeparator)
{
    // V{} is a list without fields, not one with a single empty field. A lone separator, in
    // contrast, has an empty field on each side.
    EXPECT_EQ(SplitString("", ','), V{});
    EXPECT_EQ(SplitString("a,b,", ','), (V{"a", "b", ""}));
    EXPECT_EQ(SplitString(",", ','), (V{"", ""}));
    EXPECT_EQ(SplitStringAnyOf("a;b,,c", ",;"), (V{"a", "b", "", "c"}));
}

TEST(TextFields, NthFieldAndTextBetween)
{
    // TextBetween goes by the first closing bracket of the whole text. In "]a[b]" that is at
    // position 0, before the opening one at 2, so the result is empty.
    struct Row
    {
        const char* label;
        // Fields count from 0. An index outside the text gives an empty text, which a caller
        // cannot tell from an empty field.
        CString got;
        const char* want;
    } rows[] = {
        {"last field", NthField("a,b,c", 2, ','), "c"},
        {"past the last field", NthField("a,b,c", 3, ','), ""},
        {"negative index", NthField("a,b,c", -1, ','), ""},
        {"empty middle field", NthField("a,,c", 1, ','), ""},
        {"between brackets", TextBetween("x[abc]y", '[', ']'), "abc"},
        {"open missing", TextBetween("abc]", '[', ']'), ""},
        {"close before open", TextBetween("]a[b]", '[', ']'), ""},
        {"adjacent", TextBetween("[]", '[', ']'), ""},
    };
    for (const auto& r : rows)
        EXPECT_STREQ(r.got, r.want) << r.label;
}

TEST(TextFields, ArrayAndVectorConversionsReplaceTheTarget)
{
    CStringArray a;
    a.Add("old");
    VectorToStringArray({"x", "", "y"}, a);
    // The size must be right before the element at index 2 is read. It also shows that "old" is
    // gone and the empty entry was kept.
    ASSERT_EQ(a.GetSize(), 3);
    EXPECT_STREQ(a[2], "y");
    std::vector<std::string> v{"old"};
    StringArrayToVector(a, v);
    EXPECT_EQ(v, (V{"x", "", "y"}));
}
} // namespace
