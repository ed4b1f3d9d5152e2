// Predicates that classify the calculation kinds, file options and datum codes of geoid and level models.
#pragma once

#include "platform/mfc/CString.h"

bool IsGeographicOption(int fileOption);
bool IsGridOption(int fileOption);
bool IsLineOption(int fileOption);
bool IsTinOption(int fileOption);
bool IsDllOption(int fileOption);
bool IsLineKind(int calcKind);
bool IsTinKind(int calcKind);
bool IsExplicitPathKind(int calcKind);
// -2 (WGS84 family), or -3 (GRS80 family) when not strict.
bool IsSatelliteDatum(int datum, int strict);
// -3, or -2 when not strict.
bool IsGrs80Datum(int datum, int strict);
// The extension is "vgfvom", "vgf" or "pro", any case.
bool IsTinFileName(const CString& name);
bool IsProjectFileName(const CString& name);
