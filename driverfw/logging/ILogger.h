// The logging interface that decoders hold, so that they log without knowing where the lines go.
#pragma once

#include <string>

namespace Vek::Logging
{
class ILogger
{
public:
    virtual ~ILogger() = default;
    virtual void log(unsigned int severity, const std::string& message) = 0;
};
} // namespace Vek::Logging
