// The DTMs a context holds by layer: where a DTM, linked or read back from the project, takes its layer with
// a start and an index of its own, and which of them a project keeps when it is written.
#pragma once

#include "engine/api/context.h"
#include "engine/dtm/saved_dtm.h"

#include <cstdint>
#include <vector>

namespace Vek::engine
{
// The DTM's lowest point number that no other layer's DTM answers to: the store may have given one of its
// numbers to a point of that other DTM's layer, which linked with it first.
int32_t free_start(const context& c, int32_t layer, const dtm& surface);

// Puts the DTM on the layer in place of its old one, with a start and an index of its own.
const dtm& place_dtm(context& c, int32_t layer, dtm surface);

// The DTMs that are still the link of their layers' points, as the project file keeps them.
std::vector<saved_dtm> dtms_to_save(const context& c);

// Takes each saved DTM that fits its layer's points as the layer's DTM; one that does not fit is said in
// the log and left out, so that the layer is linked again when asked.
void take_saved_dtms(context& c, std::vector<saved_dtm> saved);
} // namespace Vek::engine
