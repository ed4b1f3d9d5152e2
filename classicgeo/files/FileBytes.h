// A grid file read whole into memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace Vek::classicgeo
{
// Null when the file cannot be opened or read to its end.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path);
} // namespace Vek::classicgeo
