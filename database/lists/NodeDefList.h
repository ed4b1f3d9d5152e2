// The node definitions of a project: owned sNodeDef records with look-ups, geometry, header-based queries,
// database blocks (38; old 6) and settings-buffer blocks.
#pragma once

#include "database/lists/NodeDef.h"
#include "database/lists/RecordView.h"
#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CDWordArray.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CPtrList.h"
#include "platform/mfc/CStringArray.h"
#include "platform/mfc/CTreeCtrl.h"

#include <functional>

class CHdrList;
class CIpcBufferClient;

using CNodeDefView = Vek::database::RecordView<sNodeDef>;

// Owns its records: an owner calls DeleteAll before it lets the list go.
class CNodeDefList : public CPtrList
{
public:
    CNodeDefList() = default;
    CNodeDefList(const CNodeDefList& source, bool append = false);
    CNodeDefList(int objectId, const CNodeDefList& source);
    CNodeDefList& operator=(const CNodeDefList&) = delete;
    ~CNodeDefList() override = default;

    // Empties this list first unless append is set.
    void Copy(const CNodeDefList* source, bool append = false);
    void CopyObjectNodes(int objectId, const CNodeDefList* source, bool append);
    void DeleteAll();
    int Compare(const CNodeDefList& other) const;

    bool WriteBlock(CFile& file);
    bool ReadBlock(CFile& file);
    bool WriteToIpcBuffer(CIpcBufferClient& buffer, int block);
    bool ReadFromIpcBuffer(CIpcBufferClient& buffer, int block);

    sNodeDef* FindNode(int id) const;
    sNodeDef* GetNode(int id) const { return FindNode(id); }
    sNodeDef* FindByNumber(int number) const;
    sNodeDef* GetNodeByNumber(int number) const { return FindByNumber(number); }
    int GetNodeIdByNumber(int number) const;
    int GetNodeObject(int id) const;
    int GetSatelliteNumber(int id) const;
    int FindSatelliteNode(int satelliteNumber, int observationType) const;
    bool IsOriginNode(int id) const;
    // The node when it is an origin node, else the reference node of its object (sObjDef records).
    sNodeDef* GetOriginNode(int id, const CPtrList* objects) const;
    sNodeDef* FindObjectOriginNode(int objectId) const;
    sNodeDef* GetObjectOriginNode(int objectId) const { return FindObjectOriginNode(objectId); }
    int CountObjectNodes(int objectId) const;

    // Axis 0 = X, 1 = Y, 2 = Z.
    sNodeDef* FindAlignedNode(int id, int axis) const;
    int CountAlignedNodes(int id, int axis) const;
    // descending = 0 sorts from the largest value to the smallest.
    bool SortNodes(int axis, int descending);
    // The nodes sorted, grouped by the objects of the list in its order, then fixed nodes, stations,
    // satellites and untyped nodes; constrained and variable nodes of objects not in the list are dropped.
    bool SortAndGroupByObject(const CPtrList* objects, int axis, int descending);

    int GetLinkedNodeId(int objectId, const CHdrList& header) const;
    sNodeDef* FindLinkedNode(int objectId, const CHdrList& header) const;
    int CountObjectLinks(int objectId, const CHdrList& header) const;
    bool CollectLinkedNodes(CNodeDefList& target, int node, const CHdrList& header, bool append) const;
    int CollectDredgingNodes(CNodeDefList& target, int dredgingId, const CHdrList& header) const;

    static bool CopyNodesOfType(CNodeDefList& target, int nodeType, const CNodeDefList& source, bool append);
    static bool CopyObjectNodesUnique(CNodeDefList& target, int objectId, const CNodeDefList& source,
                                      bool append);
    // The view borrows the source's records; refilling it frees nothing.
    static bool ViewObjectNodes(CNodeDefView& target, int objectId, const CNodeDefList& source, bool append);

    void FillTree(CTreeCtrl& tree, HTREEITEM parent, int objectId, int imageBase) const;
    int FillComboBox(CComboBox& comboBox, int selectId, int objectId) const;
    void GetObjectNodeNames(int objectId, CStringArray& names, CDWordArray& ids) const;
};

namespace Vek::database
{
// Calls visit(a, b) for the two nodes of every node link record of the header whose nodes exist and belong
// to different objects, in header order, until it returns true.
void ForEachObjectLink(const CNodeDefList& nodes, const CHdrList& header,
                       const std::function<bool(const sNodeDef&, const sNodeDef&)>& visit);
} // namespace Vek::database
