// The decoded observations of an output buffer as rows of a readable table: the arrival time, the
// sensor's own time tag, the first position, the heading and the first motion record.
#pragma once

#include "tools/controller/Controller.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace Vek::tools
{
// The first record of the first block of the type; false when there is none.
template <class Record> bool FirstRecord(const std::vector<OutputBlock>& blocks, int32_t type, Record& record)
{
    for (const OutputBlock& block : blocks)
        if (block.type == type && block.first_record.size() >= sizeof record)
        {
            std::memcpy(&record, block.first_record.data(), sizeof record);
            return true;
        }
    return false;
}

// "2024-02-07 23:59:42.000", or blanks of that width for a time of year 0 (none read).
std::string TimeField(const SYSTEMTIME& t);

// The sensor's own time of the time-tag channel's record; a time of year 0 when there is none.
SYSTEMTIME ReceiverTime(const std::vector<OutputBlock>& blocks);

// Two lines: the columns' names and their units.
std::string ObservationTableHeader();
// Empty fields for the kinds the buffer holds no record of. The heading is the navigation record of one of
// the heading ids (the description's observations of type 11, "Bearing (True)").
std::string ObservationTableRow(const std::vector<OutputBlock>& blocks, const std::set<int32_t>& headingIds);
} // namespace Vek::tools
