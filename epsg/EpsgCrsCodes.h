// The EPSG codes identified for one coordinate reference system, with the two codes derived from them.
#pragma once
#include <cstdint>

namespace Vek::geo2
{
struct EpsgCrsCodes
{
    int64_t geographic = 0;
    int64_t projected = 0;
    int64_t compound = 0;
    int64_t vertical = 0;
    int64_t horizontalUnit = 0;
    int64_t verticalUnit = 0;
    // 100000, the user's own area, when the system has none.
    int64_t areaOfUse = 100000;
    bool horizontalIdentified = false;
    bool identified = false;

    // The compound code, else the projected, else the geographic one; 0 when not identified.
    int64_t BestCode() const
    {
        if (!identified)
            return 0;
        return compound != 0 ? compound : projected != 0 ? projected : geographic;
    }
    // The projected code, else the geographic one; 0 when the horizontal codes are not identified.
    int64_t HorizontalCode() const
    {
        if (!horizontalIdentified)
            return 0;
        return projected != 0 ? projected : geographic;
    }
};
} // namespace Vek::geo2
