// Whole-file reads and crash-safe writes of project files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vek::engine
{
// Throws a failure with TM_ERR_FILE when the file cannot be read.
std::vector<uint8_t> load_file(const std::string& path);
// Writes a temporary file beside the target, flushes it to the disk and renames it over the target, so
// that a reader sees the old file or the new one and a crash leaves the old one whole.
void save_file(const std::string& path, const std::vector<uint8_t>& bytes);
} // namespace Vek::engine
