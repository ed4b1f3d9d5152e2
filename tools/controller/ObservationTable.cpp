#include "tools/controller/ObservationTable.h"

#include "driverfw/base/TimeTagRecord.h"
#include "obs/records/NavObsRecord.h"
#include "obs/records/PosObsRecord.h"
#include "obs/records/VruObsRecord.h"

#include <cstdio>

namespace Vek::tools
{
namespace
{
constexpr int32_t kTimeTagBlock = 26;
constexpr int32_t kPositionBlock = 35;
constexpr int32_t kNavigationBlock = 11;
constexpr int32_t kMotionBlock = 40;
} // namespace

std::string ObservationTableHeader()
{
    return "time tag (UTC)            latitude     longitude  height  heading    roll   pitch   heave\n";
}

std::string ObservationTableRow(const std::vector<OutputBlock>& blocks)
{
    char text[160];
    std::string row;
    TimeTagRecord tag{};
    if (FirstRecord(blocks, kTimeTagBlock, tag))
    {
        const SYSTEMTIME& t = tag.time;
        std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay,
                      t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
        row += text;
    }
    else
        row += std::string(23, ' ');
    sPosObsRecord position{};
    if (FirstRecord(blocks, kPositionBlock, position))
        std::snprintf(text, sizeof text, " %12.7f %13.7f %7.2f", position.latitude, position.longitude,
                      position.height);
    else
        std::snprintf(text, sizeof text, " %12s %13s %7s", "", "", "");
    row += text;
    sNavObsRecord navigation{};
    if (FirstRecord(blocks, kNavigationBlock, navigation))
        std::snprintf(text, sizeof text, " %8.2f", navigation.value);
    else
        std::snprintf(text, sizeof text, " %8s", "");
    row += text;
    sVruObsRecord motion{};
    if (FirstRecord(blocks, kMotionBlock, motion))
        std::snprintf(text, sizeof text, " %7.2f %7.2f %7.3f", motion.roll, motion.pitch, motion.heave);
    else
        std::snprintf(text, sizeof text, " %7s %7s %7s", "", "", "");
    row += text;
    return row + "\n";
}
} // namespace Vek::tools
