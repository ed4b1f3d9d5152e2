// One complete coordinate system set-up: its geodetic datums, the transformation definitions between them,
// vertical datums, projection or engineering datum and units, with the operations and datum chains built
// from them and the conversion of positions along those chains.
#pragma once

#include "geo2/grids/definitions/projection.h"
#include "geo2/items/bases/item_bases.h"
#include "geo2/items/settings/referenced_files.h"
#include "geo2/items/units/unit_of_measure.h"
#include "geo2/operations/base/operation_owner.h"
#include "geo2/operations/datums/geodetic_datum.h"
#include "geo2/operations/datums/vertical_datum.h"
#include "geo2/operations/errors/error_policy.h"
#include "geo2/operations/positions/position_item.h"
#include "geo2/operations/sequences/datum_conversion.h"
#include "geo2/operations/sequences/datum_transformation.h"
#include "geo2/operations/transformations/transformation_definition.h"
#include "geo2/operations/transformations/transformation_matrix.h"
#include "geo2/projections/methods/engineering_datum.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vek::geo2
{
class geoid;

// Datum codes that stand for a datum by its shape rather than by its position in the registry.
namespace datum_code
{
inline constexpr int32_t system = -1;
inline constexpr int32_t wgs_84 = -2;
inline constexpr int32_t grs_1980 = -3;
} // namespace datum_code

using word_list = std::vector<std::string>;
using vertical_model_list = std::vector<std::unique_ptr<vertical_model>>;

// The parts of a set-up that carry a name and an authority of their own.
namespace component
{
inline constexpr uint16_t geodetic_datum = 2;
inline constexpr uint16_t projection = 4;
inline constexpr uint16_t engineering_datum = 8;
inline constexpr uint16_t grid_system = 12;
inline constexpr uint16_t vertical_datum = 32;
inline constexpr uint16_t system = 255;
} // namespace component

// How the global reference datum was found.
namespace reference_kind
{
inline constexpr int32_t added = 11;
inline constexpr int32_t named_wgs84 = 12;
inline constexpr int32_t named_itrf = 22;
// Realised by a separate datum on a practically equal ellipsoid.
inline constexpr int32_t realised = 33;
} // namespace reference_kind

// A name that is not empty and a code of 0 or more.
bool authority_is_valid(const geo2::authority& value);

// Source and target of a conversion made once and run for many points.
struct conversion_pair
{
    position_item source;
    position_item target;
    coordinate_type_t source_units = 0;
    coordinate_type_t target_units = 0;
};

class coordinate_manager : public authorized_alias_item, public operation_owner
{
public:
    coordinate_manager();
    // Copies the definitions and rebuilds; indices, caches, operations and chains start afresh.
    coordinate_manager(const coordinate_manager& other);
    coordinate_manager& operator=(const coordinate_manager& other);
    ~coordinate_manager() override;

    void clear();
    void copy_definitions(const coordinate_manager& source);

    // Geodetic datum registry.
    int32_t add_geodetic_datum(const geodetic_datum& datum);
    int32_t add_system_datum(const geodetic_datum& datum);
    // The exact name, else a datum whose name or ellipsoid name holds the name's words, else the system
    // datum: an unknown name is logged, since the system datum then stands in for it.
    int32_t resolve_datum_index(const std::string& name) const;
    int32_t datum_index_by_words(const word_list& words) const;
    int32_t datum_index_by_words_except(const word_list& words, int32_t excluded) const;
    int32_t count_datums_by_words(const word_list& words) const;
    int32_t geodetic_datum_index(const std::string& name) const;
    int32_t geodetic_datum_index_except(const std::string& name, int32_t excluded) const;
    const geodetic_datum* find_geodetic_datum(const std::string& name) const;
    const geodetic_datum* find_geodetic_datum_except(const std::string& name, int32_t excluded) const;
    const geodetic_datum* find_geodetic_datum_by_words(const word_list& words) const;
    const geodetic_datum* find_geodetic_datum_by_words_except(const word_list& words, int32_t excluded) const;
    const geodetic_datum* find_equivalent_datum(const word_list& words, const geodetic_datum& prototype,
                                                const std::vector<int32_t>& modes = {3, 2}) const;
    const geodetic_datum* find_equal_datum(const geodetic_datum& prototype) const;
    int32_t datum_index_of(int32_t code) const;
    const geodetic_datum* geodetic_datum_at(int32_t code) const;
    geodetic_datum* geodetic_datum_at(int32_t code);
    std::string datum_name_of(int32_t code) const;
    const geodetic_datum* system_datum() const;
    int32_t select_system_datum(const std::string& name);
    bool ensure_system_datum();
    int32_t system_datum_index();
    int32_t current_system_datum_index() const;
    const std::string& system_datum_name() const { return system_reference.name; }
    const std::string& system_datum_alias() const { return system_reference.alias; }
    const geo2::authority& system_datum_authority() const { return system_reference.authority; }
    void set_system_datum_alias(const std::string& text) { system_reference.alias = text; }
    void set_system_datum_authority(const geo2::authority& value);
    std::string system_ellipsoid_name() const;
    int32_t rename_geodetic_datum(geodetic_datum* datum, const std::string& new_name);
    int32_t rename_geodetic_datum(const std::string& current_name, const std::string& new_name);
    int32_t datum_adjacency(const std::string& first, const std::string& second) const;
    static int32_t index_adjacency(int32_t i, int32_t j);
    int32_t replace_geodetic_datum(int32_t code, const geodetic_datum& definition);
    int32_t replace_geodetic_datum(const std::string& name, const geodetic_datum& definition);
    const std::vector<geodetic_datum>& geodetic_datums() const { return datums; }

    // Transformation definition registry.
    int32_t add_transformation_definition(const transformation_definition& definition);
    // Without clone the manager takes the transformation itself, also when it is refused.
    int32_t add_transformation(const std::string& source_name, const std::string& target_name,
                               transformation* given, bool clone);
    const transformation_definition* find_transformation_definition(const std::string& source_name,
                                                                    const std::string& target_name) const;
    transformation* find_transformation(const std::string& source_name, const std::string& target_name) const;
    const transformation_definition* transformation_definition_at(size_t index) const;
    transformation_definition* transformation_definition_at(size_t index);
    int32_t transformation_definition_index(int32_t a, int32_t b) const;
    int32_t transformation_definition_index_by_words(const word_list& words) const;
    const std::vector<transformation_definition>& transformation_definitions() const { return definitions; }

    // Vertical datums, found through the geodetic datum they refer to.
    vertical_datum* vertical_datum_by_code(int32_t geodetic_index);
    const vertical_datum* vertical_datum_by_code(int32_t geodetic_index) const;
    void add_vertical_datum(const vertical_datum& datum) { vertical_datums.push_back(datum); }
    void attach_vertical_datum(vertical_datum& datum);
    // Resolves the datum indices of every definition by name, ignoring case, and collects the files the
    // set-up needs; false when a definition names a datum that is not registered.
    bool resolve_transformation_definitions();
    vertical_datum* vertical_datum_by_name(const std::string& geodetic_name);
    vertical_datum* system_vertical_datum();
    // Null when the vertical datum is missing or holds no model.
    const vertical_model_list* vertical_models(int32_t geodetic_index) const;
    const vertical_model_list* vertical_models(const std::string& geodetic_name) const;
    const vertical_model_list* system_vertical_models() const { return vertical_models(system_index); }
    // The one vertical datum of the geodetic datum, created when there is none.
    vertical_datum* vertical_datum_for(const std::string& vertical_name, const std::string& geodetic_name);
    vertical_datum* replace_vertical_datum(const vertical_datum& datum);
    vertical_model* find_fixed_offset(const std::string& datum_name, double offset_metres) const;
    vertical_model* find_fixed_offset(const std::string& datum_name, double value,
                                      const unit_of_measure& unit) const;
    // An equal offset is added again; a zero offset or an unknown datum adds nothing.
    vertical_model* add_fixed_offset(const std::string& datum_name, double offset_metres);
    vertical_model* add_fixed_offset(const std::string& datum_name, double value,
                                     const unit_of_measure& unit);
    bool set_fixed_offset(const std::string& datum_name, double offset_metres);
    bool set_fixed_offset(const std::string& datum_name, double value, const unit_of_measure& unit);
    bool replace_fixed_offset(const std::string& datum_name, double new_metres, double old_metres);
    // Which -1 sums every fixed offset; datum index -1 is the system datum.
    double fixed_offset_height(int32_t geodetic_index, int32_t which) const;
    double fixed_offset_height(int32_t geodetic_index, int32_t which, const unit_of_measure& unit) const;
    // The model by its code, or by its file for a TIN model, on the datum given by name (ignoring case) or
    // by code; null when that datum or the vertical datum of the geodetic datum is missing.
    vertical_model* find_vertical_model(const std::string& geodetic_name, int32_t code,
                                        const std::string& file_name, const std::string& datum_name);
    vertical_model* find_vertical_model(const std::string& geodetic_name, int32_t code,
                                        const std::string& file_name, int32_t datum_code);
    vertical_model* find_geoid_model(const std::string& geodetic_name, const geoid* model,
                                     const std::string& datum_name);
    vertical_model* find_geoid_model(const std::string& geodetic_name, const geoid* model,
                                     int32_t datum_code);
    // Null when the datum is unknown, the model holds no geoid or an equal model is already held; kind is
    // the model type (1, 11 or 12).
    vertical_model* add_geoid_model(const std::string& geodetic_name, const grid_model_item& parameters,
                                    const std::string& datum_name, int32_t kind);
    vertical_model* add_geoid_model(const std::string& geodetic_name, const grid_model_item& parameters,
                                    int32_t datum_code, int32_t kind);
    vertical_model* add_geoid_model(const std::string& geodetic_name, const geoid* model,
                                    const std::string& datum_name, int32_t kind);
    vertical_model* add_geoid_model(const std::string& geodetic_name, const geoid* model, int32_t datum_code,
                                    int32_t kind);
    // Given minus converted height, or converted minus given with vertical_first for a vertical kind.
    double height_difference(const point3& point, const std::string& datum_name, coordinate_type_t kind,
                             bool vertical_first);
    // The height differences the models made at the last point, by model type.
    bool vertical_model_offsets(int32_t geodetic_index, double& geoid, double& correction,
                                double& fixed) const;
    bool vertical_model_offsets(const std::string& geodetic_name, double& geoid, double& correction,
                                double& fixed) const;
    void collect_shift_grid_files(const shift_grid* grid);
    // The data files of the geoid models. Their names come from project files, so only a bare file name is
    // taken, and only found inside the data folders.
    void collect_geoid_model_files();

    // Operations and datum chains.
    void prepare();
    bool build_operations();
    void refresh_operations();
    void ensure_operations();
    int32_t rebuild_name_index();
    void collect_operations();
    void clear_operations();
    void clear_datum_chains() { chains.clear(); }
    void clear_datum_sequences() { sequences.clear(); }
    void clear_positions();
    bool has_operations() const { return !datum_operations.empty() || !transformation_operations.empty(); }
    bool is_prepared() const { return prepared; }
    // The chain from one datum to another; null when there is none.
    const datum_transformation* find_datum_transformation(int32_t source, int32_t target) const;
    datum_transformation* find_datum_transformation(int32_t source, int32_t target);

    // Position kind words and units.
    coordinate_type_t available_kinds(coordinate_type_t flag) const;
    coordinate_type_t adjust_kind(int32_t index, coordinate_type_t kind) const;
    static coordinate_type_t internal_kind(coordinate_type_t kind);
    static coordinate_type_t unit_bits(coordinate_type_t kind) { return kind & 0xFF00; }
    double length_factor(coordinate_type_t kind) const;
    double angular_factor(coordinate_type_t kind) const;
    double degrees_per_unit(coordinate_type_t kind) const;
    coordinate_type_t to_internal_units(coordinate_type_t kind, point3& point) const;
    void from_internal_units(coordinate_type_t kind, point3& point) const;

    // Positions.
    void set_position(const point3& point, const std::string& datum_name, coordinate_type_t kind);
    void set_position(const point3& point, int32_t datum_index, coordinate_type_t kind);
    void set_position(const position_item& item);
    // The status is the result's validity, 0 when no result reaches the wanted datum and kind.
    void get_position(point3& out, int32_t datum_index, coordinate_type_t kind, validity_t& status);
    void get_position(point3& out, const std::string& datum_name, coordinate_type_t kind, validity_t& status);
    void get_position(point3& out, const std::string& datum_name, coordinate_type_t kind);
    void get_position(point3& out, position_item& item);
    void convert_point(const point3& point, int32_t datum_index, coordinate_type_t input_kind,
                       coordinate_type_t output_kind);
    void compute_output(int32_t datum_index, coordinate_type_t kind);
    bool prepare_conversion(const std::string& source_name, coordinate_type_t source_kind,
                            const std::string& target_name, coordinate_type_t target_kind,
                            conversion_pair& pair);
    bool prepare_conversion(int32_t source_code, coordinate_type_t source_kind, int32_t target_code,
                            coordinate_type_t target_kind, conversion_pair& pair);
    void convert_with_pair(point3& out, const point3& point, const conversion_pair& pair);
    void convert_in_sequence(position_item& item, coordinate_type_t kind);
    void convert_along_chain(position_item& item, int32_t target_index, coordinate_type_t kind);
    const position_item& input_position() const { return input; }
    const position_item& output_position() const { return output; }

    // Projection, engineering grid and the quantities of the map grid. The forms of a datum answer only
    // for the system datum.
    const geo2::projection* projection_of_datum(int32_t datum_index) const;
    const map_projection* map_projection_of_datum(int32_t datum_index) const;
    const geo2::engineering_datum* engineering_datum_of_datum(int32_t datum_index) const;
    const engineering_grid* engineering_grid_of_datum(int32_t datum_index) const;
    // A copy of the grid; the one held already stays.
    void set_correction_grid(const shift_grid* grid);
    void set_engineering_grid(engineering_grid* grid, bool clone);
    void clear_projection();
    void clear_engineering_datum();
    // Transverse Mercator on the system datum's ellipsoid; without a system datum the present map
    // projection stays.
    const map_projection* set_utm_projection(int32_t zone, bool north);
    point3 origin(coordinate_type_t kind) const;
    // At a point given in any kind word; answered from the caches while the input stays near it.
    double convergence_at(const point3& point, coordinate_type_t kind);
    std::pair<double, double> scale_factors_at(const point3& point, coordinate_type_t kind);
    double cached_convergence() const;
    std::pair<double, double> cached_scale_factors() const;
    // Geographic points in radians of the system datum.
    double convergence_of(const point3& geographic) const;
    double line_convergence_of(const point3& first, const point3& second) const;
    std::pair<double, double> scale_factors_of(const point3& geographic) const;
    double line_scale_factor_of(const point3& first, const point3& second) const;
    // Longitude and latitude reached, in radians; NaN without a system datum or a position.
    std::pair<double, double> geodesic_direct_at(const point3& point, coordinate_type_t kind, double distance,
                                                 double azimuth);
    std::pair<double, double> geodesic_direct_from(const point3& geographic, double distance,
                                                   double azimuth) const;
    // Distance and azimuth from the first point to the second.
    std::pair<double, double> geodesic_inverse_at(const point3& first, const point3& second,
                                                  coordinate_type_t kind);
    std::pair<double, double> geodesic_inverse_of(const point3& first, const point3& second,
                                                  int32_t datum_index = datum_code::system) const;
    // The grid's rotation plus the angle, within [-pi, pi).
    static double wrap_rotation(const engineering_grid& grid, double angle);

    // Names and authorities of the parts; with fallback a part without its own takes a related part's.
    void set_component_name(uint16_t code, const std::string& text);
    std::string component_name(uint16_t code, bool fallback) const;
    void set_component_authority(uint16_t code, const std::string& authority_name, int32_t value);
    void set_component_authority(uint16_t code, const std::string& authority_name,
                                 const std::string& code_text);
    geo2::authority component_authority(uint16_t code, bool fallback) const;
    bool component_authority_code(uint16_t code, std::string& authority_name, int32_t& value,
                                  bool fallback) const;
    bool component_authority_text(uint16_t code, std::string& authority_name, std::string& code_text,
                                  bool fallback) const;
    // Renames the system datum, or selects it by the name when there is none.
    int32_t name_system_datum(const std::string& text);
    unit_of_measure resolved_length_unit() const;
    unit_of_measure resolved_angular_unit() const;

    // The global reference datum: WGS 84 when the set-up holds it, else an ITRF realisation; added with
    // an automatic link when there is neither.
    const geodetic_datum* reference_datum() const;
    std::string reference_datum_name() const;
    std::string reference_name(bool realisation) const;
    int32_t reference_datum_index(bool itrf) const;
    int32_t find_reference_datum(bool itrf);
    int32_t select_reference_datum(const std::string& text);
    void set_reference_kind(int32_t kind, int32_t index);
    void force_reference_kind(int32_t kind, int32_t index);
    int32_t current_reference_kind();
    int32_t stored_reference_kind() const { return reference_kind_value; }
    int32_t realisation() const { return realisation_index; }
    bool reference_is_named();
    bool ensure_reference_datum(bool itrf);
    int32_t find_grs80_datum(bool itrf) const;
    bool ensure_grs80_datum(bool itrf);
    // The one datum whose ellipsoid axes are closest to the shape's, else -1 with the equally close ones
    // in the candidates.
    int32_t closest_ellipsoid_datum(const ellipsoid& shape, std::vector<int32_t>& candidates,
                                    int32_t excluded) const;
    int32_t nearest_by_year(int32_t year, const std::vector<int32_t>& candidates) const;
    int32_t nearest_by_chain(int32_t target, const std::vector<int32_t>& candidates) const;
    int32_t create_wgs84_datum();
    int32_t create_grs80_datum();
    void link_wgs84_datum();
    void link_reference_datum();
    // The one Helmert from the system datum to the reference datum, an identity when there is none on
    // the way; null when the way holds other steps or more than one Helmert.
    std::unique_ptr<transformation_matrix> matrix_to_reference_datum() const;
    // Decimal year, 0 for the present; the number of dated Helmert transformations set.
    int32_t set_transformation_epochs(double epoch);
    double transformation_epoch(size_t index) const;
    // Today's decimal year, from the clock when one is set.
    double decimal_year() const;

    // What operations ask of their owner.
    operation* find_operation(int32_t kind, coordinate_type_t type, int32_t datum_index) override;
    operation* find_operation_by_name(int32_t kind, coordinate_type_t type,
                                      const std::string& datum_name) override;
    operation* find_operation_with_position(coordinate_type_t type, int32_t datum_index) override;
    operation* find_operation_with_position_by_name(coordinate_type_t type,
                                                    const std::string& datum_name) override;
    operation* find_operation_by_kind(int32_t kind, int32_t datum_index) override;
    operation* find_operation_by_kind_and_name(int32_t kind, const std::string& datum_name) override;
    void convert_position(position_item& item, int32_t target_datum_index,
                          coordinate_type_t wanted_type) override;
    void convert_position_by_name(position_item& item, const std::string& target_datum_name,
                                  coordinate_type_t wanted_type) override;
    void set_calculation_policy(int32_t mode) override { calculation_failed.set_mode(mode); }
    const error_policy& calculation_policy() const override { return calculation_failed; }
    void set_input_policy(int32_t mode) override { invalid_input.set_mode(mode); }
    const error_policy& input_policy() const override { return invalid_input; }

    unit_of_measure length_unit;
    unit_of_measure angular_unit;
    // A deque, so that the vertical datums handed out by pointer stay where they are when another is added.
    std::deque<vertical_datum> vertical_datums;
    geo2::projection projection;
    geo2::engineering_datum engineering;
    authorized_alias_item grid_system_reference;
    referenced_files files;
    // Where the present date comes from; the system clock when empty.
    std::function<double()> clock;

private:
    bool datum_matches_words(const geodetic_datum& datum, const word_list& words) const;
    bool system_index_valid() const;
    // The system datum when it passes the test, then, when others is set, the first datum in order that
    // does; the excluded index is skipped in both steps.
    template <class predicate>
    const geodetic_datum* system_datum_first(const predicate& test, int32_t excluded, bool others) const;
    void copy_settings(const coordinate_manager& other);
    void rename_references(const std::string& old_name, const std::string& new_name);
    void adopt_units();
    void attach_to_sequence(const std::shared_ptr<operation>& step, const std::string& datum_name,
                            int32_t datum_index);
    void build_datum_chains();
    bool link_datum_sequences();
    datum_conversion* sequence_of(int32_t datum_index);
    template <class question> operation* ask_by_kind(int32_t kind, int32_t datum_index, const question& ask);
    bool grid_caches_hold(const point3& point, coordinate_type_t kind) const;
    void refresh_grid_caches(const point3& point, coordinate_type_t kind);
    bool system_geographic(const point3& point, coordinate_type_t kind, point3& geographic);
    // The kind update shared by the reference look-ups; true when the realisation was searched anew.
    bool note_reference(int32_t kind, int32_t found);
    int32_t closest_for_reference(const ellipsoid& shape);
    void add_automatic_link(const std::string& source_name, const std::string& target_name);
    void store_input(const point3& point, int32_t datum_index, coordinate_type_t kind);

    bool prepared = false;
    std::vector<geodetic_datum> datums;
    std::vector<transformation_definition> definitions;
    std::map<std::string, int32_t> name_index;
    std::vector<std::shared_ptr<operation>> datum_operations;
    std::vector<std::shared_ptr<operation>> transformation_operations;
    std::map<int32_t, std::vector<datum_transformation>> chains;
    std::map<int32_t, datum_conversion> sequences;
    position_item input;
    position_item output;
    double convergence_cache;
    std::pair<double, double> scale_cache;
    authorized_alias_item system_reference;
    int32_t system_index = -1;
    int32_t reference_index = -1;
    int32_t reference_kind_value = -1;
    int32_t realisation_index = -1;
    error_policy invalid_input{policy_mode::not_set};
    error_policy calculation_failed{policy_mode::not_set};
};
} // namespace Vek::geo2
