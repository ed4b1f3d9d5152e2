// The definition behind a classic datum-shift, grid-correction or prime-meridian id, the names and
// parameter counts of the shift methods, and the built-in definitions.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

#include <cstdint>

class CShiftInfo : public CObject
{
public:
    // The empty definition.
    CShiftInfo() = default;
    CShiftInfo(const CShiftInfo&) = default;
    CShiftInfo& operator=(const CShiftInfo&) = default;

    int32_t id = -1;
    int32_t method = -1;
    // 1 parametric, 2 needs a grid file, 0 neither.
    int32_t shiftKind = -1;
    int32_t parameterCount = 0;
    // Spheroid list ids; 0 when not set.
    int32_t localEllipsoidId = -1;
    int32_t referenceEllipsoidId = -1;
    // The projection type whose grid coordinates a method 15 grid corrects.
    int32_t gridProjectionType = -1;
    CString fileName;
    CString name;
    // Stated accuracy in metres, or a prime meridian's longitude east of Greenwich in degrees.
    double parameter = 0.0;
};

// "" for an unknown method.
CString GetShiftMethodName(int method);
// 7 for an unknown method.
int GetShiftMethodParameterCount(int method);

bool IsEllipsoidGridShift(int method);
bool IsSupportedShiftMethod(int method);
bool IsProjectionGridShift(int method);
bool IsPrimeMeridianShift(int method);
bool IsTimeDependentShift(int method);
bool IsGreenwichMeridianShift(int method, int id);

bool IsBuiltInShiftId(int id);
// 8901 to 8920.
bool IsPrimeMeridianId(int id);
// The built-in or prime meridian definition of an id; the empty definition for any other.
CShiftInfo GetBuiltInShift(int id);
// The empty definition for an id out of range or without an EPSG prime meridian.
CShiftInfo GetPrimeMeridianShift(int id);
