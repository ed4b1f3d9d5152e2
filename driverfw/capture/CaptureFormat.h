// The two forms of a capture file, which every writer and reader of captures shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Vek::driverfw
{
// The first form: datagrams one after another, each a 32-bit little-endian byte count and its bytes.
// The timed form starts with this text, whose first four bytes name no datagram as a count would; each
// datagram then carries its count, the 64-bit little-endian nanoseconds since 1970-01-01 UTC at which it
// arrived, and its bytes.
inline constexpr std::string_view kTimedCaptureMagic{"VEKCAP2\n", 8};
inline constexpr size_t kTimedRecordHeaderSize = 12;
} // namespace Vek::driverfw
