// The observation definition record: which quantity a system delivers, between which nodes, with which
// calibration and under which tags; its calibration and name functions.
#pragma once

#include "platform/mfc/CString.h"

#include <cstddef>
#include <cstdint>

struct sObsDef
{
    int32_t id;
    // A derived observation holds the negated link number of the observation it is derived from.
    int32_t linkNumber;
    int32_t systemId;
    char name[61];
    // Cleared whenever the record is written to a file or the settings buffer.
    uint8_t flag;
    uint8_t option1;
    uint8_t option2;
    int32_t fromNode;
    int32_t toNode;
    int32_t type;
    int32_t typeParameter[3];
    uint8_t reserved1[4];
    double parameter;
    double ratioDenominator;
    double ratioNumerator;
    double offset1;
    double offset2;
    double scale;
    double squareTerm;
    float floatParameter1;
    float floatParameter2;
    char tag1[11];
    char tag2[11];
    char tag3[14];
    float timeout;
    uint8_t reserved2[32];
};
static_assert(sizeof(sObsDef) == 240);
static_assert(offsetof(sObsDef, name) == 12);
static_assert(offsetof(sObsDef, flag) == 73);
static_assert(offsetof(sObsDef, fromNode) == 76);
static_assert(offsetof(sObsDef, type) == 84);
static_assert(offsetof(sObsDef, typeParameter) == 88);
static_assert(offsetof(sObsDef, parameter) == 104);
static_assert(offsetof(sObsDef, offset1) == 128);
static_assert(offsetof(sObsDef, scale) == 144);
static_assert(offsetof(sObsDef, squareTerm) == 152);
static_assert(offsetof(sObsDef, floatParameter1) == 160);
static_assert(offsetof(sObsDef, tag1) == 168);
static_assert(offsetof(sObsDef, tag2) == 179);
static_assert(offsetof(sObsDef, tag3) == 190);
static_assert(offsetof(sObsDef, timeout) == 204);
static_assert(offsetof(sObsDef, reserved2) == 208);

CString GetObsDefName(const sObsDef* record);
CString GetObsDefNameOr(const sObsDef* record, const char* fallback);

// Whether the driver keeps a ring buffer of recent values of an observation of this type; the bearing
// types only when bearingFlag is 0.
bool IsInterpolatableObsType(int type, int bearingFlag);

// Raw value to calibrated value: ((o1 + o2) + x) times the scale, plus the square term times x squared.
double ApplyObsCalibration(double x, const sObsDef* record);
double ApplyCalibrationTerms(double x, double offset, double scale, double square);
// The inverse; with a square term the root nearer to the value. No real root gives a NaN.
double RemoveObsCalibration(double y, const sObsDef* record);
double RemoveCalibrationTerms(double y, double offset, double scale, double square);
double ApplyObsScale(double x, const sObsDef* record);
double ApplyScaleFactor(double x, double factor);
double ApplyObsRatio(double x, const sObsDef* record);
double RemoveObsRatio(double x, const sObsDef* record);
