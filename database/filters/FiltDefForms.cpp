// The older stored forms of the position filter record and their conversion into the current image.
#include "database/blockfile/ByteReader.h"
#include "database/filters/FiltDef.h"
#include "platform/unit/Unit.h"

#include <array>
#include <cstring>
#include <utility>

namespace
{
using Vek::database::ByteReader;

bool TakesSlotRef(int32_t value)
{
    return value >= 1 || value == -2;
}

void FromVersion0(const ByteReader& old, sFiltDef& r)
{
    r.computationId = old.i32(0);
    r.objectId = old.i32(4);
    r.mode = old.get<uint32_t>(8);
    r.setting24 = old.get<double>(16);
    r.options = 0x1100;
    if (old.i32(24) == 1)
        r.options |= 0x1;
    const int32_t slots = old.i32(40);
    if (slots == 1)
        r.options |= 0xE;
    r.options2 = 1;
    r.stageValue[2] = r.stageValue[3] = old.get<double>(48);
    r.stageValue[0] = r.stageValue[1] = old.get<double>(64);
    if (slots != 0)
        for (auto [slot, offset] : {std::pair{0, 72}, std::pair{1, 80}, std::pair{2, 132}})
            if (TakesSlotRef(old.i32(offset)))
                r.slotRef[slot] = old.i32(offset);
    for (auto [slot, offset] : {std::pair{0, 76}, std::pair{1, 84}})
        if (old.i32(offset) != 0)
            r.slotLink[slot] = old.i32(offset);
    if (old.i32(132) >= 1)
        r.slotLink[2] = old.i32(132);
    r.setting200 = old.get<double>(88);
    r.setting196 = old.i32(96);
    r.setting216 = old.i32(96) / 2;
    r.timeout = old.get<double>(104);
    r.maxAge = old.get<double>(112);
    r.setting240 = old.get<double>(120);
}

void FromVersion1Or2(const ByteReader& old, int major, sFiltDef& r)
{
    r.computationId = old.i32(8);
    r.objectId = old.i32(12);
    r.mode = old.get<uint32_t>(16);
    if (major == 1 && r.mode == 2)
        r.mode = 4;
    r.setting24 = old.get<double>(24);
    r.options = 0x1100;
    if (old.i32(32) == 1)
        r.options |= 0x1;
    if (old.i32(48) == 1)
        r.options |= 0x4;
    if ((major == 1 ? old.i32(48) : old.i32(64)) == 1)
        r.options |= 0x2;
    r.stageValue[0] = old.get<double>(major == 1 ? 72 : 40);
    r.stageValue[1] = old.get<double>(72);
    r.stageValue[2] = old.get<double>(56);
    r.slotRef[0] = old.i32(80);
    r.slotRef[1] = old.i32(84);
    r.setting144 = r.setting152 = old.get<double>(88);
    r.slotLink[0] = old.i32(96);
    r.slotLink[1] = old.i32(100);
    r.setting200 = old.get<double>(104);
    r.setting196 = old.i32(112);
    r.setting216 = old.i32(112) / 2;
    r.options2 = old.i32(116) == 1 ? 1 : 0;
    r.timeout = old.get<double>(120);
    r.maxAge = old.get<double>(128);
    r.setting240 = old.get<double>(136);
}

// Bytes 44 to 119 of a 3.0 record hold five stages as a switch and a value each.
void FromVersion30(const ByteReader& old, sFiltDef& r)
{
    static constexpr int kSwitch[5] = {44, 72, 56, 88, 104};
    static constexpr int kValue[5] = {48, 80, 64, 96, 112};
    std::memcpy(&r, old.get<std::array<uint8_t, sizeof(sFiltDef)>>(0).data(), sizeof r);
    r.options = 0x1100;
    for (int i = 0; i < 5; ++i)
    {
        if (old.i32(static_cast<size_t>(kSwitch[i])) == 1)
            r.options |= 1u << i;
        r.stageValue[i] = old.get<double>(static_cast<size_t>(kValue[i]));
    }
    r.setting88 = r.setting104 = 1.0;
    r.setting96 = r.setting112 = MetersToUnits(1.0);
}
} // namespace

size_t Vek::database::StoredFiltDefSize(int major)
{
    return major == 0 ? 136 : major <= 2 ? 152 : sizeof(sFiltDef);
}

bool Vek::database::ConvertOldFiltDef(const uint8_t* stored, size_t length, int major, sFiltDef& record)
{
    const ByteReader old(stored, length);
    if (major < 0 || major > 3 || !old.fits(0, StoredFiltDefSize(major)))
        return false;
    if (major == 0)
        FromVersion0(old, record);
    else if (major <= 2)
        FromVersion1Or2(old, major, record);
    else
        FromVersion30(old, record);
    return true;
}
