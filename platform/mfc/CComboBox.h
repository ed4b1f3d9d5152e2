// The entries of a combo box (texts with item data) and its selection, as the MFC combo box keeps them.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <vector>

constexpr int CB_ERR = -1;

class CComboBox : public CObject
{
public:
    void ResetContent()
    {
        m_entries.clear();
        m_selection = CB_ERR;
    }
    // The new entry's index.
    int AddString(const char* text)
    {
        m_entries.push_back({CString(text), 0});
        return static_cast<int>(m_entries.size()) - 1;
    }
    // The new entry's index; -1 appends. The selection stays on the entry it was on.
    int InsertString(int index, const char* text)
    {
        if (index == -1)
            return AddString(text);
        if (index < 0 || index > GetCount())
            return CB_ERR;
        m_entries.insert(m_entries.begin() + index, {CString(text), 0});
        if (m_selection >= index)
            ++m_selection;
        return index;
    }
    // The count of entries left; deleting the selected entry clears the selection.
    int DeleteString(int index)
    {
        if (!Valid(index))
            return CB_ERR;
        m_entries.erase(m_entries.begin() + index);
        if (m_selection == index)
            m_selection = CB_ERR;
        else if (m_selection > index)
            --m_selection;
        return GetCount();
    }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    int SetItemData(int index, DWORD_PTR data)
    {
        if (!Valid(index))
            return CB_ERR;
        m_entries[index].data = data;
        return 0;
    }
    DWORD_PTR GetItemData(int index) const { return Valid(index) ? m_entries[index].data : CB_ERR; }
    void GetLBText(int index, CString& text) const
    {
        text = Valid(index) ? m_entries[index].text : CString();
    }
    // CB_ERR clears the selection; an index outside the entries does too and gives CB_ERR.
    int SetCurSel(int index)
    {
        m_selection = Valid(index) ? index : CB_ERR;
        return m_selection;
    }
    int GetCurSel() const { return m_selection; }

private:
    struct Entry
    {
        CString text;
        DWORD_PTR data;
    };
    bool Valid(int index) const { return index >= 0 && index < GetCount(); }
    std::vector<Entry> m_entries;
    int m_selection = CB_ERR;
};
