// The project object's survey lines: radius points rebuilt from the signed radii and back, KPs along the
// line, and closing, reversing, shifting and thinning a line.
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/project/KpScale.h"
#include "engine/project/TMSetEntries.h"
#include "navmath/PlaneArcs.h"
#include "navmath/PlaneGeometry.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

using TMSetEntries::Entry;

namespace
{
constexpr int kSetType = 5;
constexpr int kSelectReplace = 3;
// Largest gap, exclusive, at which CloseLine treats the last entry as a repeat of the first.
constexpr double kCloseDistance = 0.01;

// A range of entries with -1 for the first or the last; false outside the set.
bool Range(int count, int& first, int& last)
{
    // With 8 entries, -1 and -1 become 1 and 8. An empty set or a negative count from a failed
    // lookup is refused. The order of first and last is not checked.
    if (first == -1)
        first = 1;
    if (last == -1)
        last = count;
    return count > 0 && first >= 1 && last >= 1 && first <= count && last <= count;
}
} // namespace

// Selects the sets, then searches on from the record after each hit: after record 12 the search
// starts at 13. The loop ends only when a search does not return TM_OK, so the returned code is
// never TM_OK, even after a full pass. Results of the single operations are dropped.
int CTMProjectFile::ForEachSet(BOOL (CTMProjectFile::*pOperation)(int))
{
    m_nStatus = TM_SelectByType(m_hContext, kSetType, 0, kSelectReplace, 0);
    int status = TM_OK;
    for (int start = 1, found = 0;
         (status = TM_Search4SelectRec(m_hContext, 0, 0, start, 1, &found)) == TM_OK; start = found + 1)
        if (m_bAttribDefs)
            (this->*pOperation)(found);
    return status;
}

BOOL CTMProjectFile::DeleteRadiusPoints(int nRecord)
{
    const int count = TMSetEntries::Count(*this, nRecord);
    if (!m_bAttribDefs || count < 0)
        return FALSE;
    // Runs backwards because a deletion moves later entries down: removing entry 5 turns 6 into 5,
    // while 4 to 1 keep their indexes.
    for (int i = count; i >= 1; --i)
    {
        Entry entry;
        if (!TMSetEntries::Read(*this, nRecord, i, entry) || !entry.IsRadius())
            continue;
        // The point leaves the set first, and its record is deleted only if that worked, so the
        // set is not left pointing at a deleted record.
        m_nStatus = TM_SetDelPt(m_hContext, 0, nRecord, i, i);
        if (m_nStatus == TM_OK)
            TM_DeleteRecs(m_hContext, entry.record);
    }
    TMSetEntries::ChangeLine(*this, nRecord, [&](sTMLineAttr& line) { line.radiuspoints = 0; });
    return TRUE;
}

int CTMProjectFile::DeleteAllRadiusPoints()
{
    return ForEachSet(&CTMProjectFile::DeleteRadiusPoints);
}

// Rebuilds the centre points from the signed radius stored at the start of each arc. Centres are
// derived data: this can be run again after any change to points or radii.
BOOL CTMProjectFile::UpdateRadiusPoints(int nRecord)
{
    if (!m_bAttribDefs || TMSetEntries::Count(*this, nRecord) < 0)
        return FALSE;
    // With the old centres gone, neighbouring entries are the two ends of a section. Otherwise a
    // chord could be measured to a centre.
    DeleteRadiusPoints(nRecord);
    int made = 0;
    // From the end, so that the entries still to visit keep their indexes while centres go in behind them.
    for (int n = TMSetEntries::Count(*this, nRecord) - 1; n >= 1; --n)
    {
        Entry p, q;
        if (!TMSetEntries::Read(*this, nRecord, n, p) || !TMSetEntries::Read(*this, nRecord, n + 1, q))
            continue;
        // The sign gives the side of the centre, and 0 marks a straight section, which gets none.
        const double radius = p.attr.radius1;
        if (radius == 0.0)
            continue;
        const double chord = ArcDistance(p.x, p.y, q.x, q.y, 0.0);
        const double bearing = ArcDirectionRad(p.x, p.y, q.x, q.y, 0.0, true);
        // This is the sine of half the arc's angle. Beyond 1 in size the radius cannot span the
        // chord: chord 10 with radius 4 gives 1.25 and is skipped. The test stands before Insert,
        // so no entry is added for such a section.
        const double half = chord * 0.5 / radius;
        if (half < -1.0 || half > 1.0 || !TMSetEntries::Insert(*this, nRecord, n + 1, true))
            continue;
        // Turns from the chord's bearing towards the centre. With bearing 0, chord 10 and radius
        // 10, half is 0.5 and a is 60 degrees, so the centre lies at p + (8.66, 5). Radius -10
        // gives 120 degrees and p + (-8.66, 5), the mirrored side.
        const double a = std::numbers::pi / 2 - std::asin(half) + bearing;
        Entry centre;
        if (TMSetEntries::Read(*this, nRecord, n + 1, centre))
        {
            centre.x = p.x + radius * std::sin(a);
            centre.y = p.y + radius * std::cos(a);
            TMSetEntries::Write(*this, nRecord, n + 1, centre);
        }
        ++made;
    }
    TMSetEntries::ChangeLine(*this, nRecord, [&](sTMLineAttr& line) { line.radiuspoints = made; });
    return TRUE;
}

int CTMProjectFile::UpdateAllRadiusPoints()
{
    return ForEachSet(&CTMProjectFile::UpdateRadiusPoints);
}

// Sets the radii to 0 but leaves centre points in the set, which RadiiFromRadiusPoints relies on.
// Entries already at 0 are not rewritten.
BOOL CTMProjectFile::ClearRadii(int nRecord)
{
    const int count = TMSetEntries::Count(*this, nRecord);
    if (!m_bAttribDefs || count < 0)
        return FALSE;
    for (int i = 1; i <= count; ++i)
    {
        Entry entry;
        if (TMSetEntries::Read(*this, nRecord, i, entry) && entry.attr.radius1 != 0.0)
        {
            entry.attr.radius1 = 0.0;
            TMSetEntries::Write(*this, nRecord, i, entry);
        }
    }
    return TRUE;
}

int CTMProjectFile::ClearAllRadii()
{
    return ForEachSet(&CTMProjectFile::ClearRadii);
}

// The inverse of UpdateRadiusPoints: each centre found between two entries gives the entry before
// it a signed radius.
BOOL CTMProjectFile::RadiiFromRadiusPoints(int nRecord)
{
    // Radii are cleared first, so sections without a centre end up straight instead of keeping an
    // old radius.
    if (!ClearRadii(nRecord))
        return FALSE;
    int found = 0;
    const int count = TMSetEntries::Count(*this, nRecord);
    // Stops before the last entry, since a centre needs an end point after it.
    for (int i = 1; i < count;)
    {
        Entry c, p, q;
        if (!TMSetEntries::Read(*this, nRecord, i, c) || !c.IsRadius() ||
            !TMSetEntries::Read(*this, nRecord, i - 1, p) || !TMSetEntries::Read(*this, nRecord, i + 1, q))
        {
            ++i;
            continue;
        }
        double radius = ArcDistance(p.x, p.y, c.x, c.y, 0.0);
        const int side = SideOfLine(p.x, p.y, q.x, q.y, c.x, c.y);
        // The side becomes the sign. With side 0 the radius stays positive; multiplying would wipe
        // it out.
        if (side != 0)
            radius *= side;
        p.attr.radius1 = radius;
        TMSetEntries::Write(*this, nRecord, i - 1, p);
        ++found;
        // Entry i + 1 was just used as the arc's end, so the next centre can be at i + 2 at the
        // earliest: a centre at 3 sets the radius of entry 2, and the search goes on at 5.
        i += 2;
    }
    TMSetEntries::ChangeLine(*this, nRecord, [&](sTMLineAttr& line) { line.radiuspoints = found; });
    return TRUE;
}

void CTMProjectFile::AllRadiiFromRadiusPoints()
{
    ForEachSet(&CTMProjectFile::RadiiFromRadiusPoints);
}

// Compares only the two end KPs: 1 for rising, -1 for falling. 0 means equal ends or a line that
// could not be read.
int CTMProjectFile::GetKpDirection(int nRecord)
{
    Entry first, last;
    if (!TMSetEntries::Read(*this, nRecord, 1, first) ||
        !TMSetEntries::Read(*this, nRecord, TMSetEntries::Count(*this, nRecord), last))
        return 0;
    return last.attr.kp > first.attr.kp ? 1 : last.attr.kp < first.attr.kp ? -1 : 0;
}

int CTMProjectFile::GetRadiusPointCount(int nRecord)
{
    sTMLineAttr line{};
    return GetLineAttributes(nRecord, line) ? line.radiuspoints : 0;
}

// 0.0 stands for no factor or unreadable attributes; ApplyKpScale then measures the line anew.
double CTMProjectFile::GetKpScaleFactor(int nRecord)
{
    sTMLineAttr line{};
    return GetLineAttributes(nRecord, line) ? line.kpscalefactor : 0.0;
}

BOOL CTMProjectFile::IsClosed(int nRecord, BOOL bCheckEnds)
{
    double station = 0.0, length = 0.0;
    int polyseg = 0, closed = 0;
    m_nStatus = TM_ComputePolysegRec(m_hContext, nRecord, 0, 0.0, &station, &length, &polyseg);
    if (m_nStatus != TM_OK)
        return FALSE;
    m_nStatus = TM_IsPolysegClosed(m_hContext, polyseg, &closed);
    // The temporary polyseg is released before the status is tested, so each later return leaves
    // none behind.
    TM_DeletePolyseg(m_hContext, polyseg);
    if (m_nStatus != TM_OK || closed != 1)
        return FALSE;
    if (!bCheckEnds)
        return TRUE;
    // The stricter test: the first and last entry must be the same point record, not just two
    // points at one place.
    int first = 0, last = 0;
    const int count = TMSetEntries::Count(*this, nRecord);
    return count >= 1 && TM_GetSetPoint(m_hContext, nRecord, 1, &first) == TM_OK &&
           TM_GetSetPoint(m_hContext, nRecord, count, &last) == TM_OK && first == last;
}

BOOL CTMProjectFile::CloseLine(int nRecord)
{
    // Drops end entries lying closer than 0.01 to the first, measured in 3D, so that closing does
    // not add a tiny section. The count is read anew after each deletion, and one entry always
    // remains.
    for (int count = TMSetEntries::Count(*this, nRecord); count > 1;
         count = TMSetEntries::Count(*this, nRecord))
    {
        Entry first, last;
        if (!TMSetEntries::Read(*this, nRecord, 1, first) ||
            !TMSetEntries::Read(*this, nRecord, count, last) ||
            ArcDistance3D(first.x, first.y, first.z, last.x, last.y, last.z, 0.0) >= kCloseDistance ||
            !TMSetEntries::Delete(*this, nRecord, count, count))
            break;
    }
    m_nStatus = TM_CloseRec(m_hContext, nRecord);
    return IsClosed(nRecord, TRUE);
}

BOOL CTMProjectFile::ReverseLine(int nRecord, BOOL bKeepPointKp)
{
    const int count = TMSetEntries::Count(*this, nRecord);
    if (!m_bAttribDefs || count <= 1)
        return FALSE;
    // The entries are turned first; the loops below then move radii and KPs to fit the new order.
    m_nStatus = TM_SetReverseElems(m_hContext, 0, nRecord, 1, count);
    if (m_nStatus != TM_OK)
        return FALSE;
    // Points that keep their KPs make the KP run the other way along the reversed line, so the
    // factor changes sign.
    if (bKeepPointKp)
        TMSetEntries::ChangeLine(*this, nRecord,
                                 [](sTMLineAttr& line) { line.kpscalefactor = -line.kpscalefactor; });
    // Visiting in the old order, each point takes the negated radius of the arc that ended on it.
    std::vector<double> kps;
    std::vector<int> regular;
    double previous = 0.0;
    for (int i = count; i >= 1; --i)
    {
        Entry entry;
        if (!TMSetEntries::Read(*this, nRecord, i, entry) || entry.IsRadius())
            continue;
        const double old = entry.attr.radius1;
        // For A, B, C with radius 50 at A, the visit starts at A, which gets 0; B gets -50 and C
        // gets 0. The arc now starts at B and bends to the other side. The test for 0 avoids
        // storing a negative zero.
        entry.attr.radius1 = previous == 0.0 ? 0.0 : -previous;
        previous = old;
        kps.push_back(entry.attr.kp);
        // Indexes go in at the front and KPs at the back, so regular[k] is the k-th point in the
        // new order and kps[k] the k-th KP in the old.
        regular.insert(regular.begin(), i);
        TMSetEntries::Write(*this, nRecord, i, entry);
    }
    if (!bKeepPointKp)
        for (std::size_t k = 0; k < regular.size(); ++k)
        {
            Entry entry;
            if (TMSetEntries::Read(*this, nRecord, regular[k], entry))
            {
                // KPs stay with the position: 0, 1, 3 on A, B, C become 0 on C, 1 on B and 3 on A.
                // Distances are not measured again.
                entry.attr.kp = kps[k];
                TMSetEntries::Write(*this, nRecord, regular[k], entry);
            }
        }
    return TRUE;
}

// Follow-up for moved points: links the layer again if it is in m_setDtmLayers, and rebuilds the
// centres, which no longer fit.
BOOL CTMProjectFile::AfterShift(int nSet)
{
    const int layer = TMSetEntries::Layer(*this, nSet);
    if (m_setDtmLayers.count(layer))
        LinkDtmLayer(layer);
    return UpdateRadiusPoints(nSet);
}

BOOL CTMProjectFile::ShiftLine(int nRecord, double dx, double dy)
{
    // A zero shift succeeds before the record is looked at, so TRUE here does not show that the
    // line exists.
    if (dx == 0.0 && dy == 0.0)
        return TRUE;
    const int count = TMSetEntries::Count(*this, nRecord);
    if (!m_bAttribDefs || count < 0)
        return FALSE;
    for (int i = 1; i <= count; ++i)
    {
        Entry entry;
        // Centres are not moved, because AfterShift deletes them and makes new ones.
        if (!TMSetEntries::Read(*this, nRecord, i, entry) || entry.IsRadius())
            continue;
        entry.x += dx;
        entry.y += dy;
        TMSetEntries::Write(*this, nRecord, i, entry);
    }
    return AfterShift(nRecord);
}

BOOL CTMProjectFile::ShiftPoint(int nPointRecord, double dx, double dy)
{
    if (dx == 0.0 && dy == 0.0)
        return TRUE;
    int number = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    // Coordinates are read and written by point number, so the record is translated first.
    m_nStatus = TM_PtRec2PtNum(m_hContext, nPointRecord, &number);
    if (m_nStatus == TM_OK)
        m_nStatus = TM_GetPtXyz(m_hContext, number, &x, &y, &z);
    if (m_nStatus == TM_OK)
        m_nStatus = TM_PutPtXyz(m_hContext, number, x + dx, y + dy, z);
    if (m_nStatus != TM_OK)
        return FALSE;
    sTMPointAttr attr{};
    // A point outside any set needs no follow-up. The result is TRUE once the point has moved,
    // whatever the follow-up returns.
    if (GetPointAttributes(nPointRecord, attr) && attr.setrec > 0 &&
        TMSetEntries::Count(*this, attr.setrec) >= 0)
        AfterShift(attr.setrec);
    return TRUE;
}

BOOL CTMProjectFile::ComputeKp(int nRecord, double dStartKp, int nFirst, int nLast, BOOL b3D)
{
    const int count = TMSetEntries::Count(*this, nRecord);
    if (!m_bAttribDefs || !Range(count, nFirst, nLast) || nFirst == nLast)
        return FALSE;
    Entry previous;
    bool started = false;
    double kp = dStartKp;
    for (int i = nFirst; i <= nLast; ++i)
    {
        Entry entry;
        if (!TMSetEntries::Read(*this, nRecord, i, entry) || entry.IsRadius())
            continue;
        if (started)
        {
            double distance = 0.0, bearing = 0.0;
            TM_Inverse(m_hContext, previous.x, previous.y, entry.x, entry.y, &distance, &bearing);
            const double radius = previous.attr.radius1;
            // Turns the chord into the arc length: chord 10 with radius 5 gives 10 * asin(1),
            // about 15.71. A negative radius gives the same positive length, as its sign cancels.
            // If the radius cannot span the chord, the chord is kept.
            if (radius != 0.0 && std::abs(distance / (2 * radius)) <= 1.0)
                distance = 2 * radius * std::asin(distance / (2 * radius));
            if (b3D)
                distance = std::hypot(distance, entry.z - previous.z);
            // KPs count in thousands of the distance unit: 250 adds 0.25.
            kp += distance * 0.001;
        }
        started = true;
        entry.attr.kp = kp;
        TMSetEntries::Write(*this, nRecord, i, entry);
        // Centres never get here, so distances run between regular points, and the radius used is
        // that of the section's start.
        previous = entry;
    }
    // A range with no measured length stores 0.0, which later reads as having no factor.
    TMSetEntries::ChangeLine(*this, nRecord,
                             [&](sTMLineAttr& line) { line.kpscalefactor = kp == dStartKp ? 0.0 : 1.0; });
    return TRUE;
}

BOOL CTMProjectFile::RescaleKp(int nRecord, double dKpStart, double dKpEnd, int nFirst, int nLast, BOOL b3D)
{
    const int count = TMSetEntries::Count(*this, nRecord);
    // Measures from 0, so that the KP at nLast is the measured length to scale against.
    if (!Range(count, nFirst, nLast) || !ComputeKp(nRecord, 0.0, nFirst, nLast, b3D))
        return FALSE;
    Entry end;
    if (!TMSetEntries::Read(*this, nRecord, nLast, end) || end.attr.kp == 0.0)
        return FALSE;
    const double e = end.attr.kp;
    const double b = dKpEnd - dKpStart;
    // No wanted length keeps the measured KPs from a start other than 0, and drops them all to 0 from 0.
    const double scale = b == 0.0 && dKpStart != 0.0 ? 1.0 : KpScaleRatio(b, e);
    for (int i = nFirst; i <= nLast; ++i)
    {
        Entry entry;
        if (!TMSetEntries::Read(*this, nRecord, i, entry))
            continue;
        // With scale 0.5 and start 10, a measured 4 becomes 12.
        entry.attr.kp = scale * entry.attr.kp + dKpStart;
        TMSetEntries::Write(*this, nRecord, i, entry);
    }
    // ComputeKp has stored its own factor, so the real one must be written after it.
    TMSetEntries::ChangeLine(*this, nRecord, [&](sTMLineAttr& line) { line.kpscalefactor = scale; });
    return TRUE;
}

BOOL CTMProjectFile::AssignKp(int nRecord, const double* pKps, int nCount, int nFirst, int nLast)
{
    const int count = TMSetEntries::Count(*this, nRecord);
    // Rescaling between the first and last given KP comes first, so points in the range that get
    // no value from the list still have a fitting KP.
    if (!pKps || nCount < 1 || !Range(count, nFirst, nLast) ||
        !RescaleKp(nRecord, pKps[0], pKps[nCount - 1], nFirst, nLast, FALSE))
        return FALSE;
    for (int i = nFirst, j = 0; i <= count && j < nCount; ++i)
    {
        Entry entry;
        if (!TMSetEntries::Read(*this, nRecord, i, entry) || entry.IsRadius())
            continue;
        // The list advances only on regular points: with a centre at entry 2, the second value
        // goes to entry 3.
        entry.attr.kp = pKps[j++];
        TMSetEntries::Write(*this, nRecord, i, entry);
    }
    return TRUE;
}

// A scale of 0 means the factor stored with the line; if that is 0 too, the KPs are measured from
// 0.
BOOL CTMProjectFile::ApplyKpScale(int nRecord, double dScale)
{
    if (dScale == 0.0)
    {
        dScale = GetKpScaleFactor(nRecord);
        if (dScale == 0.0)
            return ComputeKp(nRecord, 0.0, -1, -1, FALSE);
    }
    // The start KP is read before ComputeKp overwrites it, as it is the offset added back below.
    Entry first;
    if (!TMSetEntries::Read(*this, nRecord, 1, first))
        return FALSE;
    if (dScale == 1.0)
        return ComputeKp(nRecord, first.attr.kp, -1, -1, FALSE);
    if (!ComputeKp(nRecord, 0.0, -1, -1, FALSE))
        return FALSE;
    const int count = TMSetEntries::Count(*this, nRecord);
    for (int i = 1; i <= count; ++i)
    {
        Entry entry;
        if (!TMSetEntries::Read(*this, nRecord, i, entry))
            continue;
        // With start KP 10 and scale -1, a measured 2 becomes 8, so the KP falls along the line.
        entry.attr.kp = entry.attr.kp * dScale + first.attr.kp;
        TMSetEntries::Write(*this, nRecord, i, entry);
    }
    TMSetEntries::ChangeLine(*this, nRecord, [&](sTMLineAttr& line) { line.kpscalefactor = dScale; });
    return TRUE;
}

// Returns 1 once the range has been processed, even if nothing was removed; 0 means the line or
// range was refused.
int CTMProjectFile::RemoveSmallSections(int nRecord, double dMinLength, int nFirst, int nLast)
{
    const int count = TMSetEntries::Count(*this, nRecord);
    if (!m_bAttribDefs || !Range(count, nFirst, nLast) || nFirst == nLast)
        return 0;
    Entry reference;
    if (!TMSetEntries::Read(*this, nRecord, nFirst, reference))
        return 0;
    // The start entry's own radius does not bend the distances from it.
    double radius = 0.0;
    std::vector<std::pair<int, int>> ranges;
    int pending = nFirst + 1, shortEnd = 0;
    for (int i = nFirst + 1; i <= nLast; ++i)
    {
        Entry entry;
        if (!TMSetEntries::Read(*this, nRecord, i, entry) || entry.IsRadius())
            continue;
        if (ArcDistance3D(reference.x, reference.y, reference.z, entry.x, entry.y, entry.z, radius) <=
            dMinLength)
        {
            shortEnd = i - 1;
            continue;
        }
        if (shortEnd > 0)
            ranges.emplace_back(pending, shortEnd);
        reference = entry;
        radius = entry.attr.radius1;
        pending = i;
        shortEnd = 0;
    }
    // Deletes from the last range to the first, so the ranges still waiting keep valid indexes.
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range)
        TMSetEntries::Delete(*this, nRecord, range->first, range->second);
    // Deletions change which points are neighbours, so the centres are rebuilt from the remaining
    // radii.
    if (!ranges.empty())
        UpdateRadiusPoints(nRecord);
    return 1;
}

double CTMProjectFile::GetSegmentLength(const sTMSegment& segment, BOOL bUse3D, BOOL bUseArc)
{
    // A radius of 0.0 makes the distance functions measure the straight line.
    const double radius = bUseArc ? segment.radius : 0.0;
    return bUse3D
               ? ArcDistance3D(segment.x1, segment.y1, segment.z1, segment.x2, segment.y2, segment.z2, radius)
               : ArcDistance(segment.x1, segment.y1, segment.x2, segment.y2, radius);
}

double CTMProjectFile::GetSegmentDirection(const sTMSegment& segment, BOOL bUseArc)
{
    return ArcDirectionDeg(segment.x1, segment.y1, segment.x2, segment.y2, bUseArc ? segment.radius : 0.0,
                           true);
}

void CTMProjectFile::GetSegmentLengthAndDirection(const sTMSegment& segment, double& dLength,
                                                  double& dDirection, BOOL bUse3D, BOOL bUseArc)
{
    dLength = GetSegmentLength(segment, bUse3D, bUseArc);
    // The direction is that of the straight chord even when bUseArc makes the length follow the
    // arc.
    dDirection = GetSegmentDirection(segment, FALSE);
}
