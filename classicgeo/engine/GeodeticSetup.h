// The classic geodetic set-up of a survey: projection, local grid, up to five datums with the shifts
// leading to the survey datum, the chart-datum selections, the WGS 84 datum and the survey unit, built
// from the project's header list.
#pragma once

#include "core/survey/DatumRecordChecks.h"
#include "core/survey/GeoidModelSelection.h"
#include "database/geodetic/DatumShiftReversal.h"

#include <cstddef>
#include <cstdint>

class CHdrList;
class CSysDefList;

// A value copied and compared as one block of bytes; all zero means nothing is defined.
struct sGeodeticSetup
{
    int32_t projectionType; // 1000: grid coordinates are geographic
    int32_t localGridType;  // 0, 1001, 1002 or 1003
    // Latitude and longitude of origin (radians), false easting and northing, scale, two per type.
    double projectionParams[7];
    double localGridParams[12];
    char name[60];
    int16_t projectionShiftId;
    int16_t projectionShiftMethod;
    // Entry n-1 holds the "Datum Ellipsoid" record numbered n; index 0 is the survey datum.
    sDatumEllipsoid datums[9];
    // Slot k: the records of the k-th "Datum Shift" record; a shift slot only when it leads to datum 1.
    sDatumShiftParams shifts[4];
    sDatumShiftParams epochs[4];
    sDatumShiftAccumulator shiftExts[4];
    sDatumShiftAccumulator epochExts[4];
    sGeoidModelSelection chartDatumSelection;
    sGeoidModelSelection mwlSelection;
    int32_t wgs84DatumIndex;
    uint32_t flags; // bit 0: a satellite navigation system is defined and its datum requirement met
    uint32_t fileStatus;
    float utcToGps;
    double surveyUnitFactor;
};
static_assert(sizeof(sGeodeticSetup) == 3072);
static_assert(offsetof(sGeodeticSetup, name) == 160);
static_assert(offsetof(sGeodeticSetup, datums) == 224);
static_assert(offsetof(sGeodeticSetup, shifts) == 872);
static_assert(offsetof(sGeodeticSetup, chartDatumSelection) == 1896);
static_assert(offsetof(sGeodeticSetup, wgs84DatumIndex) == 3048);
static_assert(offsetof(sGeodeticSetup, surveyUnitFactor) == 3064);

constexpr int kMaxEngineDatums = 5;
constexpr int kShiftSlots = 4;

// 1 on success, 0 on failure. report: 0 silent, 1 log failures, 2 also check the mean-water-level
// selection. The header list's shift records are resolved and reversed in place.
int BuildGeodeticSetup(sGeodeticSetup* setup, CHdrList* headerList, const CSysDefList* systemList,
                       int report);

bool HasVerticalModel(const sGeoidModelSelection& selection);
// The selection at byte 16 of a "Chart Datum" record; false for null.
bool HasVerticalModel(const unsigned char* chartDatumRecord);
bool HasVerticalModel(const sGeodeticSetup* setup);

// Clears the process-wide default ellipsoid and projection and stops the geo2 library when the geodesy
// guards started it.
void ClearGeodeticDefaults();
// Zeroes the record and clears the defaults; 0 for null, else 1.
int ClearSetup(sGeodeticSetup* setup);

// Index 0..4 with a semi-major axis above 1 and an inverse flattening above 0.
bool IsDatumIndexValid(const sGeodeticSetup& setup, int index);
