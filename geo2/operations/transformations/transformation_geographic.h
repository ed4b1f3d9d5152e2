// Datum transformations that move geographic coordinates directly: Geographic2D and Geographic3D offsets,
// Molodensky and abridged Molodensky; and the operation that runs them.
#pragma once

#include "geo2/operations/transformations/transformation.h"
#include "geo2/operations/transformations/transformation_operation.h"

#include <memory>

namespace Vek::geo2
{
namespace geographic_variant
{
inline constexpr int32_t offsets = 0;
inline constexpr int32_t molodensky = 1;
inline constexpr int32_t abridged_molodensky = 2;
inline constexpr int32_t averaged_abridged_molodensky = 3;
} // namespace geographic_variant

class transformation_geographic : public transformation
{
public:
    // Offsets of longitude and latitude (radians) and height (metres).
    transformation_geographic(double longitude_offset, double latitude_offset, double height_offset);
    // The Molodensky methods from geocentric translations (metres); averaged counts only when abridged.
    transformation_geographic(const datum_ellipsoid& source, const datum_ellipsoid& target,
                              const point3& shift, bool abridged, bool averaged);
    transformation_geographic(const transformation_geographic&) = default;

    std::unique_ptr<operation> create_operation() const override;
    int32_t operation_type() const override { return operation_kind::transformation_geo; }
    std::unique_ptr<transformation> clone() const override;
    std::unique_ptr<transform> create_transform() const override;
    // No shift between equal ellipsoids.
    bool is_identity() const override;
    // The ellipsoids and datums exchanged, the shifts negated.
    void reverse() override;
    int32_t method_code() const override;
    std::string own_method_name() const override;
    void update() override {}
};

class transformation_geo_operation : public transformation_operation
{
public:
    // Geographic in radians on both sides, no transforms.
    transformation_geo_operation(int32_t kind_code, std::string source_name, std::string target_name);
    // Takes the transform and builds its inverse.
    explicit transformation_geo_operation(std::unique_ptr<transform> forward_step);
    explicit transformation_geo_operation(const transformation& definition);
    transformation_geo_operation(const transformation_geo_operation& other);

    void clear() override;
    std::unique_ptr<operation> clone() const override;
    // A geocentric position goes through its datum's operation to geographic form first.
    const position_item& convert(const position_item& item) override;
    const position_item& forward(const position_item& input) override;
    const position_item& reverse(const position_item& input) override;
    // A new transform drops the results the old one computed.
    void replace(std::unique_ptr<transform> forward_step);

private:
    const position_item& run(const position_item& input, bool forward_step);

    std::unique_ptr<transform> to_target;
    std::unique_ptr<transform> to_source;
};
} // namespace Vek::geo2
