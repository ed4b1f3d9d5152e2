#include "database/lists/NodeDefList.h"

#include "database/blockfile/ByteReader.h"
#include "database/header/HdrList.h"
#include "database/header/HdrSubList.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/ObjDef.h"
#include "database/tree/DefinitionTree.h"
#include "platform/unit/Unit.h"

#include <cmath>
#include <utility>

namespace
{
using namespace Vek::database;

constexpr int kNodeBlock = 38;
constexpr int kOldNodeBlock = 6;
constexpr int kSatelliteVehicle = 5;
constexpr int kNodeLinkRecord = 230;
constexpr int kNodeLinkSize = 112;
constexpr int kDredgingRecord = 207;
constexpr int kDredgingSize = 552;
constexpr int kDredgingNodeRecord = 217;
constexpr int kDredgingNodeSize = 200;

struct NodeDef112
{
    int32_t id;
    int32_t number;
    int32_t satelliteNumber;
    char name[61];
    uint8_t unused1[3];
    int32_t type;
    int32_t objectId;
    int32_t unused2;
    double x;
    double y;
    double z;
};
static_assert(sizeof(NodeDef112) == 112);
static_assert(offsetof(NodeDef112, type) == 76);
static_assert(offsetof(NodeDef112, x) == 88);

void FromOld(const uint8_t* stored, sNodeDef& record)
{
    NodeDef112 old;
    std::memcpy(&old, stored, sizeof old);
    record = sNodeDef{};
    record.id = old.id;
    record.number = old.number;
    record.satelliteNumber = old.satelliteNumber;
    CopyFieldText(record.name, old.name, sizeof old.name, 60);
    record.type = old.type;
    record.objectId = old.objectId;
    record.reference = -1;
    record.x = old.x;
    record.y = old.y;
    record.z = old.z;
}

void DisplayDefaults(sNodeDef& record)
{
    if (record.display != 0)
        return;
    record.display = 1;
    record.unitType = 25;
    record.coordinateKind = 2;
}

double Coordinate(const sNodeDef& node, int axis)
{
    return axis == 0 ? node.x : axis == 1 ? node.y : node.z;
}

double Tolerance()
{
    return MetersToUnits(0.001);
}

bool ValidAxis(int axis)
{
    return axis >= 0 && axis <= 2;
}

bool AlignedOn(const sNodeDef& a, const sNodeDef& b, int axis)
{
    const double tolerance = Tolerance();
    for (int other : {(axis + 1) % 3, (axis + 2) % 3})
        if (std::fabs(Coordinate(a, other) - Coordinate(b, other)) >= tolerance)
            return false;
    return true;
}

// Whether the later node b goes before the earlier node a.
bool Swaps(const sNodeDef& a, const sNodeDef& b, int axis, int descending)
{
    const double tolerance = Tolerance();
    int deciding = axis;
    for (int candidate : {axis, (axis + 1) % 3, (axis + 2) % 3})
        if (std::fabs(Coordinate(b, candidate) - Coordinate(a, candidate)) >= tolerance)
        {
            deciding = candidate;
            break;
        }
    return descending == 0 ? Coordinate(b, deciding) > Coordinate(a, deciding)
                           : Coordinate(a, deciding) > Coordinate(b, deciding);
}

bool Present(const CPtrList& target, int32_t id)
{
    return id > 0 && FindRecord<sNodeDef>(target, [&](const sNodeDef& r) { return r.id == id; });
}

// Copies of the source's nodes that match and are not yet in the target; true when one was added.
template <class Match>
bool CopyUnique(CNodeDefList& target, const CNodeDefList& source, bool append, Match match)
{
    if (!append)
        target.DeleteAll();
    bool added = false;
    ForEachRecord<sNodeDef>(source,
                            [&](const sNodeDef& r)
                            {
                                if (match(r) && !Present(target, r.id))
                                {
                                    AppendCopy(target, r);
                                    added = true;
                                }
                            });
    return added;
}

int32_t LinkNumber(const BYTE* link, size_t offset)
{
    return ByteReader(link, kNodeLinkSize).i32(offset);
}

// The node on the object's side of a link that joins the object with another one, or null.
const sNodeDef* ObjectSide(const sNodeDef& a, const sNodeDef& b, int objectId)
{
    return a.objectId == objectId ? &a : b.objectId == objectId ? &b : nullptr;
}
} // namespace

void Vek::database::ForEachObjectLink(const CNodeDefList& nodes, const CHdrList& header,
                                      const std::function<bool(const sNodeDef&, const sNodeDef&)>& visit)
{
    const CHdrSubList links(kNodeLinkRecord, header, kNodeLinkSize);
    for (POSITION at = links.GetHeadPosition(); at;)
    {
        const BYTE* link = links.GetItem(at);
        const int32_t first = LinkNumber(link, 0);
        const int32_t second = LinkNumber(link, 4);
        const sNodeDef* a = first > 0 ? nodes.FindByNumber(first) : nullptr;
        const sNodeDef* b = a && second > 0 ? nodes.FindByNumber(second) : nullptr;
        if (b && a->objectId != b->objectId && visit(*a, *b))
            return;
    }
}

CString GetNodeDefName(const sNodeDef* record)
{
    return record ? FieldText(record->name, sizeof record->name) : CString();
}

CString GetNodeDefNameOr(const sNodeDef* record, const char* fallback)
{
    return record ? GetNodeDefName(record) : CString(fallback);
}

CNodeDefList::CNodeDefList(const CNodeDefList& source, bool append) : CPtrList(10)
{
    Copy(&source, append);
}

CNodeDefList::CNodeDefList(int objectId, const CNodeDefList& source) : CPtrList(10)
{
    CopyObjectNodes(objectId, &source, false);
}

void CNodeDefList::Copy(const CNodeDefList* source, bool append)
{
    if (!source || source == this)
        return;
    if (!append)
        DeleteAll();
    AppendCopies<sNodeDef>(*this, *source);
}

void CNodeDefList::CopyObjectNodes(int objectId, const CNodeDefList* source, bool append)
{
    if (!source || source == this)
        return;
    if (!append)
        DeleteAll();
    ForEachRecord<sNodeDef>(*source,
                            [&](const sNodeDef& r)
                            {
                                if (r.objectId == objectId)
                                    AppendCopy(*this, r);
                            });
}

void CNodeDefList::DeleteAll()
{
    DeleteRecords<sNodeDef>(*this);
}

int CNodeDefList::Compare(const CNodeDefList& other) const
{
    return CompareRecords<sNodeDef>(*this, other, [](const sNodeDef& r) { return r.id; });
}

bool CNodeDefList::WriteBlock(CFile& file)
{
    return WriteRecordsBlock<sNodeDef>(file, *this, kNodeBlock, [](sNodeDef&) {});
}

bool CNodeDefList::ReadBlock(CFile& file)
{
    return ReadRecordsBlock<sNodeDef>(
        file, *this, {{kNodeBlock, sizeof(sNodeDef), nullptr}, {kOldNodeBlock, sizeof(NodeDef112), FromOld}},
        DisplayDefaults);
}

bool CNodeDefList::WriteToIpcBuffer(CIpcBufferClient& buffer, int block)
{
    return WriteRecordsToIpc<sNodeDef>(buffer, block, *this, [](sNodeDef&) {});
}

bool CNodeDefList::ReadFromIpcBuffer(CIpcBufferClient& buffer, int block)
{
    return ReadRecordsFromIpc<sNodeDef>(buffer, block, *this);
}

sNodeDef* CNodeDefList::FindNode(int id) const
{
    return id > 0 ? FindRecord<sNodeDef>(*this, [&](const sNodeDef& r) { return r.id == id; }) : nullptr;
}

sNodeDef* CNodeDefList::FindByNumber(int number) const
{
    return number > 0 ? FindRecord<sNodeDef>(*this, [&](const sNodeDef& r) { return r.number == number; })
                      : nullptr;
}

int CNodeDefList::GetNodeIdByNumber(int number) const
{
    const sNodeDef* node = FindByNumber(Vek::database::HeaderKey(number));
    return node && node->id > 0 ? node->id : -1;
}

int CNodeDefList::GetNodeObject(int id) const
{
    const sNodeDef* node = FindNode(id);
    return node ? node->objectId : -1;
}

int CNodeDefList::GetSatelliteNumber(int id) const
{
    if (id <= 0)
        return 0;
    const sNodeDef* node = FindRecord<sNodeDef>(*this, [&](const sNodeDef& r)
                                                { return r.id == id && r.type == kSatelliteVehicle; });
    return node ? node->satelliteNumber : -1;
}

int CNodeDefList::FindSatelliteNode(int satelliteNumber, int observationType) const
{
    if (!((observationType >= 20 && observationType <= 23) || observationType == 33))
        return -1;
    const sNodeDef* node =
        FindRecord<sNodeDef>(*this, [&](const sNodeDef& r)
                             { return r.type == kSatelliteVehicle && r.satelliteNumber == satelliteNumber; });
    return node ? node->id : -1;
}

namespace
{
bool IsOrigin(const sNodeDef& node)
{
    return node.x == 0 && node.y == 0 && node.z == 0;
}
} // namespace

bool CNodeDefList::IsOriginNode(int id) const
{
    return id > 0 &&
           FindRecord<sNodeDef>(*this, [&](const sNodeDef& r) { return r.id == id && IsOrigin(r); });
}

sNodeDef* CNodeDefList::GetOriginNode(int id, const CPtrList* objects) const
{
    if (!objects || objects->IsEmpty())
        return nullptr;
    sNodeDef* node = FindNode(id);
    if (!node || IsOrigin(*node))
        return node;
    if (node->objectId <= 0)
        return nullptr;
    const sObjDef* object =
        FindRecord<sObjDef>(*objects, [&](const sObjDef& o) { return o.objectId == node->objectId; });
    return object ? FindNode(object->referenceNode) : nullptr;
}

sNodeDef* CNodeDefList::FindObjectOriginNode(int objectId) const
{
    if (objectId <= 0)
        return nullptr;
    return FindRecord<sNodeDef>(*this,
                                [&](const sNodeDef& r) { return r.objectId == objectId && IsOrigin(r); });
}

int CNodeDefList::CountObjectNodes(int objectId) const
{
    return objectId <= 0
               ? -1
               : CountRecords<sNodeDef>(*this, [&](const sNodeDef& r) { return r.objectId == objectId; });
}

sNodeDef* CNodeDefList::FindAlignedNode(int id, int axis) const
{
    const sNodeDef* node = FindNode(id);
    if (!node || !ValidAxis(axis))
        return nullptr;
    return FindRecord<sNodeDef>(
        *this, [&](const sNodeDef& r)
        { return r.id != id && r.objectId == node->objectId && AlignedOn(r, *node, axis); });
}

int CNodeDefList::CountAlignedNodes(int id, int axis) const
{
    const sNodeDef* node = FindNode(id);
    if (!node || !ValidAxis(axis))
        return 0;
    return CountRecords<sNodeDef>(
        *this, [&](const sNodeDef& r)
        { return r.id != id && r.objectId == node->objectId && AlignedOn(r, *node, axis); });
}

bool CNodeDefList::SortNodes(int axis, int descending)
{
    if (GetCount() < 2 || !ValidAxis(axis))
        return false;
    for (bool swapped = true; swapped;)
    {
        swapped = false;
        for (POSITION at = GetHeadPosition(); at;)
        {
            const POSITION earlier = at;
            GetNext(at);
            if (!at)
                break;
            auto* a = static_cast<sNodeDef*>(GetAt(earlier));
            auto* b = static_cast<sNodeDef*>(GetAt(at));
            if (Swaps(*a, *b, axis, descending))
            {
                SetAt(earlier, b);
                SetAt(at, a);
                swapped = true;
            }
        }
    }
    return true;
}

bool CNodeDefList::SortAndGroupByObject(const CPtrList* objects, int axis, int descending)
{
    if (!objects || objects->GetCount() < 2 || GetCount() < 2)
        return false;
    CNodeDefList sorted(*this);
    if (!sorted.SortNodes(axis, descending))
    {
        sorted.DeleteAll();
        return false;
    }
    DeleteAll();
    ForEachRecord<sObjDef>(*objects,
                           [&](const sObjDef& object)
                           {
                               ForEachRecord<sNodeDef>(sorted,
                                                       [&](const sNodeDef& node)
                                                       {
                                                           if (node.objectId == object.objectId &&
                                                               (node.id <= 0 || !FindNode(node.id)))
                                                               AppendCopy(*this, node);
                                                       });
                           });
    for (int type : {2, 1, 5, 0})
        CopyNodesOfType(*this, type, sorted, true);
    sorted.DeleteAll();
    return true;
}

int CNodeDefList::GetLinkedNodeId(int objectId, const CHdrList& header) const
{
    if (header.GetRecordCount(kNodeLinkRecord) == 0)
        return -1;
    const sNodeDef* node = FindLinkedNode(objectId, header);
    return node ? node->id : 0;
}

sNodeDef* CNodeDefList::FindLinkedNode(int objectId, const CHdrList& header) const
{
    const sNodeDef* found = nullptr;
    ForEachObjectLink(*this, header,
                      [&](const sNodeDef& a, const sNodeDef& b)
                      { return (found = ObjectSide(a, b, objectId)) != nullptr; });
    return const_cast<sNodeDef*>(found);
}

int CNodeDefList::CountObjectLinks(int objectId, const CHdrList& header) const
{
    int count = 0;
    ForEachObjectLink(*this, header,
                      [&](const sNodeDef& a, const sNodeDef& b)
                      {
                          count += ObjectSide(a, b, objectId) ? 1 : 0;
                          return false;
                      });
    return count;
}

bool CNodeDefList::CollectLinkedNodes(CNodeDefList& target, int node, const CHdrList& header,
                                      bool append) const
{
    if (!append)
        target.DeleteAll();
    const sNodeDef* from = node > 9999 ? FindNode(node) : FindByNumber(node);
    if (!from)
        return false;
    bool added = false;
    const CHdrSubList links(kNodeLinkRecord, header, kNodeLinkSize);
    for (POSITION at = links.GetHeadPosition(); at;)
    {
        const BYTE* link = links.GetItem(at);
        const int32_t first = LinkNumber(link, 0);
        const int32_t second = LinkNumber(link, 4);
        const sNodeDef* partner = nullptr;
        if (first == from->number)
            partner = second > 0 ? FindByNumber(second) : nullptr;
        else if (second == from->number)
            partner = FindByNumber(first);
        if (partner && !Present(target, partner->id))
        {
            AppendCopy(target, *partner);
            added = true;
        }
    }
    return added;
}

int CNodeDefList::CollectDredgingNodes(CNodeDefList& target, int dredgingId, const CHdrList& header) const
{
    target.DeleteAll();
    const CHdrSubList dredging(kDredgingRecord, header, kDredgingSize);
    const BYTE* record = nullptr;
    for (POSITION at = dredging.GetHeadPosition(); at && !record;)
    {
        const BYTE* candidate = dredging.GetItem(at);
        if (dredgingId == -1 || ByteReader(candidate, kDredgingSize).i32(0) == dredgingId)
            record = candidate;
    }
    if (!record)
        return static_cast<int>(target.GetCount());
    const ByteReader fields(record, kDredgingSize);
    for (size_t offset : {8, 12})
        if (const sNodeDef* node = FindByNumber(fields.i32(offset)))
            AppendCopy(target, *node);
    if (fields.i32(44) > 0)
    {
        const CHdrSubList nodes(kDredgingNodeRecord, header, kDredgingNodeSize);
        for (POSITION at = nodes.GetHeadPosition(); at;)
            if (const sNodeDef* node = FindByNumber(ByteReader(nodes.GetItem(at), kDredgingNodeSize).i32(12)))
                AppendCopy(target, *node);
    }
    return static_cast<int>(target.GetCount());
}

bool CNodeDefList::CopyNodesOfType(CNodeDefList& target, int nodeType, const CNodeDefList& source,
                                   bool append)
{
    return CopyUnique(target, source, append, [&](const sNodeDef& r) { return r.type == nodeType; });
}

bool CNodeDefList::CopyObjectNodesUnique(CNodeDefList& target, int objectId, const CNodeDefList& source,
                                         bool append)
{
    return CopyUnique(target, source, append, [&](const sNodeDef& r) { return r.objectId == objectId; });
}

bool CNodeDefList::ViewObjectNodes(CNodeDefView& target, int objectId, const CNodeDefList& source,
                                   bool append)
{
    if (!append)
        target.RemoveAll();
    bool met = false;
    ForEachRecord<sNodeDef>(source,
                            [&](sNodeDef& r)
                            {
                                if (r.objectId != objectId)
                                    return;
                                met = true;
                                if (!Present(target, r.id))
                                    target.AddTail(&r);
                            });
    return met;
}

void CNodeDefList::FillTree(CTreeCtrl& tree, HTREEITEM parent, int objectId, int imageBase) const
{
    ForEachRecord<sNodeDef>(*this,
                            [&](sNodeDef& r)
                            {
                                if (r.objectId == objectId)
                                    InsertNodeDefTreeItem(tree, parent, &r, imageBase);
                            });
}

int CNodeDefList::FillComboBox(CComboBox& comboBox, int selectId, int objectId) const
{
    comboBox.ResetContent();
    ForEachRecord<sNodeDef>(*this,
                            [&](const sNodeDef& r)
                            {
                                if (objectId > 0 && r.objectId != objectId)
                                    return;
                                const int index = comboBox.AddString(GetNodeDefName(&r));
                                comboBox.SetItemData(index, static_cast<DWORD_PTR>(r.id));
                                if (r.id == selectId)
                                    comboBox.SetCurSel(index);
                            });
    return comboBox.GetCount();
}

void CNodeDefList::GetObjectNodeNames(int objectId, CStringArray& names, CDWordArray& ids) const
{
    names.RemoveAll();
    ids.RemoveAll();
    ForEachRecord<sNodeDef>(*this,
                            [&](const sNodeDef& r)
                            {
                                if (r.objectId != objectId)
                                    return;
                                names.Add(GetNodeDefName(&r));
                                ids.Add(static_cast<DWORD>(r.id));
                            });
}
