// Where a project's layer names go when a list is filled: a combo box, a list box or a test's rows.
#pragma once

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CString.h"

class CTMLayerListSink
{
public:
    virtual ~CTMLayerListSink() = default;
    virtual void Reset() = 0;
    virtual void AddLayer(const CString& strName, int nIndex) = 0;
    virtual int GetCount() const = 0;
};

// The entries of a combo box, each name with its layer index as item data.
class CTMLayerComboSink : public CTMLayerListSink
{
public:
    explicit CTMLayerComboSink(CComboBox& box) : m_box(box) {}
    void Reset() override { m_box.ResetContent(); }
    void AddLayer(const CString& strName, int nIndex) override
    {
        m_box.SetItemData(m_box.AddString(strName), static_cast<DWORD_PTR>(nIndex));
    }
    int GetCount() const override { return m_box.GetCount(); }

private:
    CComboBox& m_box;
};
