// Tests of the ellipsoid and family of a datum record, and degree-minute-second records of angles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The datum and ellipsoid fields of the 72-byte datum ellipsoid header record.
struct sDatumEllipsoid
{
    int32_t datumNumber;
    char datumName[19];
    char ellipsoidName[23];
    uint8_t reserved[2];
    double semiMajorAxis;  // in the record's axis unit
    double axisUnitFactor; // metres per axis unit
    double inverseFlattening;
};
static_assert(sizeof(sDatumEllipsoid) == 72);
static_assert(offsetof(sDatumEllipsoid, datumName) == 4);
static_assert(offsetof(sDatumEllipsoid, ellipsoidName) == 23);
static_assert(offsetof(sDatumEllipsoid, semiMajorAxis) == 48);
static_assert(offsetof(sDatumEllipsoid, axisUnitFactor) == 56);
static_assert(offsetof(sDatumEllipsoid, inverseFlattening) == 64);

// An ellipsoid as the classic ellipsoid class describes it.
struct sEllipsoidDef
{
    double semiMajorAxis; // metres
    double inverseFlattening;
    std::string name1;
    std::string name2;
};

// 16-byte image: hemisphere letter 'N', 'S', 'E' or 'W' followed by three zero bytes.
struct sDmsAngle
{
    int32_t degrees;
    int32_t minutes;
    float seconds;
    char hemisphere;
    char reserved[3];
};
static_assert(sizeof(sDmsAngle) == 16);

// -1 for no record, 0 for another ellipsoid, 1 for the ellipsoid under another name, 2 for the named datum.
int CheckWgs84(const sDatumEllipsoid* datum);
int CheckGrs80(const sDatumEllipsoid* datum);
int CheckGrs80Itrf(const sDatumEllipsoid* datum);
int CheckItrfRealization(const sDatumEllipsoid* datum, std::string realization);

bool SameEllipsoid(const sDatumEllipsoid* a, const sDatumEllipsoid* b);
bool SameDatumEllipsoid(const sDatumEllipsoid* a, const sDatumEllipsoid* b);
bool IsEarthSemiMajorAxis(const sDatumEllipsoid* datum, bool narrow);
// Sets the axis unit factor to 1 when the axis is plainly in metres already.
bool FixEllipsoidAxisUnit(sDatumEllipsoid* datum);
int CompareEllipsoidDefs(sEllipsoidDef a, sEllipsoidDef b);

double DmsToDegrees(const sDmsAngle& angle);
sDmsAngle DegreesToDmsRecord(double degrees, bool longitude);
