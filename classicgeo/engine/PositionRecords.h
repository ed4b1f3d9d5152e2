// The stored records that the engine converts directly: the "GNSS Position" result record, the "Fixed
// Node" header record and the geographic point definition (little-endian byte images).
#pragma once

#include "core/survey/DatumRecordChecks.h"

#include <cstddef>
#include <cstdint>

// The "GNSS Position" result record (type 258): geographic, grid and WGS 84 positions with their
// convergence, scale factors and covariances. Angles in degrees.
struct sPositionResult
{
    int32_t size; // 496
    int16_t type; // 258
    int16_t reserved0;
    int32_t id;
    int32_t sourceValues[3];
    float convergence;
    uint8_t reserved1[4];
    int16_t positionFlag; // non-zero when the record holds a position
    uint8_t reserved2[14];
    double builtLatitude, builtLongitude, builtEasting, builtNorthing;
    double localCovariance[10];
    double latitude, longitude, easting, northing;
    double gridCovariance[6];
    uint8_t reserved3[24];
    double gridHeightCopy;
    double wgsLatitude, wgsLongitude, wgsHeight;
    double chartHeight; // a grid height copy that the chart datum reduces
    double ellipsoidalHeight;
    double gridHeight;
    uint8_t reserved4[24];
    double scaleEast, scaleNorth;
    uint8_t reserved5[4];
    float distance;
    float bearing;
    uint8_t reserved6[4];
    uint32_t gnssValues1[3];
    uint8_t reserved7[84];
    uint32_t gnssValues2[4];
    uint8_t reserved8[8];
};
static_assert(sizeof(sPositionResult) == 496);
static_assert(offsetof(sPositionResult, convergence) == 24);
static_assert(offsetof(sPositionResult, positionFlag) == 32);
static_assert(offsetof(sPositionResult, builtLatitude) == 48);
static_assert(offsetof(sPositionResult, localCovariance) == 80);
static_assert(offsetof(sPositionResult, latitude) == 160);
static_assert(offsetof(sPositionResult, gridCovariance) == 192);
static_assert(offsetof(sPositionResult, gridHeightCopy) == 264);
static_assert(offsetof(sPositionResult, wgsLatitude) == 272);
static_assert(offsetof(sPositionResult, chartHeight) == 296);
static_assert(offsetof(sPositionResult, gridHeight) == 312);
static_assert(offsetof(sPositionResult, scaleEast) == 344);
static_assert(offsetof(sPositionResult, distance) == 364);
static_assert(offsetof(sPositionResult, gnssValues1) == 376);
static_assert(offsetof(sPositionResult, gnssValues2) == 472);

// The "Fixed Node" header record.
struct sFixedNodeDef
{
    int32_t id;
    char name[20];
    int32_t kind; // 0 geographic, 1 and 9 grid
    uint8_t reserved0[4];
    int32_t datum;
    uint8_t reserved1[572];
    sDmsAngle latitude;
    sDmsAngle longitude;
    double northing;
    double easting;
    double height;
    double heightValue1;
    double heightValue2;
    uint8_t flag;
    uint8_t reserved2[7];
};
static_assert(sizeof(sFixedNodeDef) == 688);
static_assert(offsetof(sFixedNodeDef, datum) == 32);
static_assert(offsetof(sFixedNodeDef, latitude) == 608);
static_assert(offsetof(sFixedNodeDef, northing) == 640);
static_assert(offsetof(sFixedNodeDef, height) == 656);
static_assert(offsetof(sFixedNodeDef, heightValue1) == 664);
static_assert(offsetof(sFixedNodeDef, flag) == 680);

// A geographic point definition.
struct sGeographicPointDef
{
    int32_t reserved0;
    int32_t id;
    char name[12];
    int32_t datumNumber; // datum index + 1
    sDmsAngle latitude;
    sDmsAngle longitude;
    double height;
};
static_assert(sizeof(sGeographicPointDef) == 64);
static_assert(offsetof(sGeographicPointDef, datumNumber) == 20);
static_assert(offsetof(sGeographicPointDef, latitude) == 24);
static_assert(offsetof(sGeographicPointDef, height) == 56);

// A polar offset definition: a range and bearing from its object with their standard deviations.
struct sPolarOffsetDef
{
    int32_t reserved0;
    int32_t id;
    char name[20];
    int32_t objectId;
    float range;
    float bearing; // degrees
    float height;
    float rangeStdDev;
    float bearingStdDev; // degrees
    uint32_t value;
};
static_assert(sizeof(sPolarOffsetDef) == 56);
static_assert(offsetof(sPolarOffsetDef, objectId) == 28);
static_assert(offsetof(sPolarOffsetDef, bearingStdDev) == 48);

// The GNSS observation a position result is built from: a geocentric position with its covariance.
struct sGnssObservation
{
    int32_t values[4];
    int32_t quality; // at least 3 for a position
    int32_t system;  // system selector of the position
    double x, y, z;
    uint8_t reserved0[8];
    double covariance[10]; // X, Y, Z and a fourth component, packed
    uint32_t values1[4];
    uint32_t values2[3];
    uint8_t reserved1[4];
};
static_assert(sizeof(sGnssObservation) == 168);
static_assert(offsetof(sGnssObservation, x) == 24);
static_assert(offsetof(sGnssObservation, covariance) == 56);
static_assert(offsetof(sGnssObservation, values1) == 136);
static_assert(offsetof(sGnssObservation, values2) == 152);
