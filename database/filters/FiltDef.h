// The position and observation filter definition records, with the defaults, normalisation, mode
// predicates and labels of a position filter.
#pragma once

#include "platform/mfc/CString.h"

#include <cstddef>
#include <cstdint>

// Filter settings of one object of a computation. Lengths marked "su" are in the project's survey unit;
// the fields named settingNN are stored, defaulted and bounded but carry no meaning elsewhere.
struct sFiltDef
{
    uint32_t size;
    uint8_t versionMajor;
    uint8_t versionMinor;
    uint8_t padding[2];
    int32_t computationId;
    int32_t objectId;
    uint32_t mode;
    // Bits 0 to 4 switch stages 0 to 4; bits 8 to 11 and 12 to 15 hold two levels.
    uint32_t options;
    double setting24; // su
    double setting32;
    int32_t setting40;
    int32_t setting44;
    // Stages 0 and 1 are plain numbers, stages 2 to 4 su.
    double stageValue[5];
    double setting88;
    double setting96; // su
    double setting104;
    double setting112; // su
    int32_t slotRef[3];
    uint32_t secondMode;
    double setting136; // su
    double setting144; // su
    double setting152; // su
    // Slot 1 holds an angle in degrees.
    double slotValue[3];
    int32_t slotLink[3];
    int32_t setting196;
    double setting200; // su
    double setting208;
    int32_t setting216;
    // Bit 0; bits 8 to 11 and 12 to 15 hold two levels.
    uint32_t options2;
    double timeout; // seconds
    double maxAge;  // seconds
    double setting240;
    int32_t setting248;
    int32_t setting252;
    int32_t setting256;
    // 0 marks a record of the layout before the stage 4 value moved.
    int32_t layoutMark;
};
static_assert(sizeof(sFiltDef) == 264);
static_assert(offsetof(sFiltDef, mode) == 16);
static_assert(offsetof(sFiltDef, stageValue) == 48);
static_assert(offsetof(sFiltDef, slotRef) == 120);
static_assert(offsetof(sFiltDef, setting136) == 136);
static_assert(offsetof(sFiltDef, slotValue) == 160);
static_assert(offsetof(sFiltDef, slotLink) == 184);
static_assert(offsetof(sFiltDef, setting216) == 216);
static_assert(offsetof(sFiltDef, timeout) == 224);
static_assert(offsetof(sFiltDef, layoutMark) == 260);

// An observation filter: two keys, a switch in bit 0 of the word at 12, the rest carried unchanged.
struct sObsFiltDef
{
    int32_t firstKey;
    int32_t secondKey;
    int32_t word8;
    int32_t flags;
    uint8_t data[56];
};
static_assert(sizeof(sObsFiltDef) == 72);
static_assert(offsetof(sObsFiltDef, flags) == 12);

void SetFiltDefDefaults(sFiltDef* record);
void NormalizeFiltDef(sFiltDef* record);
bool IsValidFiltDef(const sFiltDef* record);
// Selector 2, 4 or 8 picks slot 1, 2 or 3; 14 picks all three.
void ResetFiltDefSlot(sFiltDef* record, int selector);
void ClearFiltDefSlotLink(sFiltDef* record, int selector);

bool FiltDefHasMode(const sFiltDef* record);
bool FiltDefHasSecondMode(const sFiltDef* record);
bool FiltDefOrderAtLeast1(const sFiltDef* record);
bool FiltDefOrderAtLeast2(const sFiltDef* record);
bool FiltDefOrderIs1(const sFiltDef* record);
bool FiltDefOrder3OrSecondMode(const sFiltDef* record);
bool FiltDefOrder1OrSecondMode(const sFiltDef* record);
bool IsFilterOrderInRange(uint32_t mode, uint32_t low, uint32_t high);

CString GetFilterModeName(uint32_t mode);
CString GetFilterClassName(double value);
CString GetFilterModeClassText(uint32_t mode, double value);

// Five classes of lengths in the survey unit on two scales.
double GetFilterClassValue(int filterClass);
double GetFilterClassValue2(int filterClass);
int GetFilterClass(double value);
int GetFilterClass2(double value);

namespace Vek::database
{
// The order of a filter mode, or -1 for mode 0 and modes above 15.
int FilterModeOrder(uint32_t mode);
// Converts a stored record of the given version (major 0 to 3) into the current image over a record that
// already holds the defaults; false when the bytes are too short for that version.
bool ConvertOldFiltDef(const uint8_t* stored, size_t length, int major, sFiltDef& record);
size_t StoredFiltDefSize(int major);
} // namespace Vek::database
