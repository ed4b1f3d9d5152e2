#include "geo2/geodb/builder/init.h"

#include "geo2/operations/transformations/transformation_matrix.h"

#include <iostream>
#include <memory>
#include <optional>

namespace Vek::geo2::db
{
namespace
{
constexpr size_t datum_shift_size = 88;
constexpr size_t evaluation_point_size = 40;
constexpr int32_t point_given = 1;

// Arc-seconds for code 0, microradians for code 1; any other code names no unit.
std::optional<unit_of_measure> rotation_unit(int32_t code)
{
    if (code == 0)
        return unit_of_measure("arcsecond", "\"", {"EPSG", 9104}, unit_kind::angle, 4.84813681109536e-06);
    if (code == 1)
        return unit_of_measure("microradian", "\xC2\xB5rad", {"EPSG", 9109}, unit_kind::angle, 1e-06);
    return std::nullopt;
}

// The name of the registered datum of that number; empty when the number names none.
std::string datum_name(const std::vector<geodetic_datum>& table, const coordinate_manager& manager, int32_t number)
{
    if (number < 1 || static_cast<size_t>(number) > table.size())
        return {};
    const std::string& name = table[static_cast<size_t>(number) - 1].name;
    return manager.find_geodetic_datum(name) != nullptr ? name : std::string();
}

std::optional<point3> evaluation_point(const record_index& index, int32_t source, int32_t target)
{
    for (const auto& data : records_of(index, record_id::evaluation_point))
    {
        const record_fields fields(data, evaluation_point_size);
        if (fields.i32(0) == source && fields.i32(4) == target)
        {
            if (fields.i32(8) != point_given)
                return std::nullopt;
            return point3{fields.f64(16), fields.f64(24), fields.f64(32)};
        }
    }
    return std::nullopt;
}

std::string without_harn(std::string name)
{
    static const std::string harn = " (HARN)";
    if (const auto at = name.rfind(harn); at != std::string::npos)
    {
        name.erase(at, harn.size());
        return without_trailing_space(name);
    }
    return name;
}
} // namespace

void add_datum_transformations(const record_index& index, coordinate_manager* manager)
{
    if (manager == nullptr)
        return;
    const unit_of_measure length = resolve_unit_of_measure(manager->length_unit, unit_kind::length);
    const std::vector<geodetic_datum> table = datum_table(index, length);
    for (const auto& data : records_of(index, record_id::datum_shift))
    {
        const record_fields fields(data, datum_shift_size);
        const int32_t source = fields.i32(0);
        const int32_t target = fields.i32(4);
        const std::string from = without_harn(datum_name(table, *manager, source));
        const std::string to = without_harn(datum_name(table, *manager, target));
        if (from.empty() || to.empty() || from == to)
            continue;
        const auto rotation = rotation_unit(fields.i32(12));
        if (!rotation)
        {
            // Read as radians, an unknown code would turn the rotations into nonsense without a word.
            std::cerr << "Vek::geo2::db::add_datum_transformations: rotation unit code " << fields.i32(12)
                      << " is unknown; the shift from " << from << " to " << to << " is left out." << std::endl;
            continue;
        }
        const int32_t convention = (fields.i32(8) & 1) == 0 ? rotation_convention::position_vector
                                                               : rotation_convention::coordinate_frame;
        const int32_t variant = fields.i32(24) >= 0 && fields.i32(24) <= 2 ? fields.i32(24) : 0;
        const point3 translation{fields.f64(32), fields.f64(40), fields.f64(48)};
        const point3 rotations{fields.f64(56), fields.f64(64), fields.f64(72)};
        const double scale = fields.f64(80);
        const auto point = evaluation_point(index, source, target);
        auto helmert = point ? std::make_unique<transformation_matrix>(translation, rotations, *point, scale, length,
                                                                       *rotation, unit_of_measure_part_per_million(),
                                                                       convention, variant)
                             : std::make_unique<transformation_matrix>(translation, rotations, scale, length,
                                                                       *rotation, unit_of_measure_part_per_million(),
                                                                       convention, variant);
        if (helmert->is_identity() && manager->find_transformation(from, to) != nullptr)
            continue;
        manager->add_transformation(from, to, helmert.release(), false);
    }
}
} // namespace Vek::geo2::db
