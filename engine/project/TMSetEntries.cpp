/*
 * Reads and edits the points of a set record by their position, counted from 1. A set stores point
 * numbers, and Insert stores a radius point's number negated, so the sign is dropped before a
 * number goes to a point call. Read resolves a position to number, record, coordinates and
 * attributes; Insert and Delete build on it. Engine results are left in project.m_nStatus, which a
 * later call overwrites.
 */
#include "engine/project/TMSetEntries.h"

#include "engine/api/tm.h"
#include "engine/project/CTMNotifier.h"

#include <cstdlib>
#include <vector>

namespace TMSetEntries
{
namespace
{
constexpr int kSetType = 5;
const char* const kBeforeRadiusPoint = "Can not insert a new control point just before a radius point";

bool Info(CTMProjectFile& project, int nRecord, int& type, int& layer, int& count)
{
    int colour = 0, info4 = 0, link = 0, info6 = 0, info7 = 0, flags = 0;
    project.m_nStatus = TM_GetRecInfo(project.m_hContext, nRecord, &type, &layer, &colour, &info4, &link,
                                      &info6, &info7, &flags, &count);
    return project.m_nStatus == TM_OK;
}
} // namespace

// Returns -1 for an unreadable record or one of another type. Callers rely on that: no position
// passes a check of 1 to -1, and ReadAll's loop doesn't run.
int Count(CTMProjectFile& project, int nSet)
{
    int type = 0, layer = 0, count = 0;
    return Info(project, nSet, type, layer, count) && type == kSetType ? count : -1;
}

// The type is not checked, so this answers for other records too.
int Layer(CTMProjectFile& project, int nSet)
{
    int type = 0, layer = 0, count = 0;
    return Info(project, nSet, type, layer, count) ? layer : -1;
}

bool Read(CTMProjectFile& project, int nSet, int i, Entry& entry)
{
    const int count = Count(project, nSet);
    if (i < 1 || i > count)
        return false;
    entry = Entry{};
    project.m_nStatus = TM_GetSetPoint(project.m_hContext, nSet, i, &entry.number);
    if (project.m_nStatus != TM_OK)
        return false;
    project.m_nStatus = TM_PtNum2PtRec(project.m_hContext, std::abs(entry.number), &entry.record);
    if (project.m_nStatus == TM_OK)
        project.m_nStatus =
            TM_GetPtXyz(project.m_hContext, std::abs(entry.number), &entry.x, &entry.y, &entry.z);
    if (project.m_nStatus != TM_OK)
        return false;
    project.GetPointAttributes(entry.record, entry.attr);
    return true;
}

// Entries that can't be read are left out, so an index here need not be the position minus 1.
std::vector<Entry> ReadAll(CTMProjectFile& project, int nSet)
{
    std::vector<Entry> entries;
    const int count = Count(project, nSet);
    for (int i = 1; i <= count; ++i)
    {
        Entry entry;
        if (Read(project, nSet, i, entry))
            entries.push_back(entry);
    }
    return entries;
}

// Reads the line attributes, lets the caller change them and writes them back; if the read fails,
// change is not called.
void ChangeLine(CTMProjectFile& project, int nSet, const std::function<void(sTMLineAttr&)>& change)
{
    sTMLineAttr line{};
    if (!project.GetLineAttributes(nSet, line))
        return;
    change(line);
    project.SetLineAttributes(nSet, line);
}

// The point is found from the position; the number and record in the passed entry are ignored. The
// entry is a copy because its record and setrec are filled in here.
bool Write(CTMProjectFile& project, int nSet, int i, Entry entry)
{
    int number = 0;
    if (i < 1 || i > Count(project, nSet) ||
        (project.m_nStatus = TM_GetSetPoint(project.m_hContext, nSet, i, &number)) != TM_OK ||
        (project.m_nStatus = TM_PtNum2PtRec(project.m_hContext, std::abs(number), &entry.record)) != TM_OK)
        return false;
    project.m_nStatus = TM_PutPtXyz(project.m_hContext, std::abs(number), entry.x, entry.y, entry.z);
    if (project.m_nStatus != TM_OK)
        return false;
    entry.attr.setrec = nSet;
    return project.SetPointAttributes(entry.record, entry.attr);
}

// The new point takes its coordinates, layer and attributes from the entry now at i. With i
// outside 1 to count there is none to copy, so from keeps its initial values and the layer is 0.
// The set must already hold two entries.
bool Insert(CTMProjectFile& project, int nSet, int i, bool bRadius)
{
    const int count = Count(project, nSet);
    if (count < 2)
        return false;
    Entry from;
    int layer = 0;
    if (i >= 1 && i <= count)
    {
        if (!Read(project, nSet, i, from))
            return false;
        // A radius point belongs to the entry before it, as Delete shows by clearing that entry's
        // radius1; a point put between them would part the two.
        if (from.IsRadius())
        {
            project.m_strMessage = kBeforeRadiusPoint;
            CTMNotifier::Default().Notify(CTMNotifier::Warning, project.m_strMessage);
            return false;
        }
        int type = 0, points = 0;
        Info(project, from.record, type, layer, points);
    }
    int number = 0, record = 0;
    project.m_nStatus =
        TM_NewPtRec(project.m_hContext, from.x, from.y, from.z, layer, project.m_nView, 0, &number, &record);
    if (project.m_nStatus != TM_OK)
        return false;
    const CString name =
        bRadius ? CString("RP") : (i >= 1 && i <= count ? project.GetRecordName(from.record) : CString());
    if (!name.IsEmpty())
        project.SetRecordName(record, name);
    from.attr.setrec = nSet;
    project.SetPointAttributes(record, from.attr);
    // The negated number is what marks the entry as a radius point.
    project.m_nStatus = TM_SetAddPt(project.m_hContext, 0, nSet, i, bRadius ? -number : number);
    return project.m_nStatus == TM_OK;
}

bool Delete(CTMProjectFile& project, int nSet, int first, int last)
{
    const int count = Count(project, nSet);
    if (count <= 2 || first < 1 || first > count || last > count)
        return false;
    // A last below first means just the one entry.
    if (last < first)
        last = first;
    std::vector<int> doomed;
    int radiusPoints = 0;
    for (int i = first; i <= last; ++i)
    {
        Entry entry;
        if (!Read(project, nSet, i, entry))
            continue;
        doomed.push_back(entry.record);
        Entry before;
        // An ordinary entry before a radius point holds its radius, which must be cleared when the
        // radius point goes.
        if (entry.IsRadius() && i > 1 && Read(project, nSet, i - 1, before) && !before.IsRadius())
        {
            ++radiusPoints;
            before.attr.radius1 = 0.0;
            Write(project, nSet, i - 1, before);
        }
    }
    Entry beside;
    // Radius points right beside the range go too, unless they are at an end of the set. Deleting
    // entry 3 when entry 2 is a radius point widens the range to 2 to 3.
    if (first > 2 && Read(project, nSet, first - 1, beside) && beside.IsRadius())
    {
        doomed.push_back(beside.record);
        ++radiusPoints;
        --first;
    }
    if (last < count - 1 && Read(project, nSet, last + 1, beside) && beside.IsRadius())
    {
        doomed.push_back(beside.record);
        ++radiusPoints;
        ++last;
    }
    // The entries leave the set before their point records are deleted, so a failure here leaves
    // the records in place. The records were collected earlier because positions shift now.
    project.m_nStatus = TM_SetDelPt(project.m_hContext, 0, nSet, first, last);
    if (project.m_nStatus != TM_OK)
        return false;
    for (int record : doomed)
        TM_DeleteRecs(project.m_hContext, record);
    if (radiusPoints > 0)
        ChangeLine(project, nSet, [&](sTMLineAttr& line) { line.radiuspoints -= radiusPoints; });
    // Once the entries are out of the set, the call counts as done, whatever status the later
    // steps left.
    project.m_nStatus = TM_OK;
    return true;
}
} // namespace TMSetEntries
