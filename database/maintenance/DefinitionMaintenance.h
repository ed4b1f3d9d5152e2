// Keeping definition data usable: unit conversions of stored values, the upgrade of old driver codes, the
// default ASCII logger system and the check of a datum shift's grid files.
#pragma once

#include "platform/mfc/CPtrList.h"

struct sSysDef;
namespace Vek::project
{
class ProjectFolders;
} // namespace Vek::project

// decimals below 0: no rounding. Nothing changes between equal unit types, for a type without a factor or
// for a ratio of exactly 1.
void ConvertUnitTypeFloat(float& v, int fromType, int toType, int decimals);
void ConvertUnitTypeDouble(double& v, int fromType, int toType, int decimals);
void ConvertUnitTypePair(double& a, double& b, int fromType, int toType, int decimals);
void ConvertUnitTypeTriple(double v[3], int fromType, int toType, int decimals);
// A geographic position (projected false) keeps its degrees, made radians for angleType 5; only its height
// is converted.
void ConvertPositionUnits(double p[3], bool projected, int fromType, int toType, int angleType, int decimals);

// True when the record is null or already in the current coding of driver codes.
bool UpgradeSystemTypeCode(sSysDef* record);
// True when a driver code of the list was replaced.
bool RemapSystemTypeCodes(CPtrList& systems);
// Appends the default "ASCII Logger" output system unless the list holds one; newId is its id.
void AddDefaultAsciiLogger(CPtrList& systems, int& newId);

// 0 when every grid file of the shift was found or it needs none, 32 for an unknown shift, 512 when a
// grid file is missing (also while no classic geodesy is installed to look for them).
int CheckDatumShiftFiles(int shiftId, Vek::project::ProjectFolders* settings, int report);
