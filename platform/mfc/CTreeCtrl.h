// A tree of items, each with a text, an image pair, item data and children, addressed by HTREEITEM as the
// MFC tree control addresses them; it draws nothing.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <memory>
#include <vector>

struct _TREEITEM;
using HTREEITEM = _TREEITEM*;
using LPARAM = intptr_t;

// Parent and insertion-place markers.
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));

constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;

class CTreeCtrl : public CObject
{
public:
    CTreeCtrl();
    ~CTreeCtrl() override;
    CTreeCtrl(const CTreeCtrl&) = delete;
    CTreeCtrl& operator=(const CTreeCtrl&) = delete;

    // Only the fields the mask names are set. The new item goes first or last among the parent's children
    // (TVI_ROOT or null for the top level); null when the parent is not an item of this tree.
    HTREEITEM InsertItem(UINT mask, const char* text, int image, int selectedImage, UINT state,
                         UINT stateMask, LPARAM param, HTREEITEM parent, HTREEITEM insertAfter);
    HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM insertAfter = TVI_LAST);
    BOOL SetItem(HTREEITEM item, UINT mask, const char* text, int image, int selectedImage, UINT state,
                 UINT stateMask, LPARAM param);
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    // Removes the item and everything below it.
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();

    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    BOOL ItemHasChildren(HTREEITEM item) const;
    CString GetItemText(HTREEITEM item) const;
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    UINT GetCount() const;

private:
    struct Item;
    Item* Find(HTREEITEM item) const;
    std::unique_ptr<Item> m_root;
};
