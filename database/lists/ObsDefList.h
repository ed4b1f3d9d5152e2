// The observation definitions of a project: owned sObsDef records with their look-ups, copies, views,
// database blocks (40; old 37 and 4) and settings-buffer blocks.
#pragma once

#include "database/lists/ObsDef.h"
#include "database/lists/RecordView.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CPtrList.h"
#include "platform/mfc/CTreeCtrl.h"
#include "platform/mfc/CUIntArray.h"

class CIpcBufferClient;
class CNodeDefList;
struct sNodeDef;

using CObsDefView = Vek::database::RecordView<sObsDef>;

// Owns its records: an owner calls DeleteAll before it lets the list go.
class CObsDefList : public CPtrList
{
public:
    CObsDefList() = default;
    CObsDefList(const CObsDefList& source);
    CObsDefList& operator=(const CObsDefList&) = delete;
    ~CObsDefList() override = default;

    void Copy(const CObsDefList* source);
    void DeleteAll();
    int Compare(const CObsDefList& other) const;

    bool WriteBlock(CFile& file);
    bool ReadBlock(CFile& file);
    // False when the block's records are not 240 bytes or it cannot hold the list (nothing is written).
    bool WriteToIpcBuffer(CIpcBufferClient& buffer, int block);
    // False when the block's records are not 240 bytes or its count exceeds its capacity.
    bool ReadFromIpcBuffer(CIpcBufferClient& buffer, int block);

    sObsDef* FindObservation(int id) const;
    sObsDef* GetObservation(int id) const { return FindObservation(id); }
    sObsDef* FindByLinkNumber(int n) const;
    sObsDef* FindBySystem(int systemId, int type, int n) const;
    sObsDef* FindByType(int type, int n) const;
    sObsDef* FindBySystemAndNodes(int systemId, int type, int from, int to) const;
    sObsDef* FindBySystemTypeAndNodes(int systemId, int type, int from, int to) const
    {
        return FindBySystemAndNodes(systemId, type, from, to);
    }
    sObsDef* FindByTypeAndNodes(int type, int from, int to) const;
    sObsDef* FindDerivedBySystem(int systemId, int type, int from, int to) const;
    sObsDef* FindDerivedByType(int type, int from, int to) const;
    sObsDef* FindDerivedByTypeAndNodes(int type, int from, int to) const
    {
        return FindDerivedByType(type, from, to);
    }
    sObsDef* FindByNode(const sNodeDef* node, bool matchFrom, bool matchTo) const;
    sObsDef* FindByNegatedLink(const sObsDef* record) const;
    sObsDef* FindPartnerObservation(const sObsDef* record) const;
    sObsDef* FindSensorObservation(int systemId, int n) const;

    int CountByType(int type) const;
    int CountBySystem(int systemId) const;
    int CountByNodes(int from, int to) const;
    int CountTagUses(int systemId, const char* text, int exclude1, int exclude2, int exclude3) const;

    void CopyBySystem(CObsDefList& target, int systemId) const;
    void CopyByType(CObsDefList& target, int type) const;
    void CopyByTag(CObsDefList& target, const char* text) const;
    void CopyByTypeAndObject(CObsDefList& target, const CNodeDefList* nodes, int type, int objectId) const;
    void CopyFromObject(CObsDefList& target, const CNodeDefList* nodes, int objectId) const;
    void CopyToObject(CObsDefList& target, const CNodeDefList* nodes, int objectId) const;

    // Views borrow this list's records; refilling a view frees nothing.
    void ViewByNodes(CObsDefView& target, int from, int to) const;
    void ViewByNode(CObsDefView& target, int nodeId, bool matchFrom, bool matchTo) const;

    void ClearTag(int systemId, const char* text);
    void CollectSystemIds(CUIntArray& ids) const;

    double ApplyCalibration(double x, int id) const;
    double ApplyScale(double x, int id) const;

    void FillTreeForNode(CTreeCtrl& tree, HTREEITEM parent, int nodeId, int imageBase) const;
    void FillTreeForSystemPlain(CTreeCtrl& tree, HTREEITEM parent, int systemId, int imageBase) const;
    void FillTreeForSystem(CTreeCtrl& tree, HTREEITEM parent, int systemId, int imageBase,
                           const CNodeDefList* nodes, int nodeImageBase) const;
};
