// The priority order of the computation definitions and the lists from which the user picks one.
#include "database/computations/AdjDefList.h"
#include "database/computations/AdjDefListWalk.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/ObsDef.h"
#include "database/tree/DefinitionTree.h"

#include <cstdlib>

namespace
{
using namespace Vek::database;

CString NameOf(const CAdjustDef& d)
{
    return FieldText(d.def.name, sizeof d.def.name);
}

// Numbers the filled slots behind last by their index and drops the empty ones; returns the new last index.
int NumberSlots(CPtrArray& order, int last)
{
    for (INT_PTR k = last + 1; k < order.GetSize();)
    {
        auto* d = static_cast<CAdjustDef*>(order.GetAt(k));
        if (!d)
        {
            order.RemoveAt(k);
            continue;
        }
        const bool inList = d->def.rankClass == 0;
        d->def.priority = inList ? static_cast<int32_t>(k) : -static_cast<int32_t>(k);
        if (d->def.priority >= 0)
            d->def.rankClass = 0;
        else if (d->def.rankClass == 0)
            d->def.rankClass = 1;
        last = static_cast<int>(k++);
    }
    return last;
}
} // namespace

// A definition whose slot is taken by another of its class goes to the end rather than replacing it, so
// that every definition keeps a place in the order.
int CAdjDefList::BuildPriorityOrder(CPtrArray& order)
{
    order.RemoveAll();
    if (IsEmpty())
        return -1;
    order.SetSize(GetCount());
    int last = -1;
    for (uint32_t rank : {0u, 1u, 2u})
    {
        ForEachDefinition(*this,
                          [&](CAdjustDef& d)
                          {
                              if (d.def.rankClass != rank)
                                  return;
                              const INT_PTR index = std::abs(d.def.priority);
                              if (index <= last || index >= order.GetSize() || order.GetAt(index))
                                  order.Add(&d);
                              else
                                  order.SetAt(index, &d);
                          });
        last = NumberSlots(order, last);
    }
    order.SetSize(GetCount());
    return last;
}

CAdjustDef* CAdjDefList::GetResultFromList(CIpcBufferClient& client, const CArray<int, int>& ids, int nodeId,
                                           void* header, void* result, int quality) const
{
    for (INT_PTR i = 0; i < ids.GetSize(); ++i)
        if (const int id = ids.GetAt(i); id > 0)
            if (CAdjustDef* d = Find(id); d && GetResult(client, id, nodeId, header, result, quality))
                return d;
    return nullptr;
}

int CAdjDefList::FillComputationCombo(CComboBox& combo, int selectedId, bool withPriorityList) const
{
    combo.ResetContent();
    if (withPriorityList && !IsEmpty())
    {
        const int item = combo.AddString("From Priority List");
        combo.SetItemData(item, 0);
        if (selectedId == 0)
            combo.SetCurSel(item);
    }
    ForEachDefinition(*this,
                      [&](CAdjustDef& d)
                      {
                          const int item = combo.AddString(NameOf(d));
                          combo.SetItemData(item, reinterpret_cast<DWORD_PTR>(&d));
                          if (d.def.id == selectedId)
                              combo.SetCurSel(item);
                      });
    return combo.GetCount();
}

void CAdjDefList::GetComputationChoices(CStringArray& names, CArray<int, int>& ids) const
{
    names.RemoveAll();
    ids.RemoveAll();
    names.Add("Priority (Computation Setup)");
    ids.Add(-1);
    ForEachDefinition(*this,
                      [&](const CAdjustDef& d)
                      {
                          names.Add(NameOf(d));
                          ids.Add(d.def.id);
                      });
}

HTREEITEM CAdjDefList::InsertTreeItem(CTreeCtrl& tree, HTREEITEM parent, CAdjustDef* definition,
                                      int image) const
{
    return definition ? InsertDefinitionTreeItem(tree, parent, NameOf(*definition), image, definition)
                      : nullptr;
}

void CAdjDefList::AddObservationsToTree(CTreeCtrl& tree, HTREEITEM parent, int systemId, int image) const
{
    ForEachDefinition(*this,
                      [&](const CAdjustDef& d)
                      {
                          ForEachRecord<sAdjustObs>(
                              d.entries,
                              [&](const sAdjustObs& e)
                              {
                                  if (e.observation && e.observation->systemId == systemId)
                                      InsertObsDefTreeItem(tree, parent, const_cast<sObsDef*>(e.observation),
                                                           image);
                              });
                      });
}
