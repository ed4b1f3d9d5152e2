// Display texts, resource labels, images and per-observation-type defaults of the definition type codes.
#pragma once

#include "platform/mfc/CString.h"

CString GetCoordTypeName(int code, bool upperCase);
CString GetCoordTypeAbbr(int code, bool upperCase);
CString GetDatumChoiceName(int code, bool upperCase);
CString GetHeightChoiceName(int code, bool upperCase);
CString GetFilterTypeName(int code);
CString GetVesselObjectChoiceName(int code);
CString GetObjectTypeName(int code);
CString GetSystemTypeName(int code);
CString GetNodeTypeName(int code);
// With group set, the components of a grouped observation (Latitude, Offset (X), ...) give their group's
// name.
CString GetObsTypeName(int type, int group, int systemType);
// Whether the catalogue holds the observation type.
bool IsKnownObsType(int type);

CString GetTideMethodName(int code);
CString GetOptionName(int code);

float GetDefaultObsStdDev(int obsType);
// The default standard deviation in the given unit type; soundVelocity in survey units per second, 0 for
// the default of 1485 m/s.
float GetDefaultObsStdDevInUnit(int obsType, int unitType, double soundVelocity);
float GetDefaultObsTimeout(int obsType);
float GetDefaultObsExtrapolation(int obsType);
// The eUnitType of the observation's values, -1 for none.
int GetDefaultObsUnitType(int obsType);

// Image numbers within the definition image list.
int GetObsTypeImage(int obsType);
int GetNodeTypeImage(int nodeType, bool flagA, bool flagB);
int GetObjectTypeImage(int objectType, int objectNumber);
