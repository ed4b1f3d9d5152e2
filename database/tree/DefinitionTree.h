// Definitions as items of a tree control: name, an image chosen by type and the record's address as the
// item data; the system and observation tree, and the object a system's observations are measured on.
#pragma once

#include "platform/mfc/CTreeCtrl.h"

struct sObsDef;
struct sNodeDef;
struct sSysDef;
struct sObjDef;
class CObsDefList;
class CNodeDefList;
class CSysDefList;

namespace Vek::database
{
// Inserts the text as the parent's last child with the image as both images and the record as item data.
HTREEITEM InsertDefinitionTreeItem(CTreeCtrl& tree, HTREEITEM parent, const CString& text, int image,
                                   void* record);
} // namespace Vek::database

HTREEITEM InsertObsDefTreeItem(CTreeCtrl& tree, HTREEITEM parent, sObsDef* record, int imageBase);
HTREEITEM InsertNodeDefTreeItem(CTreeCtrl& tree, HTREEITEM parent, sNodeDef* record, int imageBase);
HTREEITEM InsertSysDefTreeItem(CTreeCtrl& tree, HTREEITEM parent, sSysDef* record, int imageBase);
HTREEITEM InsertObjDefTreeItem(CTreeCtrl& tree, HTREEITEM parent, sObjDef* record, int imageBase);

// Mode 0: an item per system (time synchronisation systems left out, offset systems too when skipOffset is
// set) with its observations below it, dropped again when it has none; mode 1: every observation under
// the parent. Returns mode - 1; other modes insert nothing.
int FillSystemObservationTree(int mode, CTreeCtrl& tree, HTREEITEM parent, const CSysDefList& systems,
                              const CObsDefList& observations, bool skipOffset);

// The object of the from-node of the system's first observation whose from-node exists; 0 when none, -1
// when an argument is missing.
int GetSystemObjectId(const sSysDef* system, const CObsDefList* observations, const CNodeDefList* nodes);
