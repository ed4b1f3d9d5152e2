// The project object's consistency pass over its sets and the points that name them.
#include "engine/api/tm.h"
#include "engine/project/CTMNotifier.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/project/TMSetEntries.h"

#include <cstdlib>
#include <vector>

using TMSetEntries::Entry;

namespace
{
constexpr int kPointType = 1;
constexpr int kSetType = 5;
constexpr int kSelectReplace = 3;
const char* const kCorruptSet =
    "Corrupted SET record (%d) on layer %s detected\nCan not find POINT (Cp %d/%d)\nSET will be removed";
const char* const kCorruptSetReport = "SET record (%d) on layer %s names a missing POINT (Cp %d/%d)";
const char* const kOrphanPointReport = "POINT record (%d) belongs to the missing SET record (%d)";

// Selects every record of the type and gives them in handle order.
std::vector<int> AllOfType(CTMProjectFile& project, int nType)
{
    std::vector<int> records;
    project.m_nStatus = TM_SelectByType(project.m_hContext, nType, 0, kSelectReplace, 0);
    // Each search resumes one past the last hit. With records 3 and 7 selected it starts at 1, 4
    // and 8, and the failure at 8 ends the loop. The selection that was there before is replaced.
    for (int start = 1, found = 0; TM_Search4SelectRec(project.m_hContext, 0, 0, start, 1, &found) == TM_OK;
         start = found + 1)
        records.push_back(found);
    return records;
}
} // namespace

// The last entry of a closed set becomes a point of its own with the closing point's place, name and values,
// so that every point of the set stands in it once.
void CTMProjectFile::PartClosingPoint(int nSet)
{
    Entry first;
    const int count = TMSetEntries::Count(*this, nSet);
    // A new entry goes in behind the closing one and takes the first entry's values. In a set of 5
    // whose entry 5 repeats entry 1, the new entry is 6.
    if (!TMSetEntries::Read(*this, nSet, 1, first) || !TMSetEntries::Insert(*this, nSet, count + 1, false) ||
        !TMSetEntries::Write(*this, nSet, count + 1, first))
        return;
    // Read back to learn which record the new entry stands on, since name and layer are set on the
    // record.
    Entry last;
    if (TMSetEntries::Read(*this, nSet, count + 1, last))
    {
        SetRecordName(last.record, GetRecordName(first.record));
        m_nStatus = TM_SetRecInfo(m_hContext, last.record, TM_ITEM_LAYER, TMSetEntries::Layer(*this, nSet));
    }
    // Only now does the old closing entry go, so the set is back at its former count: of 6
    // entries, entry 5 is taken out and the new one moves into its place.
    m_nStatus = TM_SetDelPt(m_hContext, 0, nSet, count, count);
}

// Returns the number of problems found, counted and reported whether or not bRemove is set.
// Without bRemove no record is deleted, but back references, layers, closing points and stations
// are still put right. Without attribute definitions nothing is checked, since membership is read
// from setrec.
int CTMProjectFile::CheckSetsAndPoints(BOOL bRemove, CStringArray* pRemovals)
{
    if (!m_bAttribDefs)
        return 0;
    int removals = 0;
    const auto report = [&](const CString& text)
    {
        ++removals;
        if (pRemovals)
            pRemovals->Add(text);
    };

    const std::vector<int> sets = AllOfType(*this, kSetType);
    std::vector<int> corrupt;
    for (int set : sets)
    {
        const int count = TMSetEntries::Count(*this, set);
        const int layer = TMSetEntries::Layer(*this, set);
        for (int i = 1; i <= count; ++i)
        {
            int number = 0, record = 0;
            m_nStatus = TM_GetSetPoint(m_hContext, set, i, &number);
            // The number in a set entry can be negative; its absolute value is the point number.
            if (m_nStatus == TM_OK)
                m_nStatus = TM_PtNum2PtRec(m_hContext, std::abs(number), &record);
            if (m_nStatus != TM_OK)
            {
                const CString layerName = GetLayerName(layer < 0 ? m_nCurrentLayer : layer);
                CString text;
                text.Format(kCorruptSetReport, set, layerName.GetString(), i, count);
                report(text);
                if (bRemove)
                {
                    m_strMessage.Format(kCorruptSet, set, layerName.GetString(), i, count);
                    Show(CTMNotifier::Error, TRUE);
                    corrupt.push_back(set);
                }
                // The first missing point settles the matter, so a set is reported and listed for
                // deletion once.
                break;
            }
            sTMPointAttr attr{};
            if (GetPointAttributes(record, attr) && attr.setrec != set)
            {
                // The set's own list decides: a point that names another set or none is made to
                // name this one.
                attr.setrec = set;
                SetPointAttributes(record, attr);
            }
            if (TMSetEntries::Layer(*this, record) != layer)
                m_nStatus = TM_SetRecInfo(m_hContext, record, TM_ITEM_LAYER, layer);
        }
        if (IsClosed(set, TRUE) && !IsDtmLinked(layer))
            PartClosingPoint(set);
    }
    // Deleted after the walk because the loop above still asks IsClosed about a set it has just
    // found corrupt.
    for (int set : corrupt)
        m_nStatus = TM_DeleteRecs(m_hContext, set);

    // Sets found corrupt are still looked for here, so the points that name them stay.
    std::size_t rotating = 0;
    for (int point : AllOfType(*this, kPointType))
    {
        sTMPointAttr attr{};
        // A setrec of 0 means the point belongs to no set, so it cannot be an orphan.
        if (!GetPointAttributes(point, attr) || attr.setrec == 0)
            continue;
        bool found = false;
        // The search begins at the set matched last, as neighbouring points often share one. With
        // sets 10, 20, 30 and a match on 20, the next point of 20 is found at the first
        // comparison. With no sets the loop body, and so the modulo, is not reached.
        for (std::size_t k = 0; k < sets.size() && !found; ++k)
        {
            const std::size_t at = (rotating + k) % sets.size();
            if (sets[at] == attr.setrec)
            {
                rotating = at;
                found = true;
            }
        }
        if (found)
            continue;
        rotating = 0;
        CString text;
        text.Format(kOrphanPointReport, point, attr.setrec);
        report(text);
        if (bRemove)
            m_nStatus = TM_DeleteRecs(m_hContext, point);
    }

    // Selected afresh, so sets deleted above are not visited.
    for (int set : AllOfType(*this, kSetType))
    {
        sTMLineAttr line{};
        double station = 0.0;
        // A set without a usable scale factor is computed from 0. Otherwise a non-zero start
        // station is passed on divided by 1000, 1500 becoming 1.5, and a station of 0 leaves the
        // set alone.
        if (!GetLineAttributes(set, line) || line.kpscalefactor == 0.0)
            ComputeKp(set, 0.0, -1, -1, FALSE);
        else if ((m_nStatus = TM_GetBegStation(m_hContext, set, &station)) == TM_OK && station != 0.0)
            ComputeKp(set, station * 0.001, -1, -1, FALSE);
    }
    return removals;
}
