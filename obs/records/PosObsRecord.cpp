#include "obs/records/PosObsRecord.h"

#include "core/survey/GeoidModelSelection.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Squares and sums stay in single precision as the stored floats are; only the roots are double.
float Root(float value)
{
    return static_cast<float>(std::sqrt(static_cast<double>(value)));
}
} // namespace

bool InitPositionRecord(sPosObsRecord* record, const sPosSystemSettings* settings)
{
    if (!record)
        return false;
    std::memset(record, 0, sizeof *record);
    record->latitudeId = -1;
    record->coordinateKind = -1;
    record->longitudeId = -1;
    record->coordinateValue = -1;
    record->heightId = -1;
    record->heightUnit = -1;
    record->heightModel = -1;
    ClearPositionQualityPairs(record);
    if (!settings)
        return true;
    return ApplyPositionSettings(record, settings);
}

bool ApplyPositionSettings(sPosObsRecord* record, const sPosSystemSettings* settings)
{
    if (!record || !settings || settings->entryCount < 1)
        return false;
    if (record->coordinateKind == -1)
        record->coordinateKind = settings->defaultCoordinateKind;
    if (record->heightUnit == -1)
        record->heightUnit = settings->defaultHeightUnit;
    if (settings->coordinateValue != -1)
        record->coordinateValue = settings->coordinateValue;
    if (settings->heightOffset != 0.0 || IsUserRangeId(settings->levelModelId))
        record->heightModel = 2;
    else
        record->heightModel = IsSystemRangeId(settings->geoidModelId) ? 1 : 0;
    return true;
}

void CompletePositionSigmas(sPosObsRecord* record, bool deriveEllipse)
{
    if (!record)
        return;
    sPosObsRecord& r = *record;
    const float sH = r.heightStdDev;
    if (r.latitudeStdDev > 0 && r.longitudeStdDev > 0)
    {
        const float sLat = r.latitudeStdDev;
        const float sLon = r.longitudeStdDev;
        if (r.positionStdDev <= 0)
            r.positionStdDev = Root(sLat * sLat + sLon * sLon + sH * sH);
        if (deriveEllipse && r.ellipseMajor <= 0)
        {
            r.ellipseMajor = std::max(sLat, sLon);
            r.ellipseMinor = sLat >= sLon ? sLon : sLat;
            r.ellipseOrientation = sLat >= sLon ? 0.0f : 90.0f;
        }
    }
    else if (r.positionStdDev > 0)
    {
        const float s3 = r.positionStdDev;
        float horizontal2;
        if (sH >= s3)
        {
            // A 3-D value no larger than the height value can only have been the horizontal one.
            horizontal2 = s3 * s3;
            r.positionStdDev = Root(sH * sH + s3 * s3);
        }
        else
            horizontal2 = s3 * s3 - sH * sH;
        r.latitudeStdDev = r.longitudeStdDev = Root(0.5f * horizontal2);
        if (deriveEllipse && r.ellipseMajor <= 0)
        {
            r.ellipseMajor = r.ellipseMinor = r.latitudeStdDev;
            r.ellipseOrientation = 0.0f;
        }
    }
    else if (r.ellipseMajor > 0)
    {
        const float major = r.ellipseMajor;
        r.latitudeStdDev = r.longitudeStdDev = major;
        r.positionStdDev = Root(2.0f * major * major + sH * sH);
    }
}

void CompletePositionErrors(sPosObsRecord* record, bool deriveEllipse)
{
    if (!record)
        return;
    CompletePositionSigmas(record, deriveEllipse);
    if (record->satelliteCount == 0)
        record->satelliteCount = static_cast<int32_t>(std::count_if(std::begin(record->satelliteIds),
                                                                    std::end(record->satelliteIds),
                                                                    [](int32_t id) { return id > 0; }));
    if (record->qualityTypes[0] == 0 && record->qualityValues[0] == 0.0f)
        ClearPositionQualityPairs(record);
}

int32_t GetPositionSatelliteCount(const sPosObsRecord* record)
{
    if (!record)
        return 0;
    if (record->satelliteCount > 0)
        return record->satelliteCount;
    const auto* end = std::find_if(std::begin(record->satelliteIds), std::end(record->satelliteIds),
                                   [](int32_t id) { return id < 1; });
    return static_cast<int32_t>(end - std::begin(record->satelliteIds));
}

float GetPositionDop(const sPosObsRecord* record, int type)
{
    if (!record)
        return 0.0f;
    for (int k = 0; k < 6; ++k)
    {
        if (record->qualityTypes[k] == type)
            return record->qualityValues[k];
    }
    return 0.0f;
}

float GetPositionCorrectionAge(const sPosObsRecord* record)
{
    if (!record)
        return 0.0f;
    const auto* types = std::begin(record->qualityTypes);
    const auto* found = std::find(types, std::end(record->qualityTypes), kQualityTypeCorrectionAge);
    return found != std::end(record->qualityTypes) ? record->qualityValues[found - types]
                                                   : record->correctionAge;
}

sPosObsRecord* ClearPositionErrors(sPosObsRecord* record)
{
    if (!record)
        return record;
    record->fixQuality = 0;
    record->latitudeStdDev = record->longitudeStdDev = record->heightStdDev = 0.0f;
    record->ellipseMajor = record->ellipseMinor = record->ellipseOrientation = 0.0f;
    record->positionStdDev = 0.0f;
    return record;
}

sPosObsRecord* ClearPositionSatellites(sPosObsRecord* record)
{
    if (!record)
        return record;
    record->satelliteCount = 0;
    std::fill(std::begin(record->satelliteIds), std::end(record->satelliteIds), 0);
    return record;
}

sPosObsRecord* ClearPositionQualityPairs(sPosObsRecord* record)
{
    if (!record)
        return record;
    std::fill(std::begin(record->qualityTypes), std::end(record->qualityTypes), -1);
    std::fill(std::begin(record->qualityValues), std::end(record->qualityValues), 0.0f);
    return record;
}

sPosObsRecord* ClearPositionQuality(sPosObsRecord* record)
{
    return ClearPositionQualityPairs(ClearPositionSatellites(ClearPositionErrors(record)));
}
