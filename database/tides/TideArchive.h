// The version word that every tide class writes before its fields, and its check on reading.
#pragma once

#include "core/archive/IArchive.h"

#include <cstdint>
#include <string>

namespace Vek::Tides
{
inline int32_t ReadVersion(IArchive& archive)
{
    int32_t version = 0;
    archive.read_int32(version);
    return version;
}

// Raises error 7 for a version outside low to high; false when it did, for archives that return.
inline bool AcceptVersion(IArchive& archive, int32_t version, int32_t low, int32_t high, const char* reader)
{
    if (version >= low && version <= high)
        return true;
    archive.raise_error(7, std::string("Unsupported version in ") + reader);
    return false;
}
} // namespace Vek::Tides
