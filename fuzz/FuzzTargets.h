// The table of fuzz targets linked into the seed replay, each under the name of its seed folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

namespace Vek::fuzz
{
using Target = int (*)(const uint8_t* data, size_t size);

extern const std::map<std::string_view, Target> targets;
} // namespace Vek::fuzz
