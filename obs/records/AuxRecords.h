// Initialisers of the record module's other records: the transformation result and three id records.
#pragma once

#include <cstddef>
#include <cstdint>

// The result record of a datum transformation; its fields beyond the initial ones belong to the geodesy.
struct sTransformRecord
{
    int32_t size;
    uint16_t version;
    uint16_t reserved1;
    int32_t id;
    int32_t kind;
    uint8_t reserved2[12];
    int32_t value;
    uint8_t reserved3[312];
    double factor1;
    double factor2;
    uint8_t reserved4[136];
};
static_assert(sizeof(sTransformRecord) == 496);
static_assert(offsetof(sTransformRecord, id) == 8);
static_assert(offsetof(sTransformRecord, kind) == 12);
static_assert(offsetof(sTransformRecord, value) == 28);
static_assert(offsetof(sTransformRecord, factor1) == 344);
static_assert(offsetof(sTransformRecord, factor2) == 352);

struct sIdRecord40
{
    uint8_t reserved[32];
    int32_t value;
    int32_t reserved2;
};
static_assert(sizeof(sIdRecord40) == 40 && offsetof(sIdRecord40, value) == 32);

struct sIdRecord24
{
    uint8_t reserved[20];
    int32_t value;
};
static_assert(sizeof(sIdRecord24) == 24 && offsetof(sIdRecord24, value) == 20);

struct sRecord232
{
    int32_t size;
    uint16_t version;
    uint8_t c;
    uint8_t reserved1[17];
    int32_t a;
    int32_t b;
    int32_t kind;
    uint8_t reserved2[12];
    double value;
    uint8_t reserved3[136];
    int32_t ids[3];
    uint8_t reserved4[28];
};
static_assert(sizeof(sRecord232) == 232);
static_assert(offsetof(sRecord232, c) == 6);
static_assert(offsetof(sRecord232, a) == 24);
static_assert(offsetof(sRecord232, kind) == 32);
static_assert(offsetof(sRecord232, value) == 48);
static_assert(offsetof(sRecord232, ids) == 192);

void InitTransformRecord(sTransformRecord* record, int32_t id, int32_t value);
void ResetTransformRecord(sTransformRecord* record);
void InitIdRecord40(sIdRecord40* record, int32_t value);
void ResetIdRecord40(sIdRecord40* record);
void InitIdRecord24(sIdRecord24* record, int32_t value);
void ResetIdRecord24(sIdRecord24* record);
void InitRecord232(sRecord232* record, int32_t a, int32_t b, uint8_t c);
void ResetRecord232(sRecord232* record);
