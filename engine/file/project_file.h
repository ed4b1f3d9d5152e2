// Whole-file reads and crash-safe writes of project files.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Vek::engine
{
// Throws a failure with TM_ERR_FILE when the file cannot be read.
std::vector<uint8_t> load_file(const std::string& path);

// Writes the bytes to a new file of a name no other writer has, beside the path, flushes it to the disk
// and renames it over the path itself: a reader sees the old file or the new one, a crash leaves the old
// one whole, and a link at the path is replaced, never written through. The new file takes the mode of the
// file it replaces (and its owner and group where this process may give them); a file new to the path takes
// the umask. A file its owner made read-only is not replaced, whoever runs the write. `ready`, when given,
// runs with the written file's descriptor before the rename; what it throws ends the write and leaves the
// old file. Throws a failure with TM_ERR_FILE and the system's errno when the file cannot be written.
void replace_file(const std::string& path, std::span<const uint8_t> bytes,
                  const std::function<void(int)>& ready = {});
// The system's reason for a refused write, as the engine's messages give it.
std::string write_refusal(int system_error);

// replace_file on the file a path names: a symbolic link is written through, so that the file it points
// to gets the bytes and the link stays.
void save_file(const std::string& path, std::span<const uint8_t> bytes,
               const std::function<void(int)>& ready = {});

// The file a path names: the end of the chain of symbolic links it starts, else the path itself. Locks and
// writes go to it, so that a project opened through a link is the one the link points to.
std::string link_target(const std::string& path);
} // namespace Vek::engine
