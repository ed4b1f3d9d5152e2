#include "database/tree/DefinitionTree.h"

#include "database/DefinitionTypeCatalogue.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObjDef.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/SysDefList.h"

namespace
{
constexpr int kTimeSynchronizationSystem = 18;
constexpr int kOffsetSystem = 16;
constexpr int kSystemImageBase = 40;
constexpr int kObservationImageBase = 87;

int NodeImage(int nodeType)
{
    constexpr int kImages[] = {0, 3, 1, 2, 2, 4};
    return nodeType >= 0 && nodeType < 6 ? kImages[nodeType] : 0;
}
} // namespace

HTREEITEM InsertObsDefTreeItem(CTreeCtrl& tree, HTREEITEM parent, sObsDef* record, int imageBase)
{
    return Vek::database::InsertDefinitionTreeItem(tree, parent, GetObsDefName(record),
                                                   imageBase + GetObsTypeImage(record->type), record);
}

HTREEITEM InsertNodeDefTreeItem(CTreeCtrl& tree, HTREEITEM parent, sNodeDef* record, int imageBase)
{
    return Vek::database::InsertDefinitionTreeItem(tree, parent, GetNodeDefName(record),
                                                   imageBase + NodeImage(record->type), record);
}

HTREEITEM InsertSysDefTreeItem(CTreeCtrl& tree, HTREEITEM parent, sSysDef* record, int imageBase)
{
    return Vek::database::InsertDefinitionTreeItem(tree, parent, GetSysDefName(record),
                                                   imageBase + record->systemType, record);
}

HTREEITEM InsertObjDefTreeItem(CTreeCtrl& tree, HTREEITEM parent, sObjDef* record, int imageBase)
{
    return Vek::database::InsertDefinitionTreeItem(
        tree, parent, GetObjDefName(record),
        imageBase + GetObjectTypeImage(record->objectType, record->objectId), record);
}

int FillSystemObservationTree(int mode, CTreeCtrl& tree, HTREEITEM parent, const CSysDefList& systems,
                              const CObsDefList& observations, bool skipOffset)
{
    if (mode == 1)
        Vek::database::ForEachRecord<sObsDef>(
            observations, [&](sObsDef& r) { InsertObsDefTreeItem(tree, parent, &r, kObservationImageBase); });
    if (mode != 0)
        return mode - 1;
    Vek::database::ForEachRecord<sSysDef>(
        systems,
        [&](sSysDef& system)
        {
            if (system.systemType == kTimeSynchronizationSystem ||
                (skipOffset && system.systemType == kOffsetSystem))
                return;
            const HTREEITEM item = InsertSysDefTreeItem(tree, parent, &system, kSystemImageBase);
            observations.FillTreeForSystemPlain(tree, item, system.systemId, kObservationImageBase);
            if (!tree.ItemHasChildren(item))
                tree.DeleteItem(item);
        });
    return -1;
}

int GetSystemObjectId(const sSysDef* system, const CObsDefList* observations, const CNodeDefList* nodes)
{
    if (!system || !observations || !nodes)
        return -1;
    const sNodeDef* node = nullptr;
    Vek::database::FindRecord<sObsDef>(*observations,
                                       [&](const sObsDef& r)
                                       {
                                           if (r.systemId == system->systemId)
                                               node = nodes->FindNode(r.fromNode);
                                           return node != nullptr;
                                       });
    return node ? node->objectId : 0;
}

HTREEITEM Vek::database::InsertDefinitionTreeItem(CTreeCtrl& tree, HTREEITEM parent, const CString& text,
                                                  int image, void* record)
{
    const HTREEITEM item = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, image, 0,
                                           0, 0, parent, TVI_LAST);
    tree.SetItem(item, TVIF_PARAM, nullptr, 0, 0, 0, 0, reinterpret_cast<LPARAM>(record));
    return item;
}
