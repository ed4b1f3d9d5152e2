// The one guard around every call into a decoder: bad input must not end the driver.
#pragma once

#include "core/log/VLog.h"

#include <exception>

namespace Vek::driver
{
// Runs decode; when it throws, logs the error, calls reset and returns false.
template <class Decode, class Reset> bool GuardedDecode(Decode&& decode, Reset&& reset)
{
    try
    {
        decode();
        return true;
    }
    catch (const std::exception& error)
    {
        VLog::Log(VLog::Error, "Decoder Reset due to the following error: %s", error.what());
        reset();
        return false;
    }
}
} // namespace Vek::driver
