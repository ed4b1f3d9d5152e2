// The NADCON and HARN shifts between the North American datums: which side is the older datum, which
// registered datum the grid leads to, and the base datum a HARN network is tied to.
#pragma once

#include "geo2/coordmgr/manager/coordinate_manager.h"
#include "geo2/geodb/builder/shift_models.h"
#include "geo2/geodb/reader/record_index.h"

#include <string>

namespace Vek::geo2::db
{
// The name without its last " (HARN)" and the white space before it; unchanged without one.
std::string without_harn(std::string name);

// The NADCON grid of the description from the NAD27 side to NAD83, "NAD83 (1986)" when that is registered.
void add_nadcon_shift(coordinate_manager& manager, std::string from, std::string to,
                      const shift_model_description* description);

// The HARN grid between the two datums, after registering the HARN network's base datum and joining it
// to the reference datum when either is missing.
void add_harn_shift(coordinate_manager& manager, const std::string& from, const std::string& to,
                    const shift_model_description* description);

// For each datum record of a HARN network: its base datum, the NADCON grid from the base to the network,
// and the reference datum joined to the base when the manager has none.
void add_harn_base_datums(const record_index& index, coordinate_manager* manager,
                          const shift_model_lookup& models);

// Takes the transformation between the two datums and gives its definition the description's authority.
void add_with_authority(coordinate_manager& manager, const std::string& from, const std::string& to,
                        std::unique_ptr<transformation> made, const shift_model_description* description);
} // namespace Vek::geo2::db
