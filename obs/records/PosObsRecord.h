// The 256-byte position record of the output buffer, the settings that complete it, and its functions.
#pragma once

#include "core/time/VEKTime.h"
#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <cstdint>

// -1 in every id, kind and quality type while unset.
struct sPosObsRecord
{
    SYSTEMTIME time;
    GpsTime gpsTime;
    int32_t latitudeId;
    // 0 geographic, 1 grid.
    int32_t coordinateKind;
    double latitude;
    int32_t longitudeId;
    int32_t coordinateValue;
    double longitude;
    int32_t heightId;
    int32_t heightUnit;
    double height;
    int32_t heightModel;
    int32_t satelliteIds[12];
    int32_t stationIds[9];
    int32_t fixQuality;
    float latitudeStdDev;
    float longitudeStdDev;
    float heightStdDev;
    // 0 GDOP, 1 PDOP, 2 HDOP, 3 TDOP, 4 VDOP, 6 correction age, -1 none.
    int32_t qualityTypes[6];
    float qualityValues[6];
    float ellipseMajor;
    float ellipseMinor;
    float ellipseOrientation;
    float positionStdDev;
    float correctionAge;
    int32_t satelliteCount;
};
static_assert(sizeof(sPosObsRecord) == 256);
static_assert(offsetof(sPosObsRecord, gpsTime) == 16);
static_assert(offsetof(sPosObsRecord, latitudeId) == 32);
static_assert(offsetof(sPosObsRecord, coordinateKind) == 36);
static_assert(offsetof(sPosObsRecord, latitude) == 40);
static_assert(offsetof(sPosObsRecord, longitudeId) == 48);
static_assert(offsetof(sPosObsRecord, coordinateValue) == 52);
static_assert(offsetof(sPosObsRecord, longitude) == 56);
static_assert(offsetof(sPosObsRecord, heightId) == 64);
static_assert(offsetof(sPosObsRecord, heightUnit) == 68);
static_assert(offsetof(sPosObsRecord, height) == 72);
static_assert(offsetof(sPosObsRecord, heightModel) == 80);
static_assert(offsetof(sPosObsRecord, satelliteIds) == 84);
static_assert(offsetof(sPosObsRecord, stationIds) == 132);
static_assert(offsetof(sPosObsRecord, fixQuality) == 168);
static_assert(offsetof(sPosObsRecord, latitudeStdDev) == 172);
static_assert(offsetof(sPosObsRecord, qualityTypes) == 184);
static_assert(offsetof(sPosObsRecord, qualityValues) == 208);
static_assert(offsetof(sPosObsRecord, ellipseMajor) == 232);
static_assert(offsetof(sPosObsRecord, positionStdDev) == 244);
static_assert(offsetof(sPosObsRecord, correctionAge) == 248);
static_assert(offsetof(sPosObsRecord, satelliteCount) == 252);

// What a positioning system's settings give a position record.
struct sPosSystemSettings
{
    int32_t entryCount = 0;
    int32_t defaultCoordinateKind = -1;
    int32_t defaultHeightUnit = -1;
    // -1 keeps the record's value.
    int32_t coordinateValue = -1;
    int32_t geoidModelId = 0;
    int32_t levelModelId = 0;
    double heightOffset = 0.0;
};

constexpr int kQualityTypeCorrectionAge = 6;

bool InitPositionRecord(sPosObsRecord* record, const sPosSystemSettings* settings);
bool ApplyPositionSettings(sPosObsRecord* record, const sPosSystemSettings* settings);
void CompletePositionErrors(sPosObsRecord* record, bool deriveEllipse);
void CompletePositionSigmas(sPosObsRecord* record, bool deriveEllipse);
int32_t GetPositionSatelliteCount(const sPosObsRecord* record);
float GetPositionCorrectionAge(const sPosObsRecord* record);
float GetPositionDop(const sPosObsRecord* record, int type);
sPosObsRecord* ClearPositionQuality(sPosObsRecord* record);
sPosObsRecord* ClearPositionErrors(sPosObsRecord* record);
sPosObsRecord* ClearPositionSatellites(sPosObsRecord* record);
sPosObsRecord* ClearPositionQualityPairs(sPosObsRecord* record);
