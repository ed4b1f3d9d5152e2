// What the transformation tests share: the reference rows from PROJ (data/transformation_reference.txt),
// distances, and two geodetic datums registered with an owner that finds their operations by index and by
// name, as the coordinate manager does, with a transformation step between them built from a definition.
#pragma once

#include "TableOwner.h"
#include "geo2/items/meridians/datum_meridian.h"
#include "geo2/operations/datums/geodetic_datum.h"
#include "geo2/operations/transformations/transformation_definition.h"

#include "testsupport/ReferenceRows.h"

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace Vek::geo2::fixtures
{
inline constexpr double radians_per_degree = std::numbers::pi / 180.0;

inline const std::vector<std::vector<double>>& transformation_reference()
{
    static const auto rows = Vek::testsupport::LoadRows("transformation_reference.txt");
    return rows;
}

// The rows of data/transformation_reference.txt of one kind.
inline std::vector<std::vector<double>> reference_rows(int kind)
{
    std::vector<std::vector<double>> selected;
    for (const auto& r : transformation_reference())
        if (static_cast<int>(r[0]) == kind)
            selected.push_back(r);
    return selected;
}

// The distance on the ground between two geographic points in radians, metres apart in height included.
inline double ground_distance(const point3& a, const point3& b)
{
    constexpr double radius = 6378137.0;
    const double north = (a[1] - b[1]) * radius;
    double east_angle = std::remainder(a[0] - b[0], 2 * std::numbers::pi);
    const double east = east_angle * radius * std::cos(a[1]);
    return std::hypot(north, east, a[2] - b[2]);
}

inline double distance(const point3& a, const point3& b)
{
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Longitude, latitude in degrees and height from the row's columns, in radians and metres.
inline point3 radians_of(const std::vector<double>& r, size_t first)
{
    return {r[first] * radians_per_degree, r[first + 1] * radians_per_degree, r[first + 2]};
}

// An owner that also finds the geodetic datum operations by name, as the coordinate manager does.
class named_owner : public table_owner
{
public:
    operation* find_operation_by_name(int32_t kind, coordinate_type_t, const std::string& datum_name) override
    {
        const auto found = by_name.find(datum_name);
        return kind == operation_kind::geodetic_datum && found != by_name.end() ? found->second : nullptr;
    }

    // Registers the datum's operation under its name and index.
    operation* add(geodetic_datum& datum, int32_t index)
    {
        const std::shared_ptr<operation> op = datum.rebuild_operation();
        op->set_index(index);
        op->set_owner(this);
        table.add_operation(index, op);
        by_name[datum.name] = op.get();
        return op.get();
    }

    std::map<std::string, operation*> by_name;
};

// Two datums registered with an owner, and the Helmert step between them built from a definition.
struct datum_pair
{
    datum_pair(const std::string& source_name, const datum_ellipsoid& source_shape,
               const std::string& target_name, const datum_ellipsoid& target_shape)
        : source(source_name, source_shape, datum_meridian_greenwich()),
          target(target_name, target_shape, datum_meridian_greenwich())
    {
        source_step = owner.add(source, 0);
        target_step = owner.add(target, 1);
    }

    // The definition's operation, named and indexed as the coordinate manager leaves it.
    operation* build(transformation* helmert)
    {
        definition.set_transformation(helmert, false);
        definition.set_datum_names(source.name, target.name, true);
        operation* op = definition.build_operation();
        definition.set_datum_indices(0, 1);
        op->set_indices(0, 1, false);
        op->set_owner(&owner);
        return op;
    }

    point3 forward(operation& helmert, const point3& geographic)
    {
        const position_item start(source.name, 0, coordinate_type::geographic_radians, geographic);
        const position_item geocentric = source_step->forward(start);
        const position_item moved = helmert.forward(geocentric);
        return target_step->reverse(moved).coordinate;
    }

    point3 reverse(operation& helmert, const point3& geographic)
    {
        const position_item start(target.name, 1, coordinate_type::geographic_radians, geographic);
        const position_item geocentric = target_step->forward(start);
        const position_item moved = helmert.reverse(geocentric);
        return source_step->reverse(moved).coordinate;
    }

    named_owner owner;
    geodetic_datum source;
    geodetic_datum target;
    operation* source_step;
    operation* target_step;
    transformation_definition definition;
};

} // namespace Vek::geo2::fixtures
