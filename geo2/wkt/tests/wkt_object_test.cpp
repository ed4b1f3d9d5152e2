// The mutable WKT tree: parsing, values, children, searches, edits, comparison and printing.
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_lexer.h"
#include "geo2/wkt/wkt_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vek::geo2::wkt;

namespace
{
// nested_text(2) gives A["n",A["n",1]], so each level has a name and the innermost also a number.
std::string nested_text(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "A[\"n\",";
    return text + "1" + std::string(static_cast<size_t>(depth), ']');
}

// Chosen for its repeats: the system and the spheroid share the name "WGS 84", and both carry an
// EPSG authority, 4326 and 7030. The searches and edits below show by these which node they
// reached.
const std::string geographic =
    "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563,"
    "AUTHORITY[\"EPSG\",\"7030\"]]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\","
    "0.0174532925199433],AUTHORITY[\"EPSG\",\"4326\"]]";
} // namespace

TEST(WktObject, ParsesTextsIntoContainers)
{
    // The parsed object is a container without a keyword, and the elements of the text become its
    // children, even when there is just one.
    const wkt_object one("GEOGCS[\"x\", DATUM[\"d\"]]");
    ASSERT_TRUE(one.is_container());
    ASSERT_EQ(one.child_count(), 1u);
    const wkt_object& system = *one.child_at(0);
    EXPECT_EQ(system.keyword, "GEOGCS");
    EXPECT_EQ(system.name(), "x");
    EXPECT_EQ(system.value_kind(0), wkt_value::quoted);
    ASSERT_EQ(system.child_count(), 1u);
    EXPECT_EQ(system.first_child()->keyword, "DATUM");

    const wkt_object two("A[1], B[2]");
    EXPECT_EQ(two.child_count(), 2u);
    EXPECT_EQ(two.to_string(false), "A[1],B[2]");

    // Values and children are kept apart, so their interleaving is lost: 3 moves in front of B[2]
    // when printed.
    const wkt_object interleaved("A[1,B[2],3]");
    EXPECT_EQ(interleaved.child_at(0)->value_count(), 2u);
    EXPECT_EQ(interleaved.to_string(false), "A[1,3,B[2]]");
}

TEST(WktObject, FailsOnlyOnOpenBracketsAndTooDeepNesting)
{
    struct row
    {
        const char* label;
        std::string text;
        bool parses;
        size_t children;
    };
    // Failure is all or nothing: the unclosed text leaves no child, although B[2] was complete.
    // The depth of 100000 has to be refused like the one just past the limit, before work that
    // recurses per level could exhaust the stack.
    const std::vector<row> rows = {
        {"unclosed bracket", "A[1,B[2]", false, 0},
        {"stray closing bracket", "A[1]],B[2]", true, 2},
        {"bracket without keyword", "[1],A[2]", true, 1},
        {"as deep as allowed", nested_text(max_wkt_depth), true, 1},
        {"too deep", nested_text(max_wkt_depth + 1), false, 0},
        {"far too deep", nested_text(100000), false, 0},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.label);
        wkt_object parsed;
        EXPECT_EQ(parsed.parse(r.text), r.parses);
        const wkt_object constructed(r.text);
        // A constructor has no result to return, so a failed text shows just as an empty object.
        EXPECT_EQ(constructed.child_count(), r.children);
        if (!r.parses)
        {
            EXPECT_EQ(constructed, wkt_object());
        }
    }
}

TEST(WktObject, QuotationMarksInValuesAreDoubled)
{
    const wkt_object read("A[\"say \"\"hi\"\"\",\"\"]");
    const wkt_object& node = *read.child_at(0);
    EXPECT_EQ(node.name(), "say \"hi\"");
    EXPECT_EQ(node.value(1), "");
    EXPECT_EQ(node.to_string(false), "A[\"say \"\"hi\"\"\",\"\"]");

    wkt_object written;
    written.keyword = "A";
    // Unless its marks were doubled, this value would close A early and reappear as a sibling B
    // when read again. The single child after re-parsing shows that it stays one value.
    written.add_quoted_value("x\"],B[\"y");
    // A lone mark becomes four: two that delimit the value and two for the mark itself.
    written.add_quoted_value("\"");
    const std::string text = written.to_string(false);
    EXPECT_EQ(text, "A[\"x\"\"],B[\"\"y\",\"\"\"\"]");
    const wkt_object again(text);
    ASSERT_EQ(again.child_count(), 1u);
    EXPECT_EQ(*again.child_at(0), written);
    EXPECT_EQ(wkt_value({wkt_value::quoted, "a\"b"}).to_text(), "\"a\"\"b\"");
}

TEST(WktObject, ValuesByKind)
{
    wkt_object node;
    node.keyword = "P";
    // An empty unquoted value would print as nothing between commas, so it is not added; an empty
    // quoted one is a real value.
    node.add_unquoted_value("");
    EXPECT_EQ(node.value_count(), 0u);
    node.add_quoted_value("");
    // Added numbers are written with 15 decimals, while set_number_value below writes 0.25 without
    // trailing zeros.
    node.add_number_value(1.0);
    node.add_unquoted_value("99999999999");
    node.add_unquoted_value("12abc");
    EXPECT_EQ(node.to_string(false), "P[\"\",1.000000000000000,99999999999,12abc]");
    // The setters keep a value's kind: a number can't replace a quoted text, nor the reverse, and
    // an index past the end adds nothing.
    EXPECT_FALSE(node.set_number_value(0, 2.0));
    EXPECT_FALSE(node.set_quoted_value(1, "x"));
    EXPECT_FALSE(node.set_quoted_value(9, "x"));
    EXPECT_TRUE(node.set_number_value(1, 0.25));
    EXPECT_TRUE(node.set_quoted_value(0, "n"));
    EXPECT_EQ(node.name_ref(), "n");
    EXPECT_EQ(node.value(1), "0.25");
    EXPECT_DOUBLE_EQ(node.double_value(1), 0.25);
    // Index 2 holds 99999999999, which doesn't fit an int32_t and reads as 0, while 12abc is read
    // up to its first letter.
    EXPECT_EQ(node.int_value(2), 0);
    EXPECT_EQ(node.int_value(3), 12);
    EXPECT_EQ(node.value_kind(9), -1);
    EXPECT_EQ(node.value(9), "");
    EXPECT_EQ(node.double_value(9), 0.0);
    EXPECT_TRUE(node.has_value("12abc"));
    // With no values at all, name_ref still has to refer to an existing empty string.
    EXPECT_FALSE(wkt_object().name_ref().size());
}

TEST(WktObject, KeywordTestsTakeThePrefixRule)
{
    wkt_object datum;
    datum.keyword = "DATUM";
    wkt_object vertical;
    vertical.keyword = "VERT_DATUM";
    wkt_object projection;
    projection.keyword = "PROJECTION";
    const wkt_object container("A[1]");
    EXPECT_TRUE(datum.is_keyword(" \tDATUM"));
    EXPECT_FALSE(vertical.is_keyword("DATUM"));
    // The argument may be longer than the node's keyword, but not the other way round: PROJECTION
    // accepts PROJECTION_NAME, while VERT_DATUM refuses DATUM.
    EXPECT_TRUE(projection.is_keyword("PROJECTION_NAME"));
    EXPECT_TRUE(wkt_object().is_keyword("   "));
    // An empty keyword is a prefix of any text, so a container needs its own rule to refuse "A".
    EXPECT_FALSE(container.is_keyword("A"));
    // A byte of 128 or more is no white space, whatever the signedness of char.
    EXPECT_FALSE(datum.is_keyword("\xA0"
                                  "DATUM"));
    // True although is_keyword("DATUM") fails for this node, so the two tests can't replace each
    // other.
    EXPECT_TRUE(vertical.is_datum_or_spheroid_node());
    EXPECT_TRUE(container.child_at(0)->is_keyword("A"));
}

TEST(WktObject, AddsChildrenAsCopies)
{
    wkt_object root;
    root.keyword = "R";
    const wkt_object pair("A[1],B[2]");
    // Adding a container adds its children instead of a nested level, and the result points to the
    // last one added.
    const wkt_object* last = root.add_child(pair);
    ASSERT_EQ(root.child_count(), 2u);
    EXPECT_EQ(last, root.child_at(1));
    // An empty container has no children to hand over, so it is added itself and prints as nothing
    // after the last comma.
    root.add_child(wkt_object());
    EXPECT_EQ(root.child_count(), 3u);
    EXPECT_EQ(root.to_string(false), "R[A[1],B[2],]");

    // The text is parsed and its elements are put under a new T. The two bytes before the 2 are of
    // undetermined kind and leave no value in Y.
    root.add_child_from_text("T", " X[ \"a b\" ], Y[\xC3\xA9 2] ");
    const wkt_object* from_text = root.child("T");
    ASSERT_NE(from_text, nullptr);
    EXPECT_EQ(from_text->to_string(false), "T[X[\"a b\"],Y[2]]");
    // A blank text adds no node at all, not an empty U.
    root.add_child_from_text("U", " \t ");
    EXPECT_EQ(root.child("U"), nullptr);

    wkt_object tree(geographic);
    // The argument lives inside the tree being changed, so it must be copied before the child list
    // grows and may move it.
    tree.add_child(*tree.child_at(0));
    EXPECT_EQ(tree.child_count(), 2u);
    EXPECT_EQ(*tree.child_at(0), *tree.child_at(1));
    wkt_object copy = tree;
    // Assigning from a descendant needs the same care: releasing the old children first would
    // destroy the source. The earlier copy shares nothing with tree and keeps both children.
    tree = *tree.child_at(0)->child("DATUM");
    EXPECT_EQ(tree.keyword, "DATUM");
    EXPECT_EQ(copy.child_count(), 2u);
}

TEST(WktObject, SearchesTheSubtree)
{
    wkt_object tree(geographic);
    EXPECT_EQ(tree.find("SPHEROID")->name(), "WGS 84");
    // The search goes depth first in text order. It meets the spheroid's authority before the
    // system's own, although that one lies nearer to the root.
    EXPECT_EQ(tree.find_named("AUTHORITY", "EPSG")->value(1), "7030");
    EXPECT_EQ(tree.find_named("GEOGCS", "WGS 85"), nullptr);
    // The authority sits in the SPHEROID below DATUM, so a descendant at a deeper level is enough
    // for a match.
    EXPECT_EQ(tree.find_containing("DATUM", "AUTHORITY", "EPSG")->name(), "WGS_1984");
    EXPECT_EQ(tree.count_keyword("AUTHORITY"), 2u);
    const wkt_object& system = *tree.child_at(0);
    // child looks at direct children and doesn't descend, so it finds 4326 here and no SPHEROID.
    EXPECT_EQ(system.child("AUTHORITY")->value(1), "4326");
    EXPECT_EQ(system.child("SPHEROID"), nullptr);
    EXPECT_EQ(system.child_with_value("UNIT", "0.0174532925199433")->name(), "degree");
    // Starts with one element to show that collecting appends: 1 + 2 authorities make 3, and the
    // second search adds one more.
    std::vector<wkt_object> found(1);
    tree.collect_by_keyword("AUTHORITY", found);
    EXPECT_EQ(found.size(), 3u);
    tree.collect_by_keyword_and_value("AUTHORITY", "4326", found);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found.back().value(1), "4326");
    tree.find("SPHEROID")->keyword = "ELLIPSOID";
    EXPECT_EQ(tree.find("SPHEROID"), nullptr);
}

TEST(WktObject, EditsTheSubtree)
{
    wkt_object tree(geographic);
    EXPECT_TRUE(tree.rename("SPHEROID", "WGS 84", "Sphere"));
    // The old name is gone after the first call, so nothing matches. The system of the same name
    // was left alone because the keyword has to match too.
    EXPECT_FALSE(tree.rename("SPHEROID", "WGS 84", "Sphere"));
    EXPECT_EQ(tree.find("GEOGCS")->name(), "WGS 84");

    tree.underscores_to_spaces();
    EXPECT_EQ(tree.find("DATUM")->name(), "WGS 1984");
    tree.spaces_to_underscores();
    EXPECT_EQ(tree.find("GEOGCS")->name(), "WGS_84");

    // Clears the names of system, datum and spheroid, but not those of the prime meridian or the
    // unit, which carry meaning.
    tree.clear_names();
    EXPECT_EQ(tree.find("GEOGCS")->name(), "");
    EXPECT_EQ(tree.find("SPHEROID")->name(), "");
    EXPECT_EQ(tree.find("PRIMEM")->name(), "Greenwich");

    EXPECT_TRUE(tree.remove_with_value("AUTHORITY", "7030"));
    EXPECT_EQ(tree.count_keyword("AUTHORITY"), 1u);
    EXPECT_TRUE(tree.remove_all("AUTHORITY"));
    EXPECT_FALSE(tree.remove_all("AUTHORITY"));
    // Of the four B elements just the first goes: a leaf must hold a single quoted value and no
    // children.
    wkt_object leaves("A[B[\"x\"],B[\"x\",1],B[1],B[\"y\",C[1]]]");
    EXPECT_TRUE(leaves.remove_quoted_leaves("B"));
    EXPECT_EQ(leaves.to_string(false), "A[B[\"x\",1],B[1],B[\"y\",C[1]]]");

    EXPECT_TRUE(tree.remove_descendant(tree.find("PRIMEM")));
    EXPECT_EQ(tree.find("PRIMEM"), nullptr);
    EXPECT_FALSE(tree.remove_descendant(nullptr));
    // With the authorities and the prime meridian gone, DATUM is first and UNIT second, so index 0
    // takes the datum. Index 7 is out of range and changes nothing.
    tree.child_at(0)->remove_child(0);
    tree.child_at(0)->remove_child(7);
    EXPECT_EQ(tree.to_string(false), "GEOGCS[\"\",UNIT[\"degree\",0.0174532925199433]]");
}

TEST(WktObject, ComparesTolerantlyOrExactly)
{
    const wkt_object base(geographic);
    struct row
    {
        const char* label;
        std::string from;
        std::string to;
        bool equal;
        bool strict_equal;
    };
    // Strict comparison adds the names of system, datum and spheroid to the check. Without its
    // authority one system has 3 children against 4, but leaving out the unit and authority gives
    // 2 against 2. Without PRIMEM it is 2 against 1 and fails.
    const std::vector<row> rows = {
        {"system, datum and spheroid names", "\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\"",
         "\"X\",DATUM[\"Y\",SPHEROID[\"Z\"", true, false},
        {"prime meridian name", "PRIMEM[\"Greenwich\"", "PRIMEM[\"Paris\"", false, false},
        {"unit name", "UNIT[\"degree\"", "UNIT[\"deg\"", false, false},
        {"number within 1e-6", "6378137,", "6378137.0000001,", true, true},
        {"number beyond 1e-6", "6378137,", "6378137.00001,", false, false},
        {"quoted against unquoted", "\"EPSG\",\"4326\"", "\"EPSG\",4326", false, false},
        {"authority on one side", ",AUTHORITY[\"EPSG\",\"4326\"]]", "]", true, true},
        {"children reordered", "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]",
         "UNIT[\"degree\",0.0174532925199433],PRIMEM[\"Greenwich\",0]", true, true},
        {"child missing", "PRIMEM[\"Greenwich\",0],", "", false, false},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.label);
        std::string text = geographic;
        // Each from text must occur in geographic, since replace throws when find returns npos.
        text.replace(text.find(r.from), r.from.size(), r.to);
        const wkt_object other(text);
        ASSERT_EQ(other.child_count(), 1u);
        EXPECT_EQ(base.equals(other, false), r.equal);
        // Asked both ways, because the child matching looks for a's children in b and not the
        // reverse.
        EXPECT_EQ(other.equals(base, false), r.equal);
        EXPECT_EQ(base.equals(other, true), r.strict_equal);
        // Operator == is exact, so it also tells apart the rows that equals accepts.
        EXPECT_FALSE(base == other);
    }
    EXPECT_TRUE(base == wkt_object(base.to_string(true)));
    EXPECT_TRUE(base.equals(base, true));
    // NaN differs from itself, so comparing the values just as numbers would make this node
    // unequal to its own copy.
    const wkt_object odd("A[nan]");
    EXPECT_TRUE(odd.equals(wkt_object("A[nan]"), true));
}
