#include "classicgeo/engine/SetupLists.h"

#include "classicgeo/engine/GeodeticSetup.h"
#include "classicgeo/engine/SetupTexts.h"
#include "classicgeo/geoid/ModelSelectionLists.h"
#include "core/system/PlatformTexts.h"

namespace
{
constexpr UINT kNoneText = 42236;
constexpr UINT kNotUsedText = 42213;
// The item data of the placeholder of an empty model list.
constexpr DWORD_PTR kPlaceholder = static_cast<DWORD_PTR>(-1);

// Item data of the grid coordinates of the set-up and of the projection beneath its local grid.
constexpr DWORD_PTR kGridKind = 1;
constexpr DWORD_PTR kBaseGridKind = 9;

void AddEntry(CComboBox& combo, const CString& text, DWORD_PTR data)
{
    combo.SetItemData(combo.AddString(text), data);
}

// Removes the entry at remove (unless -1), puts the entry for no model at index and selects again the
// entry whose item data was selected; a removed selected entry hands its selection to the new one.
bool PutNoneEntry(CComboBox& combo, int remove, int index, UINT textId)
{
    const int selected = combo.GetCurSel();
    const DWORD_PTR selectedData = selected == CB_ERR || selected == remove ? 0 : combo.GetItemData(selected);
    if (remove >= 0)
        combo.DeleteString(remove);
    combo.SetItemData(combo.InsertString(index, LoadResourceText(textId)), 0);
    if (selected != CB_ERR)
        combo.SetCurSel(FindComboItemByData(&combo, selectedData));
    return true;
}

bool InsertFirst(CComboBox* combo, UINT textId)
{
    return combo != nullptr && PutNoneEntry(*combo, FindComboItemByData(combo, 0), 0, textId);
}
} // namespace

bool FillDatumComboBox(CComboBox* combo, const sGeodeticSetup* setup)
{
    if (combo == nullptr)
        return false;
    combo->ResetContent();
    if (setup == nullptr)
        AddEntry(*combo, LoadResourceText(kNoneText), 0);
    for (int index = 0; setup != nullptr && index < kMaxEngineDatums; ++index)
        if (setup->datums[index].datumNumber != 0)
            AddEntry(*combo, GetDatumDisplayName(&setup->datums[index], true, false),
                     static_cast<DWORD_PTR>(index));
    return combo->GetCount() > 0;
}

bool FillProjectionComboBox(CComboBox* combo, const sGeodeticSetup* setup)
{
    if (combo == nullptr)
        return false;
    combo->ResetContent();
    if (setup == nullptr)
        return false;
    const CString projection = GetSetupProjectionDisplayName(setup, true);
    if (setup->localGridType != 0)
    {
        AddEntry(*combo, GetSetupProjectionName(setup, false), kGridKind);
        AddEntry(*combo, projection, kBaseGridKind);
    }
    else
        AddEntry(*combo, projection, kGridKind);
    combo->SetCurSel(0);
    return true;
}

bool Vek::classicgeo::FillGeoidModelBox(CComboBox* combo, int minId, int keepId, int usableOnly,
                                        bool datumNames)
{
    return FillGeoidModelComboBox(combo, minId, keepId, usableOnly, datumNames);
}

bool Vek::classicgeo::FillLevelModelBox(CComboBox* combo, int minId, int keepId, int usableOnly,
                                        bool datumNames)
{
    return FillLevelModelComboBox(combo, minId, keepId, usableOnly, datumNames);
}

bool Vek::classicgeo::FillModelBoxes(CComboBox* combo, int firstPacked, int keepPacked, int usableOnly,
                                     bool datumNames)
{
    return FillModelComboBoxes(combo, firstPacked, keepPacked, usableOnly, datumNames);
}

bool Vek::classicgeo::ReplaceNoneEntry(CComboBox* combo)
{
    if (combo == nullptr)
        return false;
    int index = FindComboItemByData(combo, 0);
    if (index < 0)
        index = FindComboItemByData(combo, kPlaceholder);
    if (index < 0)
        return combo->GetCount() > 0;
    return PutNoneEntry(*combo, index, index, kNoneText);
}

bool Vek::classicgeo::InsertNoneEntry(CComboBox* combo)
{
    return InsertFirst(combo, kNoneText);
}

bool Vek::classicgeo::InsertNotUsedEntry(CComboBox* combo)
{
    return InsertFirst(combo, kNotUsedText);
}
