/*
 * Changes parsed WKT trees in place and rewrites WKT texts by parsing them, editing the tree and
 * printing it again. The removal helpers share one lookup for authorities and one for trailing
 * metadata. The epoch functions take a longer path: the reader loads the text into a
 * coordinate_manager, the epoch is set there, and the writer turns the dated transformation into a
 * node that is grafted into the text's tree. apply_epoch runs that step first, then reads its
 * result back and writes the whole set-up anew.
 */
#include "geo2/coordmgr/wkt_services/wkt_tree_edits.h"

#include "geo2/coordmgr/manager/coordinate_manager.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/coordmgr/wkt_writer/wkt_writer.h"
#include "geo2/operations/transformations/transformation_matrix_epoch.h"
#include "geo2/wkt/wkt_keywords.h"

#include <algorithm>
#include <optional>

namespace Vek::geo2::wkt
{
namespace
{
// Searches the direct children of the tree's first child, so authorities on the tree's root or
// deeper down stay. One match at most is removed per call.
bool remove_first_node_authority(wkt_object& tree, std::string_view authority_name)
{
    if (tree.child_count() == 0)
        return false;
    wkt_object& first = *tree.first_child();
    const auto& children = first.children();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].keyword == kw_authority && children[i].has_value(authority_name))
        {
            first.remove_child(i);
            return true;
        }
    return false;
}

bool has_trailing_metadata(const wkt_object& tree)
{
    return tree.is_container() && tree.child_count() > 0 && tree.children().back().keyword == kw_metadata;
}
} // namespace

// The coordinate frame method is searched through the whole tree before position vector, so it
// wins even where it stands later. method keeps the one that matched, because the removal below
// needs the same value.
bool replace_time_dependent_parameters(wkt_object& tree, const wkt_object& parameters)
{
    const std::string* method = &method_time_dependent_coordinate_frame;
    wkt_object* transform = tree.find_containing(kw_transform, kw_param_mt, *method);
    if (transform == nullptr)
    {
        method = &method_time_dependent_position_vector;
        transform = tree.find_containing(kw_transform, kw_param_mt, *method);
    }
    if (transform == nullptr)
        return false;
    std::optional<wkt_object> authority;
    if (const wkt_object* epsg = transform->child_with_value(kw_authority, authority_epsg))
    {
        // Copied by value because epsg points into the tree at the node removed next.
        authority = *epsg;
        if (!transform->remove_descendant(epsg))
            return false;
    }
    if (!transform->remove_with_value(kw_param_mt, *method))
        return false;
    transform->add_child(parameters);
    if (authority)
        transform->add_child(*authority);
    return true;
}

bool remove_own_authority(wkt_object& tree)
{
    return remove_first_node_authority(tree, authority_vek);
}

bool remove_epsg_authority(wkt_object& tree)
{
    return remove_first_node_authority(tree, authority_epsg);
}

bool remove_authorities(wkt_object& tree)
{
    return remove_keyword_nodes(tree, kw_authority);
}

// True means the tree had children to search, not that a node with the keyword was found.
bool remove_keyword_nodes(wkt_object& tree, std::string_view keyword)
{
    if (tree.child_count() == 0)
        return false;
    tree.remove_all(keyword);
    return true;
}

bool remove_keyword_leaves(wkt_object& tree, std::string_view keyword)
{
    if (tree.child_count() == 0)
        return false;
    tree.remove_quoted_leaves(keyword);
    return true;
}

bool remove_metadata(wkt_object& tree)
{
    if (!has_trailing_metadata(tree))
        return false;
    tree.remove_child(tree.child_count() - 1);
    return true;
}

bool take_metadata(wkt_object& tree, wkt_object& metadata)
{
    if (!has_trailing_metadata(tree))
        return false;
    // Copied before the removal destroys the node; on false the caller's metadata keeps its old
    // value.
    metadata = tree.children().back();
    return remove_metadata(tree);
}

bool replace_metadata(wkt_object& tree, const wkt_object& metadata)
{
    if (!tree.is_container() || tree.child_count() == 0)
        return false;
    // The result is ignored because a tree without metadata simply gains it. [GEOGCS, old] becomes
    // [GEOGCS] and then [GEOGCS, new], while [old] becomes empty and is refused.
    remove_metadata(tree);
    if (tree.child_count() == 0)
        return false;
    tree.add_child(metadata);
    return true;
}

bool equivalent_wkt(const std::string& first, const std::string& second, bool strict)
{
    wkt_object trees[2]{wkt_object(first), wkt_object(second)};
    for (wkt_object& tree : trees)
    {
        if (tree.child_count() == 0)
            continue;
        tree.remove_all(kw_metadata);
        if (!strict)
            tree.remove_quoted_leaves(kw_datum);
    }
    return trees[0].equals(trees[1], strict);
}

bool update_time_dependent_transformation(std::string& text, double epoch)
{
    coordinate_manager manager;
    wkt_reader reader;
    reader.read_crs_text(text, manager, true);
    manager.set_transformation_epochs(epoch);
    // Points to an object the manager owns, so the manager must outlive the writing of the
    // parameters.
    const transformation_matrix_epoch* dated = nullptr;
    for (const transformation_definition& definition : manager.transformation_definitions())
        if ((dated = dynamic_cast<const transformation_matrix_epoch*>(definition.owned_transformation())))
            break;
    if (dated == nullptr)
        return false;
    wkt_writer writer(1);
    wkt_object parameters;
    if (!writer.write_helmert_transformation(*dated, parameters))
        return false;
    wkt_object tree(text);
    if (!replace_time_dependent_parameters(tree, parameters))
        return false;
    text = tree.to_string(false);
    return true;
}

bool apply_epoch(std::string& text, double epoch)
{
    if (!update_time_dependent_transformation(text, epoch))
        return false;
    coordinate_manager manager;
    wkt_reader reader;
    if (!reader.read_crs_text(text, manager, true))
        return false;
    wkt_writer writer(0);
    // With towgs84 set, the writer embeds the matrix to the reference datum when there is one, in
    // place of separate transformation elements.
    text = normalize_projection_name(writer.crs_wkt(manager, true));
    return true;
}

std::string normalize_projection_name(const std::string& text)
{
    return normalize_projection_name(EpsgDatabase::instance(), text);
}

std::string normalize_projection_name(const EpsgDatabase& db, const std::string& text)
{
    wkt_object tree(text);
    if (wkt_object* projection = tree.find(kw_projection))
    {
        std::string name;
        if (const epsg_code method = EpsgDatabase::GetAuthorityCode(projection))
            name = db.GetWktProjectionName(method);
        // Empty both without an authority code and when the database has no name for it. The
        // node's own name then serves: "Transverse Mercator" becomes "Transverse_Mercator".
        if (name.empty())
        {
            name = projection->name();
            std::replace(name.begin(), name.end(), ' ', '_');
        }
        if (!name.empty())
            projection->set_quoted_value(0, name);
    }
    return tree.to_string(false);
}

std::string retarget_shift_model_wkt(const std::string& text, const std::string& new_geographic_text,
                                     epsg_code old_code)
{
    wkt_object tree(text);
    wkt_object* transform = tree.find(kw_transform);
    if (transform == nullptr)
        return {};
    for (size_t i = 0; i < transform->child_count(); ++i)
    {
        wkt_object& child = *transform->child_at(i);
        // The EPSG check keeps an equal code number under another authority from matching.
        if (child.keyword != kw_geogcs || child.child_with_value(kw_authority, authority_epsg) == nullptr ||
            EpsgDatabase::GetAuthorityCode(&child) != old_code)
            continue;
        // The node is emptied and refilled in place, so the child keeps its position among the
        // transformation's children.
        child.clear();
        child.parse(new_geographic_text);
    }
    return transform->to_string(false);
}
} // namespace Vek::geo2::wkt
