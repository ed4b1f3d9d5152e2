// The geoid models of a vertical datum: adding one built from a model definition or from a geoid, and
// finding the one equal to a geoid on a geodetic datum.
#pragma once

#include "geo2/grids/geoids/geoid_model.h"
#include "geo2/operations/datums/vertical_datum.h"

#include <cstdint>
#include <string>

namespace Vek::geo2
{
// Each returns the model the datum now holds, or null when the candidate holds no geoid or the datum
// already holds an equal model. The kind is 1 for a geoid model, 11 or 12 for the height models.
vertical_model* add_geoid_model(vertical_datum& datum, const grid_model_item& parameters,
                                const std::string& datum_name, int32_t datum_index, int32_t kind);
vertical_model* add_geoid_model(vertical_datum& datum, const geoid* model, const std::string& datum_name,
                                int32_t datum_index, int32_t kind);
// The first held model equal to a geoid model of kind 1 holding the geoid on this geodetic datum.
vertical_model* find_geoid_model(const vertical_datum& datum, const geoid* model,
                                 const std::string& datum_name, int32_t datum_index);
} // namespace Vek::geo2
