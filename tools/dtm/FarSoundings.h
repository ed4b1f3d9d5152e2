// FarSoundings: the soundings that lie far outside the rest of a survey, such as a position typed in
// degrees among map coordinates, so that the surveyor can find the line that holds the mistake.
#pragma once

#include "tools/dtm/Soundings.h"

#include <cstddef>
#include <vector>

namespace Vek::tools::dtm
{
struct FarSoundings
{
    // Indexes into the soundings, in file order.
    std::vector<size_t> far;
    // Each one's distance from the middle of the soundings (the larger of the x and y distances from their
    // medians), and the distance within which nine in ten soundings lie.
    std::vector<double> distance;
    double spread = 0.0;
};

// A sounding lies far outside when it is more than ten times the spread from the middle. Soundings mostly
// at one position have no spread, and then none is far.
FarSoundings FindFarSoundings(const Soundings& soundings);

// How many soundings repeat the x and y of an earlier one.
size_t CountRepeatedPositions(const Soundings& soundings);
} // namespace Vek::tools::dtm
