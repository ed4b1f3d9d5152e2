#include "database/filters/FiltDef.h"

#include "platform/unit/Unit.h"

#include <array>

namespace
{
constexpr std::array<double, 5> kFirstScale = {0.025, 0.075, 0.2, 0.5, 1.5};
constexpr std::array<double, 5> kSecondScale = {0.005, 0.02, 0.1, 0.5, 2.5};

bool InRange(uint32_t value, uint32_t low, uint32_t high)
{
    return value >= low && value <= high;
}

uint32_t Nibble(uint32_t word, int shift)
{
    return (word >> shift) & 0xF;
}

void SetNibble(uint32_t& word, int shift, uint32_t value)
{
    word = (word & ~(0xFu << shift)) | (value << shift);
}

// A NaN counts as below every bound: a stored NaN must not slip past the check as if it were in range.
void AtLeast(double& value, double bound)
{
    if (!(value >= bound))
        value = bound;
}

double ClassValue(const std::array<double, 5>& scale, int filterClass)
{
    return filterClass >= 0 && filterClass < 5 ? MetersToUnits(scale[static_cast<size_t>(filterClass)]) : 0.0;
}

int ClassOf(const std::array<double, 5>& scale, double value)
{
    if (value <= 0)
        return 2;
    const double metres = UnitsToMeters(value);
    for (size_t i = 0; i + 1 < scale.size(); ++i)
        if (metres <= (scale[i] + scale[i + 1]) / 2)
            return static_cast<int>(i);
    return 4;
}

// The slot index of selector 2, 4 or 8, else -1.
int SlotIndex(int selector)
{
    return selector == 2 ? 0 : selector == 4 ? 1 : selector == 8 ? 2 : -1;
}

CString Label(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}
} // namespace

int Vek::database::FilterModeOrder(uint32_t mode)
{
    if (mode == 1)
        return 0;
    if (InRange(mode, 2, 3) || InRange(mode, 8, 11))
        return 1;
    if (InRange(mode, 4, 7) || mode == 12)
        return 2;
    if (InRange(mode, 13, 15))
        return 3;
    return -1;
}

void SetFiltDefDefaults(sFiltDef* r)
{
    if (!r)
        return;
    r->size = sizeof(sFiltDef);
    r->versionMajor = 3;
    r->versionMinor = 1;
    r->mode = 0;
    r->options = 0x1100;
    r->setting24 = MetersToUnits(0.2);
    r->setting32 = -1.0;
    r->setting40 = 0;
    r->setting44 = 3;
    r->stageValue[0] = 0.5;
    r->stageValue[1] = 0.05;
    r->stageValue[2] = MetersToUnits(0.05);
    r->stageValue[3] = MetersToUnits(0.05);
    r->stageValue[4] = MetersToUnits(0.5);
    r->setting88 = 1.0;
    r->setting96 = MetersToUnits(1.0);
    r->setting104 = 1.0;
    r->setting112 = MetersToUnits(1.0);
    for (int i = 0; i < 3; ++i)
    {
        r->slotRef[i] = -2;
        r->slotValue[i] = 0;
        r->slotLink[i] = 0;
    }
    r->secondMode = 0;
    r->setting136 = MetersToUnits(0.1);
    r->setting144 = MetersToUnits(5.0);
    r->setting152 = MetersToUnits(5.0);
    r->setting196 = 10;
    r->setting200 = MetersToUnits(0.05);
    r->setting208 = 0.1;
    r->setting216 = 5;
    r->options2 = 0;
    r->timeout = 5.0;
    r->maxAge = 30.0;
    r->setting240 = 1.0;
    r->setting248 = 0;
    r->setting252 = 0;
    r->setting256 = 0;
    r->layoutMark = 10;
    NormalizeFiltDef(r);
}

void NormalizeFiltDef(sFiltDef* r)
{
    if (!r)
        return;
    r->size = sizeof(sFiltDef);
    r->versionMajor = 3;
    r->versionMinor = 1;
    if ((r->options & 0x10) && r->secondMode == 0 && r->setting136 == 0 && r->mode >= 2)
        r->secondMode = 11;
    if (r->layoutMark == 0)
    {
        r->setting136 = r->stageValue[4] > 0 ? r->stageValue[4] : MetersToUnits(0.1);
        if (r->stageValue[4] <= MetersToUnits(0.5) / 2)
            r->stageValue[4] *= 10;
        r->layoutMark = 10;
    }
    if (!(r->setting24 > 0))
        r->setting24 = MetersToUnits(0.2);
    if (!(r->setting136 > 0))
        r->setting136 = MetersToUnits(0.1);
    if (r->setting44 <= 0)
        r->setting44 = 3;
    if ((r->options & 0x2) && r->mode >= 2)
        r->options &= ~0x1u;

    double* stage = r->stageValue;
    stage[0] = !(stage[0] > 0) ? 0.5 : stage[0] < 0.05 ? 0.05 : stage[0];
    AtLeast(stage[1], 0.05);
    for (int i : {2, 3})
        stage[i] = !(stage[i] > 0)                        ? MetersToUnits(0.05)
                   : stage[i] < MetersToUnits(0.05 * 0.1) ? MetersToUnits(0.05 * 0.1)
                                                          : stage[i];
    stage[4] = !(stage[4] > 0)                  ? MetersToUnits(0.5)
               : stage[4] < MetersToUnits(0.05) ? MetersToUnits(0.05)
                                                : stage[4];

    if (!(r->slotValue[0] >= 0 && r->slotValue[0] < 360))
        r->slotValue[0] = 0;
    for (int i : {1, 2})
        AtLeast(r->slotValue[i], 0);
    AtLeast(r->setting144, MetersToUnits(5.0 * 0.1));
    AtLeast(r->setting152, MetersToUnits(5.0 * 0.1));
    AtLeast(r->setting88, 1);
    AtLeast(r->setting96, MetersToUnits(0.1));
    AtLeast(r->setting104, 1);
    AtLeast(r->setting112, MetersToUnits(0.05));

    if ((r->options & 0xFF00) == 0 || (r->options & 0xF000) == 0)
        r->options = (r->options & ~0xFF00u) | 0x1100;
    if ((r->options2 & 0xFF00) == 0)
        r->options2 |= 0x1100;
    if (!InRange(r->mode, 2, 15))
    {
        for (int i : {0, 1})
            if (r->slotLink[i] == -1)
                r->slotLink[i] = 0;
        if (r->setting216 == -1)
            r->setting216 = 0;
        if (Nibble(r->options2, 8) == 1)
            SetNibble(r->options2, 8, 2);
    }
    if (!InRange(r->mode, 13, 15) && !InRange(r->secondMode, 2, 15))
    {
        if (r->slotLink[2] == -1)
            r->slotLink[2] = 0;
        if (Nibble(r->options2, 12) == 1)
            SetNibble(r->options2, 12, 2);
    }
    r->setting200 = !(r->setting200 >= 0)                 ? 0.0
                    : r->setting200 > MetersToUnits(10.0) ? MetersToUnits(10.0)
                                                          : r->setting200;
    r->setting196 = r->setting196 < 2 ? 2 : r->setting196 > 3600 ? 3600 : r->setting196;
    AtLeast(r->setting208, 0.1);
    r->setting216 = r->setting216 == 1 ? 2 : r->setting216 == 0 ? 5 : r->setting216;
    AtLeast(r->timeout, 1);
    AtLeast(r->maxAge, 1);
    if (r->timeout > r->maxAge)
        r->maxAge = r->timeout * 30 / 5;
    AtLeast(r->setting240, 0.1);
    if (r->setting256 >= 1)
        r->setting252 = r->setting256;
}

bool IsValidFiltDef(const sFiltDef* r)
{
    return r && r->size == sizeof(sFiltDef) && r->versionMajor == 3 && r->computationId > 0 &&
           r->objectId > 0;
}

void ResetFiltDefSlot(sFiltDef* r, int selector)
{
    if (!r)
        return;
    if (selector == 14)
    {
        for (int i = 0; i < 3; ++i)
        {
            r->slotRef[i] = -2;
            r->slotValue[i] = 0;
        }
        r->options &= ~0xEu;
        return;
    }
    const int slot = SlotIndex(selector);
    if (slot < 0)
        return;
    r->slotRef[slot] = -2;
    r->slotValue[slot] = 0;
    // Each slot has its own switch: bit 1, 2 or 3.
    r->options &= ~(1u << (slot + 1));
}

void ClearFiltDefSlotLink(sFiltDef* r, int selector)
{
    if (!r)
        return;
    if (selector == 14)
        r->slotLink[0] = r->slotLink[1] = r->slotLink[2] = 0;
    else if (const int slot = SlotIndex(selector); slot >= 0)
        r->slotLink[slot] = 0;
}

bool FiltDefHasMode(const sFiltDef* r)
{
    return r && InRange(r->mode, 1, 15);
}

bool FiltDefHasSecondMode(const sFiltDef* r)
{
    return r && InRange(r->secondMode, 1, 15);
}

bool FiltDefOrderAtLeast1(const sFiltDef* r)
{
    return r && Vek::database::FilterModeOrder(r->mode) >= 1;
}

bool FiltDefOrderAtLeast2(const sFiltDef* r)
{
    return r && Vek::database::FilterModeOrder(r->mode) >= 2;
}

bool FiltDefOrderIs1(const sFiltDef* r)
{
    return r && Vek::database::FilterModeOrder(r->mode) == 1;
}

bool FiltDefOrder3OrSecondMode(const sFiltDef* r)
{
    return r && (Vek::database::FilterModeOrder(r->mode) == 3 || InRange(r->secondMode, 2, 15));
}

bool FiltDefOrder1OrSecondMode(const sFiltDef* r)
{
    return r && (Vek::database::FilterModeOrder(r->mode) >= 1 || InRange(r->secondMode, 2, 15));
}

bool IsFilterOrderInRange(uint32_t mode, uint32_t low, uint32_t high)
{
    const int order = Vek::database::FilterModeOrder(mode);
    return order >= 0 && InRange(static_cast<uint32_t>(order), low, high);
}

CString GetFilterModeName(uint32_t mode)
{
    if (mode <= 14)
        return Label(20000 + mode);
    return mode == 15 ? Label(20016) : CString();
}

CString GetFilterClassName(double value)
{
    static constexpr UINT kIds[] = {20066, 20065, 20063, 20061, 20060};
    return Label(kIds[GetFilterClass(value)]);
}

CString GetFilterModeClassText(uint32_t mode, double value)
{
    CString text;
    text.Format("%s - %s", GetFilterModeName(mode).GetString(), GetFilterClassName(value).GetString());
    return text;
}

double GetFilterClassValue(int filterClass)
{
    return ClassValue(kFirstScale, filterClass);
}

double GetFilterClassValue2(int filterClass)
{
    return ClassValue(kSecondScale, filterClass);
}

int GetFilterClass(double value)
{
    return ClassOf(kFirstScale, value);
}

int GetFilterClass2(double value)
{
    return ClassOf(kSecondScale, value);
}
