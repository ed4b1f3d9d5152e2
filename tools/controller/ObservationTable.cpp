#include "tools/controller/ObservationTable.h"

#include "driverfw/base/TimeTagRecord.h"
#include "driverfw/channels/CDrvInputNavObs.h"
#include "driverfw/channels/CDrvInputPosObs.h"
#include "driverfw/channels/CDrvInputTimetag.h"
#include "driverfw/channels/CDrvInputVruObs.h"
#include "obs/records/NavObsRecord.h"
#include "obs/records/PosObsRecord.h"
#include "obs/records/TimetagObsRecord.h"
#include "obs/records/VruObsRecord.h"

#include <cstdio>
#include <cstring>

namespace Vek::tools
{
std::string TimeField(const SYSTEMTIME& t)
{
    constexpr int kTimeWidth = 23;
    if (t.wYear == 0)
        return std::string(kTimeWidth, ' ');
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond, t.wMilliseconds);
    return text;
}

SYSTEMTIME ReceiverTime(const std::vector<OutputBlock>& blocks)
{
    sTimetagObsRecord record{};
    FirstRecord(blocks, CDrvInputTimetag::BT_TIMETAG, record);
    return record.tag;
}

std::string ObservationTableHeader()
{
    // The widths of the row's fields, each name above its unit.
    constexpr const char* kFormat = "%-23s %-23s %12s %13s %8s %8s %7s %7s %7s\n";
    char text[256];
    std::string header;
    std::snprintf(text, sizeof text, kFormat, "arrival", "receiver time", "latitude", "longitude", "height",
                  "heading", "roll", "pitch", "heave");
    header += text;
    std::snprintf(text, sizeof text, kFormat, "(UTC, host)", "(UTC, receiver)", "(deg)", "(deg)", "(m)",
                  "(deg)", "(deg)", "(deg)", "(m)");
    return header + text;
}

std::string ObservationTableRow(const std::vector<OutputBlock>& blocks, const std::set<int32_t>& headingIds)
{
    char text[160];
    std::string row;
    TimeTagRecord arrival{};
    FirstRecord(blocks, kTimeTagBlockType, arrival);
    row += TimeField(arrival.time);
    row += ' ' + TimeField(ReceiverTime(blocks));
    sPosObsRecord position{};
    const bool hasPosition = FirstRecord(blocks, CDrvInputPosObs::BT_POS_OBS, position);
    // A record without a height id holds no height.
    if (hasPosition && position.heightId != -1)
        std::snprintf(text, sizeof text, " %12.7f %13.7f %8.2f", position.latitude, position.longitude,
                      position.height);
    else if (hasPosition)
        std::snprintf(text, sizeof text, " %12.7f %13.7f %8s", position.latitude, position.longitude, "");
    else
        std::snprintf(text, sizeof text, " %12s %13s %8s", "", "", "");
    row += text;
    std::snprintf(text, sizeof text, " %8s", "");
    for (const OutputBlock& block : blocks)
    {
        if (block.type != CDrvInputNavObs::BT_NAV_OBS || RecordBytesRead(block) < sizeof(sNavObsRecord))
            continue;
        for (size_t at = 0; at + RecordBytesRead(block) <= block.records.size(); at += RecordBytesRead(block))
        {
            sNavObsRecord navigation;
            std::memcpy(&navigation, block.records.data() + at, sizeof navigation);
            if (headingIds.contains(navigation.id))
                std::snprintf(text, sizeof text, " %8.2f", navigation.value);
        }
    }
    row += text;
    sVruObsRecord motion{};
    if (FirstRecord(blocks, CDrvInputVruObs::BT_VRU_OBS, motion))
        std::snprintf(text, sizeof text, " %7.2f %7.2f %7.3f", motion.roll, motion.pitch, motion.heave);
    else
        std::snprintf(text, sizeof text, " %7s %7s %7s", "", "", "");
    row += text;
    return row + "\n";
}
} // namespace Vek::tools
