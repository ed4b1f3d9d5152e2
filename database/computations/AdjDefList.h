// The computation definitions of a project: owned CAdjustDef elements with their stored and exchanged
// forms, look-ups, priorities, time-outs and the results the computing process publishes.
#pragma once

#include "database/computations/AdjustDef.h"
#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CObList.h"
#include "platform/mfc/CPtrArray.h"
#include "platform/mfc/CStringArray.h"
#include "platform/mfc/CTreeCtrl.h"

#include <cstdint>

class CIpcBufferClient;
class CPtrList;

class CAdjDefList : public CObList
{
public:
    CAdjDefList() : CObList(10) {}
    CAdjDefList(const CAdjDefList&) = delete;
    CAdjDefList& operator=(const CAdjDefList&) = delete;
    ~CAdjDefList() override;

    void DeleteAll();
    void Copy(const CAdjDefList& source);
    int Compare(const CAdjDefList& other) const;

    bool WriteBlock(CFile& file);
    // 1; 0, with the list as it was, for a block whose counts run past its payload or past the file.
    int ReadBlock(CFile& file, const CNodeDefList* nodes, const CObsDefList* observations, bool versioned);
    void WriteToIpcBuffer(CIpcBufferClient& client);
    // 1; 0, with the list as it was, for a pair whose blocks do not hold records of the right sizes.
    int ReadFromIpcBuffer(CIpcBufferClient& client, int first, const CObsDefList* observations,
                          const CNodeDefList* nodes);

    int UpdateUnits(const CObsDefList* observations);
    void NormalisePriorities();

    CAdjustDef* Find(int id) const;
    POSITION FindPosition(int id) const;
    int IndexOf(int id) const;
    CAdjustDef* GetAt(int n) const;
    CString GetName(int id) const;
    int GetFreeId() const;
    int CountByRank(uint32_t rank) const;
    CAdjustDef* FindByPriority(int priority, uint32_t rank) const;
    CString GetNameByPriority(int priority, uint32_t rank) const;
    int GetIdByPriority(int priority, uint32_t rank) const;
    int GetMaxPriority(uint32_t rank) const;
    bool AnyFlag4(uint32_t rank) const;
    bool AnyFlag5(uint32_t rank) const;
    sAdjustObs* FindEntryInAny(int observationId, int state) const;
    sAdjustObs* FindEntry(int observationId, int definitionId) const;
    // The first definition with rank class 0 and priority 0.
    CAdjustDef* GetPrimary() const;

    float GetMaxObsTimeout(int type, bool strict, bool onlyUsed) const;
    float GetMinObsTimeout(int type, bool strict, bool onlyUsed) const;
    void SetObsTimeout(int observationId, float seconds);
    void SetObsTimeoutScaled(int observationId, float seconds, uint8_t factor);
    void SetObsTypeTimeout(const CObsDefList& observations, int type, float seconds);

    // From the first definition with a non-zero first or second coordinate, else the last one.
    void GetReferencePosition(double (&coordinates)[3], int& datum, int& form, int& unit) const;
    // Both 0 without a definition whose first or second coordinate is non-zero, or for another form.
    void GetReferenceLatLon(double& latitude, double& longitude, bool radians) const;
    void SetReferencePosition(const double (&coordinates)[3], int datum, int form, int unit);
    // From the source, else from the first definition with a position, else zeros in metres.
    void CopyReferencePosition(const CAdjustDef* source);

    // Header (40 bytes) and node result (496 bytes) of node b in the results of computation a.
    bool GetResult(CIpcBufferClient& client, int computationId, int nodeId, void* header, void* result,
                   int quality) const;
    CAdjustDef* GetResultById(CIpcBufferClient& client, int computationId, int nodeId, void* header,
                              void* result, int quality) const;
    CAdjustDef* GetResultFromPriorityList(CIpcBufferClient& client, int nodeId, void* header, void* result,
                                          int quality) const;
    CAdjustDef* GetBestResult(CIpcBufferClient& client, int nodeId, void* result, int quality) const;

    // Orders the definitions by rank class and priority, numbers them again and returns the last index used;
    // -1 for an empty list.
    int BuildPriorityOrder(CPtrArray& order);
    // Tries the ids of the array in order, skipping ids of 0 or less.
    CAdjustDef* GetResultFromList(CIpcBufferClient& client, const CArray<int, int>& ids, int nodeId,
                                  void* header, void* result, int quality) const;

    // Over every definition but the one with exceptId and those of a rank class above rankLimit (-1 excludes
    // none).
    bool HasEntryAnywhere(int observationId, int exceptId, int rankLimit) const;
    bool IsUsedAnywhere(int observationId, int exceptId, int rankLimit) const;
    bool IsState1Anywhere(int observationId, int exceptId, int rankLimit) const;
    bool IsState2Anywhere(int observationId, int exceptId, int rankLimit) const;
    bool UsesHeightAidingAnywhere(int systemId, int exceptId, int rankLimit) const;
    bool UsesHeightSourceAnywhere(int systemId, int exceptId, int rankLimit) const;
    int GetHeightModeAnywhere(int systemId, int exceptId, int rankLimit) const;
    void SetHeightSourceEverywhere(int systemId, int choice);
    // Runs the follow-up switches of every observation of each definition.
    void CascadeAll();
    void UseObjectOffsetsEverywhere(const CPtrList* objects, const CObsDefList* observations,
                                    const CNodeDefList* nodes);
    void UpdateFlagsAll();
    void UpdateHeightFlagsAll();
    void SyncFilterDefsAll(CFiltDefList* filters, const CPtrList* objects, const CNodeDefList* nodes);
    // Puts "[Fixed Nodes]", using one synthetic observation from each fixed node, at the head of the list.
    // The synthetic observations are appended to the observation list with the ids after its largest id,
    // so that no look-up by id can find them in place of a real observation.
    static void AddFixedNodesComputation(CAdjDefList& list, const CNodeDefList& nodes,
                                         CObsDefList& observations);

    // Gives every definition outside the priority list that positions an object of a set-up a place at its
    // end.
    void AssignPriorities(const CPtrList* objects, const CObsDefList* observations,
                          const CNodeDefList* nodes);
    // For the first object of set-up index 0: its value at 252 and the definition of the smallest priority
    // that positions it; true when both were found.
    bool FindBestForObject(const CPtrList* objects, const CNodeDefList* nodes, int& computationId,
                           int& value) const;

    int FillComputationCombo(CComboBox& combo, int selectedId, bool withPriorityList) const;
    void GetComputationChoices(CStringArray& names, CArray<int, int>& ids) const;
    HTREEITEM InsertTreeItem(CTreeCtrl& tree, HTREEITEM parent, CAdjustDef* definition, int image) const;
    void AddObservationsToTree(CTreeCtrl& tree, HTREEITEM parent, int systemId, int image) const;

    uint8_t dataVersion = 0;
};
