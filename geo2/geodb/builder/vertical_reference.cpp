#include "geo2/geodb/builder/init.h"

#include "core/survey/GeoidModelSelection.h"
#include "database/blockfile/ByteReader.h"
#include "epsg/EpsgDatabase.h"
#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace Vek::geo2::db
{
namespace
{
constexpr double offset_tolerance = 2.220446049250313e-16;
constexpr int32_t system_model_kind = 11;
constexpr int32_t user_model_kind = 12;

// A model carried on WGS 84 or GRS 1980 needs that datum in the set-up.
void ensure_model_datum(coordinate_manager& manager, int32_t code)
{
    if (code == datum_code::wgs_84)
        manager.ensure_reference_datum(false);
    else if (code == datum_code::grs_1980)
        manager.ensure_grs80_datum(true);
}

// A stored name may fill its whole field without a terminator.
template <size_t N> std::string field_text(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

std::string epsg_crs_wkt(int32_t code)
{
    std::string errors;
    return EpsgDatabase::instance().GetCrsWkt(code, false, 1, errors);
}

// A model the set-up asks for but cannot have leaves its heights on another reference: that must be seen.
void report_left_out(int32_t model_code, const std::string& file_name, int32_t kind,
                     const std::string& reason)
{
    const std::string file = file_name.empty() ? std::string() : " of file '" + file_name + "'";
    std::fprintf(stderr, "Vek::geo2::db::vertical_reference: %s model %d%s is left out: %s.\n",
                 kind == user_model_kind ? "level" : "geoid", model_code, file.c_str(), reason.c_str());
}

// The catalogue's model of that identifier (or a local model of the file) on the carrying datum, its grid
// read on the ellipsoid of the model's own datum.
void add_catalogue_model(coordinate_manager& manager, const std::string& carrier_name, int32_t model_code,
                         const std::string& file_name, int32_t model_datum, int32_t kind)
{
    // A local model stands between systems of the dataset; those it lacks are the reason it cannot be made.
    std::string missing;
    const auto systems = [&missing](int32_t code)
    {
        std::string text = epsg_crs_wkt(code);
        if (text.empty())
            missing += (missing.empty() ? "" : ", ") + std::to_string(code);
        return text;
    };
    const auto info = wkt::geoid_model_catalogue::instance().find_or_create(model_id::from_code(model_code),
                                                                            file_name, systems);
    if (!info)
    {
        report_left_out(model_code, file_name, kind, "the geoid model catalogue holds no such model");
        return;
    }
    vertical_model* model = manager.add_geoid_model(carrier_name, info->parameters(), model_datum, kind);
    if (model == nullptr)
    {
        report_left_out(model_code, file_name, kind,
                        missing.empty() ? "its definition describes no geoid that can be computed"
                                        : "the EPSG dataset of the set-up folder gives no system " + missing);
        return;
    }
    if (model_datum == datum_code::wgs_84)
        model->set_source_ellipsoid(datum_ellipsoid_wgs_84(), false);
    else if (model_datum == datum_code::grs_1980)
        model->set_source_ellipsoid(datum_ellipsoid_grs_1980(), false);
}
} // namespace

vertical_datum* vertical_reference(std::span<const uint8_t> selection, coordinate_manager* manager)
{
    if (manager == nullptr)
        return nullptr;
    sGeoidModelSelection chosen{};
    CopyGeoidModelSelection(chosen, database::ByteReader(selection).get<sGeoidModelSelection>(0), true);
    const bool system = IsSystemRangeId(chosen.geoidModelId);
    const bool user = IsUserRangeId(chosen.levelModelId);
    const bool offset = std::abs(chosen.value1) > offset_tolerance;
    if (!system && !user && !offset)
        return nullptr;
    const geodetic_datum* carrier = manager->find_geodetic_datum(manager->datum_name_of(chosen.code));
    if (carrier == nullptr)
        return nullptr;
    const std::string carrier_name = carrier->name;
    // Adding a datum may move the registry, so the datums come before the vertical datum is taken.
    if (system)
        ensure_model_datum(*manager, chosen.geoidSourceKind);
    if (user)
        ensure_model_datum(*manager, chosen.levelSourceKind);
    vertical_datum* vertical = manager->vertical_datum_for({}, carrier_name);
    if (vertical == nullptr)
        return nullptr;
    if (system)
        add_catalogue_model(*manager, carrier_name, chosen.geoidModelId, field_text(chosen.geoidFileName),
                            chosen.geoidSourceKind, system_model_kind);
    if (user)
        add_catalogue_model(*manager, carrier_name, chosen.levelModelId, field_text(chosen.levelFileName),
                            chosen.levelSourceKind, user_model_kind);
    if (offset)
        manager->add_fixed_offset(carrier_name, chosen.value1, manager->resolved_length_unit());
    vertical = manager->vertical_datum_for({}, carrier_name);
    if (vertical != nullptr)
        vertical->update_names();
    return vertical;
}
} // namespace Vek::geo2::db
