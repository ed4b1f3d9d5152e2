// What the datum builders take from a grid shift model description (its identifier, file name and EPSG
// codes), how they find one for a shift code, and the authority a description gives a new definition.
#pragma once

#include "geo2/coordmgr/manager/coordinate_manager.h"
#include "geo2/items/models/model_id.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Vek::geo2::db
{
struct shift_model_description
{
    model_id id;
    std::string name;
    std::string file_name;
    int32_t method_code = -1;
    int32_t transformation_code = -1;
};

// The description's file name; empty without one.
inline std::string model_file(const shift_model_description* description)
{
    return description != nullptr ? description->file_name : std::string();
}

// The description of a model identifier, or null; the grid shift model catalogue answers it.
using shift_model_lookup = std::function<const shift_model_description*(const model_id&)>;

// The process's grid shift model catalogue as a look-up (as loaded at the library's start). A description
// it answers stays valid while the look-up or a copy of it lives.
shift_model_lookup catalogue_shift_models();

namespace authority_kind
{
inline constexpr int32_t transformation = 0;
inline constexpr int32_t definition = 1;
inline constexpr int32_t model = 2;
} // namespace authority_kind

// An empty name with code -1 when the description is null, marks no model or gives nothing for the kind.
authority model_authority(int32_t kind, const shift_model_description* description);

// The shift method of a datum or shift record's model code and method: a method of 0 with a code comes
// from the code's model description, and is -1 (unresolved) when the code has none.
struct record_model
{
    int32_t method;
    const shift_model_description* description;
    bool unresolved;
};
record_model record_model_of(int32_t code, int32_t method, const shift_model_lookup& models);

// Gives the definition at the index (kind 1) or its transformation (kind 0) the model's authority; true
// when one was given.
bool set_definition_authority(int32_t kind, const shift_model_description* description,
                              coordinate_manager* manager, int32_t index);
} // namespace Vek::geo2::db
