#include "database/lists/ObsDefList.h"

#include "database/DefinitionTypeCatalogue.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/NodeDefList.h"
#include "database/tree/DefinitionTree.h"

namespace
{
using namespace Vek::database;

constexpr int kObsBlock = 40;
constexpr int kObsBlock200 = 37;
constexpr int kObsBlock192 = 4;
constexpr int kDifferentialCorrection = 33;

struct ObsDef200
{
    int32_t id;
    int32_t linkNumber;
    int32_t systemId;
    char name[61];
    uint8_t flag;
    uint8_t option1;
    uint8_t option2;
    int32_t fromNode;
    int32_t toNode;
    int32_t type;
    int32_t typeParameter[3];
    uint8_t ignored[4];
    double doubles[6];
    float floatParameter1;
    float floatParameter2;
    char tag1[11];
    char tag2[11];
    char tag3[14];
    float timeout;
};
static_assert(sizeof(ObsDef200) == 200);
static_assert(offsetof(ObsDef200, doubles) == 104);
static_assert(offsetof(ObsDef200, tag1) == 160);
static_assert(offsetof(ObsDef200, timeout) == 196);

struct ObsDef192
{
    int32_t id;
    int32_t linkNumber;
    int32_t systemId;
    char name[61];
    uint8_t unused1[3];
    int32_t fromNode;
    int32_t toNode;
    int32_t type;
    int32_t typeParameter;
    uint8_t unused2[12];
    double doubles[6];
    float floatParameter1;
    char tag1[11];
    char tag2[11];
    char tag3[14];
};
static_assert(sizeof(ObsDef192) == 192);
static_assert(offsetof(ObsDef192, fromNode) == 76);
static_assert(offsetof(ObsDef192, doubles) == 104);
static_assert(offsetof(ObsDef192, tag1) == 156);
static_assert(offsetof(ObsDef192, tag3) == 178);

// The fields both old forms share; the record is zero from offset 12 on before they are filled.
template <class Old> void FillCommon(const Old& old, sObsDef& record)
{
    record = sObsDef{};
    record.id = old.id;
    record.linkNumber = old.linkNumber;
    record.systemId = old.systemId;
    CopyFieldText(record.name, old.name, sizeof old.name, 60);
    record.fromNode = old.fromNode;
    record.toNode = old.toNode;
    record.type = old.type;
    record.parameter = old.doubles[0];
    record.ratioDenominator = old.doubles[1];
    record.ratioNumerator = old.doubles[2];
    record.offset1 = old.doubles[3];
    record.offset2 = old.doubles[4];
    record.scale = old.doubles[5];
    record.floatParameter1 = old.floatParameter1;
    CopyFieldText(record.tag1, old.tag1, sizeof old.tag1, 10);
    CopyFieldText(record.tag2, old.tag2, sizeof old.tag2, 10);
    CopyFieldText(record.tag3, old.tag3, sizeof old.tag3, 13);
}

void From200(const uint8_t* stored, sObsDef& record)
{
    ObsDef200 old;
    std::memcpy(&old, stored, sizeof old);
    FillCommon(old, record);
    record.option1 = old.option1;
    record.option2 = old.option2;
    std::memcpy(record.typeParameter, old.typeParameter, sizeof old.typeParameter);
    record.floatParameter2 = old.floatParameter2;
    record.timeout = old.timeout;
}

void From192(const uint8_t* stored, sObsDef& record)
{
    ObsDef192 old;
    std::memcpy(&old, stored, sizeof old);
    FillCommon(old, record);
    record.typeParameter[0] = old.typeParameter;
    record.timeout = GetDefaultObsTimeout(old.type);
}

void ClearFlag(sObsDef& record)
{
    record.flag = 0;
}

bool NodeFilter(int wanted, int32_t value)
{
    return wanted <= 0 || value == wanted;
}

bool EqualsNoCase(const char* field, size_t width, const char* text)
{
    return FieldText(field, width).CompareNoCase(text) == 0;
}

bool IsSensorType(int type)
{
    switch (type)
    {
    case 50:
    case 54:
    case 73:
    case 76:
    case 80:
    case 113:
    case 62:
    case 74:
        return true;
    default:
        return false;
    }
}
} // namespace

CObsDefList::CObsDefList(const CObsDefList& source) : CPtrList(10)
{
    Copy(&source);
}

void CObsDefList::Copy(const CObsDefList* source)
{
    if (!source || source == this)
        return;
    DeleteAll();
    AppendCopies<sObsDef>(*this, *source);
}

void CObsDefList::DeleteAll()
{
    DeleteRecords<sObsDef>(*this);
}

int CObsDefList::Compare(const CObsDefList& other) const
{
    return CompareRecords<sObsDef>(*this, other, [](const sObsDef& r) { return r.id; });
}

bool CObsDefList::WriteBlock(CFile& file)
{
    return WriteRecordsBlock<sObsDef>(file, *this, kObsBlock, ClearFlag);
}

bool CObsDefList::ReadBlock(CFile& file)
{
    return ReadRecordsBlock<sObsDef>(
        file, *this,
        {{kObsBlock, sizeof(sObsDef), nullptr}, {kObsBlock200, 200, From200}, {kObsBlock192, 192, From192}},
        [](sObsDef&) {});
}

bool CObsDefList::WriteToIpcBuffer(CIpcBufferClient& buffer, int block)
{
    return WriteRecordsToIpc<sObsDef>(buffer, block, *this, ClearFlag);
}

bool CObsDefList::ReadFromIpcBuffer(CIpcBufferClient& buffer, int block)
{
    return ReadRecordsFromIpc<sObsDef>(buffer, block, *this);
}

sObsDef* CObsDefList::FindObservation(int id) const
{
    return id > 0 ? FindRecord<sObsDef>(*this, [&](const sObsDef& r) { return r.id == id; }) : nullptr;
}

sObsDef* CObsDefList::FindByLinkNumber(int n) const
{
    return n != 0 ? FindRecord<sObsDef>(*this, [&](const sObsDef& r) { return r.linkNumber == n; }) : nullptr;
}

sObsDef* CObsDefList::FindBySystem(int systemId, int type, int n) const
{
    if (systemId <= 0)
        return nullptr;
    return FindNthRecord<sObsDef>(
        *this, n, [&](const sObsDef& r) { return r.systemId == systemId && (type <= 0 || r.type == type); });
}

sObsDef* CObsDefList::FindByType(int type, int n) const
{
    return FindNthRecord<sObsDef>(*this, n, [&](const sObsDef& r) { return r.type == type; });
}

sObsDef* CObsDefList::FindBySystemAndNodes(int systemId, int type, int from, int to) const
{
    if (systemId <= 0)
        return nullptr;
    return FindRecord<sObsDef>(*this,
                               [&](const sObsDef& r)
                               {
                                   return r.systemId == systemId && NodeFilter(type, r.type) &&
                                          NodeFilter(from, r.fromNode) && NodeFilter(to, r.toNode);
                               });
}

sObsDef* CObsDefList::FindByTypeAndNodes(int type, int from, int to) const
{
    return FindRecord<sObsDef>(
        *this, [&](const sObsDef& r)
        { return r.type == type && NodeFilter(from, r.fromNode) && NodeFilter(to, r.toNode); });
}

sObsDef* CObsDefList::FindDerivedBySystem(int systemId, int type, int from, int to) const
{
    if (systemId <= 0)
        return nullptr;
    return FindRecord<sObsDef>(*this,
                               [&](const sObsDef& r)
                               {
                                   return r.linkNumber < 0 && r.systemId == systemId &&
                                          NodeFilter(type, r.type) && NodeFilter(from, r.fromNode) &&
                                          NodeFilter(to, r.toNode);
                               });
}

sObsDef* CObsDefList::FindDerivedByType(int type, int from, int to) const
{
    return FindRecord<sObsDef>(*this,
                               [&](const sObsDef& r) {
                                   return r.linkNumber < 0 && r.type == type &&
                                          NodeFilter(from, r.fromNode) && NodeFilter(to, r.toNode);
                               });
}

sObsDef* CObsDefList::FindByNode(const sNodeDef* node, bool matchFrom, bool matchTo) const
{
    if (!node)
        return nullptr;
    return FindRecord<sObsDef>(
        *this, [&](const sObsDef& r)
        { return (matchFrom && r.fromNode == node->id) || (matchTo && r.toNode == node->id); });
}

sObsDef* CObsDefList::FindByNegatedLink(const sObsDef* record) const
{
    if (!record)
        return nullptr;
    const int32_t link = -record->linkNumber;
    return FindRecord<sObsDef>(*this, [&](const sObsDef& r) { return r.linkNumber == link; });
}

sObsDef* CObsDefList::FindPartnerObservation(const sObsDef* record) const
{
    if (!record || (record->type != 91 && record->type != 97))
        return nullptr;
    const int32_t link = -record->linkNumber;
    sObsDef* partner = nullptr;
    if (record->type == 91)
        partner = FindRecord<sObsDef>(*this, [&](const sObsDef& r)
                                      { return (r.type == 51 || r.type == 88) && r.linkNumber == link; });
    if (!partner)
        partner = FindRecord<sObsDef>(*this,
                                      [&](const sObsDef& r) { return r.type == 11 && r.linkNumber == link; });
    return partner;
}

sObsDef* CObsDefList::FindSensorObservation(int systemId, int n) const
{
    if (systemId <= 0)
        return nullptr;
    return FindNthRecord<sObsDef>(
        *this, n, [&](const sObsDef& r) { return r.systemId == systemId && IsSensorType(r.type); });
}

int CObsDefList::CountByType(int type) const
{
    return type < 0 ? -1 : CountRecords<sObsDef>(*this, [&](const sObsDef& r) { return r.type == type; });
}

int CObsDefList::CountBySystem(int systemId) const
{
    return systemId <= 0
               ? -1
               : CountRecords<sObsDef>(*this, [&](const sObsDef& r) { return r.systemId == systemId; });
}

int CObsDefList::CountByNodes(int from, int to) const
{
    if (from <= 0)
        return -1;
    return CountRecords<sObsDef>(*this, [&](const sObsDef& r)
                                 { return r.fromNode == from && (to <= 0 || r.toNode == to); });
}

int CObsDefList::CountTagUses(int systemId, const char* text, int exclude1, int exclude2, int exclude3) const
{
    if (systemId <= 0 || !text || !*text)
        return -1;
    int count = 0;
    ForEachRecord<sObsDef>(*this,
                           [&](const sObsDef& r)
                           {
                               if (r.systemId != systemId || r.id == exclude1 || r.id == exclude2 ||
                                   r.id == exclude3)
                                   return;
                               count += EqualsNoCase(r.tag1, sizeof r.tag1, text) ? 1 : 0;
                               count += EqualsNoCase(r.tag2, sizeof r.tag2, text) ? 1 : 0;
                           });
    return count;
}

void CObsDefList::CopyBySystem(CObsDefList& target, int systemId) const
{
    target.DeleteAll();
    ForEachRecord<sObsDef>(*this,
                           [&](const sObsDef& r)
                           {
                               if (r.systemId == systemId)
                                   AppendCopy(target, r);
                           });
}

void CObsDefList::CopyByType(CObsDefList& target, int type) const
{
    target.DeleteAll();
    ForEachRecord<sObsDef>(*this,
                           [&](const sObsDef& r)
                           {
                               if (r.type == type)
                                   AppendCopy(target, r);
                           });
}

void CObsDefList::CopyByTag(CObsDefList& target, const char* text) const
{
    if (!text)
        return;
    target.DeleteAll();
    ForEachRecord<sObsDef>(*this,
                           [&](const sObsDef& r)
                           {
                               if (FieldText(r.tag3, sizeof r.tag3) == text)
                                   AppendCopy(target, r);
                           });
}

void CObsDefList::CopyByTypeAndObject(CObsDefList& target, const CNodeDefList* nodes, int type,
                                      int objectId) const
{
    if (!nodes)
        return;
    target.DeleteAll();
    ForEachRecord<sObsDef>(*this,
                           [&](const sObsDef& r)
                           {
                               const sNodeDef* from = nodes->FindNode(r.fromNode);
                               if (r.type == type && from && from->objectId == objectId)
                                   AppendCopy(target, r);
                           });
}

namespace
{
// Observations measured from a node of the object (outward) or to it (inward) from a node of another one.
void CopyAcrossObject(const CObsDefList& source, CObsDefList& target, const CNodeDefList* nodes, int objectId,
                      bool outward)
{
    if (!nodes)
        return;
    target.DeleteAll();
    ForEachRecord<sObsDef>(source,
                           [&](const sObsDef& r)
                           {
                               if (r.fromNode <= 0 || r.toNode <= 0)
                                   return;
                               const sNodeDef* from = nodes->FindNode(r.fromNode);
                               const sNodeDef* to = nodes->FindNode(r.toNode);
                               if (!from || !to)
                                   return;
                               const sNodeDef* inside = outward ? from : to;
                               const sNodeDef* outside = outward ? to : from;
                               if (inside->objectId == objectId && outside->objectId != objectId)
                                   AppendCopy(target, r);
                           });
}
} // namespace

void CObsDefList::CopyFromObject(CObsDefList& target, const CNodeDefList* nodes, int objectId) const
{
    CopyAcrossObject(*this, target, nodes, objectId, true);
}

void CObsDefList::CopyToObject(CObsDefList& target, const CNodeDefList* nodes, int objectId) const
{
    CopyAcrossObject(*this, target, nodes, objectId, false);
}

void CObsDefList::ViewByNodes(CObsDefView& target, int from, int to) const
{
    target.RemoveAll();
    ForEachRecord<sObsDef>(*this,
                           [&](sObsDef& r)
                           {
                               if (r.fromNode == from && r.toNode == to)
                                   target.AddTail(&r);
                           });
}

void CObsDefList::ViewByNode(CObsDefView& target, int nodeId, bool matchFrom, bool matchTo) const
{
    target.RemoveAll();
    ForEachRecord<sObsDef>(*this,
                           [&](sObsDef& r)
                           {
                               if ((matchFrom && r.fromNode == nodeId) || (matchTo && r.toNode == nodeId))
                                   target.AddTail(&r);
                           });
}

void CObsDefList::ClearTag(int systemId, const char* text)
{
    if (systemId <= 0 || !text || !*text)
        return;
    ForEachRecord<sObsDef>(*this,
                           [&](sObsDef& r)
                           {
                               if (r.systemId != systemId)
                                   return;
                               if (EqualsNoCase(r.tag1, sizeof r.tag1, text))
                                   r.tag1[0] = '\0';
                               if (EqualsNoCase(r.tag2, sizeof r.tag2, text))
                                   r.tag2[0] = '\0';
                           });
}

void CObsDefList::CollectSystemIds(CUIntArray& ids) const
{
    ForEachRecord<sObsDef>(*this,
                           [&](const sObsDef& r)
                           {
                               const auto id = static_cast<UINT>(r.systemId);
                               for (INT_PTR i = 0; i < ids.GetSize(); ++i)
                                   if (ids[i] == id)
                                       return;
                               ids.Add(id);
                           });
}

double CObsDefList::ApplyCalibration(double x, int id) const
{
    return ApplyObsCalibration(x, FindObservation(id));
}

double CObsDefList::ApplyScale(double x, int id) const
{
    return ApplyObsScale(x, FindObservation(id));
}

void CObsDefList::FillTreeForNode(CTreeCtrl& tree, HTREEITEM parent, int nodeId, int imageBase) const
{
    ForEachRecord<sObsDef>(*this,
                           [&](sObsDef& r)
                           {
                               if (r.fromNode == nodeId && r.type != kDifferentialCorrection)
                                   InsertObsDefTreeItem(tree, parent, &r, imageBase);
                           });
}

void CObsDefList::FillTreeForSystemPlain(CTreeCtrl& tree, HTREEITEM parent, int systemId, int imageBase) const
{
    ForEachRecord<sObsDef>(*this,
                           [&](sObsDef& r)
                           {
                               if (r.systemId == systemId)
                                   InsertObsDefTreeItem(tree, parent, &r, imageBase);
                           });
}

void CObsDefList::FillTreeForSystem(CTreeCtrl& tree, HTREEITEM parent, int systemId, int imageBase,
                                    const CNodeDefList* nodes, int nodeImageBase) const
{
    std::vector<int32_t> nodesShown;
    ForEachRecord<sObsDef>(
        *this,
        [&](sObsDef& r)
        {
            if (r.systemId != systemId)
                return;
            if (r.type != kDifferentialCorrection)
            {
                InsertObsDefTreeItem(tree, parent, &r, imageBase);
                return;
            }
            sNodeDef* node = r.fromNode > 0 && nodes ? nodes->FindNode(r.fromNode) : nullptr;
            if (!node || std::find(nodesShown.begin(), nodesShown.end(), node->id) != nodesShown.end())
                return;
            nodesShown.push_back(node->id);
            InsertNodeDefTreeItem(tree, parent, node, nodeImageBase);
        });
}
