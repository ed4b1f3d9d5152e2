// A layer's linked DTM as a project file keeps it: its triangles, and what shows that they are still the
// link of the layer's points, so that a project opens with its DTM instead of linking it again.
#pragma once

#include "engine/dtm/dtm.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Vek::engine
{
struct saved_dtm
{
    int32_t layer = 0;
    double angle = 0.0; // the link limits it was made with
    double distance = 0.0;
    int32_t left_out = 0;
    std::vector<int32_t> numbers;                   // the number of each point v of the DTM
    huge_vector<std::array<uint32_t, 3>> triangles; // corners as points v
    // Of the link's inputs as link_inputs gives them, of left_out and of the points and triangles.
    uint64_t digest = 0;
};

// The digest a saved DTM carries, of what its link was made of (link_inputs) and of the saved DTM itself.
uint64_t saved_digest(uint64_t made_of, const saved_dtm& saved);

// The layer's DTM to save; nothing when the layer's points or the DTM's limits are no longer those it was
// linked from, so that a project never keeps a DTM its points would not link into.
std::optional<saved_dtm> saved_of(const store& data, int32_t layer, const dtm& surface);

// The DTM of a saved one whose digest holds for the layer's points as the store has them and whose points
// and triangles are whole; nothing for any other, which the layer's next link replaces. The start is the
// caller's to choose.
std::optional<dtm> dtm_of_saved(const store& data, saved_dtm saved);
} // namespace Vek::engine
