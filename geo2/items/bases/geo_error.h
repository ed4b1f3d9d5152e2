// The exception through which geo2 code reports what it cannot do; the operations derive their errors of
// single conversions from it.
#pragma once

#include <stdexcept>
#include <string>

namespace Vek::geo2
{
class geo_error : public std::runtime_error
{
public:
    explicit geo_error(const std::string& message) : std::runtime_error(message) {}
};
} // namespace Vek::geo2
