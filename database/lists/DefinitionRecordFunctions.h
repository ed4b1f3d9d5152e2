// Defaults and unit changes of observation and node definitions, node positions in other units, the
// geoid model selection of a height set-up and small record helpers.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstdint>

struct sGeoidModelSelection;
struct sNodeDef;
struct sObsDef;

// 0 for a missing record, else 1.
int FillObsDefDefaults(sObsDef* o, bool withStdDev);
double GetObsDefUnitFactor(const sObsDef* o, bool toMetres, bool toRadians);
sObsDef* AssignObsDef(sObsDef* destination, const sObsDef& values, int newUnitType);
int SetNodeDefUnitDefault(sNodeDef* n);
sNodeDef* AssignNodeDef(sNodeDef* destination, const sNodeDef& values, int newUnitType);
void GetNodePositionInSurveyUnits(double& x, double& y, double& z, const sNodeDef* n);
void GetNodePositionInUnit(double& x, double& y, double& z, const sNodeDef* n, int unitType, int flag);

// The floats at offsets 32, 36 and 40 of the record.
BOOL HasZeroFloatOffset(const BYTE* record);
BOOL HasNonZeroFloatOffset(const BYTE* record);
// The time at 56 lies strictly between the start at 16 and the end at 32, all three set.
BOOL IsTimeInsideRecordSpan(const BYTE* record);

void SetGeoidModelSelection(sGeoidModelSelection& selection, int32_t code, int32_t packedId, double value1,
                            double value2);
// 0, 1, 2, 4 or 5 for the kind of models the selection names under the header record id.
int GetGeoidModelSelectionKind(const sGeoidModelSelection& selection, int recordId);
// 0 for an unset (-1) value or a null pointer.
int32_t ValueOrZeroIfUnset(const int32_t* value);
