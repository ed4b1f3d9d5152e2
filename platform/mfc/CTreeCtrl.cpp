/*
 * Keeps a tree of items in memory and answers questions about it by handle. A handle is the
 * address of its item, and Find turns it back into an item by searching down from the hidden root
 * m_root, so an unknown handle is noticed without being dereferenced. Each item owns its children
 * and points back to its parent, so erasing an item frees its whole subtree. Insertion puts an
 * empty item in place first and then fills it through SetItem, the path that SetItemData takes
 * too.
 */
#include "platform/mfc/CTreeCtrl.h"

#include <algorithm>

struct CTreeCtrl::Item
{
    CString text;
    int image = 0;
    int selectedImage = 0;
    DWORD_PTR data = 0;
    Item* parent = nullptr;
    std::vector<std::unique_ptr<Item>> children;

    HTREEITEM Handle() { return reinterpret_cast<HTREEITEM>(this); }
};

namespace
{

// Depth-first search that compares addresses and never reads through wanted. A miss visits the
// whole subtree, so each lookup by handle costs time in proportion to the tree.
template <class Node> Node* FindBelow(Node* node, HTREEITEM wanted)
{
    for (const auto& child : node->children)
    {
        if (child->Handle() == wanted)
            return child.get();
        if (Node* found = FindBelow(child.get(), wanted))
            return found;
    }
    return nullptr;
}

// The node itself is not counted: a node with two children, one of which has one child, gives 3.
template <class Node> UINT CountBelow(const Node* node)
{
    UINT count = 0;
    for (const auto& child : node->children)
        count += 1 + CountBelow(child.get());
    return count;
}
} // namespace

CTreeCtrl::CTreeCtrl() : m_root(std::make_unique<Item>()) {}

// Defined here because destroying m_root needs the complete Item, which the header only declares.
CTreeCtrl::~CTreeCtrl() = default;

// Null and TVI_ROOT both give the hidden root, so a caller that must not treat the root as an item
// has to check for it.
CTreeCtrl::Item* CTreeCtrl::Find(HTREEITEM item) const
{
    if (!item || item == TVI_ROOT)
        return m_root.get();
    return FindBelow(m_root.get(), item);
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, const char* text, int image, int selectedImage, UINT state,
                                UINT stateMask, LPARAM param, HTREEITEM parent, HTREEITEM insertAfter)
{
    Item* under = Find(parent);
    if (!under)
        return nullptr;
    auto item = std::make_unique<Item>();
    item->parent = under;
    // Taken before the move below empties the pointer; the item's address stays the same when the
    // vector of owners grows.
    const HTREEITEM handle = item->Handle();
    auto at = under->children.end();
    if (insertAfter == TVI_FIRST)
        at = under->children.begin();
    else if (insertAfter != TVI_LAST && insertAfter)
    {
        // A handle that is not among this parent's children leaves the place at the end, so the
        // item is appended.
        at = std::find_if(under->children.begin(), under->children.end(),
                          [&](const auto& c) { return c->Handle() == insertAfter; });
        if (at != under->children.end())
            ++at;
    }
    under->children.insert(at, std::move(item));
    // SetItem looks the handle up in the tree, so the item must already be inserted.
    SetItem(handle, mask, text, image, selectedImage, state, stateMask, param);
    return handle;
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM insertAfter)
{
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, insertAfter);
}

BOOL CTreeCtrl::SetItem(HTREEITEM handle, UINT mask, const char* text, int image, int selectedImage, UINT,
                        UINT, LPARAM param)
{
    Item* item = Find(handle);
    // The hidden root takes no fields, so its text stays empty and its data 0.
    if (!item || item == m_root.get())
        return FALSE;
    if (mask & TVIF_TEXT)
        item->text = text;
    if (mask & TVIF_IMAGE)
        item->image = image;
    if (mask & TVIF_SELECTEDIMAGE)
        item->selectedImage = selectedImage;
    if (mask & TVIF_PARAM)
        item->data = static_cast<DWORD_PTR>(param);
    return TRUE;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    return SetItem(item, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(data));
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM handle)
{
    // Null means the whole tree here, not a missing item.
    if (!handle || handle == TVI_ROOT)
        return DeleteAllItems();
    Item* item = Find(handle);
    if (!item)
        return FALSE;
    // The root was ruled out above, so the item has a parent whose list holds it and the search
    // below cannot miss.
    auto& siblings = item->parent->children;
    siblings.erase(
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == item; }));
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    m_root->children.clear();
    return TRUE;
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    return GetChildItem(TVI_ROOT);
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM handle) const
{
    const Item* item = Find(handle);
    return item && !item->children.empty() ? item->children.front()->Handle() : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM handle) const
{
    // Null needs no check of its own: it finds the hidden root, which has no parent and so gives
    // null.
    const Item* item = handle == TVI_ROOT ? nullptr : Find(handle);
    if (!item || !item->parent)
        return nullptr;
    const auto& siblings = item->parent->children;
    auto at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == item; });
    return ++at == siblings.end() ? nullptr : (*at)->Handle();
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM handle) const
{
    const Item* item = handle == TVI_ROOT ? nullptr : Find(handle);
    // A top-level item reports no parent, which keeps the hidden root from callers.
    return item && item->parent && item->parent != m_root.get() ? item->parent->Handle() : nullptr;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM handle) const
{
    const Item* item = Find(handle);
    return item && !item->children.empty();
}

CString CTreeCtrl::GetItemText(HTREEITEM handle) const
{
    const Item* item = Find(handle);
    return item ? item->text : CString();
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM handle) const
{
    const Item* item = Find(handle);
    return item ? item->data : 0;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM handle, int& image, int& selectedImage) const
{
    const Item* item = Find(handle);
    if (!item)
        return FALSE;
    image = item->image;
    selectedImage = item->selectedImage;
    return TRUE;
}

UINT CTreeCtrl::GetCount() const
{
    return CountBelow(m_root.get());
}
