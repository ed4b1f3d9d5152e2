#include "driverfw/framing/RejectionCounts.h"

namespace Vek::framing
{
std::string RejectionText(const RejectionCounts& rejections)
{
    return std::to_string(rejections.checksum) + " checksum failures, " + std::to_string(rejections.cut) +
           " cut, " + std::to_string(rejections.badLength) + " bad lengths, " +
           std::to_string(rejections.garbageBytes) + " bytes of garbage, " +
           std::to_string(rejections.unread) + " not read";
}
} // namespace Vek::framing
