// A computation definition: its 176-byte record, its 80-byte observation entries and the links to the
// definition lists it works with.
#pragma once

#include "platform/mfc/CMap.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CPtrList.h"
#include "platform/mfc/CString.h"

#include <cstddef>
#include <cstdint>

class CSysDefList;
class CObsDefList;
class CNodeDefList;
class CFiltDefList;
class CHdrList;
class CObList;
struct sObsDef;
struct sNodeDef;
struct sObjDef;
struct sSysDef;
struct sFiltDef;
struct sLinkSearchOptions;

namespace Vek::Tides
{
class CTideModel;
}
namespace Vek::database
{
struct LinkSearch;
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
    // Bit 0: an entry in state 0 uses a GPS observation; bit 1: one uses a differential correction; bit 4:
    // one gives a vessel height; bit 5: one is a height aiding.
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
    void UpdateFlags();
    void UpdateHeightFlags();

    // Observation selection. An entry's state 0 means the observation takes part; new entries are in state 2.
    bool EnsureEntry(const sObsDef& o, const sAdjustObs* pattern = nullptr);
    void UseObservation(const sObsDef& o);
    void SetObservationState1(const sObsDef& o);
    void DisuseObservation(const sObsDef& o);
    bool HasEntry(int observationId) const;
    bool IsUsed(const sObsDef& o) const;
    bool IsUsed(int observationId) const;
    bool IsState1(int observationId) const;
    bool IsState2(int observationId) const;
    void RemoveAllEntries();
    void RemoveEntryAt(POSITION at);
    void RemoveEntry(int observationId);
    // Whether the state changed; false for a null entry.
    static bool SetEntryUsed(sAdjustObs* entry);
    static bool SetEntryState1(sAdjustObs* entry);
    static bool SetEntryState2(sAdjustObs* entry);

    // Switches related observations after o changed state: the object's offsets and a USBL's offset partner.
    void Cascade(const sObsDef& o);
    void BuildDefaultEntries(const CObList* patterns);
    void DisuseObject(const sObjDef& object);
    void DisuseSystem(const sSysDef& system);
    void UseSystem(const sSysDef& system, const CHdrList* links, bool checkHeight);
    void SetHeightSource(int systemId, int choice);
    // 1 with height aiding of the system in use, 0 with one of its height sources, else -1.
    int GetHeightMode(int systemId) const;
    void UseObjectOffsets(const sObjDef& object);
    void UseObjectOffsets(const sObjDef& object, const CObsDefList* observationList,
                          const CNodeDefList* nodeList);
    // Keeps the primary system while it is used; else takes the first used positioning system (any used
    // system with any set).
    void SelectPrimarySystem(bool any);

    bool UsesSystem(int systemId, int nodeObjectId, bool connectingOnly) const;
    bool UsesSystemInState(int systemId, int state) const;
    bool HasEntryForSystem(int systemId, int objectId) const;
    bool UsesNode(int nodeId, bool includeOffsets, bool connectingOnly) const;
    bool HasEntryForNode(int nodeId, bool includeOffsets) const;
    bool UsesHeightAiding(int systemId) const;
    bool UsesHeightSource(int systemId) const;
    bool UsesFixedNodeOrHeight(const CNodeDefList* nodeList) const;
    bool UsesObjectPosition(int objectId) const;
    static bool IsPositioningSystemDef(const sSysDef* system);
    bool IsPrimarySystem(const sSysDef* system) const;
    bool UsesAnyHeightAiding(bool enabled) const;
    bool HasEntryOfSystemType(int systemId, int observationType) const;
    bool UsesSystemType(int systemId, int observationType) const;
    // Also when the from-node's object is of type 13 or the system of type 37, 38 or 39.
    bool IsNodeConnecting(const sObsDef& o) const;
    // Of records that start with their int32 id.
    void* FirstListedWithEntry(const CPtrList* records) const;
    const sNodeDef* FirstConnectedVariableNode(const CNodeDefList* nodeList) const;

    void RelinkEntries(const CNodeDefList* nodeList, const CObsDefList* observationList);
    void RelinkEntriesByObservation(const CNodeDefList* nodeList, const CObsDefList* observationList);
    void EntriesToIds();

    // Objects the computation positions or touches; object ids of 0 or less never match.
    bool PositionsObject(int objectId, const CNodeDefList* nodeList, bool connectingOnly) const;
    bool TouchesObject(int objectId, const CNodeDefList* nodeList) const;
    bool PositionsNodeObject(int nodeId, const CPtrList* objectList, const CNodeDefList* nodeList,
                             bool connectingOnly) const;
    bool TouchesNodeObject(int nodeId, const CPtrList* objectList, const CNodeDefList* nodeList) const;
    bool IsObjectReachable(int objectId, const CPtrList* objectList, const CNodeDefList* nodeList,
                           const CHdrList* links, bool connectingOnly) const;
    bool IsObjectTouchedOrLinked(int objectId, const CPtrList* objectList, const CNodeDefList* nodeList,
                                 const CHdrList* links) const;
    bool IsLinkedFrom(int objectId, bool enabled, const CNodeDefList* nodeList, const CHdrList* links) const;
    bool IsLinkedTo(int objectId, bool enabled, const CNodeDefList* nodeList, const CHdrList* links) const;

    // Maps the objects linked to an object (not itself) to their levels; true when it found any.
    bool CollectLinkedObjects(CMap<int, int, int, int>& map, int objectId, const CPtrList* objectList,
                              const CNodeDefList* nodeList, const CHdrList* links, bool further,
                              bool anyType) const;
    bool CollectLinkedObjectsEx(CMap<int, int, int, int>& map, int objectId, const CPtrList* objectList,
                                const CNodeDefList* nodeList, const CHdrList* links,
                                const sLinkSearchOptions& options) const;
    bool CollectConnectedObjects(CMap<int, int, int, int>& map, int objectId, const CPtrList* objectList,
                                 const CNodeDefList* nodeList, const CHdrList* links, bool further,
                                 bool anyType) const;
    bool CollectConnectedObjectsEx(CMap<int, int, int, int>& map, int objectId, const CPtrList* objectList,
                                   const CNodeDefList* nodeList, const CHdrList* links,
                                   const sLinkSearchOptions& options) const;

    bool HasHeightAiding(int objectId, const CNodeDefList* nodeList, int excludedSystemId,
                         int* count = nullptr, int* observationId = nullptr) const;
    bool HasHeightInfo(int objectId, const CNodeDefList* nodeList, int excludedSystemId, int* count = nullptr,
                       int* observationId = nullptr) const;
    bool GetsHeightAiding(int objectId, const CHdrList* links, const CPtrList* objectList,
                          const CNodeDefList* nodeList, int excludedObjectId, int excludedSystemId,
                          int* observationId = nullptr, bool further = false, bool anyType = false) const;
    bool GetsHeightInfo(int objectId, const CHdrList* links, const CPtrList* objectList,
                        const CNodeDefList* nodeList, int excludedObjectId, int excludedSystemId,
                        int* observationId = nullptr, bool further = false, bool anyType = false) const;

    void SyncFilterDefs(CFiltDefList* filterList, const CPtrList* objectList,
                        const CNodeDefList* nodeList) const;
    void CopyFilterDefs(const CAdjustDef& source, CFiltDefList* filterList, const CPtrList* objectList,
                        const CNodeDefList* nodeList) const;
    void RaiseFilterTimeout(sFiltDef* record, double seconds) const;
    void ApplyMinimumTimeout(float seconds);
    void RaiseTimeoutsForObject(const sObjDef* object, float seconds);
    void RaiseTimeoutsForSystemObject(const sSysDef* system, float seconds);
    void RaiseTimeoutsForPositionedObjects(const CPtrList* objectList, float seconds);
    // 5 s without the lists; the own interval when set; else the shortest filter time-out of a positioned
    // object, at most 5 s.
    float GetUpdateInterval(const CFiltDefList* filterList, const CPtrList* objectList,
                            const CNodeDefList* nodeList) const;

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
    sAdjustObs* EntryFor(const sObsDef& o);
    void SwitchObservation(const sObsDef& o, int state);
    bool SearchLinks(CMap<int, int, int, int>& map, int objectId, const CPtrList* objectList,
                     const CNodeDefList* nodeList, const CHdrList* links,
                     const Vek::database::LinkSearch& search) const;
    bool GetsHeight(bool aiding, int objectId, const CHdrList* links, const CPtrList* objectList,
                    const CNodeDefList* nodeList, int excludedObjectId, int excludedSystemId,
                    int* observationId, bool further, bool anyType) const;
    bool FollowsVerticalChain(int objectId, const CNodeDefList* nodeList, int excludedObjectId, bool aiding,
                              CMap<int, int, int, int>& visited) const;
};

void NormaliseRecord(sAdjustDef* record);
// Takes a pointer to offset 96 of a record: settings F and I and the reference position.
void NormaliseReferenceBlock(void* block);
void NormaliseEntryMode(sAdjustObs* entry, const sObsDef* observation);
