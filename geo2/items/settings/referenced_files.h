// The data files a coordinate system set-up depends on (grid shift files, geoid model files), each resolved
// through the data folders and marked found or not, and the report of those missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vek::geo2
{
namespace referenced_file_status
{
inline constexpr int32_t found = 1;
inline constexpr int32_t not_found = 2;
inline constexpr int32_t file_error = 3;
} // namespace referenced_file_status

class referenced_file
{
public:
    referenced_file() = default;
    // Resolved through the data folders of every kind, stamped with the time now.
    referenced_file(const std::string& file_name, int32_t kind_value);

    // The resolved path, or the name as given when the file was not found.
    std::string path;
    // Seconds since 1970-01-01 00:00 UTC.
    int64_t check_time = 0;
    int32_t status = 0;
    // 1, 2 and 3 the first, second and third file of a grid shift; 3 also a geoid model's data file.
    int32_t kind = 0;
};

class referenced_files
{
public:
    void clear() { records.clear(); }
    // Resolves the file; a record of the same file added earlier is replaced.
    void add(const std::string& file_name, int32_t kind);
    // Replaces the first record of the same path, else appends.
    void add_record(const referenced_file& record);
    bool find_kind(int32_t kind, referenced_file& record, size_t& index) const;
    bool find_path(const std::string& path, referenced_file& record, size_t& index) const;
    // The records not found or in error.
    int32_t problem_count() const;
    // Each such record's path followed by " not found. " or " file error. ", run on in one line.
    std::string report() const;
    std::string path_of_kind(int32_t kind) const;
    bool has_problem_in_kinds_1_2() const;
    bool has_problem_in_kind_3() const;

    const std::vector<referenced_file>& entries() const { return records; }

private:
    std::vector<referenced_file> records;
};
} // namespace Vek::geo2
