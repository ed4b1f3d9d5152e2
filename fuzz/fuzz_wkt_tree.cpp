// Fuzz target of the WKT trees: both trees accept the same texts, what the mutable tree prints reads back
// to an equal tree in both forms, and the read-only document prints and reads back to equal nodes.
#include "FuzzWays.h"
#include "fuzz/FuzzEntry.h"
#include "geo2/wkt/const_wkt_object.h"
#include "geo2/wkt/number_text.h"
#include "geo2/wkt/wkt_formatter.h"
#include "geo2/wkt/wkt_keyword_tests.h"
#include "geo2/wkt/wkt_object.h"
#include "geo2/wkt/wkt_text_functions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

using namespace Vek::geo2::wkt;

namespace
{
void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool same_children(const const_wkt_object& a, const const_wkt_object& b)
{
    return std::equal(a.children().begin(), a.children().end(), b.children().begin(), b.children().end());
}

// The first few numbers of the subtree, each under every policy (a stream per text is costly).
void write_numbers(const wkt_object& node, int& budget)
{
    for (size_t i = 0; i < node.value_count() && budget > 0; ++i)
    {
        if (node.value_kind(i) != wkt_value::unquoted)
            continue;
        --budget;
        const double x = node.double_value(i);
        (void)number_text(x);
        (void)number_text(x, node.int_value(i) % 40, 3);
        try
        {
            (void)format_number_text(x, unit_based_precision(3, node.int_value(0) % 16, x));
        }
        catch (const std::invalid_argument&)
        {
        }
    }
    for (const wkt_object& child : node.children())
        write_numbers(child, budget);
}

void edit(wkt_object tree)
{
    (void)is_any_crs_object(tree);
    (void)has_grid_shift_model(tree);
    tree.underscores_to_spaces();
    tree.clear_names();
    if (const wkt_object* first = tree.first_child())
    {
        const std::string keyword = first->keyword;
        tree.rename(keyword, first->name(), "\"renamed\"");
        check(wkt_object(tree.to_string(false)) == tree);
        tree.add_child(tree);
        tree.remove_all(keyword);
    }
}
} // namespace

VEK_FUZZ_ENTRY(wkt_tree)(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    wkt_object tree;
    const bool parsed = tree.parse(text);
    const const_wkt_object document(text);
    check(parsed == !document.lexer().failed());

    // One of three checks per input (all in the seed replay): each prints and parses the text again.
    if (parsed && Vek::fuzz::RunsWay(size, 0, 3))
    {
        const std::string compact = tree.to_string(false);
        const std::string pretty = tree.to_string(true);
        const wkt_object from_compact(compact);
        check(from_compact == tree);
        check(from_compact.equals(tree, true));
        check(wkt_object(pretty) == tree);

        const const_wkt_object printed(compact);
        check(printed.to_wkt_object() == tree);
        check(printed.to_string(false) == compact);
        check(printed.to_string(true) == pretty);
    }

    if (parsed && Vek::fuzz::RunsWay(size, 1, 3))
    {
        const const_wkt_object document_again(document.to_string(false));
        check(same_children(document_again, document));
        if (document.first_child())
            check(document.first_child()->equals(*document_again.first_child(), true));

        int budget = 6;
        write_numbers(tree, budget);
        edit(tree);
    }

    if (Vek::fuzz::RunsWay(size, 2, 3))
    {
        wkt_formatter formatter;
        formatter.use_default_inline_keywords();
        (void)formatter.format(text);
        (void)compact_wkt(text);
        (void)strip_wkt_whitespace(text);
        (void)quoted_words_identifier(text);
        (void)mentions_height_model(text);
    }
    return 0;
}
