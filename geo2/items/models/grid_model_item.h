// The definition of a model computed from a data file (a geoid or correction grid, a TIN, a fixed height
// offset, a grid shift): its identity, method, units, area and the 28 numbered grid model parameters,
// each with a presence mark.
#pragma once

#include "geo2/items/ellipsoids/datum_ellipsoid.h"
#include "geo2/items/methods/geodetic_model_item.h"
#include "geo2/items/methods/parameter_item.h"
#include "geo2/items/models/grid_model_codes.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vek::geo2
{
// Numbers whose magnitude is this or less count as unset in a grid model.
inline constexpr double grid_model_zero = 2.220446049250313e-16;

class grid_model_item : public geodetic_model_item, public parameter_item<grid_model_parameter_id_t>
{
public:
    using parameter_id = grid_model_parameter_id_t;

    grid_model_item();
    grid_model_item(const std::string& name_text, int32_t code_value);
    // Model kind and source ellipsoid, both marked.
    grid_model_item(int32_t kind_value, const datum_ellipsoid& source);
    // Model kind and file type, both marked even when the type is -1.
    grid_model_item(int32_t kind_value, int32_t file_type_value);
    // The factors come along only when the other's z factor is set.
    grid_model_item(const grid_model_item& other);
    // The same rule for the factors; runs update once the values are in.
    grid_model_item& operator=(const grid_model_item& other);

    // Identity, method, units, area, ellipsoids, file location, codes, numbers, kind and code; the datum
    // names, the extra name and the presence marks take no part.
    bool operator==(const grid_model_item& other) const;

    // Id 0 when set; else the authority's code when the authority is "VEK"; else 0.
    int32_t code() const;
    // Gives an item without an authority code the authority "VEK" with this code.
    void set_code(int32_t value, bool announce);
    // A text that is no number gives 0.
    void set_code(const std::string& text, bool announce);

    const datum_ellipsoid& source_ellipsoid() const { return source_shape; }
    void set_source_ellipsoid(const datum_ellipsoid& shape, bool announce);
    void set_source_ellipsoid(const std::string& name_text, bool announce);
    // The source ellipsoid again, marked under id 8.
    void set_ellipsoid(const datum_ellipsoid& shape, bool announce);
    void set_ellipsoid(const std::string& name_text, bool announce);
    const datum_ellipsoid& target_ellipsoid() const { return target_shape; }
    void set_target_ellipsoid(const datum_ellipsoid& shape, bool announce);
    void set_target_ellipsoid(const std::string& name_text, bool announce);

    const std::string& source_datum_name() const { return source_datum; }
    void set_source_datum_name(const std::string& text, bool announce);
    const std::string& target_datum_name() const { return target_datum; }
    void set_target_datum_name(const std::string& text, bool announce);
    const std::string& extra_name() const { return extra; }
    void set_extra_name(const std::string& text, bool announce);
    const std::string& file_path() const { return path; }
    void set_file_path(const std::string& text, bool announce);
    const std::string& file_name() const { return file; }
    void set_file_name(const std::string& text, bool announce);
    // The path joined with the file name.
    std::string model_file() const;

    int32_t file_format() const { return format; }
    std::string file_format_name() const { return grid_file_format_name(format); }
    // Also sets the file unit implied by the format and the model unit of that file unit.
    void set_file_format(int32_t value, bool announce);
    void set_file_format(const std::string& name_text, bool announce);
    int32_t file_unit() const { return unit; }
    std::string file_unit_name() const { return grid_file_unit_name(unit); }
    // Also sets the model unit of the code.
    void set_file_unit(int32_t value, bool announce);
    void set_file_unit(const std::string& name_text, bool announce);
    // Sets the model unit and stores its code, 255 for a unit without one.
    void set_file_unit(const unit_of_measure& value, bool announce);
    int32_t file_type() const { return type; }
    std::string file_type_name() const { return grid_file_type_name(type); }
    void set_file_type(int32_t value, bool announce);
    void set_file_type(const std::string& name_text, bool announce);
    int32_t interpolation() const { return method_code; }
    std::string interpolation_name() const { return interpolation_type_name(method_code); }
    // Bilinear (0) for the spline (1), else none (-1).
    int32_t interpolation_fallback() const { return method_code == 1 ? 0 : -1; }
    void set_interpolation(int32_t value, bool announce);
    void set_interpolation(const std::string& name_text, bool announce);

    const std::array<double, 3>& factors() const { return factor_values; }
    void set_factors(double x, double y, double z, bool announce);
    double data_mask() const { return mask; }
    void set_data_mask(double value, bool announce);
    double max_value() const { return maximum; }
    void set_max_value(double value, bool announce);
    virtual double default_accuracy() const { return accuracy; }
    void set_default_accuracy(double value, bool announce);
    int32_t model_type() const { return kind_code; }
    void set_model_type(int32_t value, bool announce);
    void set_model_type(const std::string& name_text, bool announce);

    // Copies the unit into the model unit; a value unit without a name or factor then becomes the length
    // unit of the model unit, or "meter".
    void set_model_unit(const unit_of_measure& value);
    void set_value_unit(const unit_of_measure& value);

    double value(parameter_id id) const override;
    void set_value(parameter_id id, double number, bool announce) override;
    void set_text(parameter_id id, const std::string& text, bool announce) override;
    bool has_value(parameter_id id) const override;
    // "unknown parameter" beyond the last id.
    std::string text(parameter_id id) const override;
    int32_t kind(parameter_id id) const override { return value_kind(id); }
    // The ellipsoids and the file location only.
    bool affects(parameter_id id) const override;

    // Model unit from the file unit, and its length unit (or "meter") as value unit, whatever it held.
    void set_units_from_file_unit() override;
    void set_default_area() override;

private:
    void copy_factors(const grid_model_item& other);

    datum_ellipsoid source_shape;
    datum_ellipsoid target_shape;
    std::string source_datum;
    std::string target_datum;
    std::string extra;
    std::string path;
    std::string file;
    int32_t format = -1;
    int32_t unit = -1;
    int32_t type = -1;
    int32_t method_code = -1;
    std::array<double, 3> factor_values{1.0, 1.0, 1.0};
    double mask = 0.0;
    double maximum;
    double accuracy;
    int32_t kind_code = 0;
    int32_t code_value = 0;
};

// The plain form of a grid model definition that the WKT layer, the catalogues and the models exchange.
class grid_model_parameters : public grid_model_item
{
public:
    using parameter_text_list = std::vector<std::pair<parameter_id, std::string>>;

    using grid_model_item::grid_model_item;
    // A model without a code: the code -1, marked but not announced.
    grid_model_parameters();
    explicit grid_model_parameters(const grid_model_item& item) : grid_model_item(item) {}
    // Only the listed texts, over the item's defaults: without a code text the code stays 0, a model.
    explicit grid_model_parameters(const parameter_text_list& list);

    bool has_code() const { return code() != -1; }
    // Each text set in list order, without announcing.
    void apply_parameter_texts(const parameter_text_list& list);
    // The text of every parameter that holds a value, in ascending id order.
    parameter_text_list parameter_texts() const;
    // Only for a TIN model file (".vgfvom", ".pro"): its bare file name is looked up in the geoid or shift
    // data folders and, when found there, becomes the model's file with the folder it lies in. False,
    // changing nothing, otherwise.
    bool set_geoid_model_file(const std::string& path);
    bool set_shift_model_file(const std::string& path);

    void update() override {}

private:
    bool set_model_file(const std::string& path, int32_t folder_kind);
};
} // namespace Vek::geo2
