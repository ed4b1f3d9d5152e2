/*
 * Turns a requested file name into a stored path, and reads files whole or in part into byte
 * buffers. set_file goes through resolve_path, which records in file_exists whether the file was
 * found and hands a miss to report_missing_file. Whether a miss throws depends on
 * loader_quiet_fail, one variable shared by all loaders.
 */
#include "geo2/grids/loader.h"

#include "geo2/grids/loader_errors.h"
#include "geo2/items/models/grid_settings.h"

#include <filesystem>
#include <fstream>

namespace Vek::geo2
{
int32_t loader_quiet_fail = 1;

loader::loader()
{
    loader_quiet_fail = current_grid_settings().loader_quiet_fail;
}

loader::loader(const loader& other) : file_name(other.file_name), byte_order(other.byte_order)
{
    loader_quiet_fail = current_grid_settings().loader_quiet_fail;
}

loader& loader::operator=(const loader& other)
{
    if (this != &other)
    {
        // The base reset is named explicitly so that no override runs here. The flags are copied
        // last because reset and set_file overwrite them.
        loader::reset();
        set_file(other.file_name);
        loaded = other.loaded;
        file_exists = other.file_exists;
        byte_order = other.byte_order;
    }
    return *this;
}

void loader::reset()
{
    file_name.clear();
    loaded = false;
    file_exists = true;
    byte_order = 0;
}

void loader::set_file(const std::string& name)
{
    const std::string path = resolve_path(name);
    if (path != file_name)
        file_name = path;
}

std::string loader::resolve_path(const std::string& name)
{
    const auto found = resolve_grid_file(name);
    // Recorded before the report, which may throw.
    file_exists = !found.empty();
    if (!file_exists)
    {
        report_missing_file(name);
        return name;
    }
    return found.string();
}

void loader::report_missing_file(const std::string& path) const
{
    if (loader_quiet_fail == 0)
        throw file_not_found(path);
}

std::size_t read_whole_file(const std::string& path, std::vector<uint8_t>& buffer)
{
    std::ifstream stream(path, std::ios::binary | std::ios::ate);
    if (!stream)
        throw file_open_error(path);
    const auto size = static_cast<std::size_t>(stream.tellg());
    buffer.resize(size);
    stream.seekg(0);
    // An empty file skips the read and gives an empty buffer and size 0.
    if (size > 0 && !stream.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(size)))
        throw file_read_error(path);
    return size;
}

bool read_file_head(const std::string& path, std::vector<uint8_t>& buffer, std::size_t n)
{
    std::ifstream stream(path, std::ios::binary | std::ios::ate);
    if (!stream)
        throw file_open_error(path);
    const auto size = static_cast<std::size_t>(stream.tellg());
    buffer.resize(std::min(size, n));
    stream.seekg(0);
    stream.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    if (stream.fail())
        throw file_read_error(path);
    // With n = 16, a file of 10 bytes leaves 10 in the buffer and returns false; one of 16 bytes
    // returns true.
    return size >= n;
}
} // namespace Vek::geo2
