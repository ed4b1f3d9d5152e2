// The compact lines of what an update of the output buffer changed: one line per block with the values of
// its records, for every kind of observation a driver writes.
#pragma once

#include "tools/controller/Controller.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vek::tools
{
class BlockLines
{
public:
    // The ids of the headings the table row shows; the description's observations name the navigation
    // values.
    BlockLines(std::set<int32_t> headingIds, std::vector<ObservationDescription> observations)
        : m_headingIds(std::move(headingIds)), m_observations(std::move(observations))
    {
    }

    // A line for each block whose time moved since the last call (every block with records at the first),
    // leaving out the time stamps and rings that repeat other blocks and, where the table row shows the
    // whole block already, the block itself.
    std::string Changed(const std::vector<OutputBlock>& blocks);
    // Whether any block's time moved since the last call of Changed.
    bool Moved(const std::vector<OutputBlock>& blocks) const;

private:
    std::set<int32_t> m_headingIds;
    std::vector<ObservationDescription> m_observations;
    std::map<int, CVEKTime> m_seen;
};

// The unit of an observation type's values as the programs print it ("m", "deg", "m/s²" in UTF-8); blank
// for a count, empty for a type without one.
std::string UnitText(int32_t type);

// What a block of the output buffer holds, by its type: "navigation", "motion ring", "datagram time".
const char* BlockTypeName(int32_t type);

// One block's line: its kind and its records' values, "  usbl 107: dX=1.20 dY=-3.40 dZ=25.00"; navigation
// values under the tags of the observations and with their units, "VESSEL=271.5 deg".
std::string BlockLine(const OutputBlock& block, const std::vector<ObservationDescription>& observations);
} // namespace Vek::tools
