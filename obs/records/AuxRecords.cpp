#include "obs/records/AuxRecords.h"

#include <cstring>

void InitTransformRecord(sTransformRecord* record, int32_t id, int32_t value)
{
    if (!record)
        return;
    std::memset(record, 0, sizeof *record);
    record->size = sizeof *record;
    record->version = 0x0102;
    record->id = id;
    record->kind = 2;
    record->value = value;
    record->factor1 = 1.0;
    record->factor2 = 1.0;
}

void ResetTransformRecord(sTransformRecord* record)
{
    if (record)
        InitTransformRecord(record, record->id, record->value);
}

void InitIdRecord40(sIdRecord40* record, int32_t value)
{
    if (!record)
        return;
    std::memset(record, 0, sizeof *record);
    record->value = value;
}

void ResetIdRecord40(sIdRecord40* record)
{
    if (record)
        InitIdRecord40(record, record->value);
}

void InitIdRecord24(sIdRecord24* record, int32_t value)
{
    if (!record)
        return;
    std::memset(record, 0, sizeof *record);
    record->value = value;
}

void ResetIdRecord24(sIdRecord24* record)
{
    if (record)
        InitIdRecord24(record, record->value);
}

void InitRecord232(sRecord232* record, int32_t a, int32_t b, uint8_t c)
{
    if (!record)
        return;
    std::memset(record, 0, sizeof *record);
    record->size = sizeof *record;
    record->version = 2;
    record->c = c;
    record->a = a;
    record->b = b;
    record->kind = 2;
    record->value = -1.0;
    record->ids[0] = record->ids[1] = record->ids[2] = -1;
}

void ResetRecord232(sRecord232* record)
{
    if (record)
        InitRecord232(record, record->a, record->b, record->c);
}
