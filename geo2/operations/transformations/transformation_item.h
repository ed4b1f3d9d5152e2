// The parameter set every datum transformation shares: the two ellipsoids, the kind and the coordinate type
// it works in, three offsets, a scale, an accuracy and a variant, each addressed by its parameter id for
// the readers and writers of definitions.
#pragma once

#include "geo2/items/ellipsoids/datum_ellipsoid.h"
#include "geo2/items/methods/geodetic_method_item.h"
#include "geo2/items/methods/parameter_item.h"
#include "geo2/operations/positions/coordinate_types.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Vek::geo2
{
enum class transformation_parameter_id_t : int32_t
{
    name,
    status,
    authority_name,
    authority_code,
    method_authority_name,
    method_authority_code,
    source_ellipsoid,
    unused_7,
    target_ellipsoid,
    unused_9,
    transformation_kind,
    coordinate_type,
    first_offset,
    second_offset,
    third_offset,
    scale,
    length_unit_name,
    length_unit_factor,
    angle_unit_name,
    angle_unit_factor,
    scale_unit_name,
    scale_unit_factor,
    accuracy,
    variant,
    spare_value,
    count
};

// The kinds of transformation the concrete classes set.
namespace transformation_kind_code
{
inline constexpr int32_t none = 0;
inline constexpr int32_t helmert = 1;
inline constexpr int32_t grid_shift = 2;
inline constexpr int32_t polynomial = 3;
inline constexpr int32_t geographic_offsets = 4;
inline constexpr int32_t norway_offshore = -1;
} // namespace transformation_kind_code

// Parameters whose magnitude is this or less count as zero.
inline constexpr double parameter_zero = 2.220446049250313e-16;

class transformation_item : public geodetic_method_item, public parameter_item<transformation_parameter_id_t>
{
public:
    using parameter_id = transformation_parameter_id_t;

    transformation_item();
    // Kind and type are stored without marking their ids; the offsets and the scale are marked.
    transformation_item(int32_t kind_code, int32_t type_code, double first, double second, double third,
                        double scale_value);
    transformation_item(int32_t kind_code, int32_t type_code, const datum_ellipsoid& source,
                        const datum_ellipsoid& target, double first, double second, double third,
                        double scale_value);
    transformation_item(const transformation_item& other);
    // Runs update once the values are in.
    transformation_item& operator=(const transformation_item& other);

    // Every value compared exactly, the units by equivalence.
    bool operator==(const transformation_item& other) const;

    const datum_ellipsoid& source_ellipsoid() const { return source_shape; }
    void set_source_ellipsoid(const datum_ellipsoid& shape, bool announce);
    const datum_ellipsoid& target_ellipsoid() const { return target_shape; }
    void set_target_ellipsoid(const datum_ellipsoid& shape, bool announce);
    int32_t transformation_kind() const { return kind_code; }
    void set_transformation_kind(int32_t value, bool announce);
    int32_t coordinate_type() const { return type_code; }
    void set_coordinate_type(int32_t value, bool announce);
    const point3& offsets() const { return offset_values; }
    // Announces the highest of the three ids.
    void set_offsets(const point3& values, bool announce);
    double scale() const { return scale_value; }
    double inverse_scale() const { return inverse_scale_value; }
    // A scale of magnitude parameter_zero or less is refused.
    void set_scale(double value, bool announce);
    double accuracy() const { return accuracy_value; }
    void set_accuracy(double value, bool announce);
    int32_t variant() const { return variant_value; }
    // Nothing happens when the value is the stored one.
    void set_variant(int32_t value, bool announce);
    int32_t spare_value() const { return spare; }
    void set_spare_value(int32_t value, bool announce);

    double value(parameter_id id) const override;
    void set_value(parameter_id id, double number, bool announce) override;
    void set_text(parameter_id id, const std::string& text, bool announce) override;
    bool has_value(parameter_id id) const override;
    std::string text(parameter_id id) const override;
    int32_t kind(parameter_id id) const override;
    bool affects(parameter_id id) const override;

    // Sets the angle or the length unit that the high byte of the coordinate type names.
    void apply_coordinate_type_units() override;
    void set_default_area() override;

protected:
    // Without marking or announcing: the ellipsoids of the opposite direction.
    void exchange_ellipsoids() { std::swap(source_shape, target_shape); }

private:
    datum_ellipsoid source_shape;
    datum_ellipsoid target_shape;
    int32_t kind_code = 0;
    int32_t type_code = 0;
    point3 offset_values{0, 0, 0};
    double scale_value = 1.0;
    double inverse_scale_value = 1.0;
    double accuracy_value = 0.0;
    int32_t variant_value = 0;
    int32_t spare = 0;
};
} // namespace Vek::geo2
