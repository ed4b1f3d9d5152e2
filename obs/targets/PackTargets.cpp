/*
 * Fills a block record from a map of targets: they are packed one by one in ascending id order and
 * appended behind a four-byte length. The header is written last, because its count and length are
 * known only when the loop has ended.
 */
#include "obs/targets/PackTargets.h"

#include "obs/records/TargetRecords.h"
#include "obs/targets/TargetPacker.h"

#include <cmath>
#include <cstring>
#include <variant>

namespace Vek::Target
{
void PackTargets(std::map<int32_t, CTarget>& targets, std::span<uint8_t> destination, int32_t obsId,
                 const SYSTEMTIME& time)
{
    if (destination.size() < sizeof(sTargetBlockHeader))
        return;
    const std::span<uint8_t> data = destination.subspan(sizeof(sTargetBlockHeader));
    std::size_t written = 0;
    uint16_t count = 0;
    for (auto& [id, target] : targets)
    {
        if (written > TARGET_PACK_MARK)
            break;
        // The default NO_POSITION, 501, fails both tests. The attribute is set in the caller's own
        // map, not in a copy.
        if (std::fabs(target.y) <= 90 && std::fabs(target.x) <= 180)
            target.attributes.Set(POSITION_ATTRIBUTE, std::pair<double, double>(target.x, target.y));
        std::vector<uint8_t> record;
        try
        {
            record = PackTargetRecord(target);
        }
        catch (const std::bad_variant_access&)
        {
            // An attribute of another kind than the packer writes for its id.
            continue;
        }
        // This test comes before every append, so written never passes data.size() and the
        // subtraction cannot wrap.
        if (4 + record.size() > data.size() - written)
            break;
        const auto length = static_cast<uint32_t>(record.size());
        std::memcpy(data.data() + written, &length, 4);
        std::memcpy(data.data() + written + 4, record.data(), record.size());
        written += 4 + record.size();
        ++count;
    }
    sTargetBlockHeader header{};
    header.time = time;
    header.obsId = obsId;
    header.targetCount = count;
    header.length = static_cast<int32_t>(written);
    std::memcpy(destination.data(), &header, sizeof header);
}
} // namespace Vek::Target
