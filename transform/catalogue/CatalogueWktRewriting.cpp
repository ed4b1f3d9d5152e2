// Tests of WKT dialects and the rewriting of texts into the catalogue's form before they are matched or
// stored.
#include "transform/catalogue/CoordinateSystemCatalogue.h"

#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"
#include "geo2/coordmgr/epsg_names/epsg_names.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/coordmgr/wkt_services/wkt_text_services.h"
#include "geo2/coordmgr/wkt_writer/wkt_writer.h"
#include "geo2/items/models/grid_model_codes.h"
#include "geo2/wkt/wkt_formatter.h"
#include "geo2/wkt/wkt_object.h"
#include "geo2/wkt/wkt_text_functions.h"
#include "transform/TransformNames.h"
#include "transform/WktCrs.h"
#include "transform/WktTransformer.h"

#include <boost/algorithm/string/trim.hpp>

#include <map>

using Vek::geo2::wkt::wkt_object;

namespace
{
// Passed to the dataset as the name of a coordinate system, so the wording and punctuation have to
// stay exactly as they are.
const std::string kEllipsoidal2dAxes =
    "Ellipsoidal 2D CS. Axes: latitude, longitude. Orientations: north, east. UoM: degree";

// The node a text stands for: the tree itself when it is an object, else its first top-level object.
wkt_object* SystemNode(wkt_object& tree)
{
    // A root without keyword and values is only a container around the parsed objects. An empty
    // tree is returned as it is, so the result is never null.
    if (!tree.keyword.empty() || tree.value_count() != 0 || tree.child_count() == 0)
        return &tree;
    return tree.child_at(0);
}

bool HasParameterNamed(const wkt_object& node, const std::string& name)
{
    return node.find_named("PARAMETER", name) != nullptr;
}

bool IsEpsgAuthority(const Vek::geo2::authority& authority)
{
    return Vek::geo2::authority_is_valid(authority) && authority.name == epsg_authority;
}

// The names a user gave a system and its projection, before the dataset's naming.
struct OwnNames
{
    std::string system;
    std::string projection;
};

// A system that only bears the name of its geographic system, as a geographic system with a vertical
// transformation does, has no name of its own to keep.
OwnNames OwnNamesOf(const Vek::geo2::coordinate_manager& manager)
{
    // Has to be read before the dataset's names are applied, since KeepOwnNames compares against
    // the state after that step and puts these names back.
    std::string system = manager.component_name(Vek::geo2::component::system, false);
    if (system == manager.component_name(Vek::geo2::component::geodetic_datum, true))
        system.clear();
    return {system, manager.component_name(Vek::geo2::component::projection, false)};
}

// The dataset names what it knows; a system or projection it does not know would otherwise be named after
// its parts ("Harbour Geo / Transverse Mercator"), and the only name its user knows it by would be lost.
// It keeps its own name, in the readable form the dataset's naming gives names it has no entry for.
void KeepOwnNames(const OwnNames& names, Vek::geo2::coordinate_manager& manager)
{
    using Vek::geo2::component::projection;
    using Vek::geo2::component::system;
    // An EPSG authority on the component means the dataset knows it, and then the dataset's name
    // stands. An empty own name is never written back.
    if (!names.system.empty() && !IsEpsgAuthority(manager.component_authority(system, true)))
        manager.set_component_name(system, Vek::geo2::canonical_name(names.system));
    if (!names.projection.empty() && manager.projection.map() != nullptr &&
        !IsEpsgAuthority(manager.component_authority(projection, false)))
        manager.set_component_name(projection, Vek::geo2::canonical_name(names.projection));
}

// A set-up written with its datum shift as TOWGS84 leaves out the transformation to its vertical system,
// and with it the geoid model the text named: it is appended, before a closing METADATA.
void KeepVerticalTransform(Vek::geo2::wkt::wkt_writer& writer, Vek::geo2::coordinate_manager& manager,
                           wkt_object& written)
{
    // A vertical transformation already written at the top level would be doubled by appending
    // another one.
    for (const wkt_object& object : written.children())
        if (object.keyword == "TRANSFORM" && object.find("VERT_CS") != nullptr)
            return;
    const Vek::geo2::vertical_datum* vertical = manager.vertical_datum_by_code(manager.system_datum_index());
    wkt_object transform;
    if (vertical == nullptr || !writer.write_vertical_transform(*vertical, manager, transform))
        return;
    // The trailing METADATA objects are taken off from the end and each is put at the front of the
    // list, which keeps their order. For example PROJCS, METADATA a, METADATA b becomes PROJCS,
    // TRANSFORM, METADATA a, METADATA b.
    std::vector<wkt_object> closing;
    while (written.child_count() != 0 && written.child_at(written.child_count() - 1)->keyword == "METADATA")
    {
        // Copied by value before the removal on the next line, which ends the life of the child in
        // the tree.
        closing.insert(closing.begin(), *written.child_at(written.child_count() - 1));
        written.remove_child(written.child_count() - 1);
    }
    written.add_child(transform);
    for (const wkt_object& object : closing)
        written.add_child(object);
}
} // namespace

std::string PrettyWkt(const std::string& text)
{
    return Vek::geo2::wkt::wkt_formatter().format(text);
}

std::string CompactWkt(const std::string& text)
{
    return Vek::geo2::wkt::compact_wkt(text);
}

// Judges by the keyword before the first square bracket alone and does not parse the rest, so a
// broken text can still count as WKT1. Trimming lets "  PROJCS [" be compared as "PROJCS". A text
// without a bracket, such as a bare name, is not WKT1.
bool CoordinateSystemCatalogue::IsWkt1(const std::string& text)
{
    const size_t bracket = text.find('[');
    if (text.empty() || bracket == std::string::npos)
        return false;
    return IsListed(wkt1_crs_keywords, boost::algorithm::trim_copy(text.substr(0, bracket)));
}

bool CoordinateSystemCatalogue::IsKnownProjectionName(const std::string& name)
{
    if (IsListed(listed_projection_names, name))
        return true;
    // A listed part may stand anywhere in the name, and the comparison is case-sensitive.
    return std::any_of(listed_projection_name_parts.begin(), listed_projection_name_parts.end(),
                       [&](std::string_view part) { return name.find(part) != std::string::npos; });
}

// A fitted system counts as engineering wherever it stands in the tree. Otherwise a transformation
// has to carry the value "engineering" on its direct PARAM_MT child. The objects are taken from
// the root's children, so the tree has to be the root of a parsed text and not a single system
// node.
bool CoordinateSystemCatalogue::IsEngineering(const wkt_object& tree)
{
    if (tree.find("FITTED_CS") != nullptr)
        return true;
    for (const wkt_object& object : tree.children())
        if (const wkt_object* transform = object.find("TRANSFORM"); transform != nullptr)
            if (const wkt_object* parameters = transform->child("PARAM_MT");
                parameters != nullptr && parameters->has_value("engineering"))
                return true;
    return false;
}

// Asks the dataset for the 2D system derived from the given one, and falls back on a 2D system
// found through the same datum. Without a dataset the answer is 0, which callers treat as no code.
Vek::geo2::epsg_code CoordinateSystemCatalogue::Geographic2dCode(Vek::geo2::epsg_code code,
                                                                 const std::string& kind) const
{
    if (epsg == nullptr)
        return 0;
    if (const Vek::geo2::epsg_code derived = epsg->GetGeographic2dCrsCode(code, kind); derived != 0)
        return derived;
    return epsg->FindGeographic2dCrsCodeOfDatum(epsg->GetDatumCode(code));
}

// Turns the GEOCCS node into a GEOGCS in place, so the datum and prime meridian below it are kept.
// Without such a node it returns false and leaves the result untouched.
bool CoordinateSystemCatalogue::GeocentricToGeographic(const std::string& text, std::string& result) const
{
    wkt_object tree(text);
    wkt_object* node = tree.find("GEOCCS");
    if (node == nullptr)
        return false;
    node->keyword = "GEOGCS";
    // Geocentric axes and their linear unit do not fit a system in latitude and longitude, so they
    // go. Counting down keeps the remaining indices right after each removal.
    for (size_t i = node->child_count(); i-- > 0;)
        if (node->child_at(i)->is_keyword("AXIS") || node->child_at(i)->is_keyword("UNIT"))
            node->remove_child(i);
    // The geocentric system's code does not name the geographic system the node now is: it takes the code
    // of the geographic 2D system of the same datum, or none.
    if (wkt_object* authority = node->child_with_value("AUTHORITY", epsg_authority); authority != nullptr)
    {
        const Vek::geo2::epsg_code code = Geographic2dCode(authority->int_value(1), crs_kind_geocentric);
        if (code > 0)
            authority->set_quoted_value(1, std::to_string(code));
        else
            node->remove_descendant(authority);
    }
    if (epsg != nullptr)
    {
        // GetAxesWkt fills in the unit code that GetUnitWkt then needs, so the two calls cannot
        // change places.
        Vek::geo2::epsg_code unitCode = 0;
        std::string errors;
        const wkt_object axes(epsg->GetAxesWkt(kEllipsoidal2dAxes, unitCode, errors));
        const wkt_object unit(epsg->GetUnitWkt(unitCode, errors));
        // The parsed axes sit under a container root, so its children are copied one by one, two
        // at most for a 2D system.
        for (size_t i = 0; i < 2 && i < axes.child_count(); ++i)
            node->add_child(*axes.child_at(i));
        if (unit.child_count() != 0)
            node->add_child(*unit.child_at(0));
    }
    result = tree.to_string(false);
    return true;
}

// Replaces the name in the first PROJECTION node when it is one of the keys, as from
// "Gauss_Kruger" to "Transverse Mercator". Keys have to match exactly, case and underscores
// included. Parameters are not touched, and the return value tells whether the name changed.
bool CoordinateSystemCatalogue::ApplyProjectionAliases(wkt_object& tree)
{
    static const std::map<std::string, std::string> aliases = {
        {"Double_Stereographic", "Oblique Stereographic"},
        {"Hotine_Oblique_Mercator_Azimuth_Natural_Origin", "Hotine Oblique Mercator"},
        {"Rectified_Skew_Orthomorphic_Natural_Origin", "Hotine Oblique Mercator"},
        {"Hotine_Oblique_Mercator_Azimuth_Center", "Oblique Mercator"},
        {"Rectified_Skew_Orthomorphic_Center", "Oblique Mercator"},
        {"Stereographic_North_Pole", "Polar Stereographic"},
        {"Stereographic_South_Pole", "Polar Stereographic"},
        {"WPC_Stereographic_North_Pole", "Polar Stereographic"},
        {"Gauss_Kruger", "Transverse Mercator"},
    };
    wkt_object* projection = tree.find("PROJECTION");
    if (projection == nullptr)
        return false;
    const auto alias = aliases.find(projection->value(0));
    if (alias == aliases.end())
        return false;
    projection->set_quoted_value(0, alias->second);
    return true;
}

// Does not translate the WKT2 text piece by piece: it looks up the catalogue's own text by EPSG
// code, or by name when the node has no EPSG ID. If the lookup yields nothing, the tree stays as
// it was and false is returned.
bool CoordinateSystemCatalogue::ConvertWkt2(wkt_object& tree)
{
    const wkt_object* node = SystemNode(tree);
    if (!IsListed(wkt2_crs_keywords, node->keyword))
        return false;
    std::string replacement;
    if (const wkt_object* id = node->child_with_value("ID", epsg_authority); id != nullptr)
    {
        Vek::geo2::epsg_code code = id->int_value(1);
        // Geocentric and geographic 3D systems are replaced by the geographic 2D system that
        // belongs to them, in line with what GeocentricToGeographic does for WKT1 texts.
        if (epsg != nullptr)
            if (const std::string kind = epsg->GetCrsKind(code);
                kind == crs_kind_geocentric || kind == crs_kind_geographic_3d)
                code = Geographic2dCode(code, kind);
        replacement = WktByCode(static_cast<int32_t>(code));
    }
    else
        replacement = WktByName(node->value(0));
    if (replacement.empty())
        return false;
    // This replaces everything the tree held, so the node pointer taken above must not be used
    // after it.
    tree = wkt_object(replacement);
    return true;
}

bool CoordinateSystemCatalogue::UpdateGeoidModelNode(const Vek::geo2::wkt::geoid_model_catalogue* geoidModels,
                                                     wkt_object& node)
{
    // A node that already states its file format is left as it is.
    if (HasParameterNamed(node, "file_format"))
        return false;
    const wkt_object* parameter = node.find_named("PARAMETER", "geoid_model_file");
    if (parameter == nullptr)
        return false;
    // Value 0 of a PARAMETER is its name and value 1 its content, here the file name.
    const std::string file = parameter->value(1);
    if (file.empty())
        return false;
    if (Vek::geo2::is_tin_model_file(file))
    {
        const wkt_object local(
            Vek::geo2::wkt::local_model_wkt(Vek::geo2::wkt::local_geoid_model_template, file));
        if (local.child_count() != 0)
            node = *local.child_at(0);
        return false;
    }
    const auto model = geoidModels == nullptr ? nullptr : geoidModels->find_by_file_name(file);
    if (!model)
        return false;
    // The model's text can hold more than is wanted, so only the PARAM_MT of the geoid model kind
    // is copied over the node. Whatever the old node said besides the file name is replaced with
    // it.
    const wkt_object definition(model->wkt());
    const wkt_object* replacement = definition.find_named("PARAM_MT", geoid_model_kind_text);
    if (replacement == nullptr)
        return false;
    node = wkt_object(*replacement);
    return true;
}

// Looks only at top-level TRANSFORM objects that contain a VERT_CS, so other transformations keep
// their parameters. A concatenated transformation is checked step by step, a single one through
// its PARAM_MT.
bool CoordinateSystemCatalogue::UpdateGeoidTransforms(
    const Vek::geo2::wkt::geoid_model_catalogue* geoidModels, wkt_object& tree)
{
    bool changed = false;
    for (size_t i = 0; i < tree.child_count(); ++i)
    {
        wkt_object& object = *tree.child_at(i);
        if (!object.is_keyword("TRANSFORM") || object.find("VERT_CS") == nullptr)
            continue;
        if (wkt_object* concatenation = object.find("CONCAT_MT"); concatenation != nullptr)
        {
            for (size_t j = 0; j < concatenation->child_count(); ++j)
                if (HasParameterNamed(*concatenation->child_at(j), "geoid_model_file"))
                    changed = UpdateGeoidModelNode(geoidModels, *concatenation->child_at(j)) || changed;
        }
        else if (wkt_object* parameters = object.find("PARAM_MT");
                 parameters != nullptr && HasParameterNamed(*parameters, "geoid_model_file"))
            changed = UpdateGeoidModelNode(geoidModels, *parameters) || changed;
    }
    return changed;
}

// Walks the whole tree, so vertical systems nested in compound systems or transformations are
// reached too. Names that are not empty are kept.
void CoordinateSystemCatalogue::NameUnnamedVerticalSystems(wkt_object& node, const std::string& name)
{
    if (node.is_keyword("VERT_CS") && node.value(0).empty())
    {
        // A node without values has no slot to overwrite, so the name has to be added; an empty
        // quoted name is replaced in place.
        if (node.value_count() == 0)
            node.add_quoted_value(name);
        else
            node.set_quoted_value(0, name);
    }
    for (size_t i = 0; i < node.child_count(); ++i)
        NameUnnamedVerticalSystems(*node.child_at(i), name);
}

// The result is the text written anew from its tree, so its layout can differ from the input even
// when no name was missing.
bool CoordinateSystemCatalogue::NameVerticalSystems(const std::string& text, std::string& result)
{
    wkt_object tree(text);
    NameUnnamedVerticalSystems(tree, "Unnamed_Vert_CS");
    result = tree.to_string(false);
    return true;
}

// Swaps a known prefix for the new one, or just puts the new one in front. With "GCS_" in the list
// and "D_" as new prefix, "GCS_Harbour" becomes "D_Harbour", while "Harbour_Geo", whose start
// "Harbour_" is not listed, becomes "D_Harbour_Geo".
void CoordinateSystemCatalogue::ReplaceNamePrefix(const std::string& newPrefix, std::string& name)
{
    const size_t underscore = name.find('_');
    // The underscore belongs to the compared piece. A name without one is compared whole, and if
    // it is listed only the new prefix remains.
    const std::string first = underscore == std::string::npos ? name : name.substr(0, underscore + 1);
    if (std::find(std::begin(crs_name_prefixes), std::end(crs_name_prefixes), first) !=
        std::end(crs_name_prefixes))
        name.erase(0, first.size());
    name.insert(0, newPrefix);
}

// Puts the prefixes on the first GEOGCS and the first DATUM of the text; empty names are left
// empty. A text without a GEOGCS gives an empty string, not the input.
std::string CoordinateSystemCatalogue::ApplyEsriPrefixes(const std::string& text)
{
    wkt_object tree(text);
    wkt_object* geographic = tree.find("GEOGCS");
    if (geographic == nullptr)
        return {};
    for (const auto& [keyword, prefix] :
         {std::pair<const char*, const char*>{"GEOGCS", "GCS_"}, {"DATUM", "D_"}})
        if (wkt_object* node = tree.find(keyword); node != nullptr && !node->value(0).empty())
        {
            std::string name = node->value(0);
            ReplaceNamePrefix(prefix, name);
            node->set_quoted_value(0, name);
        }
    return tree.to_string(false);
}

void CoordinateSystemCatalogue::RenameInTree(wkt_object& tree, const std::string& oldName,
                                             const std::string& newName) const
{
    Vek::geo2::EpsgDatabase::ApplyRenames(&tree, {{oldName, newName}});
}

// Parses and rewrites the text for a single rename; a caller that already holds a tree can use
// RenameInTree and save that work.
void CoordinateSystemCatalogue::RenameInText(std::string& text, const std::string& oldName,
                                             const std::string& newName) const
{
    wkt_object tree(text);
    RenameInTree(tree, oldName, newName);
    text = tree.to_string(false);
}

// Adds the authorities for the identified codes first, then collects the renames over the whole
// tree before applying them together. Without a dataset the tree stays unchanged and the result is
// still true.
bool CoordinateSystemCatalogue::ApplyEpsgCodesAndNames(const Vek::geo2::EpsgCrsCodes& codes,
                                                       wkt_object& tree) const
{
    if (epsg == nullptr)
        return true;
    epsg->AddEpsgAuthorities(&tree, codes);
    Vek::geo2::EpsgDatabase::RenameMap renames;
    epsg->CollectEpsgRenames(&tree, renames);
    Vek::geo2::EpsgDatabase::ApplyRenames(&tree, renames);
    return true;
}

// Applies the same steps as ResolveCrsText does to a system without a match, but adds nothing to
// the catalogue. If Normalise fails, the text with the dataset's codes and names is returned.
std::string CoordinateSystemCatalogue::Canonicalise(const std::string& text) const
{
    Vek::geo2::EpsgCrsCodes codes;
    if (epsg != nullptr)
        epsg->IdentifyCrsText(text, codes);
    wkt_object tree(text);
    ApplyEpsgCodesAndNames(codes, tree);
    std::string result = tree.to_string(false);
    Normalise(result);
    return result;
}

void CoordinateSystemCatalogue::CopyUnit(std::string& text, const std::string& other)
{
    wkt_object tree(text);
    // A projected system also contains a GEOGCS with an angular unit of its own, so PROJCS is
    // tried first and only its direct UNIT child is changed.
    wkt_object* system = tree.find("PROJCS");
    if (system == nullptr)
        system = tree.find("GEOGCS");
    const wkt_object otherTree(other);
    const wkt_object* otherUnit = otherTree.find("UNIT");
    wkt_object* unit = system == nullptr ? nullptr : system->child("UNIT");
    if (unit == nullptr || otherUnit == nullptr)
        return;
    unit->set_quoted_value(0, otherUnit->value(0));
    unit->set_number_value(1, otherUnit->double_value(1));
    // The authority has to follow the unit, or the code would name a different unit than the name
    // and factor do: it is added, removed or given the other code, depending on which side has
    // one.
    const wkt_object* otherAuthority = otherUnit->find("AUTHORITY");
    if (wkt_object* authority = unit->find("AUTHORITY"); authority == nullptr)
    {
        if (otherAuthority != nullptr)
            unit->add_child(*otherAuthority);
    }
    else if (otherAuthority == nullptr)
        unit->remove_descendant(authority);
    else
        authority->set_quoted_value(1, otherAuthority->value(1));
    text = tree.to_string(false);
}

// Reads the text into a coordinate manager and writes it out again, which brings different
// spellings of a system into one form. The text is assigned only at the very end, so on each false
// return the caller still has its original.
bool CoordinateSystemCatalogue::Normalise(std::string& text) const
{
    Vek::geo2::coordinate_manager manager;
    Vek::geo2::wkt::wkt_reader reader;
    if (!reader.read_crs_text(text, manager, false))
        return false;
    if (epsg != nullptr)
    {
        // The own names have to be taken before the dataset's naming overwrites them and put back
        // after it.
        const OwnNames names = OwnNamesOf(manager);
        Vek::geo2::apply_epsg_names(*epsg, manager, Vek::geo2::authority({}, -1));
        KeepOwnNames(names, manager);
    }
    if (geoids != nullptr)
        Vek::geo2::wkt::complete_geoid_model_parameters(manager, *geoids);
    Vek::geo2::wkt::wkt_writer writer(0);
    // The metadata travels from reader to writer directly, beside the manager, and would be
    // missing from the written text without this line.
    writer.metadata = reader.metadata;
    wkt_object written;
    if (!writer.write_crs(manager, written, true))
        return false;
    KeepVerticalTransform(writer, manager, written);
    const std::string compact = written.to_string(false);
    if (compact.empty())
        return false;
    text = compact;
    return true;
}

// Numbering starts at 2: if "Site" and "Site 2" are taken, the result is "Site 3". With the flag
// off the name is returned unchecked. Nothing is reserved, so the entry has to be added before the
// next name is asked for.
std::string CoordinateSystemCatalogue::MakeUniqueName(const std::string& name, bool flag)
{
    if (!flag || FindByName(name) == nullptr)
        return name;
    for (int number = 2;; ++number)
        if (std::string candidate = name + " " + std::to_string(number); FindByName(candidate) == nullptr)
            return candidate;
}

// False has two meanings: the systems need no transformation, or no valid transformer could be
// built between them.
bool CoordinateSystemCatalogue::NeedsTransformation(const std::string& source, const std::string& target,
                                                    bool flag) const
{
    const WktCrs from(epsg, source);
    const WktCrs to(epsg, target);
    const WktTransformer transformer(epsg, nullptr, &from, &to, 0);
    return transformer.IsValid() && !transformer.IsIdentity(flag);
}

// Falls back on 1.0 when no valid transformer can be built, so heights multiplied by the result
// then stay as they are.
double CoordinateSystemCatalogue::VerticalUnitRatio(const std::string& source,
                                                    const std::string& target) const
{
    const WktCrs from(epsg, source);
    const WktCrs to(epsg, target);
    const WktTransformer transformer(epsg, nullptr, &from, &to, 0);
    return transformer.IsValid() ? transformer.HeightScale() : 1.0;
}
