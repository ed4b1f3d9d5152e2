// Small builders and a readable gtest printer for the tests of the time type and its conversions.
#pragma once

#include "core/time/VEKTime.h"
#include "platform/tests/SystemTimeBuilder.h"

#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>

inline CVEKTime DaySeconds(int32_t day, double seconds)
{
    return CVEKTime(MjdTime{day, 0, seconds});
}

inline void PrintTo(const CVEKTime& time, std::ostream* out)
{
    out->precision(17);
    *out << "day " << time.GetDay() << " seconds " << time.GetSeconds();
}

// Sets an environment variable (TZ, LC_ALL, ...) for the life of the object and restores it after.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_hadOld = old != nullptr;
        if (m_hadOld)
            m_old = old;
        setenv(name, value, 1);
        tzset();
    }
    ~ScopedEnvironment()
    {
        if (m_hadOld)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
        tzset();
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    bool m_hadOld = false;
    std::string m_old;
};
