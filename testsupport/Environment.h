// Environment variables set for one test and put back as they were afterwards: the tests of an
// executable share one process. A change of TZ takes effect at once.
#pragma once

#include <optional>
#include <string>

namespace Vek::TestSupport
{
class ScopedEnvironment
{
public:
    // Sets name to value, or removes it for std::nullopt.
    ScopedEnvironment(std::string name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};
} // namespace Vek::TestSupport
