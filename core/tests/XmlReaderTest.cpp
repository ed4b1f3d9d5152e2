#include "core/xml/reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

using Vek::xml::reader;
using kind = reader::node_kind;

// A reader over an in-memory document.
struct document
{
    explicit document(std::string text) : input(std::move(text)), r(input) {}
    std::istringstream input;
    reader r;

    // Steps to the next node that is not kind none.
    bool next_node()
    {
        while (r.next())
        {
            if (r.kind() != kind::none)
                return true;
        }
        return false;
    }
};

TEST(XmlReader, EmptyElementGivesStartAndEnd)
{
    document d("<a x='1'/>");
    ASSERT_TRUE(d.next_node());
    EXPECT_EQ(d.r.kind(), kind::element);
    EXPECT_EQ(d.r.name(), "a");
    EXPECT_EQ(d.r.depth(), 1);
    EXPECT_TRUE(d.r.has_attributes());
    EXPECT_EQ(d.r.attribute_count(), 1);
    EXPECT_EQ(d.r.get_attribute("x"), "1");
    ASSERT_TRUE(d.next_node());
    EXPECT_EQ(d.r.kind(), kind::end_element);
    EXPECT_EQ(d.r.name(), "a");
    EXPECT_EQ(d.r.depth(), 0);
    EXPECT_FALSE(d.r.has_attributes());
    EXPECT_EQ(d.r.attribute_count(), 0);
    EXPECT_FALSE(d.next_node());
    EXPECT_FALSE(d.r.next());
}

TEST(XmlReader, DeclarationNodeText)
{
    struct row
    {
        const char* label;
        const char* text;
        const char* value;
    };
    const row rows[] = {
        {"version and encoding", R"(<?xml version="1.0" encoding="UTF-8"?><r/>)",
         R"(version="1.0" encoding="UTF-8")"},
        {"version alone", R"(<?xml version="1.0"?><r/>)", R"(version="1.0")"},
        {"with standalone", R"(<?xml version="1.0" standalone="yes"?><r/>)", R"(version="1.0")"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        document d(row.text);
        ASSERT_TRUE(d.next_node());
        EXPECT_EQ(d.r.kind(), kind::xml_declaration);
        EXPECT_EQ(d.r.name(), "xml");
        EXPECT_EQ(d.r.value(), row.value);
        EXPECT_FALSE(d.r.has_value());
        EXPECT_EQ(d.r.depth(), 0);
    }
}

TEST(XmlReader, ReadTextJoinsTheTextOfAnElement)
{
    struct row
    {
        const char* label;
        const char* text;
        const char* expected;
    };
    const row rows[] = {
        {"entity reference between pieces", "<r>a&amp;b</r>", "a&b"},
        {"line end inside the text kept", "<r>one\n two</r>", "one\n two"},
        {"stops at the first child element", "<r>x<c>y</c>z</r>", "x"},
        {"comment and instruction skipped", "<r>a<!--c-->b<?p d?>c</r>", "abc"},
        {"CDATA section is text", "<r>a<![CDATA[<b>]]></r>", "a<b>"},
        {"empty element", "<r/>", ""},
        {"whitespace only", "<r>  \n </r>", ""},
        {"truncated document gives what was read", "<r>abc", "abc"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        document d(row.text);
        ASSERT_TRUE(d.next_node());
        EXPECT_EQ(d.r.read_text(), row.expected);
    }
}

TEST(XmlReader, AdjacentCharacterDataIsOneNode)
{
    struct row
    {
        const char* label;
        const char* text;
        std::vector<std::string> nodes;
    };
    const std::vector<row> rows = {
        {"line end inside a text",
         "<r>one\n two</r>",
         {"element 1 r", "text 1 one\n two", "end_element 0 r"}},
        {"references and CDATA",
         "<r>a&amp;b&#65;<![CDATA[<c>]]>d</r>",
         {"element 1 r", "text 1 a&bA<c>d", "end_element 0 r"}},
        {"line ends and spaces only",
         "<r>\n  \r\n\t</r>",
         {"element 1 r", "whitespace 1 \n  \n\t", "end_element 0 r"}},
        {"text before an empty element and after it",
         "<r>ab<c x='1'/>d</r>",
         {"element 1 r", "text 1 ab", "element 2 c", "end_element 1 c", "text 1 d", "end_element 0 r"}},
        {"text before a comment and an instruction",
         "<r>a<!--c-->b<?p q?></r>",
         {"element 1 r", "text 1 a", "comment 1 c", "text 1 b", "processing_instruction 1 p",
          "end_element 0 r"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        for (const std::size_t block_size : {1, 3, 1024})
        {
            SCOPED_TRACE(block_size);
            std::istringstream input(row.text);
            reader r(input, block_size);
            std::vector<std::string> nodes;
            while (r.next())
            {
                if (r.kind() == kind::none)
                    continue;
                std::string line;
                switch (r.kind())
                {
                case kind::element:
                    line = "element " + std::to_string(r.depth()) + " " + r.name();
                    EXPECT_EQ(r.attribute_count(), r.name() == "c" ? 1 : 0);
                    break;
                case kind::end_element:
                    line = "end_element " + std::to_string(r.depth()) + " " + r.name();
                    EXPECT_FALSE(r.has_attributes());
                    break;
                case kind::text:
                case kind::whitespace:
                    line = std::string(r.kind() == kind::text ? "text " : "whitespace ") +
                           std::to_string(r.depth()) + " " + r.value();
                    EXPECT_FALSE(r.has_attributes());
                    EXPECT_EQ(r.name(), "");
                    break;
                case kind::comment:
                    line = "comment " + std::to_string(r.depth()) + " " + r.value();
                    break;
                case kind::processing_instruction:
                    line = "processing_instruction " + std::to_string(r.depth()) + " " + r.name();
                    break;
                default:
                    break;
                }
                nodes.push_back(line);
            }
            EXPECT_EQ(nodes, row.nodes);
        }
    }
}

TEST(XmlReader, CommentNode)
{
    document d("<r><!--c--></r>");
    ASSERT_TRUE(d.next_node());
    ASSERT_TRUE(d.next_node());
    EXPECT_EQ(d.r.kind(), kind::comment);
    EXPECT_EQ(d.r.value(), "c");
    EXPECT_TRUE(d.r.has_value());
    EXPECT_EQ(d.r.name(), "");
    EXPECT_FALSE(d.r.has_attributes());
    EXPECT_EQ(d.r.depth(), 1);
}

TEST(XmlReader, ProcessingInstructionNode)
{
    document d("<?target some data?><r/>");
    ASSERT_TRUE(d.next_node());
    EXPECT_EQ(d.r.kind(), kind::processing_instruction);
    EXPECT_EQ(d.r.name(), "target");
    EXPECT_EQ(d.r.value(), "some data");
    EXPECT_TRUE(d.r.has_value());
}

TEST(XmlReader, ElementWithoutAttributes)
{
    document d("<r>x</r>");
    ASSERT_TRUE(d.next_node());
    EXPECT_TRUE(d.r.has_attributes());
    EXPECT_EQ(d.r.attribute_count(), 0);
    EXPECT_FALSE(d.r.move_to_first_attribute());
    EXPECT_EQ(d.r.kind(), kind::element);
    try
    {
        d.r.get_attribute(0);
        FAIL() << "no exception";
    }
    catch (const reader::attribute_out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "xml::reader::get_attribute: index out of range");
    }
    EXPECT_THROW(d.r.get_attribute("x"), reader::attribute_out_of_range);
    std::string text = "stale";
    EXPECT_FALSE(d.r.attribute_text("x", text));
    EXPECT_EQ(text, "");
}

TEST(XmlReader, AttributeMoves)
{
    document d(R"(<e b="2" a="1" c=""/>)");
    ASSERT_TRUE(d.next_node());
    reader& r = d.r;

    EXPECT_FALSE(r.move_to_attribute(3));
    EXPECT_EQ(r.kind(), kind::element);
    EXPECT_EQ(r.name(), "e");
    EXPECT_FALSE(r.move_to_attribute(-1));
    EXPECT_FALSE(r.move_to_attribute("missing"));
    EXPECT_FALSE(r.move_to_next_attribute()) << "only on an attribute";
    EXPECT_FALSE(r.move_to_element()) << "only on an attribute";

    ASSERT_TRUE(r.move_to_first_attribute());
    EXPECT_EQ(r.kind(), kind::attribute);
    EXPECT_EQ(r.name(), "b");
    EXPECT_EQ(r.qualified_name(), "b");
    EXPECT_EQ(r.value(), "2");
    EXPECT_TRUE(r.has_value());
    EXPECT_TRUE(r.has_attributes());
    ASSERT_TRUE(r.move_to_next_attribute());
    EXPECT_EQ(r.name(), "a");
    ASSERT_TRUE(r.move_to_next_attribute());
    EXPECT_EQ(r.name(), "c");
    EXPECT_FALSE(r.has_value());
    EXPECT_FALSE(r.move_to_next_attribute());
    EXPECT_EQ(r.kind(), kind::attribute);
    EXPECT_EQ(r.name(), "");
    EXPECT_EQ(r.value(), "");

    ASSERT_TRUE(r.move_to_attribute("a"));
    EXPECT_EQ(r.value(), "1");
    EXPECT_EQ(r.get_attribute(0), "2");
    EXPECT_EQ(r.get_attribute("c"), "");
    EXPECT_EQ(r.name(), "a") << "get_attribute leaves the cursor";
    EXPECT_FALSE(r.move_to_attribute(5));
    EXPECT_EQ(r.kind(), kind::attribute);
    EXPECT_EQ(r.name(), "");
    ASSERT_TRUE(r.move_to_attribute(1));
    EXPECT_EQ(r.value(), "1");
    ASSERT_TRUE(r.move_to_element());
    EXPECT_EQ(r.kind(), kind::element);
    EXPECT_EQ(r.name(), "e");

    std::string text;
    EXPECT_TRUE(r.attribute_text("b", text));
    EXPECT_EQ(text, "2");
    EXPECT_FALSE(r.attribute_text("c", text)) << "an empty value counts as missing";
}

TEST(XmlReader, NamespacedNames)
{
    document d(R"(<p:e xmlns:p="urn:x" p:a="1" b="2" xmlns:q="urn:q"><q:f/></p:e>)");
    ASSERT_TRUE(d.next_node());
    reader& r = d.r;
    EXPECT_EQ(r.name(), "e");
    EXPECT_EQ(r.namespace_uri(), "urn:x");
    EXPECT_EQ(r.qualified_name(), "urn:x:e");
    EXPECT_EQ(r.attribute_count(), 2) << "declarations are no attributes";
    EXPECT_EQ(r.get_attribute("urn:x|a"), "1");
    ASSERT_TRUE(r.move_to_first_attribute());
    EXPECT_EQ(r.qualified_name(), "urn:x|a");
    EXPECT_EQ(r.lookup_namespace("p"), "urn:x");
    EXPECT_EQ(r.lookup_namespace("q"), "urn:q");
    EXPECT_EQ(r.lookup_namespace("xml"), "http://www.w3.org/XML/1998/namespace");
    EXPECT_EQ(r.lookup_namespace("xmlns"), "http://www.w3.org/2000/xmlns");
    ASSERT_TRUE(d.next_node());
    EXPECT_EQ(r.qualified_name(), "urn:q:f");
    ASSERT_TRUE(d.next_node());
    ASSERT_TRUE(d.next_node());
    EXPECT_EQ(r.kind(), kind::end_element);
    EXPECT_EQ(r.qualified_name(), "urn:x:e");
    EXPECT_EQ(r.lookup_namespace("p"), "") << "out of scope after the end tag";
}

TEST(XmlReader, EmptyStreamIsAParseErrorAndAStreamAtItsEndIsNot)
{
    document empty("");
    try
    {
        empty.r.next();
        FAIL() << "no exception";
    }
    catch (const reader::parse_error& error)
    {
        EXPECT_STREQ(error.what(), "xml parse error");
        EXPECT_EQ(error.line, 1);
        EXPECT_EQ(error.column, 0);
    }
    EXPECT_TRUE(empty.r.at_end());
    EXPECT_FALSE(empty.r.next()) << "the stream is used up";

    document at_end("<r/>");
    at_end.input.setstate(std::ios::eofbit);
    EXPECT_FALSE(at_end.r.next());
}

TEST(XmlReader, FailedReaderStaysFailed)
{
    document d("<r>" + std::string(2000, 'x') + "</q>" + std::string(2000, ' '));
    EXPECT_THROW(while (d.r.next()){}, reader::parse_error);
    EXPECT_THROW(d.r.next(), reader::parse_error);
    EXPECT_THROW(d.r.next(), reader::parse_error);
    EXPECT_FALSE(d.r.next()) << "all input read";
}

TEST(XmlReader, LongCommentTakesStepsWithoutNodes)
{
    document d("<r><!--" + std::string(3000, 'c') + "--></r>");
    ASSERT_TRUE(d.r.next());
    EXPECT_EQ(d.r.kind(), kind::element);
    int empty_steps = 0;
    while (d.r.next() && d.r.kind() == kind::none)
        ++empty_steps;
    EXPECT_GE(empty_steps, 1);
    EXPECT_EQ(d.r.kind(), kind::comment);
    EXPECT_EQ(d.r.value(), std::string(3000, 'c'));
    EXPECT_FALSE(d.r.has_attributes());
}

TEST(XmlReader, LongTextConvertedFromAnotherEncodingIsNotLost)
{
    // Expat hands this run over in several calls within one token while converting it to UTF-8.
    std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>";
    std::string utf8;
    for (int i = 0; i < 900; ++i)
    {
        latin1 += '\xe9';
        utf8 += "\xc3\xa9";
    }
    latin1 += "</r>";
    document d(latin1);
    ASSERT_TRUE(d.r.skip_to_element("r"));
    const std::string text = d.r.read_text();
    EXPECT_EQ(text.size(), utf8.size());
    EXPECT_TRUE(text == utf8);
}

TEST(XmlReader, ChildElementsOfAnElement)
{
    document d("<r><p><a/>t<b><c/></b></p><s/></r>");
    ASSERT_TRUE(d.r.skip_to_element("p"));
    const int32_t level = d.r.depth();
    std::vector<std::string> children;
    while (d.r.next_child_element(level))
        children.push_back(d.r.name());
    EXPECT_EQ(children, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(d.r.kind(), kind::end_element);
    EXPECT_EQ(d.r.name(), "p");
    EXPECT_EQ(d.r.depth(), level - 1);
}

TEST(XmlReader, ConvenienceLookups)
{
    const std::string settings = "<s><a>1</a><b/><c>x<d>y</d></c><e> 3 </e></s>";
    {
        document d(settings);
        std::string text;
        EXPECT_TRUE(d.r.element_text("e", text));
        EXPECT_EQ(text, " 3 ");
        EXPECT_FALSE(d.r.element_text("a", text)) << "already passed";
        EXPECT_EQ(text, "");
    }
    {
        document d(settings);
        std::string name;
        std::string text;
        std::vector<std::string> found;
        while (d.r.next_element_with_text(name, text))
            found.push_back(name + "=" + text);
        EXPECT_EQ(found, (std::vector<std::string>{"a=1", "c=x", "e= 3 "}))
            << "d, where the text of c stopped, is stepped over";
        EXPECT_EQ(name, "");
        EXPECT_EQ(text, "");
    }
    {
        document d("<list>\n <m><n>A</n><f>B</f></m>\n <m><n>C</n></m></list>");
        std::string name;
        std::string text;
        std::vector<std::string> found;
        while (d.r.next_element_with_text(name, text))
            found.push_back(name + "=" + text);
        EXPECT_EQ(found, (std::vector<std::string>{"n=A", "f=B", "n=C"}))
            << "first child of each container kept";
    }
    {
        document d("<s><a>1</a>");
        EXPECT_FALSE(d.r.skip_to_element("z")) << "the parse error is swallowed";
    }
    {
        document d("<s><!--c--><?p d?>  <a>t</a></s>");
        EXPECT_EQ(d.r.skip_to_text(), kind::text);
        EXPECT_EQ(d.r.value(), "t");
        EXPECT_EQ(d.r.skip_to_text(), kind::text) << "already on text";
        EXPECT_EQ(d.r.skip_to_text(), kind::text);
        EXPECT_TRUE(d.r.next());
        EXPECT_EQ(d.r.skip_to_text(), kind::none);
    }
}

} // namespace
