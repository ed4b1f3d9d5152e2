/*
 * Adds geoid models to a vertical datum and looks them up. Each function builds a temporary
 * geoid_model, and the datum does the storing or comparing.
 */
#include "geo2/grids/geoids/vertical_datum_geoids.h"

namespace Vek::geo2
{
namespace
{
vertical_model* add_of_kind(vertical_datum& datum, geoid_model& candidate, int32_t kind)
{
    // Set before add_model, so that the candidate reaches the datum with its kind.
    candidate.set_model_type(kind, false);
    return datum.add_model(candidate);
}
} // namespace

vertical_model* add_geoid_model(vertical_datum& datum, const grid_model_item& parameters,
                                const std::string& datum_name, int32_t datum_index, int32_t kind)
{
    geoid_model candidate(parameters, datum_name, datum_index);
    return add_of_kind(datum, candidate, kind);
}

vertical_model* add_geoid_model(vertical_datum& datum, const geoid* model, const std::string& datum_name,
                                int32_t datum_index, int32_t kind)
{
    geoid_model candidate(model, datum_name, datum_index);
    return add_of_kind(datum, candidate, kind);
}

vertical_model* find_geoid_model(const vertical_datum& datum, const geoid* model,
                                 const std::string& datum_name, int32_t datum_index)
{
    // The candidate serves only for comparison. With a null geoid it holds none, and
    // geoid_model::equals then leaves the geoid out of the match.
    return datum.find_equal_model(geoid_model(model, datum_name, datum_index));
}
} // namespace Vek::geo2
