// Writes the geodetic definitions of geo2 as WKT: a whole coordinate system set-up of a coordinate
// manager, or any single element, as a tree and, on request, as text under the writer's number precision.
#pragma once

#include "geo2/coordmgr/manager/coordinate_manager.h"
#include "geo2/coordmgr/manager/transform_manager.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/grids/definitions/shift_grid.h"
#include "geo2/grids/geoids/geoid_model.h"
#include "geo2/grids/transformations/transformation_grid.h"
#include "geo2/items/areas/area_of_use.h"
#include "geo2/operations/transformations/transformation_matrix_epoch.h"
#include "geo2/operations/transformations/transformation_polynomial.h"
#include "geo2/projections/methods/engineering_datum.h"
#include "geo2/wkt/precision.h"
#include "geo2/wkt/wkt_object.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vek::geo2::wkt
{
// The options a writer prints under.
struct writer_options
{
    int32_t extra_decimals = 3;
    bool pretty = false;
};

// The part of a set-up that belongs to one named geodetic datum, for the position kinds of the mask
// (2 geographic, 4 projected).
struct datum_crs_request
{
    coordinate_manager* manager = nullptr;
    std::string datum_name;
    coordinate_type_t kinds = 0;
    wkt_object* out = nullptr;
};

using projection_parameter_value = std::pair<int32_t, double>;
using projection_parameter_name = std::pair<int32_t, std::string>;

class wkt_writer
{
public:
    // Mode 1 writes the ellipsoid in its own unit, the projection's name, units of projection parameters
    // and the datum of a fitted system; mode 0 leaves them out.
    explicit wkt_writer(int32_t mode);

    // A negative count is ignored.
    void set_extra_decimals(int32_t n);
    int32_t extra_decimals() const { return options.extra_decimals; }
    void set_pretty(bool value) { options.pretty = value; }
    bool pretty() const { return options.pretty; }
    int32_t mode() const { return writing_mode; }
    // Fixed n decimals when n >= 0, else balanced.
    std::string format_number(double x, int32_t n) const;

    // Written as "METADATA" by a set-up when its name is set. What one set-up changes in it (the name
    // taken from the set-up, the epoch of a time-dependent transformation) lasts for that call only.
    item_metadata metadata;

    // Set-ups. The output is a container of the top-level elements.
    bool write_crs(coordinate_manager& manager, wkt_object& out, bool towgs84);
    std::string crs_wkt(coordinate_manager& manager, bool towgs84);
    // The first coordinate manager's set-up, appended to out.
    bool write_first_crs(transform_manager& managers, wkt_object& out);
    std::string first_crs_wkt(transform_manager& managers);
    bool write_datum_crs(const datum_crs_request& request);
    // The system of one geodetic datum; a nested one is never wrapped in the engineering system.
    bool write_datum_system(coordinate_manager& manager, const geodetic_datum& datum,
                            const transformation* matrix, wkt_object& out, bool nested);
    std::string datum_system_wkt(coordinate_manager& manager, const geodetic_datum& datum,
                                 const transformation* matrix);

    // Coordinate reference systems.
    bool write_geographic_crs(const geodetic_datum& datum, const transformation* matrix, wkt_object& out,
                              bool full);
    std::string geographic_crs_wkt(const geodetic_datum& datum, const transformation* matrix);
    bool write_projected_crs(coordinate_manager& manager, const geo2::projection& projection,
                             const geodetic_datum& datum, const transformation* matrix, wkt_object& out,
                             bool full);
    std::string projected_crs_wkt(coordinate_manager& manager, const geo2::projection& projection,
                                  const geodetic_datum& datum, const transformation* matrix, bool full);
    bool write_vertical_crs(const vertical_datum& vertical, wkt_object& out, bool full);
    std::string vertical_crs_wkt(const vertical_datum& vertical, bool full);
    bool write_compound_projected_crs(coordinate_manager& manager, const vertical_datum& vertical,
                                      const geo2::projection& projection, const geodetic_datum& datum,
                                      const transformation* matrix, wkt_object& out);
    std::string compound_projected_crs_wkt(coordinate_manager& manager, const vertical_datum& vertical,
                                           const geo2::projection& projection, const geodetic_datum& datum,
                                           const transformation* matrix);
    bool write_compound_geographic_crs(coordinate_manager& manager, const vertical_datum& vertical,
                                       const geodetic_datum& datum, const transformation* matrix,
                                       wkt_object& out);
    std::string compound_geographic_crs_wkt(coordinate_manager& manager, const vertical_datum& vertical,
                                            const geodetic_datum& datum, const transformation* matrix);
    bool write_fitted_crs(coordinate_manager& manager, const engineering_datum& datum, const wkt_object& base,
                          wkt_object& out);
    // Appends "PROJECTION" (full) and the parameters to out.
    bool write_projection(const map_projection& map, wkt_object& out, bool full);
    std::string projection_wkt(const map_projection& map, bool full);
    // Appends one "PARAMETER"; false for a parameter that is not written.
    bool write_projection_parameter(const map_projection& map, const projection_parameter_value& parameter,
                                    wkt_object& out);
    std::string projection_parameter_wkt(const map_projection& map,
                                         const projection_parameter_value& parameter);
    static bool projection_parameter_values(const map_projection& map,
                                            std::vector<projection_parameter_value>& list);
    static bool projection_parameter_names(const std::vector<projection_parameter_name>& parameter_set,
                                           std::vector<projection_parameter_name>& list, bool drop_zero);
    bool write_metadata(const item_metadata& record, wkt_object& out);
    std::string metadata_wkt(const item_metadata& record);

    // Datum-level elements.
    bool write_datum(const geodetic_datum& datum, const transformation* matrix, wkt_object& out);
    std::string datum_wkt(const geodetic_datum& datum, const transformation* matrix);
    bool write_spheroid(const datum_ellipsoid& ellipsoid, wkt_object& out);
    std::string spheroid_wkt(const datum_ellipsoid& ellipsoid);
    bool write_prime_meridian(const datum_meridian& meridian, wkt_object& out);
    std::string prime_meridian_wkt(const datum_meridian& meridian);
    bool write_unit(const unit_of_measure& unit, wkt_object& out);
    std::string unit_wkt(const unit_of_measure& unit);
    bool write_authority(const authority& value, wkt_object& out);
    std::string authority_wkt(const authority& value);
    bool write_area(const area_of_use_degrees& area, wkt_object& out);
    std::string area_wkt(const area_of_use_degrees& area);

    // Parameters and elements appended to a node.
    void add_text_parameter(const std::string& name, const std::string& text, wkt_object& node) const;
    void add_number_parameter(const std::string& name, double x, wkt_object& node) const;
    void add_unit_parameter(const std::string& name, double x, const unit_of_measure& unit, wkt_object& node);
    void add_rate_parameter(const std::string& name, double x, const unit_of_measure& unit, wkt_object& node);
    void add_unit_parameter_in_mode(const std::string& name, double x, const unit_of_measure& unit,
                                    wkt_object& node);
    void add_unit_only_parameter(const std::string& name, const unit_of_measure& unit, wkt_object& node);
    // Nothing for a negative accuracy, which says that none is given.
    void add_accuracy_parameter(double x, const unit_of_measure& unit, wkt_object& node);
    void add_authority(const authority& value, wkt_object& node);
    void add_unit(const unit_of_measure& unit, wkt_object& node);
    static void add_axis(const std::string& name, const std::string& direction, wkt_object& node);
    static wkt_object make_parameter(const std::string& name, double x, const precision& policy);

    std::string number_text_from_text(const std::string& text) const;
    static unit_of_measure unit_or_default(const unit_of_measure& unit, const unit_of_measure& fallback);
    static unit_of_measure resolve_unit(const unit_of_measure& unit, int32_t kind);

    // Transformations.
    bool write_transform(coordinate_manager& manager, const transformation_definition& definition,
                         wkt_object& out);
    std::string transform_wkt(coordinate_manager& manager, const transformation_definition& definition);
    // With in_datum a Helmert matrix becomes "TOWGS84".
    bool write_transformation_params(const transformation* given, bool in_datum, wkt_object& out);
    std::string transformation_params_wkt(const transformation* given, bool in_datum);
    // Unnamed: only the parameters, appended to out, for the elements that embed a Helmert part.
    bool write_helmert(const transformation_matrix* matrix, wkt_object& out, bool unnamed, bool geocentric);
    std::string helmert_wkt(const transformation_matrix* matrix);
    bool write_time_dependent_helmert(const transformation_matrix_epoch* matrix, wkt_object& out);
    bool write_helmert_transformation(const transformation_matrix& matrix, wkt_object& out);
    bool write_polynomial_coefficients(const transformation_polynomial* polynomial, wkt_object& out);
    std::string polynomial_coefficients_wkt(const transformation_polynomial* polynomial);
    bool write_nadcon(const transformation_grid& grid, wkt_object& out);
    bool write_ntv2(const transformation_grid& grid, wkt_object& out);
    bool write_grid_transformation(const transformation_grid& grid, wkt_object& out);

    // Models and grids.
    bool write_grid_shift(const shift_grid& shift, wkt_object& out);
    std::string grid_shift_wkt(const shift_grid& shift);
    bool write_geoid_model(const geoid_model& model, wkt_object& out);
    std::string geoid_model_wkt(const geoid_model& model);
    bool write_vertical_offset(const fixed_vertical_offset& model, wkt_object& out);
    std::string vertical_offset_wkt(const fixed_vertical_offset& model);
    bool write_vertical_transform(const vertical_datum& vertical, coordinate_manager& manager,
                                  wkt_object& out);
    std::string vertical_transform_wkt(const vertical_datum& vertical, coordinate_manager& manager);
    bool write_engineering_grid(const engineering_grid& grid, wkt_object& out);
    std::string engineering_grid_wkt(const engineering_grid& grid);
    // Eight lower-case hexadecimal digits taken from the grid's text; empty text without a grid.
    std::string local_grid_tag(const engineering_datum& datum);

private:
    // Upper case through the current locale, as format names are written.
    static std::string upper_case(const std::string& text);
    std::string balanced(double x) const;
    // A "PARAMETER" with a number already written, and the unit's "UNIT" child when asked for.
    void add_parameter_in_unit(const std::string& name, const std::string& number,
                               const unit_of_measure& unit, bool with_unit, wkt_object& node);
    std::string fixed(double x, int32_t decimals) const;
    std::string unit_based(double x, const unit_of_measure& unit, int32_t more = 0) const;
    // The text of a tree a writer built, or empty when it failed.
    std::string text_of(bool written, const wkt_object& node) const;
    bool write_system_element(coordinate_manager& manager, const geodetic_datum& datum,
                              const transformation* matrix, wkt_object& out);
    void write_towgs84(const transformation_matrix& matrix, wkt_object& out) const;
    bool write_geographic_transformation(const transformation& given, wkt_object& out);
    bool write_grid_format(const transformation_grid& grid, const std::string& format, int32_t default_code,
                           wkt_object& out);
    bool write_vertical_model(const vertical_model& model, std::string& reference_name, int32_t& file_unit,
                              wkt_object& out);

    writer_options options;
    int32_t writing_mode = 0;
};
} // namespace Vek::geo2::wkt
