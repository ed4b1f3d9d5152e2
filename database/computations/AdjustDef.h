// A computation definition: its 176-byte record, its 80-byte observation entries and the links to the
// definition lists it works with.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CPtrList.h"
#include "platform/mfc/CString.h"

#include <cstddef>
#include <cstdint>

class CSysDefList;
class CObsDefList;
class CNodeDefList;
class CFiltDefList;
struct sObsDef;
struct sNodeDef;

namespace Vek::Tides
{
class CTideModel;
}

// The settings A to J are stored, copied, compared and exchanged unchanged.
struct sAdjustDef
{
    char name[50];
    uint8_t padding[2];
    int32_t id;
    int32_t primarySystemId;
    // 0 in the priority list, 1 or 2 outside it.
    uint32_t rankClass;
    int32_t settingA;
    // Bit 0: an entry in state 0 uses a GPS observation; bit 1: one uses a differential correction.
    uint32_t flags;
    int32_t settingB;
    int32_t settingC;
    float settingD;
    float settingE;
    // Seconds; 0 or 5 to 60.
    float minTimeout;
    float updateInterval;
    int32_t settingF;
    int32_t settingG;
    int32_t settingH;
    char secondText[21];
    uint8_t referencePresent;
    uint8_t referenceUnit;
    // 0 geographic in degrees, 2 geocentric X, Y, Z.
    uint8_t referenceForm;
    uint8_t reserved1[4];
    int32_t settingI;
    int32_t referenceDatum;
    double reference[3];
    // 0, 1, 2, ... in the priority list; negative outside it.
    int32_t priority;
    uint8_t settingJ;
    uint8_t reserved2[3];
};
static_assert(sizeof(sAdjustDef) == 176);
static_assert(offsetof(sAdjustDef, id) == 52);
static_assert(offsetof(sAdjustDef, settingF) == 96);
static_assert(offsetof(sAdjustDef, secondText) == 108);
static_assert(offsetof(sAdjustDef, referencePresent) == 129);
static_assert(offsetof(sAdjustDef, settingI) == 136);
static_assert(offsetof(sAdjustDef, reference) == 144);
static_assert(offsetof(sAdjustDef, priority) == 168);
static_assert(offsetof(sAdjustDef, settingJ) == 172);

// One observation entry. Its first 80 bytes are the stored and exchanged image, which holds the ids of the
// observation and its two nodes; the links behind them are this process's own.
struct sAdjustObs
{
    // 0: the observation takes part; 1 or 2.
    int32_t state;
    uint32_t options;
    float valueA;
    float valueB;
    int32_t valueK;
    int32_t valueL;
    // Low nibble 0, 1, 2 or 4; high nibble one of 0x10, 0x20, 0x40, 0x80.
    uint32_t mode;
    float valueM;
    int32_t observationId;
    int32_t fromNodeId;
    int32_t toNodeId;
    float timeout;
    float extrapolation;
    float valueN;
    float valueO;
    int32_t valueP;
    int32_t valueQ;
    uint8_t unused[8];
    int32_t valueR;

    const sObsDef* observation;
    const sNodeDef* fromNode;
    const sNodeDef* toNode;
};
static_assert(offsetof(sAdjustObs, observationId) == 32);
static_assert(offsetof(sAdjustObs, timeout) == 44);
static_assert(offsetof(sAdjustObs, valueR) == 76);
static_assert(offsetof(sAdjustObs, observation) >= 80);

namespace Vek::database
{
constexpr size_t kAdjustObsImageSize = 80;
// An entry with the defaults and no links.
sAdjustObs DefaultAdjustObs();
// Links the entry to an observation and its nodes (either may be null) and keeps the ids beside them.
void LinkAdjustObs(sAdjustObs& entry, const sObsDef* observation, const CNodeDefList* nodes);
// Marks a reference position that is not marked present as present, geocentric, of unit type 25.
void DefaultReferencePresent(sAdjustDef& record);
} // namespace Vek::database

class CAdjustDef : public CObject
{
public:
    CAdjustDef();
    explicit CAdjustDef(const char* name);
    CAdjustDef(int id, const char* name);
    CAdjustDef(const CAdjustDef& source);
    CAdjustDef& operator=(const CAdjustDef& source);
    ~CAdjustDef() override;

    void SetLinks(CPtrList* objects, CSysDefList* systems, CObsDefList* observations, CNodeDefList* nodes,
                  CFiltDefList* filters, Vek::Tides::CTideModel* tides);
    void Reset();
    int Compare(const CAdjustDef& other) const;
    // Takes ownership when it returns true; false for a second entry of the same observation.
    bool AddEntry(sAdjustObs* entry);
    void SetDefaults(int id, const char* name);

    // Over the entries of observation type t (with onlyUsed, those in state 0).
    float GetMaxObsTimeout(int type, bool strict, bool onlyUsed) const;
    float GetMinObsTimeout(int type, bool strict, bool onlyUsed) const;
    void RaiseTimeout(sAdjustObs* entry, float seconds) const;
    sAdjustObs* FindEntry(int observationId) const;
    void UpdateObservationFlags();

    CPtrList* objects = nullptr;
    CSysDefList* systems = nullptr;
    CObsDefList* observations = nullptr;
    CNodeDefList* nodes = nullptr;
    CFiltDefList* filters = nullptr;
    Vek::Tides::CTideModel* tides = nullptr;
    CPtrList entries{10};
    sAdjustDef def{};

private:
    void ClearLinks();
    void DeleteEntries();
};

void NormaliseRecord(sAdjustDef* record);
// Takes a pointer to offset 96 of a record: settings F and I and the reference position.
void NormaliseReferenceBlock(void* block);
void NormaliseEntryMode(sAdjustObs* entry, const sObsDef* observation);
