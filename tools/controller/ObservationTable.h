// The decoded observations of an output buffer as rows of a readable table: the arrival time, the
// sensor's own time tag and the first position, navigation and motion records.
#pragma once

#include "tools/controller/Controller.h"

#include <cstring>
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

// The sensor's own time of the time-tag channel's record; a time of year 0 when there is none.
SYSTEMTIME ReceiverTime(const std::vector<OutputBlock>& blocks);

// Two lines: the columns' names and their units.
std::string ObservationTableHeader();
// Empty fields for the kinds the buffer holds no record of.
std::string ObservationTableRow(const std::vector<OutputBlock>& blocks);
} // namespace Vek::tools
