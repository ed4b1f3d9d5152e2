#include "database/blockfile/ByteReader.h"
#include "database/echosounder/EsDtmDef.h"

#include <cstring>

namespace
{
// A run of bytes that the two forms share: its offset in the current record, in the old one, its length.
struct SharedRun
{
    size_t current;
    size_t old;
    size_t length;
};

constexpr SharedRun kSharedRuns[] = {
    {8, 4, 4},     {12, 304, 4},   {16, 20, 4},    {20, 61, 227}, {248, 288, 4}, {252, 292, 4}, {256, 296, 4},
    {260, 300, 4}, {264, 312, 8},  {272, 320, 8},  {280, 336, 8}, {288, 344, 8}, {296, 360, 8}, {304, 368, 8},
    {312, 384, 8}, {320, 396, 31}, {352, 428, 4},  {360, 432, 8}, {368, 440, 8}, {376, 448, 8}, {384, 456, 4},
    {388, 464, 4}, {392, 472, 8},  {400, 480, 8},  {408, 488, 4}, {412, 492, 4}, {416, 496, 4}, {424, 24, 8},
    {432, 32, 8},  {440, 504, 4},  {444, 508, 4},  {448, 536, 4}, {452, 540, 4}, {456, 560, 4}, {460, 564, 4},
    {464, 427, 1}, {465, 333, 3},  {468, 512, 20}, {488, 544, 4}, {496, 552, 8}, {504, 44, 17},
};

// The old yes/no fields (1 or more for yes) and their bits in the flag word.
struct FlagField
{
    size_t old;
    uint32_t bit;
};

constexpr FlagField kFlagFields[] = {{8, 12},  {16, 13}, {40, 14},  {308, 2}, {328, 3}, {352, 4},
                                     {376, 5}, {392, 6}, {460, 15}, {500, 7}, {532, 8}};
constexpr size_t kOldFlagWord = 12;
constexpr uint32_t kSharedFlagBits = 0x30003;
constexpr size_t kOldByteFlag = 332;
constexpr uint32_t kByteFlagBit = 18;
} // namespace

sEsDtmDef::sEsDtmDef()
{
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    recordSize = sizeof(sEsDtmDef);
    version = 1;
}

void sEsDtmDef::AssignFromOld(const uint8_t* old)
{
    const Vek::database::ByteReader in(old, kOldEsDtmDefSize);
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    auto* image = reinterpret_cast<uint8_t*>(this);
    recordSize = in.i32(0);
    version = 1;
    for (const SharedRun& run : kSharedRuns)
        std::memcpy(image + run.current, old + run.old, run.length);
    flags = static_cast<uint32_t>(in.i32(kOldFlagWord)) & kSharedFlagBits;
    for (const FlagField& f : kFlagFields)
        if (in.i32(f.old) > 0)
            flags |= 1u << f.bit;
    if (in.u8(kOldByteFlag) != 0)
        flags |= 1u << kByteFlagBit;
}

void Vek::database::FillOldEsDtmDef(const sEsDtmDef& record, uint8_t (&old)[kOldEsDtmDefSize])
{
    const auto* image = reinterpret_cast<const uint8_t*>(&record);
    PutBytes(old, static_cast<int32_t>(kOldEsDtmDefSize));
    for (const SharedRun& run : kSharedRuns)
        std::memcpy(old + run.old, image + run.current, run.length);
    PutBytes(old + kOldFlagWord, static_cast<int32_t>(record.flags & kSharedFlagBits));
    for (const FlagField& f : kFlagFields)
        PutBytes(old + f.old, static_cast<int32_t>((record.flags >> f.bit) & 1));
    old[kOldByteFlag] = static_cast<uint8_t>((record.flags >> kByteFlagBit) & 1);
}

bool ConvertEsDtmDefToOld(const sEsDtmDef& record, uint8_t (&old)[kOldEsDtmDefSize])
{
    if (record.version != 1)
        return false;
    Vek::database::FillOldEsDtmDef(record, old);
    return true;
}

void ConvertEsDtmDefFromOld(const uint8_t* old, uint8_t* out)
{
    sEsDtmDef record;
    record.AssignFromOld(old);
    std::memcpy(out, &record, sizeof record);
}
