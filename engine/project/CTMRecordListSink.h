// Where a project's record lists go when a dialog fills a combo box, a list box or a report-style list
// control: the control behind it, or a test's rows. Every entry carries its record number as item data.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <utility>
#include <vector>

class CTMRecordListSink
{
public:
    virtual ~CTMRecordListSink() = default;
    // Empties the control's entries (a list control's items; its columns stay).
    virtual void Reset() = 0;
    // Appends an entry; its index.
    virtual int AddItem(const CString& strText, DWORD_PTR nData) = 0;
    virtual void Enable(bool bEnable) = 0;
    // Only a combo box shows a selection of its own.
    virtual void Select(int) {}
    // Only a list box stops redrawing while it is filled.
    virtual void SetRedraw(bool) {}
    // A list control: its client width in pixels, its columns replaced (full-row selection on) by these
    // headings and widths, and the text of an item's column.
    virtual int GetClientWidth() const { return 0; }
    virtual void SetColumns(const std::vector<std::pair<CString, int>>&) {}
    virtual void SetItemText(int, int, const CString&) {}
};
