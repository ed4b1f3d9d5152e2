#include "core/xml/dom.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

using Vek::xml::dom;
using Vek::xml::reader;

dom tree_of(const std::string& text)
{
    std::istringstream input(text);
    reader r(input);
    return dom(r);
}

std::vector<dom::vertex_descriptor> children(const dom& tree, dom::vertex_descriptor parent)
{
    const auto range = boost::adjacent_vertices(parent, tree);
    return {range.first, range.second};
}

// One line per node: its kind letter and content, for comparing whole trees.
std::string describe(const dom& tree, dom::vertex_descriptor v)
{
    const auto& content = tree[v];
    if (const auto* e = boost::get<dom::element>(&content))
    {
        std::string line = "E " + e->name;
        for (const auto& [name, value] : e->attributes)
            line += " " + name + "=" + value;
        return line;
    }
    if (const auto* p = boost::get<dom::processing_instruction>(&content))
        return "P " + p->data;
    if (const auto* c = boost::get<dom::comment>(&content))
        return "C " + c->text;
    return "T " + boost::get<dom::text>(content).text;
}

TEST(XmlDom, ChildrenInDocumentOrder)
{
    const dom tree = tree_of("<r>\n  <a>1</a>\n  <b/>\n</r>");
    ASSERT_EQ(boost::num_vertices(tree), 4u);
    EXPECT_EQ(tree.root(), 0u);
    EXPECT_EQ(describe(tree, 0), "E r");
    EXPECT_EQ(describe(tree, 1), "E a");
    EXPECT_EQ(describe(tree, 2), "T 1");
    EXPECT_EQ(describe(tree, 3), "E b");
    EXPECT_EQ(children(tree, 0), (std::vector<dom::vertex_descriptor>{1, 3}));
    EXPECT_EQ(children(tree, 1), (std::vector<dom::vertex_descriptor>{2}));
    EXPECT_EQ(tree.find_child(0, "b"), 3u);
    EXPECT_EQ(tree.find_child(0, "c"), std::nullopt);
    EXPECT_EQ(tree.find_child(1, "1"), std::nullopt) << "text nodes are passed over";
    EXPECT_EQ(tree.find_child(99, "a"), std::nullopt);
}

TEST(XmlDom, NodesOfDocuments)
{
    struct row
    {
        const char* label;
        const char* text;
        std::vector<std::string> nodes;
        std::vector<std::size_t> parents; // per node, its parent or -1 for none
    };
    const std::size_t none = static_cast<std::size_t>(-1);
    const std::vector<row> rows = {
        {"comment before the root", "<!--c--><r/>", {"C c", "E r"}, {none, none}},
        {"attributes in byte order of names", "<r z='1' a='2' Z='3'/>", {"E r Z=3 a=2 z=1"}, {none}},
        {"text around a child", "<r>ab<c/>de</r>", {"E r", "T ab", "E c", "T de"}, {none, 0, 0, 0}},
        {"text over two lines", "<r>one\ntwo</r>", {"E r", "T one\ntwo"}, {none, 0}},
        {"pieces of one run joined", "<r>a&amp;b&#65;<![CDATA[<x>]]></r>", {"E r", "T a&bA<x>"}, {none, 0}},
        {"instruction keeps its data",
         "<?go fast?><r><?t d?></r>",
         {"P fast", "E r", "P d"},
         {none, none, 1}},
        {"declaration and whitespace dropped", "<?xml version='1.0'?>\n<r> </r>\n", {"E r"}, {none}},
        {"namespaced attribute keeps its namespace name",
         "<r xmlns:p='urn:p' p:a='1'/>",
         {"E r urn:p|a=1"},
         {none}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        const dom tree = tree_of(row.text);
        ASSERT_EQ(boost::num_vertices(tree), row.nodes.size());
        std::vector<std::size_t> parents(row.nodes.size(), none);
        for (std::size_t v = 0; v < row.nodes.size(); ++v)
        {
            EXPECT_EQ(describe(tree, v), row.nodes[v]);
            for (const auto child : children(tree, v))
                parents[child] = v;
        }
        EXPECT_EQ(parents, row.parents);
    }
}

TEST(XmlDom, ElementKeepsNamespaceName)
{
    const dom tree = tree_of("<p:r xmlns:p='urn:p'><p:c/></p:r>");
    const auto& root = boost::get<dom::element>(tree[0]);
    EXPECT_EQ(root.name, "r");
    EXPECT_EQ(root.namespace_uri, "urn:p");
    EXPECT_EQ(tree.find_child(0, "c"), 1u);
}

TEST(XmlDom, Failures)
{
    EXPECT_THROW(tree_of("<r><a></r>"), reader::parse_error);
    EXPECT_THROW(tree_of("<r><a>"), reader::parse_error);

    std::istringstream input("<r><a/></r>");
    reader r(input);
    ASSERT_TRUE(r.next());
    try
    {
        dom tree(r);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "xml::dom: too many tags closed");
    }
}

TEST(XmlDom, LargeDocumentIsBuiltWhole)
{
    std::string text = "<list>";
    for (int i = 0; i < 2000; ++i)
        text += "<item id='" + std::to_string(i) + "'>value " + std::to_string(i) + "</item>\n";
    text += "</list>";
    const dom tree = tree_of(text);
    const auto items = children(tree, tree.root());
    ASSERT_EQ(items.size(), 2000u);
    const auto& last = boost::get<dom::element>(tree[items.back()]);
    EXPECT_EQ(last.attributes.at("id"), "1999");
    EXPECT_EQ(describe(tree, children(tree, items.back()).at(0)), "T value 1999");
}

} // namespace
