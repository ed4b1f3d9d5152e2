// The EPSG codes identified for the coordinate system of one WKT text, and how complete that
// identification is.
#pragma once

#include <cstdint>

namespace Vek::geo2
{

struct EpsgCrsCodes
{
    int64_t geographicCrsCode = 0;
    int64_t projectedCrsCode = 0;
    int64_t compoundCrsCode = 0;
    int64_t verticalCrsCode = 0;
    // Set only when the datum had to stand in for a geographic or geocentric system the text did not name.
    int64_t datumCode = 0;
    int64_t projectionMethodCode = 0;
    int64_t horizontalUnitCode = 0;
    // Set only when the vertical system had to be found through its datum.
    int64_t verticalDatumCode = 0;
    int64_t verticalUnitCode = 0;
    // Of the most specific system, and only when the identification is complete.
    int64_t areaOfUseCode = 0;
    int64_t geocentricCrsCode = 0;
    bool verticalIdentified = false;
    bool horizontalIdentified = false;
    bool complete = false;
    bool fitted = false;

    // The compound code, else the projected, else the geographic one; 0 when the identification is not
    // complete.
    int64_t BestCode() const
    {
        if (!complete)
            return 0;
        return compoundCrsCode != 0    ? compoundCrsCode
               : projectedCrsCode != 0 ? projectedCrsCode
                                       : geographicCrsCode;
    }
    // The projected code, else the geographic one; 0 when the horizontal codes are not identified.
    int64_t HorizontalCode() const
    {
        if (!horizontalIdentified)
            return 0;
        return projectedCrsCode != 0 ? projectedCrsCode : geographicCrsCode;
    }
};

} // namespace Vek::geo2
