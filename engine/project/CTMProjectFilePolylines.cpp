/*
 * Reads and edits polylines by 1-based control point, and lists the segments of polylines and
 * sets. A segment runs from its indexed point to the next one, and edits check the index against
 * the record's current entry count or limit it before they touch a point. Elevation and start
 * station belong to the polyline's header, not to its points. The combined calls handle the record
 * info first and go on to the segment only if that succeeded. API results are kept in m_nStatus.
 */
#include "engine/api/tm.h"
#include "engine/project/CTMNotifier.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/project/CTMRecordBodies.h"

#include <algorithm>

namespace
{
constexpr int kTypeLine = 3;
constexpr int kTypeSet = 5;
constexpr double kNoElevation = -9.99e29;

// A failed read counts as 0 entries, so the callers' range checks then reject any index.
int EntryCount(int context, int record)
{
    CTMRecValues values;
    return values.Read(context, record) == TM_OK ? values.count : 0;
}

struct LineHeader
{
    int value = 0;
    double station = 0, elevation = 0;
    int Read(int context, int record)
    {
        return TM_PlineGetHeader(context, record, &value, &station, &elevation);
    }
};
} // namespace

BOOL CTMProjectFile::GetPlineSegment(int nRecord, sTMSegment& segment, int nIndex)
{
    const int count = EntryCount(m_hContext, nRecord);
    if (nIndex < 1 || nIndex > count)
        return FALSE;
    LineHeader header;
    m_nStatus = header.Read(m_hContext, nRecord);
    if (m_nStatus != TM_OK)
        return FALSE;
    // The header's marker for a missing elevation is handed out as 0.
    const double elevation = header.elevation == kNoElevation ? 0 : header.elevation;
    segment = {};
    segment.rec = nRecord;
    segment.index = nIndex;
    // The last point has no successor, so its segment ends where it starts.
    const int end = std::min(nIndex + 1, count);
    m_nStatus = TM_PlineGetCp(m_hContext, nRecord, nIndex, &segment.x1, &segment.y1);
    if (m_nStatus == TM_OK)
        m_nStatus = TM_PlineGetCp(m_hContext, nRecord, end, &segment.x2, &segment.y2);
    double distance = 0, bearing = 0;
    if (m_nStatus == TM_OK)
        m_nStatus =
            TM_Inverse(m_hContext, segment.x1, segment.y1, segment.x2, segment.y2, &distance, &bearing);
    segment.z1 = segment.z2 = elevation;
    segment.kp1 = header.station * 0.001;
    segment.kp2 = (header.station + distance) * 0.001;
    return m_nStatus == TM_OK;
}

// With bClear off the points are appended to those already in the profile. An empty record returns
// before anything is cleared, and a failed read leaves the points added so far.
BOOL CTMProjectFile::GetPlineControlPoints(int nRecord, sTMProfile& profile, BOOL bClear)
{
    const int count = EntryCount(m_hContext, nRecord);
    if (count < 1)
        return FALSE;
    if (bClear)
        profile.points.RemoveAll();
    for (int i = 1; i <= count; ++i)
    {
        sProfileAttr point{nRecord, i, 0.0, 0.0};
        m_nStatus = TM_PlineGetCp(m_hContext, nRecord, i, &point.x, &point.y);
        if (m_nStatus != TM_OK)
            return FALSE;
        profile.points.Add(point);
    }
    return TRUE;
}

BOOL CTMProjectFile::GetPlineSegmentInfo(int nRecord, sTMRecInfo& info, sTMSegment& segment, int nIndex)
{
    return GetRecInfo(nRecord, info) && GetPlineSegment(nRecord, segment, nIndex);
}

BOOL CTMProjectFile::MovePlineSegment(int nRecord, const sTMSegment& segment, int nIndex)
{
    const int count = EntryCount(m_hContext, nRecord);
    if (nIndex < 1 || nIndex > count)
        return FALSE;
    LineHeader header;
    m_nStatus = header.Read(m_hContext, nRecord);
    // The polyline has one elevation, so z1 is stored for the whole line and z2 is not used. Value
    // and station are written back as read.
    if (m_nStatus == TM_OK)
        m_nStatus = TM_PlineSetHeader(m_hContext, nRecord, header.value, header.station, segment.z1);
    if (m_nStatus == TM_OK)
        m_nStatus = TM_PlineMoveCp(m_hContext, nRecord, nIndex, segment.x1, segment.y1);
    // At the last index there is no second point to move.
    if (m_nStatus == TM_OK && nIndex < count)
        m_nStatus = TM_PlineMoveCp(m_hContext, nRecord, nIndex + 1, segment.x2, segment.y2);
    if (m_nStatus != TM_OK)
        return FALSE;
    double distance = 0, bearing = 0;
    m_nStatus = TM_Inverse(m_hContext, segment.x1, segment.y1, segment.x2, segment.y2, &distance, &bearing);
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::MovePlineSegmentInfo(int nRecord, sTMRecInfo& info, const sTMSegment& segment,
                                          int nIndex)
{
    return PutRecInfo(nRecord, info) && MovePlineSegment(nRecord, segment, nIndex);
}

// The new point starts as a copy of the point at nIndex, or of the last point when nIndex lies
// beyond it. With 4 points and nIndex 5, point 4 is copied; the caller moves the new point
// afterwards if it should lie elsewhere.
BOOL CTMProjectFile::InsertPlineControlPoint(int nRecord, int nIndex)
{
    double x = 0, y = 0;
    m_nStatus = TM_PlineGetCp(m_hContext, nRecord, std::min(nIndex, EntryCount(m_hContext, nRecord)), &x, &y);
    if (m_nStatus == TM_OK)
        m_nStatus = TM_PlineAddCp(m_hContext, nRecord, nIndex, x, y);
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::DeletePlineControlPoint(int nRecord, int nIndex)
{
    const int count = EntryCount(m_hContext, nRecord);
    // A polyline keeps at least two points, so deleting from a line of two is refused.
    if (count <= 2 || nIndex < 1 || nIndex > count)
        return FALSE;
    m_nStatus = TM_PlineDeleteCp(m_hContext, nRecord, nIndex);
    return m_nStatus == TM_OK;
}

int CTMProjectFile::GetPlineSegments(int nRecord, CArray<sTMSegment, const sTMSegment&>& segments)
{
    return ReadSegments(nRecord, kTypeLine, segments);
}

int CTMProjectFile::GetSetSegments(int nRecord, CArray<sTMSegment, const sTMSegment&>& segments)
{
    return ReadSegments(nRecord, kTypeSet, segments);
}

// A record of the wrong type is reported to the user and gives an empty list.
int CTMProjectFile::ReadSegments(int nRecord, int nType, CArray<sTMSegment, const sTMSegment&>& segments)
{
    segments.RemoveAll();
    sTMRecInfo info{};
    if (!GetRecInfo(nRecord, info))
        return 0;
    if (info.type != nType)
    {
        m_strMessage.Format("Current record %s (%d) is not a %s", info.name, nRecord,
                            GetRecordTypeName(nType).GetString());
        Show(CTMNotifier::Error, TRUE);
        return 0;
    }
    // SegmentsOf gives -1 for a polyline without points, which SetSize must not receive.
    const int slots = std::max(0, SegmentsOf(nRecord, info.type, info.count));
    segments.SetSize(slots);
    // The loop visits more entries than there are slots when a set has radius points: 6 entries
    // with 2 of them give 3 slots but 5 passes. Only successful reads advance filled, so the
    // segments stay packed at the front.
    for (int i = 1, filled = 0; i < info.count && filled < slots; ++i)
    {
        sTMSegment segment{};
        const BOOL read =
            nType == kTypeSet ? GetSetSegment(nRecord, segment, i) : GetPlineSegment(nRecord, segment, i);
        if (read)
            segments[filled++] = segment;
    }
    return slots;
}
