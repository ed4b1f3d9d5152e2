// The system definition record: one device or computation of the survey set-up, with its older stored
// forms and their conversions.
#pragma once

#include "platform/mfc/CString.h"

#include <cstddef>
#include <cstdint>

struct sSysDef
{
    // New records carry format 0 until they are written; the data copied over them sets the rest.
    sSysDef() : recordSize(776), format(0), factor(1.0f) {}

    int32_t recordSize;
    // 2 when written; its low byte tells the coding of driver codes.
    uint16_t format;
    uint8_t reserved1[2] = {};
    int32_t parameter8 = 0;
    int32_t parameter12 = 0;
    int32_t parameter16 = 0;
    // -1 for none.
    int32_t parameter20 = 0;
    int32_t parameter24 = 0;
    int32_t systemType = 0;
    // System type x 10000 + device number.
    int32_t driverCode = 0;
    int32_t parameter36 = 0;
    float factor;
    // Seconds subtracted from the PPS time of every datagram.
    float latency = 0;
    int32_t parameter48 = 0;
    int32_t parameters52[3] = {};
    int32_t systemId = 0;
    int32_t key1 = 0;
    int32_t key2 = 0;
    int32_t key3 = 0;
    char name[76] = {};
    char text1[261] = {};
    char text2[261] = {};
    uint8_t reserved2[2] = {};
    int32_t parameter680 = 0;
    // 4: the decoded time message's time replaces the PPS time.
    int32_t timeStampingMode = 0;
    // 0 for none.
    int32_t timeMessageKind = 0;
    int32_t flag = 0;
    // Non-zero: only datagrams from the system's own address are taken.
    uint8_t sourceFilter = 0;
    uint8_t reserved3[79] = {};
};
static_assert(sizeof(sSysDef) == 776);
static_assert(offsetof(sSysDef, format) == 4);
static_assert(offsetof(sSysDef, parameter8) == 8);
static_assert(offsetof(sSysDef, systemType) == 28);
static_assert(offsetof(sSysDef, driverCode) == 32);
static_assert(offsetof(sSysDef, factor) == 40);
static_assert(offsetof(sSysDef, latency) == 44);
static_assert(offsetof(sSysDef, parameter48) == 48);
static_assert(offsetof(sSysDef, systemId) == 64);
static_assert(offsetof(sSysDef, key3) == 76);
static_assert(offsetof(sSysDef, name) == 80);
static_assert(offsetof(sSysDef, text1) == 156);
static_assert(offsetof(sSysDef, text2) == 417);
static_assert(offsetof(sSysDef, parameter680) == 680);
static_assert(offsetof(sSysDef, timeStampingMode) == 684);
static_assert(offsetof(sSysDef, timeMessageKind) == 688);
static_assert(offsetof(sSysDef, flag) == 692);
static_assert(offsetof(sSysDef, sourceFilter) == 696);
static_assert(offsetof(sSysDef, reserved3) == 697);

namespace Vek::database
{
// Block 2: the eighteen fields of offsets 8 to 79 and the name.
struct SysDefShortRecord
{
    int32_t fields[18];
    char name[76];
};
static_assert(sizeof(SysDefShortRecord) == 148);

// Block 27, read as 512 bytes.
struct SysDefLongRecord
{
    int32_t fields[18];
    char name[76];
    char text[261];
    uint8_t unused1[3];
    int32_t field412;
    int32_t fields416[4];
    uint8_t byte432;
    uint8_t unused2[79];
};
static_assert(sizeof(SysDefLongRecord) == 512);
static_assert(offsetof(SysDefLongRecord, text) == 148);
static_assert(offsetof(SysDefLongRecord, field412) == 412);
static_assert(offsetof(SysDefLongRecord, fields416) == 416);
static_assert(offsetof(SysDefLongRecord, byte432) == 432);
} // namespace Vek::database

void SysDefFromShortRecord(const Vek::database::SysDefShortRecord& old, sSysDef& record);
void SysDefFromLongRecord(const Vek::database::SysDefLongRecord& old, sSysDef& record);
void SysDefToShortRecord(const sSysDef& record, Vek::database::SysDefShortRecord& old);
void SysDefToLongRecord(const sSysDef& record, Vek::database::SysDefLongRecord& old);

CString GetSysDefName(const sSysDef* record);
CString GetSysDefNameOr(const sSysDef* record, const char* fallback);
