// Every WKT1 text that PROJ's projinfo wrote (tests/data/projinfo) parses into both trees, prints back
// as projinfo laid it out, re-parses to an equal tree, and both trees answer every query alike.
#include "geo2/wkt/const_wkt_object.h"
#include "geo2/wkt/wkt_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Vek::geo2::wkt;
namespace fs = std::filesystem;

namespace
{
// Directory iteration has no specified order, so the paths are sorted to make runs and their
// traces repeatable. A missing directory throws from the iterator.
std::vector<fs::path> fixtures()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(VEK_TEST_DATA_DIR) / "projinfo"))
        if (entry.path().extension() == ".wkt")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Binary mode keeps the bytes as stored, since the printed text is compared with them exactly.
// Line ends after the last bracket are cut because the printer writes none. A file that can't be
// opened gives an empty text and no error.
std::string read_text(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string result = text.str();
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r'))
        result.pop_back();
    return result;
}

// A failed ASSERT leaves just this helper, not its caller, so callers must still guard against
// null themselves.
void expect_same_node(const const_wkt_object_interface* a, const const_wkt_object_interface* b)
{
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a)
        return;
    EXPECT_EQ(a->name(), b->name());
    EXPECT_EQ(a->is_container(), b->is_container());
    ASSERT_EQ(a->value_count(), b->value_count());
    // Runs one index past the last value on purpose: both trees must also agree on what they
    // answer out of range.
    for (size_t i = 0; i <= a->value_count(); ++i)
    {
        EXPECT_EQ(a->value(i), b->value(i));
        EXPECT_EQ(a->int_value(i), b->int_value(i));
        EXPECT_EQ(a->double_value(i), b->double_value(i));
        EXPECT_EQ(a->has_value(a->value(i)), b->has_value(a->value(i)));
    }
    EXPECT_EQ(a->child_count(), b->child_count());
    EXPECT_EQ(a->first_child() == nullptr, b->first_child() == nullptr);
}

// Every query of the common interface, from the root and from each node of the mutable tree, for every
// keyword and name that occurs, gives the same answer on both trees.
void expect_alike(const wkt_object& tree, const const_wkt_object& document)
{
    std::vector<const wkt_object*> nodes = {&tree};
    // The list grows while it is walked, which gives a breadth-first order. An index is used
    // because push_back may reallocate and would invalidate iterators; the stored pointers lead
    // into the const tree and stay valid.
    for (size_t i = 0; i < nodes.size(); ++i)
        for (const wkt_object& child : nodes[i]->children())
            nodes.push_back(&child);
    // Calls through the common interface, so that both trees are asked by the same functions.
    const const_wkt_object_interface& mutable_root = tree;
    const const_wkt_object_interface& read_only_root = document;
    expect_same_node(&mutable_root, &read_only_root);
    // The container is left out: its empty keyword is no keyword of the read-only root.
    for (const wkt_object* node : nodes)
    {
        if (node->keyword.empty())
            continue;
        const std::string& keyword = node->keyword;
        const std::string name = node->name();
        SCOPED_TRACE(keyword + " " + name);
        // The match need not be this node. Two AUTHORITY elements named "EPSG" ask the same
        // question twice, so the checks below compare mine with theirs and take just their search
        // keys from node.
        const const_wkt_object_interface* mine = mutable_root.find_named(keyword, name);
        const const_wkt_object_interface* theirs = read_only_root.find_named(keyword, name);
        expect_same_node(mine, theirs);
        expect_same_node(mutable_root.find(keyword), read_only_root.find(keyword));
        // A null on one side was already reported by expect_same_node; this keeps the child
        // queries from dereferencing it.
        if (!mine || !theirs)
            continue;
        for (const wkt_object& child : node->children())
        {
            expect_same_node(mine->child(child.keyword), theirs->child(child.keyword));
            // A child with a single value searches for the empty text here, since value(1) is then
            // out of range.
            expect_same_node(mine->child_with_value(child.keyword, child.value(1)),
                             theirs->child_with_value(child.keyword, child.value(1)));
        }
        // Checks a keyword that was not taken from the node's children, for the answer when
        // nothing matches.
        expect_same_node(mine->child("NONE"), theirs->child("NONE"));
    }
}
} // namespace

TEST(ProjinfoFixtures, ParsePrintAndReparse)
{
    const std::vector<fs::path> files = fixtures();
    // Without this a missing or half-copied set of fixtures would pass, as the loop would have
    // little or nothing to check.
    ASSERT_GE(files.size(), 40u);
    for (const fs::path& file : files)
    {
        SCOPED_TRACE(file.filename().string());
        const std::string text = read_text(file);
        wkt_object tree;
        // An ASSERT ends the whole test, so files after the first one that fails to parse are not
        // checked.
        ASSERT_TRUE(tree.parse(text));
        ASSERT_EQ(tree.child_count(), 1u);

        const std::string compact = tree.to_string(false);
        const std::string pretty = tree.to_string(true);
        // Byte for byte, so indentation and number texts must survive the trip through the tree as
        // well.
        EXPECT_EQ(pretty, text);
        EXPECT_EQ(compact.find_first_of("\n"), std::string::npos);
        EXPECT_EQ(wkt_object(compact), tree);
        EXPECT_EQ(wkt_object(pretty), tree);
        // Not implied by the == above: equals walks the children by its own matching, with
        // tolerance for order and small number differences.
        EXPECT_TRUE(wkt_object(compact).equals(tree, true));

        const const_wkt_object document(text);
        EXPECT_EQ(document.to_string(false), compact);
        EXPECT_EQ(document.to_string(true), pretty);
        EXPECT_EQ(const_wkt_object(compact), document);
        EXPECT_TRUE(const_wkt_object(pretty).equals(document, true));
        // Converting the read-only tree must give the same result as parsing the text into the
        // mutable one.
        EXPECT_EQ(document.to_wkt_object(), tree);
        expect_alike(tree, document);
    }
}
