/*
 * Turns entries of the geoid model list into WKT transformation definitions. An entry's pairs
 * become grid parameters, the parameters create a geoid, and the writer renders that geoid inside
 * a transform node beside the coordinate systems it links, fetched from the EPSG database. Failure
 * travels as an empty node, then as an empty text, and ends as a warning when a whole file is
 * read, so one unusable entry does not stop the rest.
 */
#include "geo2/coordmgr/catalogues/local_height_levels.h"

#include "core/log/VLog.h"
#include "core/text/TextCharacters.h"
#include "geo2/coordmgr/catalogues/local_model_wkt.h"
#include "geo2/coordmgr/wkt_writer/wkt_writer.h"
#include "geo2/grids/geoids/geoid_model.h"
#include "geo2/grids/geoids/geoid_registry.h"
#include "geo2/items/settings/geodetic_settings.h"
#include "geo2/operations/datums/vertical_model.h"
#include "geo2/wkt/wkt_keywords.h"

#include <array>
#include <utility>

namespace Vek::geo2::wkt
{
namespace
{
using id_t = grid_model_parameter_id_t;

// Entry 999 is written as a geoid height model, entry 1000 as a height correction model.
constexpr int32_t first_level_model_number = 1000;
constexpr epsg_code msl_height_code = 5714;
constexpr epsg_code default_geographic_code = 4326;

constexpr std::array<std::pair<const char*, epsg_code>, 8> datum_codes{{
    {"NAD83", 4269},
    {"NZGD2000", 4167},
    {"ITRF", 7911},
    {"ITRF2008", 7911},
    {"ITRF2005", 7910},
    {"ITRF2000", 7909},
    {"ETRS89", 4258},
    {"GDA94", 4283},
}};

grid_model_parameters parameters_of(const geoid_model_list_entry& entry)
{
    grid_model_parameters parameters(grid_model_parameters::parameter_text_list{});
    // Identifiers outside the enumeration are dropped before the cast, so only known parameters
    // are set.
    for (const auto& [id, text] : entry.pairs())
        if (id >= 0 && id < static_cast<int32_t>(id_t::count))
            parameters.set_text(static_cast<id_t>(id), text, false);
    return parameters;
}
} // namespace

// The whole name must match, ignoring case: "gda94" gives 4283, while a name not in the table,
// such as "ITRF2014", falls back to 4326.
epsg_code geographic_crs_code_of_datum(const std::string& datum_name)
{
    for (const auto& [name, code] : datum_codes)
        if (CompareNoCase(datum_name, name) == 0)
            return code;
    return default_geographic_code;
}

// When the database gives no text, the node is left unchanged and the error text is dropped, so
// the caller is not told.
void add_epsg_crs(EpsgDatabase& db, wkt_object& node, epsg_code code)
{
    std::string errors;
    const std::string text = db.GetCrsWkt(code, false, 1, errors);
    if (!text.empty())
        node.add_child(wkt_object(text));
}

wkt_object local_height_level_node(EpsgDatabase& db, const geoid_model_list_entry& entry)
{
    const grid_model_parameters parameters = parameters_of(entry);
    const std::unique_ptr<geoid> model = create_geoid(parameters);
    if (!model)
        return {};
    const int32_t kind = entry.number() < first_level_model_number
                             ? vertical_model_kind::geoid_height_model
                             : vertical_model_kind::height_correction_model;
    // An entry that states no unit is taken to be in metres; this must be set before the model is
    // written below.
    if (!parameters.has_value(id_t::value_unit_factor))
        model->set_value_unit(unit_of_measure_meter());

    wkt_object transform;
    transform.keyword = kw_transform;
    transform.add_quoted_value(model->name);

    // The wrapper gets a raw pointer while the unique_ptr keeps ownership. Being declared later,
    // it is destroyed first.
    geoid_model wrapped(model.get(), std::string(), -1);
    wrapped.set_model_type(kind, false);
    wkt_writer writer(1);
    wkt_object written;
    if (!writer.write_geoid_model(wrapped, written))
        return {};
    transform.add_child(written);

    // The children follow a fixed order: model, geographic system, the local height level for
    // correction models only, then mean sea level height.
    add_epsg_crs(db, transform,
                 geographic_crs_code_of_datum(entry.text(static_cast<int32_t>(id_t::source_ellipsoid))));
    if (kind == vertical_model_kind::height_correction_model)
        transform.add_child(wkt_object(local_height_level_crs_wkt));
    add_epsg_crs(db, transform, msl_height_code);
    return transform;
}

std::string local_height_level_wkt(EpsgDatabase& db, const geoid_model_list_entry& entry)
{
    const wkt_object node = local_height_level_node(db, entry);
    return node.keyword.empty() ? std::string() : node.to_string(false);
}

std::vector<std::string> local_height_level_wkts_in_file(EpsgDatabase& db, const std::string& path,
                                                         const entry_number_filter& skip)
{
    if (path.empty())
        return {};
    std::vector<std::string> texts;
    for (const geoid_model_list_entry& entry : geoid_model_list(path))
    {
        // Asked before the text is built, so a skipped entry costs no work and raises no warning.
        if (skip(entry.number()))
            continue;
        std::string text = local_height_level_wkt(db, entry);
        if (text.empty())
            VLog::Log(VLog::Warning, "geo2: entry %d of '%s' describes no geoid that can be computed",
                      entry.number(), path.c_str());
        else
            texts.push_back(std::move(text));
    }
    return texts;
}

std::vector<std::string> local_height_level_wkts(EpsgDatabase& db, const entry_number_filter& skip)
{
    return local_height_level_wkts_in_file(
        db, settings::find_file(geoid_model_list_file_name, settings::folder_kind::geoid).string(), skip);
}
} // namespace Vek::geo2::wkt
