// The echo-sounder DTM definition record and its conversions to and from the 568-byte form of files of
// format version 14 and below.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kOldEsDtmDefSize = 568;

struct sEsDtmDef
{
    // Size 768, version 1, every other byte 0.
    sEsDtmDef();
    // Fills every field from an old 568-byte record.
    void AssignFromOld(const uint8_t* old);

    int32_t recordSize;
    uint16_t version;
    uint8_t gap6[2];
    int32_t id;
    int32_t parameter12;
    int32_t parameter16;
    uint8_t parameters20[227];
    uint8_t gap247;
    int32_t parameters248[4];
    double parameters264[7];
    char text320[31];
    uint8_t gap351;
    int32_t parameter352;
    uint8_t gap356[4];
    double parameters360[3];
    // Bits 0x1 and 0x2 are options.
    int32_t optionFlags;
    int32_t parameter388;
    double parameter392;
    double parameter400;
    // Each 0 to 255.
    int32_t levels[3];
    uint8_t gap420[4];
    // Valid above 0 up to 10,000.
    double value424;
    // Valid above 0 up to 1,000.
    double value432;
    int32_t parameters440[6];
    uint8_t parameter464;
    uint8_t parameters465[3];
    int32_t parameter468;
    // -1 for none.
    int32_t references[4];
    int32_t parameter488;
    uint8_t gap492[4];
    double parameter496;
    char text504[17];
    uint8_t reserved521[239];
    // Bit 0x80 an option, bit 0x8000 set only with a sound velocity record in the header.
    uint32_t flags;
    int32_t parameter764;
};
static_assert(sizeof(sEsDtmDef) == 768);
static_assert(offsetof(sEsDtmDef, id) == 8);
static_assert(offsetof(sEsDtmDef, parameters20) == 20);
static_assert(offsetof(sEsDtmDef, parameters248) == 248);
static_assert(offsetof(sEsDtmDef, parameters264) == 264);
static_assert(offsetof(sEsDtmDef, text320) == 320);
static_assert(offsetof(sEsDtmDef, parameter352) == 352);
static_assert(offsetof(sEsDtmDef, parameters360) == 360);
static_assert(offsetof(sEsDtmDef, optionFlags) == 384);
static_assert(offsetof(sEsDtmDef, levels) == 408);
static_assert(offsetof(sEsDtmDef, value424) == 424);
static_assert(offsetof(sEsDtmDef, parameters440) == 440);
static_assert(offsetof(sEsDtmDef, parameter464) == 464);
static_assert(offsetof(sEsDtmDef, parameter468) == 468);
static_assert(offsetof(sEsDtmDef, references) == 472);
static_assert(offsetof(sEsDtmDef, parameter496) == 496);
static_assert(offsetof(sEsDtmDef, text504) == 504);
static_assert(offsetof(sEsDtmDef, flags) == 760);

// Fills the old record from a record of version 1; false, with the old record untouched, for another version.
bool ConvertEsDtmDefToOld(const sEsDtmDef& record, uint8_t (&old)[kOldEsDtmDefSize]);
// The 768 bytes of sEsDtmDef::AssignFromOld of the old record.
void ConvertEsDtmDefFromOld(const uint8_t* old, uint8_t* out);

namespace Vek::database
{
// The old form of a record's own fields, whatever its version.
void FillOldEsDtmDef(const sEsDtmDef& record, uint8_t (&old)[kOldEsDtmDefSize]);
} // namespace Vek::database
