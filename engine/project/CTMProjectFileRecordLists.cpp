/*
 * Collects the records of a requested kind and hands them to arrays, boxes or list controls.
 * ForEachMatch walks the record numbers from 1 and calls back for each record that MatchRecord
 * accepts, passing its display text, number and layer. The fill methods differ in what their
 * callback does and in which special kinds they switch on. Each item carries its record number,
 * which is how a selection leads back to the record.
 */
#include "engine/project/CTMProjectFile.h"
#include "engine/project/CTMRecordListSink.h"

#include "engine/api/tm_results.h"

#include "platform/mfc/CDWordArray.h"

namespace
{
constexpr int kTypePoint = 1;
constexpr int kTypePolyline = 3;
constexpr int kTypeSet = 5;
const char* const kUnnamed = "noname (layer=%s) (rec=%4d)";
const char* const kPlaceholder = " No %s found";
// Widths of the list control's columns in client widths (halved with the layer column).
constexpr double kNameWidth = 1.2;
constexpr double kLayerWidth = 0.7;
} // namespace

// Kind 0 takes points that belong to no set, 1 sets with a single section, 2 sets with several.
// Kinds -1 (any set) and -3 (closed sets of several sections) filter only when their switch is on;
// otherwise they, like unlisted kinds, let every readable record through.
BOOL CTMProjectFile::MatchRecord(int nRecord, int nKind, BOOL bSets, BOOL bClosedRoutes, BOOL bShowUnnamed,
                                 CString& strText, int& nLayer)
{
    sTMRecInfo info{};
    GetRecInfo(nRecord, info);
    sTMLineAttr line{};
    if (m_nStatus == TM_OK && info.type == kTypeSet)
        GetLineAttributes(nRecord, line);
    // This one test covers both reads above, since each leaves its result in m_nStatus.
    if (m_nStatus != TM_OK)
        return FALSE;
    // A set of 3 entries with 1 radius point has 3 - 1 - 1 = 1 section and so falls under kind 1.
    const int sections = info.type == kTypeSet        ? info.count - line.radiuspoints - 1
                         : info.type == kTypePolyline ? info.count - 1
                                                      : 0;
    bool match = true;
    if (nKind == 0)
    {
        sTMPointInfo point{};
        match = info.type == kTypePoint && ReadPointInfo(nRecord, point) && point.attr.setrec == 0;
    }
    else if (nKind == 1)
        match = info.type == kTypeSet && sections == 1;
    else if (nKind == 2)
        match = info.type == kTypeSet && sections > 1;
    else if (nKind == -1 && bSets)
        match = info.type == kTypeSet;
    else if (nKind == -3 && bClosedRoutes)
        match = info.type == kTypeSet && sections > 1 && IsClosed(nRecord, FALSE);
    if (!match)
        return FALSE;
    nLayer = info.layer;
    strText = info.name;
    if (!strText.IsEmpty())
        return TRUE;
    if (!bShowUnnamed)
        return FALSE;
    strText.Format(kUnnamed, GetLayerName(info.layer).GetString(), nRecord);
    return TRUE;
}

// The count is read again after every record: the owner of a control may change the project meanwhile.
void CTMProjectFile::ForEachMatch(int nKind, BOOL bSets, BOOL bClosedRoutes, BOOL bShowUnnamed,
                                  const std::function<void(const CString&, int, int)>& found)
{
    for (int r = 1; r <= GetObjectCount(); ++r)
    {
        CString text;
        int layer = 0;
        if (MatchRecord(r, nKind, bSets, bClosedRoutes, bShowUnnamed, text, layer))
            found(text, r, layer);
    }
}

// The two arrays run in parallel: records[i] is the record number of names[i].
int CTMProjectFile::GetRecordNames(CStringArray& names, CDWordArray& records, int nKind, BOOL bShowUnnamed)
{
    names.RemoveAll();
    records.RemoveAll();
    ForEachMatch(nKind, TRUE, TRUE, bShowUnnamed,
                 [&](const CString& text, int record, int)
                 {
                     names.Add(text);
                     records.Add(static_cast<DWORD>(record));
                 });
    return static_cast<int>(names.GetSize());
}

int CTMProjectFile::FillRecordBox(CTMRecordListSink& box, int nKind, BOOL bShowUnnamed,
                                  BOOL bSelectPlaceholder)
{
    box.Reset();
    int count = 0;
    ForEachMatch(nKind, TRUE, FALSE, bShowUnnamed,
                 [&](const CString& text, int record, int)
                 {
                     box.AddItem(text, static_cast<DWORD_PTR>(record));
                     ++count;
                 });
    // An empty result shows a placeholder with item data 0, which cannot be mistaken for a record
    // because their numbers start at 1. Kind -1 borrows the name of kind 2.
    if (count == 0)
    {
        CString placeholder;
        placeholder.Format(kPlaceholder, GetKindName(nKind == -1 ? 2 : nKind).GetString());
        const int item = box.AddItem(placeholder, 0);
        if (bSelectPlaceholder)
            box.Select(item);
    }
    box.Enable(count > 0);
    return count;
}

int CTMProjectFile::FillRecordCombo(CTMRecordListSink& combo, int nKind, BOOL bShowUnnamed)
{
    return FillRecordBox(combo, nKind, bShowUnnamed, TRUE);
}

int CTMProjectFile::FillRecordList(CTMRecordListSink& list, int nKind, BOOL bShowUnnamed)
{
    // Drawing is held back while items are added and is switched on again on the only way out.
    list.SetRedraw(false);
    const int count = FillRecordBox(list, nKind, bShowUnnamed, FALSE);
    list.SetRedraw(true);
    return count;
}

// Both switches are off here, so kinds -1 and -3 list records of every type. An empty result gets
// no placeholder; the control is only disabled.
int CTMProjectFile::FillRecordListCtrl(CTMRecordListSink& list, int nKind, BOOL bShowLayer, BOOL bShowUnnamed)
{
    // With the layer column a client width of 400 is halved to 200, giving columns of 240 and 140;
    // without it the name column alone gets 480.
    const double width = bShowLayer ? list.GetClientWidth() / 2.0 : list.GetClientWidth();
    std::vector<std::pair<CString, int>> columns{{GetKindName(nKind), static_cast<int>(kNameWidth * width)}};
    if (bShowLayer)
        columns.emplace_back("Layer", static_cast<int>(kLayerWidth * width));
    list.SetColumns(columns);
    list.Reset();
    int count = 0;
    ForEachMatch(nKind, FALSE, FALSE, bShowUnnamed,
                 [&](const CString& text, int record, int layer)
                 {
                     const int item = list.AddItem(text, static_cast<DWORD_PTR>(record));
                     if (bShowLayer)
                         list.SetItemText(item, 1, GetLayerName(layer));
                     ++count;
                 });
    list.Enable(count > 0);
    return count;
}
