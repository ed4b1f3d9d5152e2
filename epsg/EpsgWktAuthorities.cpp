/*
 * Writes EPSG codes and EPSG names into a WKT tree and reads the projection out of one. Codes come
 * first: a node is renamed only when it carries an authority code with a stored name.
 * CollectEpsgRenames changes the names in the tree it is given and notes each old and new pair,
 * and ApplyRenames carries those pairs through every node of a tree.
 */
#include "epsg/EpsgDatabase.h"
#include "geo2/wkt/wkt_keyword_tests.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_object.h"

namespace Vek::geo2
{
namespace
{
constexpr const char* kModelDatumName = "model_datum_name";
} // namespace

bool EpsgDatabase::AddEpsgAuthority(wkt::wkt_object* node, epsg_code code)
{
    // A stated EPSG code is kept even when the identification found another.
    if (GetAuthorityCode(node) != 0)
        return true;
    if (code == 0 || node == nullptr)
        return false;
    wkt::wkt_object authority;
    authority.keyword = wkt::kw_authority;
    authority.add_quoted_value(kEpsgAuthority);
    // The code goes in as quoted text, the way WKT writes an authority: "4326", not a bare number.
    authority.add_quoted_value(std::to_string(code));
    node->add_child(authority);
    return true;
}

bool EpsgDatabase::AddEpsgAuthorityByKeyword(wkt::wkt_object* root, const std::string& keyword,
                                             epsg_code code)
{
    if (root == nullptr || code == 0)
        return false;
    wkt::wkt_object* target = root->find(keyword);
    if (target == nullptr)
        return false;
    const bool result = AddEpsgAuthority(target, code);
    if (!result)
        return result;
    // A tree can hold the same system more than once. Only nodes with the target's name get its
    // code, since another name may mean another system.
    const std::string name = target->name();
    for (size_t i = 0; i < root->child_count(); ++i)
    {
        // Searches each direct child separately and takes at most one match from it.
        wkt::wkt_object* same = root->child_at(i)->find_named(keyword, name);
        if (same != nullptr && same != target)
            AddEpsgAuthority(same, code);
    }
    return result;
}

// Codes of 0 and absent nodes are normal, for instance a tree without a vertical part. They are
// skipped and the result stays true.
bool EpsgDatabase::AddEpsgAuthorities(wkt::wkt_object* root, const EpsgCrsCodes& codes)
{
    AddEpsgAuthorityByKeyword(root, wkt::kw_geogcs, codes.geographicCrsCode);
    AddEpsgAuthorityByKeyword(root, wkt::kw_projcs, codes.projectedCrsCode);
    AddEpsgAuthorityByKeyword(root, wkt::kw_compd_cs, codes.compoundCrsCode);
    AddEpsgAuthorityByKeyword(root, wkt::kw_vert_cs, codes.verticalCrsCode);
    return true;
}

bool EpsgDatabase::RenameToEpsgName(wkt::wkt_object* root, const std::string& keyword, std::string& oldName,
                                    std::string& newName) const
{
    if (root == nullptr)
        return false;
    wkt::wkt_object* node = root->find(keyword);
    if (node == nullptr)
        return false;
    // Without an authority code there is nothing to look the name up by, so the node keeps its
    // name.
    const epsg_code code = GetAuthorityCode(node);
    const auto stored = crsNames.find(code);
    if (code == 0 || stored == crsNames.end())
        return false;
    // Has to be read before the node's name is overwritten below, or the pair would lose its old
    // half.
    oldName = node->name();
    newName = stored->second;
    return node->set_quoted_value(0, newName);
}

bool EpsgDatabase::CollectEpsgRenames(wkt::wkt_object* root, RenameMap& renames) const
{
    // The map describes this call alone; pairs of an earlier tree are dropped.
    renames.clear();
    for (const std::string* keyword : {&wkt::kw_geogcs, &wkt::kw_projcs, &wkt::kw_compd_cs, &wkt::kw_vert_cs})
    {
        std::string oldName;
        std::string newName;
        if (RenameToEpsgName(root, *keyword, oldName, newName))
            renames[oldName] = newName;
    }
    return true;
}

bool EpsgDatabase::RenameNode(wkt::wkt_object* node, const RenameMap& renames)
{
    if (node == nullptr)
        return false;
    const auto byName = renames.find(node->name());
    // A matching name is not enough: a datum or other node may share it, and only coordinate
    // systems are renamed.
    if (byName != renames.end() && wkt::is_any_crs_object(*node))
        return node->set_quoted_value(0, byName->second);
    // This parameter carries a name as its value, at position 1 after the parameter's own name. It
    // has to follow the rename, or it would keep pointing to the old name.
    if (node->is_keyword(wkt::kw_parameter) && node->name() == kModelDatumName)
    {
        const auto byValue = renames.find(node->value(1));
        if (byValue != renames.end())
            return node->set_quoted_value(1, byValue->second);
    }
    return false;
}

bool EpsgDatabase::ApplyRenames(wkt::wkt_object* node, const RenameMap& renames)
{
    if (node == nullptr)
        return false;
    // The result is ignored because most nodes need no rename; the walk goes on to the children
    // either way.
    RenameNode(node, renames);
    for (size_t i = 0; i < node->child_count(); ++i)
        ApplyRenames(node->child_at(i), renames);
    return true;
}

// Gives the parameters under their WKT names, where GetProjectionParameters gives codes. The map
// is not cleared first, and a repeated name keeps its last value.
bool EpsgDatabase::ReadProjectionParameters(const wkt::wkt_object* root, std::string& projectionName,
                                            ProjectionParameterMap& parameters)
{
    if (root == nullptr)
        return false;
    const wkt::wkt_object* projcs = root->find(wkt::kw_projcs);
    const wkt::wkt_object* projection = root->find(wkt::kw_projection);
    if (projcs == nullptr || projection == nullptr)
        return false;
    projectionName = projection->name();
    for (const wkt::wkt_object& child : projcs->children())
        if (child.keyword == wkt::kw_parameter)
            parameters[child.name()] = child.double_value(1);
    return true;
}
} // namespace Vek::geo2
