/*
 * Reads and edits the points of a set and the sections between them. A set lists point numbers
 * from index 1, and a negative number marks a radius point, so the sign is removed before
 * TM_PtNum2PtRec looks up the record. ReadSetSection decides which two entries bound a section,
 * and both GetSetSegment and MoveSetSegment use it, so reading and moving reach the same points.
 * Deletion has to keep three things in step: the set's list, the point records and the
 * radiuspoints count in the line attributes.
 */
#include "engine/api/tm.h"
#include "engine/project/CTMNotifier.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/project/CTMRecordBodies.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace
{
constexpr int kTypePoint = 1;
constexpr int kTypeSet = 5;
// Equals 2.5 * 1024 * 1024 bytes; a file of exactly this size still passes without a question.
constexpr long long kLineDatabaseLimit = 2621440;
const char* const kCorruptedSet =
    "Corrupted SET record (%d) on layer %s detected\nCan not find POINT (Cp %d/%d)\nSET will be removed";
const char* const kBeforeRadiusPoint = "Can not insert a new control point just before a radius point";
const char* const kLargeLineDatabase =
    "The filesize of the selected linedatabase file %s\nis larger than the recommended maximum filesize (2.5 "
    "MB)\nSelect OK if you want to continue...";

} // namespace

int CTMProjectFile::GetSetPointNumber(int nRecord, int nIndex)
{
    int number = 0;
    m_nStatus = TM_GetSetPoint(m_hContext, nRecord, nIndex, &number);
    // The -1 for a failed read has the same sign as a radius point. Callers that must tell them
    // apart also look at m_nStatus, as ReadSetSection does.
    return m_nStatus == TM_OK ? number : -1;
}

BOOL CTMProjectFile::ReadSetPoint(int nRecord, sTMPointInfo& point, int nIndex)
{
    CTMRecValues set;
    m_nStatus = set.Read(m_hContext, nRecord);
    if (m_nStatus != TM_OK || nIndex < 1 || nIndex > set.count)
        return FALSE;
    int number = 0;
    m_nStatus = TM_GetSetPoint(m_hContext, nRecord, nIndex, &number);
    if (m_nStatus != TM_OK)
        return FALSE;
    // The sign is noted before abs removes it, since the point record is looked up by the plain
    // number.
    point.isRadiusPoint = number < 0;
    int pointRecord = 0;
    if (TM_PtNum2PtRec(m_hContext, std::abs(number), &pointRecord) != TM_OK)
    {
        m_strMessage.Format(kCorruptedSet, nRecord, GetLayerName(set.layer).GetString(), nIndex, set.count);
        Show(CTMNotifier::Error, TRUE);
    }
    return ReadPointInfo(pointRecord, point);
}

BOOL CTMProjectFile::WriteSetPoint(int nRecord, sTMPointInfo& point, int nIndex)
{
    CTMRecValues set;
    m_nStatus = set.Read(m_hContext, nRecord);
    if (m_nStatus != TM_OK || nIndex < 1 || nIndex > set.count)
        return FALSE;
    int number = 0, pointRecord = 0;
    m_nStatus = TM_GetSetPoint(m_hContext, nRecord, nIndex, &number);
    if (m_nStatus == TM_OK)
        m_nStatus = TM_PtNum2PtRec(m_hContext, std::abs(number), &pointRecord);
    if (m_nStatus != TM_OK)
        return FALSE;
    // The stored sign and nRecord overwrite what the caller passed, so a write cannot change a
    // point's role or tie it to another set. The caller's structure is changed too.
    point.isRadiusPoint = number < 0;
    point.attr.setrec = nRecord;
    return WritePointInfo(pointRecord, point);
}

BOOL CTMProjectFile::ReadSetSection(int nRecord, int nIndex, sTMPointInfo& start, sTMPointInfo& end,
                                    int& nStart, int& nEnd)
{
    CTMRecValues set;
    m_nStatus = set.Read(m_hContext, nRecord);
    if (m_nStatus != TM_OK)
        return FALSE;
    // The last point starts no section, so its index means the section before it: in a set of 5,
    // index 5 gives points 4 and 5. In a set of one point this yields 0, which the next test
    // rejects.
    nStart = nIndex == set.count ? nIndex - 1 : nIndex;
    if (nStart < 1 || nStart > set.count || GetSetPointNumber(nRecord, nStart) < 0 || m_nStatus != TM_OK)
        return FALSE;
    nEnd = nStart + 1;
    if (!ReadSetPoint(nRecord, start, nStart) || !ReadSetPoint(nRecord, end, nEnd))
        return FALSE;
    // A radius point is not the end of a section, so the entry after it is taken. With entries
    // point, radius point, point, index 1 gives nStart 1 and nEnd 3.
    return !end.isRadiusPoint || ReadSetPoint(nRecord, end, ++nEnd);
}

BOOL CTMProjectFile::GetSetSegment(int nRecord, sTMSegment& segment, int nIndex)
{
    sTMPointInfo first{}, end{};
    int start = 0, endIndex = 0;
    if (!ReadSetSection(nRecord, nIndex, first, end, start, endIndex))
        return FALSE;
    // Radius, attr1 and attr2 belong to the section that starts at a point, so they come from the
    // first point, while each end supplies its own kp. The values are matched by position and must
    // follow the member order of sTMSegment.
    segment = {nRecord,
               start,
               first.x,
               first.y,
               first.z,
               end.x,
               end.y,
               end.z,
               first.attr.kp,
               end.attr.kp,
               first.attr.radius1,
               first.attr.attr1,
               first.attr.attr2};
    return TRUE;
}

// The end point keeps its own radius: that is the next section's, which moving this one must not bend.
BOOL CTMProjectFile::MoveSetSegment(int nRecord, const sTMSegment& segment, int nIndex)
{
    sTMPointInfo first{}, end{};
    int start = 0, endIndex = 0;
    if (!ReadSetSection(nRecord, nIndex, first, end, start, endIndex))
        return FALSE;
    // Both points were loaded in full above, so attributes that the segment does not carry are
    // written back unchanged.
    first.x = segment.x1;
    first.y = segment.y1;
    first.z = segment.z1;
    first.attr.kp = segment.kp1;
    first.attr.radius1 = segment.radius;
    first.attr.attr1 = segment.attr1;
    first.attr.attr2 = segment.attr2;
    end.x = segment.x2;
    end.y = segment.y2;
    end.z = segment.z2;
    end.attr.kp = segment.kp2;
    // Radius points are derived from the radii, so a moved section rebuilds them.
    return WriteSetPoint(nRecord, first, start) && WriteSetPoint(nRecord, end, endIndex) &&
           UpdateRadiusPoints(nRecord);
}

BOOL CTMProjectFile::MoveSetSegmentInfo(int nRecord, sTMRecInfo& info, const sTMSegment& segment, int nIndex)
{
    return PutRecInfo(nRecord, info) && MoveSetSegment(nRecord, segment, nIndex);
}

BOOL CTMProjectFile::DeleteSetPoints(int nRecord, int nFirst, int nLast)
{
    CTMRecValues set;
    m_nStatus = set.Read(m_hContext, nRecord);
    // A set of two points or fewer is refused.
    if (m_nStatus != TM_OK || set.type != kTypeSet || set.count <= 2 || nFirst < 1 || nFirst > set.count ||
        nLast > set.count)
        return FALSE;
    // An nLast below nFirst, such as 0, means that nFirst alone is deleted.
    if (nLast < nFirst)
        nLast = nFirst;
    // The point records are looked up while the set still lists them and are deleted only after
    // the set has let go of them. If TM_SetDelPt fails, no point record is lost.
    std::vector<int> doomed;
    int removedRadiusPoints = 0;
    const auto collect = [&](int index)
    {
        int pointRecord = 0;
        if (TM_PtNum2PtRec(m_hContext, std::abs(GetSetPointNumber(nRecord, index)), &pointRecord) == TM_OK)
            doomed.push_back(pointRecord);
    };
    // A radius point gone takes its arc with it: the regular point before it becomes a straight start.
    const auto dropArc = [&](int radiusIndex)
    {
        ++removedRadiusPoints;
        int pointRecord = 0;
        sTMPointAttr attr{};
        // The entry before a radius point is a regular one with a positive number, so no abs is
        // needed here.
        if (TM_PtNum2PtRec(m_hContext, GetSetPointNumber(nRecord, radiusIndex - 1), &pointRecord) == TM_OK &&
            GetPointAttributes(pointRecord, attr))
        {
            attr.radius1 = 0;
            SetPointAttributes(pointRecord, attr);
        }
    };
    for (int i = nFirst; i <= nLast; ++i)
    {
        collect(i);
        if (GetSetPointNumber(nRecord, i) < 0)
            dropArc(i);
    }
    // A radius point just before the range would lose the point its arc leads to, so it goes too.
    // With entries 1 point, 2 radius, 3 point and 4 point, deleting 3 widens the range to 2 to 3
    // and clears the radius of point 1.
    if (nFirst > 2 && GetSetPointNumber(nRecord, nFirst - 1) < 0)
    {
        collect(--nFirst);
        dropArc(nFirst);
    }
    // A radius point just after the range has lost the start of its arc. There is no radius to
    // clear, because the point that held it is being deleted, so only the count changes.
    if (nLast < set.count - 1 && GetSetPointNumber(nRecord, nLast + 1) < 0)
    {
        collect(++nLast);
        ++removedRadiusPoints;
    }
    m_nStatus = TM_SetDelPt(m_hContext, 0, nRecord, nFirst, nLast);
    if (m_nStatus != TM_OK)
        return FALSE;
    for (const int pointRecord : doomed)
        TM_DeleteRecs(m_hContext, pointRecord);
    sTMLineAttr attr{};
    // The attributes are read after the deletion, and the count drops by the radius points removed
    // inside the range and on both sides of it.
    if (removedRadiusPoints && GetLineAttributes(nRecord, attr))
    {
        attr.radiuspoints -= removedRadiusPoints;
        SetLineAttributes(nRecord, attr);
    }
    return TRUE;
}

BOOL CTMProjectFile::InsertSetPoint(int nRecord, int nIndex, BOOL bRadiusPoint)
{
    CTMRecValues set;
    m_nStatus = set.Read(m_hContext, nRecord);
    if (m_nStatus != TM_OK || set.type != kTypeSet || set.count < 2)
        return FALSE;
    sTMRecInfo info{};
    sTMPointInfo point{};
    // Within the set, the new point starts as a copy of the entry at nIndex. Outside 1 to count,
    // both structures stay zeroed.
    if (nIndex >= 1 && nIndex <= set.count)
    {
        // A new point at this index would come between a radius point and the point where its arc
        // starts.
        if (GetSetPointNumber(nRecord, nIndex) < 0)
        {
            m_strMessage = kBeforeRadiusPoint;
            Show(CTMNotifier::Warning, TRUE);
            return FALSE;
        }
        if (!ReadSetPoint(nRecord, point, nIndex) || !GetRecInfo(point.rec, info))
            return FALSE;
    }
    if (bRadiusPoint)
        CopyRecordName(info.name, "RP");
    const int made = NewPointFromRecords(info, point);
    if (made < 0)
        return FALSE;
    int number = 0;
    // Sets store point numbers, whereas creation returned a record, so it is converted first.
    m_nStatus = TM_PtRec2PtNum(m_hContext, made, &number);
    if (m_nStatus == TM_OK && bRadiusPoint)
    {
        m_nStatus = TM_SetRecInfo(m_hContext, made, TM_ITEM_INFO7, 0);
        // The negative number is what makes the entry a radius point for the methods that read the
        // set.
        number = -number;
    }
    if (m_nStatus == TM_OK)
        m_nStatus = TM_SetAddPt(m_hContext, 0, nRecord, nIndex, number);
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::GetLineSummary(int nRecord, sTMLineSummary& summary)
{
    sTMRecInfo info{};
    GetRecInfo(nRecord, info);
    // m_nStatus, as GetRecInfo leaves it, decides whether the summary can be filled.
    if (m_nStatus != TM_OK)
        return FALSE;
    const CString path = GetProjectPath(FALSE);
    std::strncpy(summary.path, path.GetString(), sizeof summary.path - 1);
    // strncpy writes no terminator when the path fills the buffer.
    summary.path[sizeof summary.path - 1] = '\0';
    CopyRecordName(summary.name, info.name);
    summary.count = info.count;
    summary.colour = info.colour;
    summary.reserved = 0;
    summary.rec = nRecord;
    // A point has no extent, so both ends get the same position and kp, and pointFlag is -1
    // instead of 0.
    if (info.type == kTypePoint)
    {
        sTMPointInfo point{};
        const BOOL read = ReadPointInfo(nRecord, point);
        summary.kind = 0;
        summary.pointFlag = -1;
        summary.x1 = summary.x2 = point.x;
        summary.y1 = summary.y2 = point.y;
        summary.kp1 = summary.kp2 = point.attr.kp;
        summary.radius = point.attr.radius1;
        summary.attr1 = point.attr.attr1;
        summary.attr2 = point.attr.attr2;
        return read;
    }
    if (info.type != kTypeSet)
        return FALSE;
    sTMSegment segment{};
    // The ends describe the first section, even when the set has more. If it cannot be read, the
    // zeroed segment is copied and FALSE is returned.
    const BOOL read = GetSetSegment(nRecord, segment, 1);
    summary.kind = SegmentsOf(nRecord, info.type, info.count) == 1 ? 1 : 2;
    summary.pointFlag = 0;
    summary.x1 = segment.x1;
    summary.y1 = segment.y1;
    summary.x2 = segment.x2;
    summary.y2 = segment.y2;
    summary.kp1 = segment.kp1;
    summary.kp2 = segment.kp2;
    summary.radius = segment.radius;
    summary.attr1 = segment.attr1;
    summary.attr2 = segment.attr2;
    return read;
}

BOOL CTMProjectFile::CheckLineDatabaseSize(const char* pszPath)
{
    struct stat status
    {
    };
    // A null path or a file that stat cannot read also gives TRUE, so the question appears just
    // for an existing file above the limit.
    if (!pszPath || ::stat(pszPath, &status) != 0 || status.st_size <= kLineDatabaseLimit)
        return TRUE;
    m_strMessage.Format(kLargeLineDatabase, pszPath);
    return Show(CTMNotifier::Question, TRUE);
}
