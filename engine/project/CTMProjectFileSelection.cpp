/*
 * Selects records by layer, type or view and turns the selection into record numbers or counts.
 * The selection lives in the library context, so each select call and the walk or count after it
 * must follow each other with no other selection between them. WalkSelection copies the result
 * into an array, after which callers can query the records freely. The line methods start from
 * sets and tell single lines from longer ones by the number of segments.
 */
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/project/CTMRecordBodies.h"

#include <cstring>

namespace
{
constexpr int kTypePoint = 1;
constexpr int kTypeLine = 3;
constexpr int kTypeSet = 5;
// Bit n of a mask stands for record type n, so type 3 gives 1 << 3 = 8. The value 1983 sets bits 0
// to 10 except bit 6.
constexpr int kMaskPoints = 1 << kTypePoint;
constexpr int kMaskLines = 1 << kTypeLine;
constexpr int kMaskTexts = 1 << 4;
constexpr int kMaskSets = 1 << kTypeSet;
constexpr int kMaskType8 = 1 << 8;
constexpr int kMaskAll = 1983;

int CountMask(int kind)
{
    // Kinds are numbered differently from record types: kind 3 selects sets, whose type is 5.
    // Kinds 1 and 2 share one mask, so a count cannot tell them apart.
    switch (kind)
    {
    case 0:
        return kMaskPoints;
    case 1:
    case 2:
        return kMaskLines;
    case 3:
        return kMaskSets;
    case 4:
        return kMaskTexts;
    case 5:
        return kMaskType8;
    default:
        return kMaskAll;
    }
}

CString Undefined(int value)
{
    CString text;
    text.Format("Undefined Type (%d)", value);
    return text;
}
} // namespace

CString CTMProjectFile::GetRecordTypeName(int nType)
{
    switch (nType)
    {
    case 1:
        return "POINT";
    case 3:
        return "PLINE";
    case 4:
        return "TEXT";
    case 5:
        return "SET";
    case 7:
        return "TABLE";
    case 8:
        return "ATTRIBUTE";
    case 10:
        return "BLOCK";
    default:
        return Undefined(nType);
    }
}

CString CTMProjectFile::GetKindName(int nKind)
{
    // Names exist for kinds 0 to 2 only; kind 3 gives "Undefined Type (3)", although CountMask
    // accepts it.
    switch (nKind)
    {
    case 0:
        return "Point";
    case 1:
        return "Line";
    case 2:
        return "Route";
    default:
        return Undefined(nKind);
    }
}

BOOL CTMProjectFile::IsValidRecord(int nRecord)
{
    // The result stays out of m_nStatus, so a check does not overwrite the status of an earlier
    // call.
    return TM_ValidRec(m_hContext, nRecord, 0) == TM_OK;
}

BOOL CTMProjectFile::IsValidPoint(int nValue)
{
    return TM_ValidPoint(m_hContext, nValue) == TM_OK;
}

int CTMProjectFile::WalkSelection(CArray<int, int>& records)
{
    records.RemoveAll();
    int count = 0;
    m_nStatus = TM_SelectFlagCount(m_hContext, 0, 0, &count);
    // Each search starts just after the last hit. With records 4 and 9 selected, start 1 finds 4,
    // start 5 finds 9, and the loop ends because the count of 2 is reached.
    for (int start = 1, found = 0; m_nStatus == TM_OK && records.GetSize() < count; start = found + 1)
    {
        // A search that fails early leaves a shorter list, with m_nStatus still TM_OK.
        if (TM_Search4SelectRec(m_hContext, 0, 0, start, 1, &found) != TM_OK)
            break;
        records.Add(found);
    }
    return static_cast<int>(records.GetSize());
}

int CTMProjectFile::SelectLayerRecords(const char* pszLayer, int nKind, CArray<int, int>& records)
{
    // Coarser than CountMask: every kind above 3 gets kMaskAll, so kind 4 is not limited to texts
    // here.
    const int mask = nKind == 0 ? kMaskPoints : nKind == 3 ? kMaskSets : nKind > 3 ? kMaskAll : kMaskLines;
    char name[17] = {};
    // The array starts zeroed and its last byte is left alone, so a name of 16 or more characters
    // is still terminated.
    std::strncpy(name, pszLayer ? pszLayer : "", sizeof name - 1);
    records.RemoveAll();
    m_nStatus = TM_SelectByLayer(m_hContext, name, mask, 0, 3, 0);
    if (m_nStatus == TM_OK)
        m_nStatus = TM_SelectByView(m_hContext, m_nView, mask, 0, 0, 0);
    return m_nStatus == TM_OK ? WalkSelection(records) : 0;
}

int CTMProjectFile::CountLayerRecords(const char* pszLayer, int nKind)
{
    char name[17] = {};
    std::strncpy(name, pszLayer ? pszLayer : "", sizeof name - 1);
    int count = 0;
    // There is no view step here, so the count can differ from the number of records
    // SelectLayerRecords returns.
    m_nStatus = TM_SelectByLayer(m_hContext, name, CountMask(nKind), 0, 3, 0);
    if (m_nStatus == TM_OK)
        m_nStatus = TM_SelectFlagCount(m_hContext, 0, 0, &count);
    return count;
}

int CTMProjectFile::GetPointCount(int nRecord)
{
    CTMRecValues info;
    m_nStatus = info.Read(m_hContext, nRecord);
    // Failure gives -1 here but 0 in GetSegmentCount, where an unreadable set then counts as
    // neither a single nor a multi-segment line.
    return m_nStatus == TM_OK ? info.count : -1;
}

int CTMProjectFile::GetSegmentCount(int nRecord)
{
    CTMRecValues info;
    m_nStatus = info.Read(m_hContext, nRecord);
    return m_nStatus == TM_OK ? SegmentsOf(nRecord, info.type, info.count) : 0;
}

int CTMProjectFile::SelectSets(const char* pszLayer, BOOL bVisibleOnly, CArray<int, int>& sets)
{
    sets.RemoveAll();
    // bVisibleOnly has an effect only together with a layer name; without one, sets are selected
    // by type and visibility is not checked.
    if (pszLayer)
    {
        const int layer = FindLayer(pszLayer);
        if (bVisibleOnly && (layer < 0 || !IsLayerVisible(layer)))
            return 0;
        m_nStatus = TM_SelectByLayer(m_hContext, GetLayerName(layer), kMaskSets, 0, 3, 0);
    }
    else
        m_nStatus = TM_SelectByType(m_hContext, kTypeSet, 0, 3, 0);
    return m_nStatus == TM_OK ? WalkSelection(sets) : 0;
}

int CTMProjectFile::CountSingleSegmentLines(const char* pszLayer, BOOL bVisibleOnly)
{
    CArray<int, int> sets;
    int count = 0;
    const int n = SelectSets(pszLayer, bVisibleOnly, sets);
    for (int i = 0; i < n; ++i)
        count += GetSegmentCount(sets[i]) == 1;
    return count;
}

int CTMProjectFile::CountMultiSegmentLines(const char* pszLayer, BOOL bVisibleOnly)
{
    CArray<int, int> sets;
    int count = 0;
    const int n = SelectSets(pszLayer, bVisibleOnly, sets);
    for (int i = 0; i < n; ++i)
        count += GetSegmentCount(sets[i]) > 1;
    return count;
}

int CTMProjectFile::FindLineByName(const char* pszName, const char* pszLayer)
{
    CArray<int, int> sets;
    const int n = SelectSets(pszLayer, FALSE, sets);
    // The segment test runs first, so names are read for single-segment sets alone. The first
    // match in walk order is returned, and the comparison respects case.
    for (int i = 0; i < n; ++i)
        if (GetSegmentCount(sets[i]) == 1 && GetRecordName(sets[i]) == pszName)
            return sets[i];
    return -1;
}

BOOL CTMProjectFile::DeleteRecord(int nRecord)
{
    m_nStatus = TM_DeleteRecs(m_hContext, nRecord);
    return m_nStatus == TM_OK;
}

int CTMProjectFile::CopyRecord(int nRecord)
{
    int copy = -1;
    m_nStatus = TM_CopyRec(m_hContext, nRecord, &copy);
    return m_nStatus == TM_OK ? copy : -1;
}
