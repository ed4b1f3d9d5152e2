// Builds a coordinate manager from the indexed header records of a project database file: units,
// datums, datum transformations, the map projection and the local grid.
#pragma once

#include "geo2/coordmgr/manager/coordinate_manager.h"
#include "geo2/geodb/builder/shift_models.h"
#include "geo2/geodb/reader/record_index.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Vek::geo2::db
{
namespace record_id
{
inline constexpr int32_t datum_ellipsoid = 13;
inline constexpr int32_t projection = 16;
inline constexpr int32_t survey_unit = 153;
inline constexpr int32_t evaluation_point = 188;
inline constexpr int32_t datum_shift = 206;
inline constexpr int32_t chart_datum = 228;
inline constexpr int32_t local_grid = 236;
inline constexpr int32_t datum_rates = 246;
inline constexpr int32_t datum_epochs = 247;
} // namespace record_id

struct length_unit_info
{
    bool recognised = false;
    std::string name;
    std::string plural;
    std::string abbreviation;
    double metres_per_unit = 0.0;
    int32_t number = 0;
};

// Fills info from the first unit of the table within 1e-12 relative of the factor; unchanged otherwise.
length_unit_info& recognise_length_unit(double metres_per_unit, length_unit_info& info);

// With build_operations set, the manager's operations are built at the end. An empty shift or geoid model
// catalogue is reported on the standard error stream first, even for a null manager, which is left alone.
// The shift models give grid shifts their files and authorities; without them those shifts add nothing.
void init(const record_index& index, coordinate_manager* manager, bool build_operations,
          const shift_model_lookup& models = {});

void set_survey_unit(const record_index& index, coordinate_manager* manager);
void set_angular_unit(const record_index& index, coordinate_manager* manager);
void add_datums(const record_index& index, coordinate_manager* manager,
                const shift_model_lookup& models = {});
void add_datum_transformations(const record_index& index, coordinate_manager* manager,
                               const shift_model_lookup& models = {});
void build_projection(const record_index& index, coordinate_manager* manager,
                      const shift_model_lookup& models = {});
void set_local_grid(const record_index& index, coordinate_manager* manager);

// The vertical datum of the geodetic datum that a 576-byte geoid model selection names, given the selected
// models of the process's geoid model catalogue and its fixed offset; null when the selection names no model
// and no offset, or no registered datum.
vertical_datum* vertical_reference(std::span<const uint8_t> selection, coordinate_manager* manager);

// The datums of the records by datum number, from 1, with their shift methods resolved through the
// models: entry k - 1 is the last record with number k; an entry without a record has an empty name.
std::vector<geodetic_datum> datum_table(const record_index& index, const unit_of_measure& length,
                                        const shift_model_lookup& models = {});
} // namespace Vek::geo2::db
