#include "classicgeo/geoid/ModelSelectionLists.h"

#include "classicgeo/files/GeodeticFileLookup.h"
#include "classicgeo/geoid/GeoidInfo.h"
#include "classicgeo/geoid/GeoidList.h"
#include "classicgeo/geoid/ModelNames.h"
#include "core/survey/GeoidModelSelection.h"
#include "platform/mfc/CFileFind.h"

#include <optional>

namespace
{
constexpr UINT kNoModelText = 42718;
constexpr UINT kNoModelFilesText = 42756;
constexpr UINT kNoModelFilePathsText = 43010;
constexpr UINT kNoHeightDatumModelText = 43011;
constexpr UINT kNoGeoidModelText = 43012;
constexpr UINT kNoLevelModelText = 43013;

void AddEntry(CComboBox& box, const CString& text, int data)
{
    const int index = box.AddString(text);
    box.SetItemData(index, static_cast<DWORD_PTR>(static_cast<INT_PTR>(data)));
}

bool FinishWithPlaceholder(CComboBox& box, UINT textId)
{
    if (box.GetCount() == 0)
    {
        CString text;
        text.LoadString(textId);
        AddEntry(box, text, -1);
    }
    return box.GetCount() > 0;
}

bool FillModelList(CComboBox* box, int kind, int minId, int keepId, int usableOnly, bool datumNames,
                   UINT datumPlaceholder, std::optional<int> fileOption = std::nullopt)
{
    if (box == nullptr)
        return false;
    box->ResetContent();
    CGeoidList list(kind, minId, keepId, usableOnly);
    for (int id = list.GetFirstId(); CGeoidList::IsValidId(id); id = list.GetNextId())
    {
        if (fileOption && CGeoidInfo(id).FileOption != *fileOption)
            continue;
        AddEntry(*box, GetModelDisplayName(id, datumNames), id);
    }
    return FinishWithPlaceholder(*box, datumNames ? datumPlaceholder : kNoModelText);
}

bool FillOneModel(CComboBox* box, int id, bool datumNames)
{
    if (box == nullptr)
        return false;
    box->ResetContent();
    AddEntry(*box, GetModelDisplayName(id, datumNames), id);
    return box->GetCount() > 0;
}

// An extension naming a folder would search outside the one asked for.
bool IsPlainExtension(const CString& extension)
{
    return extension.FindOneOf("/\\") < 0;
}
} // namespace

bool FillAllModelsComboBox(CComboBox* box, int minId, int keepId, int usableOnly, bool datumNames)
{
    return FillModelList(box, 2, minId, keepId, usableOnly, datumNames, kNoHeightDatumModelText);
}

bool FillGeoidModelComboBox(CComboBox* box, int minId, int keepId, int usableOnly, bool datumNames)
{
    return FillModelList(box, 0, minId, keepId, usableOnly, datumNames, kNoGeoidModelText);
}

bool FillLevelModelComboBox(CComboBox* box, int minId, int keepId, int usableOnly, bool datumNames)
{
    return FillModelList(box, 1, minId, keepId, usableOnly, datumNames, kNoLevelModelText);
}

bool FillModelComboBoxByFileOption(CComboBox* box, int fileOption, int keepId, int usableOnly,
                                   bool datumNames)
{
    return FillModelList(box, 2, 1, keepId, usableOnly, datumNames, kNoHeightDatumModelText, fileOption);
}

bool FillModelComboBoxes(CComboBox* box, int firstPacked, int keepPacked, int usableOnly, bool datumNames)
{
    if (firstPacked < 0 || keepPacked < 0)
        return FillGeoidModelComboBox(box, firstPacked, keepPacked, usableOnly, datumNames);
    bool filled = FillGeoidModelComboBox(box, GetPackedItemId(firstPacked), GetPackedItemId(keepPacked),
                                         usableOnly, datumNames);
    if (GetPackedGroupId(firstPacked) > 1000 || GetPackedGroupId(keepPacked) > 1000)
        filled = FillLevelModelComboBox(box, GetPackedGroupId(firstPacked), GetPackedGroupId(keepPacked),
                                        usableOnly, datumNames) ||
                 filled;
    return filled;
}

bool FillModelFileComboBox(CComboBox* box, const CString& folder, const CStringArray& extensions,
                           bool fullPaths)
{
    if (box == nullptr)
        return false;
    box->ResetContent();
    int added = 0;
    for (INT_PTR i = 0; i < extensions.GetSize(); ++i)
    {
        if (!IsPlainExtension(extensions[i]))
            continue;
        CString pattern;
        if (folder.IsEmpty())
            pattern.Format("*.%s", extensions[i].GetString());
        else
            pattern.Format("%s/*.%s", folder.GetString(), extensions[i].GetString());
        CFileFind finder;
        BOOL more = finder.FindFile(pattern);
        while (more)
        {
            more = finder.FindNextFile();
            if (finder.IsDirectory())
                continue;
            AddEntry(*box, fullPaths ? finder.GetFilePath() : finder.GetFileName(), ++added);
        }
    }
    return FinishWithPlaceholder(*box, fullPaths ? kNoModelFilePathsText : kNoModelFilesText);
}

bool FillNoGeoidModelComboBox(CComboBox* box, bool datumNames)
{
    return FillOneModel(box, 0, datumNames);
}

bool FillNoLevelModelComboBox(CComboBox* box, bool datumNames)
{
    return FillOneModel(box, 1000, datumNames);
}

CString GetModelDisplayName(int id, bool datumNames)
{
    return datumNames ? GetGeoidModelDatumName(id) : GetGeoidModelShortName(id);
}

CString GetModelLabel(int id, const CString& path, bool datumNames)
{
    CString label = GetModelDisplayName(id, datumNames);
    if (path.IsEmpty())
        return label;
    const int separator = label.Find(" - ");
    const CString fileName = ExtractFileName(path, false);
    return separator >= 1 ? label.Left(separator + 3) + fileName : fileName;
}
