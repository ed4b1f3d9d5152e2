// The node definition record: a named point on an object, a fixed station or a satellite.
#pragma once

#include "platform/mfc/CString.h"

#include <cstddef>
#include <cstdint>

struct sNodeDef
{
    int32_t id;
    // The key of header records; look-ups by number reduce values above 9999 modulo 10000.
    int32_t number;
    int32_t satelliteNumber;
    char name[61];
    uint8_t display;
    // eUnitType of the coordinates and accuracies.
    uint8_t unitType;
    // 0 marks coordinates whose first two values are not lengths.
    uint8_t coordinateKind;
    // 0 undefined, 1 DCS Station, 2 Fixed Node, 3 Constrained Node, 4 Variable Node, 5 Satellite Vehicle.
    int32_t type;
    int32_t objectId;
    int32_t reference;
    double x;
    double y;
    double z;
    float accuracyX;
    float accuracyY;
    float accuracyZ;
    int32_t parameter;
};
static_assert(sizeof(sNodeDef) == 128);
static_assert(offsetof(sNodeDef, name) == 12);
static_assert(offsetof(sNodeDef, display) == 73);
static_assert(offsetof(sNodeDef, coordinateKind) == 75);
static_assert(offsetof(sNodeDef, type) == 76);
static_assert(offsetof(sNodeDef, reference) == 84);
static_assert(offsetof(sNodeDef, x) == 88);
static_assert(offsetof(sNodeDef, accuracyX) == 112);
static_assert(offsetof(sNodeDef, parameter) == 124);

CString GetNodeDefName(const sNodeDef* record);
CString GetNodeDefNameOr(const sNodeDef* record, const char* fallback);
