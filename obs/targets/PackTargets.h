// Packs the targets of the target channel into the record of its block: a header, then each packed target
// behind its byte count.
#pragma once

#include "obs/targets/CTarget.h"
#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>

namespace Vek::Target
{
// The record of the target block: the 28-byte header and the room for packed targets.
constexpr std::size_t TARGET_RECORD_SIZE = 131100;
// No target is begun once this many bytes of packed targets are written.
constexpr std::size_t TARGET_PACK_MARK = 130048;
// The attribute of a target's position, longitude and latitude.
constexpr int POSITION_ATTRIBUTE = 20000;

// Targets with a valid longitude and latitude take them as their position attribute. The packing stops
// before a target that would not fit the destination; a target whose attributes are of other kinds than
// the packer writes is left out. A destination shorter than the header is left as it is.
void PackTargets(std::map<int32_t, CTarget>& targets, std::span<uint8_t> destination, int32_t obsId,
                 const SYSTEMTIME& time);
} // namespace Vek::Target
