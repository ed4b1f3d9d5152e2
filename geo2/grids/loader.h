// The root of the model-file loaders: the resolved data file and the policy for missing files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vek::geo2
{
class loader
{
public:
    loader();
    loader(const loader& other);
    loader& operator=(const loader& other);
    virtual ~loader() = default;

    virtual void reset();
    virtual void register_prototype() {}
    virtual void set_file(const std::string& name);
    virtual const std::string& file() const { return file_name; }

    std::string resolve_path(const std::string& name);
    void report_missing_file(const std::string& path) const;

    bool is_loaded() const { return loaded; }
    bool exists() const { return file_exists; }
    int32_t order() const { return byte_order; }

protected:
    std::string file_name;
    bool loaded = false;
    bool file_exists = true;
    // 0: stored little-endian; -1: every 32-bit value is byte-swapped when read.
    int32_t byte_order = 0;
};

// Copy of the setting "loader_quiet_fail", refreshed at every loader construction.
extern int32_t loader_quiet_fail;

// Reads a whole file into the buffer and returns its size; throws file_open_error.
std::size_t read_whole_file(const std::string& path, std::vector<uint8_t>& buffer);

// Reads at most n bytes of the file's start; true when the file holds at least n bytes.
bool read_file_head(const std::string& path, std::vector<uint8_t>& buffer, std::size_t n);
} // namespace Vek::geo2
