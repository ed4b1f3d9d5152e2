// The datum shift records of the project set-up and their reversal: a shift and its companion turned
// around to run from the second datum to the first.
#pragma once

#include <cstddef>
#include <cstdint>

struct sDatumShiftParams
{
    int32_t fromDatum;
    int32_t toDatum;
    // 1: the rotations enter the computation negated.
    int32_t rotationConvention;
    // 1: microradians; any other value: arc seconds.
    int32_t rotationUnit;
    int32_t shiftId;
    int32_t shiftKind;
    // 1 or 2: translations only; -1: small-angle seven parameters; any other: exact seven parameters.
    int32_t method;
    int32_t parameter28;
    double dX;
    double dY;
    double dZ;
    double rX;
    double rY;
    double rZ;
    // Parts per million.
    double scale;
};
static_assert(sizeof(sDatumShiftParams) == 88);
static_assert(offsetof(sDatumShiftParams, shiftId) == 16);
static_assert(offsetof(sDatumShiftParams, method) == 24);
static_assert(offsetof(sDatumShiftParams, dX) == 32);
static_assert(offsetof(sDatumShiftParams, rX) == 56);
static_assert(offsetof(sDatumShiftParams, scale) == 80);

struct sDatumShiftAccumulator
{
    int32_t fromDatum;
    int32_t toDatum;
    // 0: reverse the shift; 1: add its translations to the totals and negate them.
    int32_t mode;
    int32_t reserved;
    double totalX;
    double totalY;
    double totalZ;
};
static_assert(sizeof(sDatumShiftAccumulator) == 40);
static_assert(offsetof(sDatumShiftAccumulator, mode) == 8);
static_assert(offsetof(sDatumShiftAccumulator, totalX) == 16);

// Every argument may be null; the records given change in place. Of the result only the two datum
// numbers are written.
void ReverseDatumShift(sDatumShiftParams* shift, sDatumShiftAccumulator* accumulator,
                       sDatumShiftParams* companion, sDatumShiftAccumulator* result);
// Reverses one record by its own method.
void ReverseDatumShiftRecord(sDatumShiftParams* record, sDatumShiftAccumulator* result);
