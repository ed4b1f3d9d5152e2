// Small builders and a readable gtest printer for the tests of the time type and its conversions.
#pragma once

#include "core/time/VEKTime.h"
#include "platform/tests/SystemTimeBuilder.h"
#include "testsupport/Environment.h"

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

using Vek::TestSupport::ScopedEnvironment;
