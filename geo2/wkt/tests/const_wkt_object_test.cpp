// The read-only WKT document: building, queries, copies and comparison.
#include "geo2/wkt/const_wkt_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vek::geo2::wkt;

TEST(ConstWktObject, BuildsNodesOverTheTokens)
{
    const const_wkt_object two("A[1],B[\"x\"]");
    EXPECT_TRUE(two.is_container());
    ASSERT_EQ(two.child_count(), 2u);
    EXPECT_FALSE(two.first_child()->is_container());
    EXPECT_EQ(two.child("B")->name(), "x");

    // The 3 follows a child and is not kept: A has the single value 1, and the text written back
    // lacks it.
    const const_wkt_object interleaved("A[1,B[2],3]");
    const const_wkt_object_node& a = *interleaved.first_child();
    EXPECT_EQ(a.value_count(), 1u);
    EXPECT_EQ(a.child_count(), 1u);
    EXPECT_EQ(interleaved.to_string(false), "A[1,B[2]]");

    // The extra bracket ends the reading. The node before it stays, B is never reached, and the
    // status tells why.
    const const_wkt_object stray("A[1]],B[2]");
    EXPECT_EQ(stray.child_count(), 1u);
    EXPECT_EQ(stray.lexer().status(), unmatched_close);

    // Three texts that leave no nodes: a bracket left open, brackets without a keyword, and
    // nesting that goes one level past the limit because A's own bracket adds to the max_wkt_depth
    // round ones.
    for (const std::string& text :
         {std::string("A[1,B[2]"), std::string(100, '[') + std::string(100, ']'),
          "A[" + std::string(max_wkt_depth, '(') + std::string(max_wkt_depth, ')') + "]"})
    {
        SCOPED_TRACE(text);
        const const_wkt_object refused(text);
        EXPECT_EQ(refused.child_count(), 0u);
        EXPECT_EQ(refused.to_string(false), "");
        EXPECT_TRUE(refused.lexer().failed());
    }
}

TEST(ConstWktObject, AnswersQueriesFromTheText)
{
    const const_wkt_object document(
        "DATUM[\"D\",SPHEROID[\"say \"\"hi\"\"\",6378137,298.25,AUTHORITY[\"EPSG\",\"7030\"]],\"\",9]");
    const const_wkt_object_node& datum = *document.first_child();
    EXPECT_TRUE(datum.is_keyword("DATUM"));
    EXPECT_FALSE(datum.is_keyword(" DATUM"));
    // The document has no keyword, yet that does not count as the keyword "". Otherwise find("")
    // would return the document itself.
    EXPECT_FALSE(document.is_keyword(""));
    const const_wkt_object_node& spheroid = *datum.child("SPHEROID");
    EXPECT_EQ(spheroid.name(), "say \"hi\"");
    EXPECT_TRUE(spheroid.has_value("say \"hi\""));
    // Queries are matched against the unescaped value, so the doubled quotes of the source text do
    // not match.
    EXPECT_FALSE(spheroid.has_value("say \"\"hi\"\""));
    EXPECT_EQ(document.find_named("SPHEROID", "say \"hi\""), &spheroid);
    EXPECT_EQ(spheroid.to_string(false),
              "SPHEROID[\"say \"\"hi\"\"\",6378137,298.25,AUTHORITY[\"EPSG\",\"7030\"]]");
    EXPECT_EQ(spheroid.int_value(1), 6378137);
    EXPECT_DOUBLE_EQ(spheroid.double_value(2), 298.25);
    // SPHEROID has three values, so index 7 is past the end and gives the empty and zero results
    // instead of failing.
    EXPECT_EQ(spheroid.value(7), "");
    EXPECT_EQ(spheroid.int_value(7), 0);
    EXPECT_EQ(document.find("AUTHORITY")->value(1), "7030");
    EXPECT_EQ(datum.child_with_value("SPHEROID", "298.25"), &spheroid);
    EXPECT_EQ(datum.child_with_value("SPHEROID", "298.2"), nullptr);
    // The "" and the 9 come after the SPHEROID child, so only the name remains as a value.
    EXPECT_EQ(datum.value_count(), 1u);

    const const_wkt_object empty_value("A[\"\",1]");
    const wkt_object converted = empty_value.first_child()->to_wkt_object();
    EXPECT_EQ(converted.value_count(), 2u);
    // The empty value must arrive as a quoted one, or the text written back could not be A["",1]
    // again.
    EXPECT_EQ(converted.value_kind(0), wkt_value::quoted);
    EXPECT_TRUE(empty_value.first_child()->has_value(""));
    EXPECT_EQ(empty_value.to_wkt_object().to_string(false), "A[\"\",1]");
}

TEST(ConstWktObject, CopiesAndMovesKeepTheirOwnText)
{
    // The source is on the heap so that it can be destroyed before the others are read. A copy or
    // a moved document that still referred to memory owned by the source object would then fail.
    auto source = std::make_unique<const_wkt_object>("A[\"a\",B[1]],C[2]");
    const const_wkt_object copy(*source);
    const_wkt_object moved(std::move(*source));
    // Moving takes the nodes away, so the source is left as an empty document.
    EXPECT_EQ(source->child_count(), 0u);
    source.reset();
    EXPECT_EQ(copy.to_string(false), "A[\"a\",B[1]],C[2]");
    EXPECT_EQ(copy.find("B")->int_value(0), 1);
    EXPECT_EQ(moved, copy);
    const_wkt_object assigned("X[1]");
    // Assignment takes its argument by value: this one copies and leaves the source intact, while
    // the next one moves from a temporary and replaces all earlier content.
    assigned = copy;
    EXPECT_EQ(assigned.child("C")->value(0), "2");
    assigned = const_wkt_object("Y[3]");
    EXPECT_EQ(assigned.to_string(false), "Y[3]");
}

TEST(ConstWktObject, ComparesByTokenKind)
{
    struct row
    {
        const char* label;
        std::string a;
        std::string b;
        bool equal;
        bool strict_equal;
    };
    // Each pair is tested loosely and strictly. The differences of 5e-7 and 1e-5 lie on either
    // side of the 1e-6 tolerance, and only the datum names give different answers in the two
    // modes.
    const std::vector<row> rows = {
        {"integer against decimal", "A[1]", "A[1.0]", false, false},
        {"numbers within 1e-6", "A[1.5]", "A[1.5000005]", true, true},
        {"numbers beyond 1e-6", "A[1.0]", "A[1.00001]", false, false},
        {"datum names", "DATUM[\"a\",1]", "DATUM[\"b\",1]", true, false},
        {"keyword tested exactly", "VERT_DATUM[\"a\",1]", "VERT_DATUM[\"b\",1]", false, false},
        {"children in any order", "A[B[1],C[2]]", "A[C[2],B[1]]", true, true},
        {"unit on one side", "A[B[1],UNIT[\"m\",1]]", "A[B[1]]", true, true},
        {"units differ", "A[UNIT[\"m\",1]]", "A[UNIT[\"m\",2]]", false, false},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.label);
        const const_wkt_object a(r.a);
        const const_wkt_object b(r.b);
        EXPECT_EQ(a.first_child()->equals(*b.first_child(), false), r.equal);
        EXPECT_EQ(a.first_child()->equals(*b.first_child(), true), r.strict_equal);
        // Comparing the documents has to give the same answer as comparing their single top-level
        // nodes, since a document only groups them.
        EXPECT_EQ(a.equals(b, false), r.equal);
        // No pair is exactly equal, not even those that differ only in child order or by 5e-7, so
        // the operator must refuse them all.
        EXPECT_FALSE(a == b);
    }
}
