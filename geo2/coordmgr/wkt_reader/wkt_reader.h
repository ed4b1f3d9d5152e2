// Turns a parsed WKT set-up into the geodetic definitions of a coordinate manager: datums from geographic
// systems, the projection from a projected system, the engineering grid of a local survey system, with
// the element readers the set-up's parts are read by. Failures append a message to the error text.
#pragma once

#include "geo2/coordmgr/manager/coordinate_manager.h"
#include "geo2/coordmgr/manager/transform_manager.h"
#include "geo2/coordmgr/wkt_reader/wkt_parameter_list.h"
#include "geo2/grids/definitions/shift_grid.h"
#include "geo2/grids/geoids/geoid.h"
#include "geo2/grids/transformations/transformation_grid.h"
#include "geo2/items/areas/area_of_use.h"
#include "geo2/operations/datums/vertical_datum.h"
#include "geo2/operations/transformations/transformation_definition.h"
#include "geo2/operations/transformations/transformation_matrix_epoch.h"
#include "geo2/operations/transformations/transformation_polynomial.h"
#include "geo2/projections/methods/local_grids.h"
#include "geo2/wkt/wkt_object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vek::geo2::wkt
{
// What a METADATA element says of a set-up.
struct item_metadata
{
    std::string name;
    std::string source;
    int32_t code = 0;
    std::string timestamp;
    area_of_use_degrees area;
    double version = 2.0;
    double epoch = 0.0;
    std::string comment;
};

// The values of a Helmert parameter list.
struct matrix_values
{
    std::array<double, 3> translations{};
    unit_of_measure length_unit = unit_of_measure_meter();
    std::array<double, 3> rotations{};
    unit_of_measure angle_unit = unit_of_measure_arcsecond();
    std::array<double, 3> pivot{};
    double scale = 0.0;
    unit_of_measure scale_unit = unit_of_measure_part_per_million();
    // 0 none, 1 translations, 2 rotations or scale, 3 pivot; only ever raised.
    int32_t level = 0;
    // 0 "affine_zyx", 1 "helmert_ra", 2 "variant_rc".
    int32_t variant = 0;
};

// The rates and epochs of a time-dependent Helmert parameter list.
struct matrix_rates
{
    std::array<double, 3> translation_rates{};
    unit_of_measure length_rate_unit = unit_of_measure_meter();
    std::array<double, 3> rotation_rates{};
    unit_of_measure angle_rate_unit = unit_of_measure_arcsecond();
    double scale_rate = 0.0;
    unit_of_measure scale_rate_unit = unit_of_measure_part_per_million();
    double t_0 = 0.0;
    double t_trans = 0.0;
};

// The terms of a polynomial parameter list; A and B hold dim² coefficients, A[dim·i + j] that of u^i v^j.
struct polynomial_values
{
    std::array<double, 3> offsets{};
    unit_of_measure offset_unit = unit_of_measure_meter();
    int32_t dim = 0;
    std::vector<double> a;
    std::vector<double> b;
    double source_factor = 1.0;
    double target_factor = 1.0;
};

// The largest polynomial degree a text may ask for: dim² coefficients are allocated from the text.
inline constexpr int32_t max_polynomial_dim = 64;

class wkt_reader
{
public:
    wkt_reader() = default;

    std::string error;
    item_metadata metadata;

    // Set-ups: the container of a parsed text's top-level elements.
    bool read_crs(const wkt_object& tree, coordinate_manager& manager, bool build);
    bool read_crs_text(const std::string& text, coordinate_manager& manager, bool build);
    bool add_crs(const wkt_object& tree, transform_manager& managers, bool build);
    bool add_crs_text(const std::string& text, transform_manager& managers, bool build);
    bool read_metadata(const wkt_object& tree, item_metadata& record);
    bool read_metadata_text(const std::string& text, item_metadata& record);

    // Coordinate reference systems.
    // The datum's TOWGS84 or CONCAT_MT, when it has one, becomes a transformation the caller owns.
    bool read_geographic_cs(const wkt_object& node, geodetic_datum& datum, unit_of_measure& angular_unit,
                            std::unique_ptr<transformation>& transformation_out);
    bool read_geographic_crs(const wkt_object& node, std::string& datum_name, unit_of_measure& angular_unit,
                             coordinate_manager& manager);
    bool read_projected_crs(const wkt_object& node, std::string& datum_name, coordinate_manager& manager);
    bool read_compound_crs(const wkt_object& node, std::string& datum_name, coordinate_manager& manager);
    bool read_local_survey_crs(const wkt_object& node, std::string& datum_name, coordinate_manager& manager);
    bool read_geographic_crs_text(const std::string& text, std::string& datum_name,
                                  coordinate_manager& manager);
    bool read_projected_crs_text(const std::string& text, std::string& datum_name,
                                 coordinate_manager& manager);
    bool read_compound_crs_text(const std::string& text, std::string& datum_name,
                                coordinate_manager& manager);

    // Datum-level elements; nothing is registered.
    bool read_datum(const wkt_object& node, geodetic_datum& datum,
                    std::unique_ptr<transformation>& transformation_out);
    bool read_spheroid(const wkt_object& node, datum_ellipsoid& ellipsoid);
    bool read_prime_meridian(const wkt_object& node, datum_meridian& meridian,
                             const unit_of_measure& angular_unit);
    bool read_engineering_grid(const wkt_object& node, engineering_grid& grid);

    // Projections.
    std::unique_ptr<map_projection> read_projection(const datum_ellipsoid& ellipsoid,
                                                    const unit_of_measure& angle_unit,
                                                    const wkt_object& projcs);
    std::unique_ptr<map_projection>
    create_projection(const datum_ellipsoid& ellipsoid, const std::string& method,
                      const wkt_parameter_list& parameters, const unit_of_measure& angle_unit,
                      const unit_of_measure& length_unit, const unit_of_measure& scale_unit,
                      bool web_named = false);
    static bool is_supported_projection_name(const std::string& name);

    // Horizontal datum transformations. Each sets its output to null first; on success the caller owns
    // what it holds.
    bool read_towgs84(const wkt_object& node, std::unique_ptr<transformation_matrix>& out);
    bool read_parameterized_transformation(const wkt_object& node,
                                           std::unique_ptr<transformation_matrix>& out,
                                           const std::string& method, const authority& owner);
    // A list without a Helmert value fails, yet leaves a zero translation in the output for the readers
    // that take the Helmert part of a list as their fallback.
    bool create_parameterized_transformation(const wkt_parameter_list& list,
                                             std::unique_ptr<transformation_matrix>& out,
                                             const std::string& method, const authority& owner);
    bool read_time_dependent_transformation(const wkt_object& node,
                                            std::unique_ptr<transformation_matrix_epoch>& out,
                                            const std::string& method);
    bool create_time_dependent_transformation(const wkt_parameter_list& list,
                                              std::unique_ptr<transformation_matrix_epoch>& out,
                                              const std::string& method);
    // The first grid-shift PARAM_MT among the children of a PROJCS, read into the grid.
    bool find_correction_grid(const wkt_object& projcs, shift_grid& grid, bool& present);
    // Silent: the callers report. Nothing is stored into the grid unless the whole element reads.
    bool read_grid_shift(const wkt_object& node, shift_grid& grid);
    // A CONCAT_MT of a projection, a grid shift and the inverse projection.
    bool read_grid_transformation(const wkt_object& node, std::unique_ptr<transformation_grid>& out);

    // A TRANSFORM between two geographic systems, whose datums the manager, when given, registers.
    bool read_transformation(const wkt_object& node, transformation_definition& definition,
                             coordinate_manager* manager);
    // The method reader is chosen by the PARAM_MT's name or EPSG method code.
    bool read_param_mt_transformation(const wkt_object& node, std::unique_ptr<transformation>& out,
                                      const geodetic_datum& source, const geodetic_datum& target,
                                      const authority& owner);
    bool read_geographic_transformation(const wkt_parameter_list& list, std::unique_ptr<transformation>& out,
                                        const std::string& method, int32_t code, const geodetic_datum& source,
                                        const geodetic_datum& target);
    bool read_norway_offshore_transformation(const wkt_parameter_list& list,
                                             std::unique_ptr<transformation>& out);
    // Time-specific Helmert transformations are not built: both always fail.
    bool read_time_specific_transformation(const wkt_object& node, std::unique_ptr<transformation>& out,
                                           const std::string& method);
    bool create_time_specific_transformation();
    bool read_polynomial_transformation(const wkt_object& node,
                                        std::unique_ptr<transformation_polynomial>& out,
                                        const authority& owner);

    // Grid shift files named in a parameter list; the files are not looked for here.
    bool read_nadcon_shift(const wkt_parameter_list& list, std::unique_ptr<transformation_grid>& out,
                           const authority& owner);
    bool read_ntv2_shift(const wkt_parameter_list& list, std::unique_ptr<transformation_grid>& out,
                         const authority& owner);

    // Vertical systems and their models.
    bool read_vertical_crs(const wkt_object& node, std::string& datum_name, coordinate_manager& manager);
    bool read_vertical_crs_text(const std::string& text, std::string& datum_name,
                                coordinate_manager& manager);
    bool read_vertical_cs(const wkt_object& node, vertical_datum& datum);
    bool read_geoid_model(const wkt_object& node, std::unique_ptr<geoid>& out, int32_t& type,
                          std::string& reference);
    bool read_vertical_model(const wkt_object& node, const std::string& datum_name, int32_t datum_index,
                             vertical_datum& datum, coordinate_manager& manager);
    // A TRANSFORM holding a VERT_CS: the models of a vertical datum over one geographic system.
    bool read_vertical_transformation(const wkt_object& node, vertical_datum& datum,
                                      coordinate_manager& manager);
    bool read_vertical_transformation_text(const std::string& text, vertical_datum& datum,
                                           coordinate_manager& manager);

    // Value lists: each takes one record; unknown names add a warning and give false.
    bool read_matrix_value(const wkt_parameter& record, matrix_values& values);
    bool read_matrix_rate(const wkt_parameter& record, matrix_rates& rates);
    bool read_poly_value(const wkt_parameter& record, polynomial_values& values);
    bool read_poly_coefficient(const wkt_parameter& record, int32_t dim, std::vector<double>& vector);

    // Definitions found by authority among WKT texts.
    bool find_authorized_definition(const std::string& keyword, const std::string& authority_name,
                                    int32_t code, const std::vector<std::string>& texts, wkt_object& out);
    bool read_authorized_spheroid(const std::vector<std::string>& texts, const std::string& authority_name,
                                  int32_t code, datum_ellipsoid& ellipsoid);
    bool read_authorized_prime_meridian(const std::vector<std::string>& texts,
                                        const std::string& authority_name, int32_t code,
                                        datum_meridian& meridian);

    // Node utilities.
    bool append_error(const std::string& text);
    bool read_child_authority(const wkt_object& node, authority& value);
    void read_item_authority(const wkt_object& node, authorized_item& holder);
    void read_datum_authority(const wkt_object& node, datum_item& datum);
    bool read_geogcs_name(const wkt_object& node, named_item& item);
    bool read_node_name(const wkt_object& node, std::string& name);
    bool read_item_unit(const wkt_object& node, unit_item& item);
    bool read_item_area(const wkt_object& node, area_item& item);
    // The geographic system the models of a vertical transformation refer to, by name and index.
    bool find_vertical_reference(const wkt_object& node, std::string& datum_name, int32_t& datum_index,
                                 coordinate_manager& manager);
    bool make_shift_transformation(const wkt_parameter_list& list, int32_t variant, const shift_grid& shift,
                                   double accuracy, const authority& owner,
                                   std::unique_ptr<transformation_grid>& out);
    // The PARAMETER list, or false with a message when a number it needs does not read.
    bool read_parameters(const wkt_object& node, wkt_parameter_list& list);
};
} // namespace Vek::geo2::wkt
