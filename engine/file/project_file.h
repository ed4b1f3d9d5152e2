// Whole-file reads and crash-safe writes of project files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Vek::engine
{
// Throws a failure with TM_ERR_FILE when the file cannot be read.
std::vector<uint8_t> load_file(const std::string& path);
// Writes a temporary file beside the target, flushes it to the disk and renames it over the target, so
// that a reader sees the old file or the new one and a crash leaves the old one whole. A symbolic link is
// written through: the file it points to gets the bytes and the link stays.
void save_file(const std::string& path, std::span<const uint8_t> bytes);

// The file a path names: the end of the chain of symbolic links it starts, else the path itself. Locks and
// writes go to it, so that a project opened through a link is the one the link points to.
std::string link_target(const std::string& path);
} // namespace Vek::engine
