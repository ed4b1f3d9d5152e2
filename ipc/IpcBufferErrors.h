// The errors of structural changes to an IPC buffer: a segment that could not grow, a ring that could not
// take a record.
#pragma once

#include <stdexcept>
#include <string>

namespace Vek::IpcBuffer
{
class ResizeError : public std::runtime_error
{
public:
    explicit ResizeError(const std::string& message) : std::runtime_error(message) {}
};

class AddError : public std::runtime_error
{
public:
    explicit AddError(const std::string& message) : std::runtime_error(message) {}
};
} // namespace Vek::IpcBuffer
