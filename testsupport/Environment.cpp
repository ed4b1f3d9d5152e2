/*
 * Keeps the variable's earlier state in the object and goes through one helper to set and to
 * restore it, so that both ways the C library reads TZ anew.
 */
#include "testsupport/Environment.h"

#include <cstdlib>
#include <ctime>

namespace Vek::TestSupport
{
namespace
{
void put(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
    ::tzset();
}
} // namespace

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : m_name(std::move(name))
{
    // The old value is copied before put, as setenv may overwrite the storage getenv points into;
    // a variable that was not set leaves m_previous empty and is removed again at the end.
    if (const char* previous = std::getenv(m_name.c_str()))
        m_previous = previous;
    put(m_name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    put(m_name, m_previous);
}
} // namespace Vek::TestSupport
