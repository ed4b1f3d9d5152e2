#include "classicgeo/engine/SetupTexts.h"

#include "classicgeo/engine/GeodeticSetup.h"
#include "classicgeo/geoid/ModelNames.h"
#include "classicgeo/geoid/ModelSelectionLists.h"

namespace
{
constexpr UINT kNoVerticalModelText = 42177;

CString TrimmedRight(CString text)
{
    text.TrimRight();
    return text;
}
} // namespace

CString FormatNameWithQualifier(const CString& name, const CString& qualifier, int style)
{
    const CString base = TrimmedRight(name);
    const CString extra = TrimmedRight(qualifier);
    if (extra.IsEmpty())
        return base;
    CString text;
    const char* format = style == 2 ? "%s <%s>" : style == 3 ? "%s [%s]" : "%s (%s)";
    text.Format(format, base.GetString(), extra.GetString());
    return text;
}

CString GetSetupVerticalModelName(const sGeodeticSetup* setup)
{
    if (setup != nullptr && setup->chartDatumSelection.levelModelId > 1000)
        return GetGeoidModelDatumName(setup->chartDatumSelection.levelModelId);
    if (setup != nullptr && setup->chartDatumSelection.geoidModelId > 0)
        return GetGeoidModelDatumName(setup->chartDatumSelection.geoidModelId);
    CString text;
    text.LoadString(kNoVerticalModelText);
    return text;
}

CString GetChartDatumGeoidName(const sGeodeticSetup* setup)
{
    return setup ? GetGeoidModelDatumName(setup->chartDatumSelection.geoidModelId) : CString();
}

CString GetChartDatumLevelName(const sGeodeticSetup* setup)
{
    return setup ? GetGeoidModelDatumName(setup->chartDatumSelection.levelModelId) : CString();
}

int CountDatums(const sDatumEllipsoid* entries)
{
    int count = 0;
    while (entries != nullptr && count < kMaxEngineDatums && entries[count].datumNumber != 0)
        ++count;
    return count;
}

int CountSetupDatums(const sGeodeticSetup* setup)
{
    return setup ? CountDatums(setup->datums) : 0;
}

int CountShifts(const sDatumShiftParams* slots)
{
    int count = 0;
    while (slots != nullptr && count < kShiftSlots && slots[count].fromDatum != 0 &&
           slots[count].toDatum != 0)
        ++count;
    return count;
}

int CountSetupShifts(const sGeodeticSetup* setup)
{
    return setup ? CountShifts(setup->shifts) : 0;
}

int FindComboItemByData(const CComboBox* combo, DWORD_PTR data)
{
    for (int i = 0; combo != nullptr && i < combo->GetCount(); ++i)
        if (combo->GetItemData(i) == data)
            return i;
    return -1;
}

bool FillFileComboBox(CComboBox* combo, const CString& folder, const CStringArray& extensions, bool fullPaths)
{
    return FillModelFileComboBox(combo, folder, extensions, fullPaths);
}
