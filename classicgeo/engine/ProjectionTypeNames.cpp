#include "classicgeo/engine/ProjectionTypeNames.h"

#include <array>

namespace
{
// The text ids of types 0 to 27.
constexpr std::array<UINT, 28> kTypeTextIds = {
    42446, 42472, 42473, 42470, 42471, 42451, 42452, 42458, 42447, 42460, 42468, 42459, 42469, 42450,
    42462, 42461, 42448, 42466, 42463, 42464, 42455, 42456, 42457, 42453, 42449, 42465, 42467, 42844};

struct TypeText
{
    int type;
    UINT textId;
};
constexpr TypeText kOtherTypeTexts[] = {
    {999, 42474}, {1000, 42454}, {1001, 42841}, {1002, 42842}, {1003, 42843}};

constexpr std::array<int, 23> kListTypes = {1,  2,  3,  4,  23, 7,  13, 9,  8,  5,  20, 6,
                                            21, 22, 19, 17, 18, 10, 14, 11, 15, 16, 12};

void AddEntry(CComboBox& combo, int type)
{
    combo.SetItemData(combo.AddString(GetProjectionTypeName(type)), static_cast<DWORD_PTR>(type));
}
} // namespace

CString GetProjectionTypeName(int type)
{
    UINT textId = 0;
    if (type >= 0 && type < static_cast<int>(kTypeTextIds.size()))
        textId = kTypeTextIds[type];
    for (const auto& other : kOtherTypeTexts)
        if (other.type == type)
            textId = other.textId;
    CString text;
    if (textId != 0)
        text.LoadString(textId);
    return text;
}

int MapProjectionListIndex(int position)
{
    return position >= 1 && position <= static_cast<int>(kListTypes.size()) ? kListTypes[position - 1] : -1;
}

bool FillProjectionTypeComboBox(CComboBox* combo)
{
    if (combo == nullptr)
        return false;
    combo->ResetContent();
    for (int position = 1; position <= static_cast<int>(kListTypes.size()); ++position)
        AddEntry(*combo, MapProjectionListIndex(position));
    return combo->GetCount() > 0;
}

bool FillLocalGridTypeComboBox(CComboBox* combo)
{
    if (combo == nullptr)
        return false;
    combo->ResetContent();
    for (const int type : {0, 1001, 1002})
        AddEntry(*combo, type);
    return combo->GetCount() > 0;
}
