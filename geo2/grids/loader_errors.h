// The exceptions through which model-file loaders report missing and unreadable files.
#pragma once

#include "geo2/operations/errors/geo_errors.h"

#include <stdexcept>
#include <string>

namespace Vek::geo2
{
// Derives from geo_error, so handlers of that type catch it; report_missing_file throws it only
// when loader_quiet_fail is 0.
class file_not_found : public geo_error
{
public:
    explicit file_not_found(const std::string& file_path)
        : geo_error("geo2::error: file '" + file_path + "' cannot be found"), path(file_path)
    {
    }

    std::string path;
};
} // namespace Vek::geo2

namespace Vek
{
// A plain runtime_error, so a geo_error handler such as the one in apply_shift does not catch it.
class file_open_error : public std::runtime_error
{
public:
    explicit file_open_error(const std::string& file_path)
        : std::runtime_error("cannot open " + file_path), path(file_path)
    {
    }

    std::string path;
};

// Raised after a successful open, when the bytes asked for could not be read.
class file_read_error : public std::runtime_error
{
public:
    explicit file_read_error(const std::string& file_path)
        : std::runtime_error("cannot read from " + file_path), path(file_path)
    {
    }

    std::string path;
};
} // namespace Vek
