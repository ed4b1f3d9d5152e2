// The project object's derived survey lines: lines beside a survey line and lines across it at a KP.
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/project/TMSetEntries.h"
#include "navmath/PlaneArcs.h"
#include "navmath/PlaneConstructions.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

using TMSetEntries::Entry;

namespace
{
// CutName shortens each name to this many characters before it is given to a new record.
constexpr int kNameLength = 80;
// How far a vertex of the source may lie from the bisector through a vertex of the new line and still
// count as the vertex it was offset from.
constexpr double kBisectorTolerance = 5.0;

// The section that starts at entry i (the last entry counts as the one before it), across its radius
// point to the next regular entry.
struct Section
{
    Entry start, end;
    int next = 0; // the entry of the section's end
};

// Fails when the start is a radius point or an entry it needs cannot be read; section may then be
// half filled and must not be used. With entries 1 regular, 2 radius and 3 regular, the section
// from 1 ends at 3 and next is 3.
bool ReadSection(CTMProjectFile& project, int nSet, int i, Section& section)
{
    const int count = TMSetEntries::Count(project, nSet);
    if (i == count)
        i = count - 1;
    if (i < 1 || i > count || !TMSetEntries::Read(project, nSet, i, section.start) ||
        section.start.IsRadius() || !TMSetEntries::Read(project, nSet, i + 1, section.end))
        return false;
    section.next = i + 1;
    if (section.end.IsRadius())
    {
        section.next = i + 2;
        return TMSetEntries::Read(project, nSet, i + 2, section.end);
    }
    return true;
}

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

CString CutName(const std::string& name)
{
    return CString(name.substr(0, kNameLength).c_str());
}

// The entry of the new line nearest to a source entry, a later one winning a tie.
int Nearest(CTMProjectFile& project, int nSource, int nEntry, int nLine, int nCount)
{
    // If the source entry cannot be read, its own number is handed back, so the caller still has
    // an index to cut at.
    Entry target;
    if (!TMSetEntries::Read(project, nSource, nEntry, target))
        return nEntry;
    int best = nEntry;
    double nearest = HUGE_VAL;
    for (int i = 1; i <= nCount; ++i)
    {
        Entry entry;
        if (!TMSetEntries::Read(project, nLine, i, entry))
            continue;
        const double d = ArcDistance(entry.x, entry.y, target.x, target.y, 0.0);
        if (d <= nearest)
        {
            nearest = d;
            best = i;
        }
    }
    return best;
}
} // namespace

// The new record takes type, layer, colour, info4 and info7 from nSource; link, info6 and flags
// are read but not passed on. Returns 0 on failure, with the code left in m_nStatus. The polyseg
// remains the caller's to delete.
int CTMProjectFile::PolysegToRecordLike(int nPolyseg, int nSource)
{
    int type = 0, layer = 0, colour = 0, info4 = 0, link = 0, info6 = 0, info7 = 0, flags = 0, count = 0;
    m_nStatus = TM_GetRecInfo(m_hContext, nSource, &type, &layer, &colour, &info4, &link, &info6, &info7,
                              &flags, &count);
    int record = 0;
    if (m_nStatus == TM_OK)
        m_nStatus = TM_PolysegToRec(m_hContext, nPolyseg, 1, 0, 1, nSource, 0, type, info7, layer, colour,
                                    info4, &record);
    return m_nStatus == TM_OK ? record : 0;
}

// Equal entry counts pair the entries by index. Otherwise j walks the inner source vertices while
// k stays on the last matched entry of the new line, and the vertex after k is tested. A source
// vertex without a match is passed over and k stays where it is.
void CTMProjectFile::TransferKps(int nSource, int nLine, double dOffset)
{
    const int n = TMSetEntries::Count(*this, nSource);
    const int m = TMSetEntries::Count(*this, nLine);
    // Writes the target entry back with only its KP changed; a pair that cannot be read is left
    // alone.
    const auto copyKp = [&](int from, int to)
    {
        Entry source, target;
        if (TMSetEntries::Read(*this, nSource, from, source) && TMSetEntries::Read(*this, nLine, to, target))
        {
            target.attr.kp = source.attr.kp;
            TMSetEntries::Write(*this, nLine, to, target);
        }
    };
    if (n == m)
    {
        for (int i = 1; i <= n; ++i)
            copyKp(i, i);
        return;
    }
    // The offset added or dropped vertices: a source vertex gives its KP to the new vertex on its bisector.
    int k = 1;
    for (int j = 2; j <= n - 1 && k < m - 1; ++j)
    {
        Entry b;
        Section first, second;
        if (!TMSetEntries::Read(*this, nSource, j, b) || !ReadSection(*this, nLine, k, first) ||
            !ReadSection(*this, nLine, k + 1, second))
            break;
        int step = 1;
        double bisector = BisectorDirection(first.start.x, first.start.y, first.end.x, first.end.y,
                                            second.start.x, second.start.y, second.end.x, second.end.y);
        // A result of -1.0 is taken as no usable bisector. Section k is then paired with section k
        // + 2, which makes entry k + 2 the vertex to test and is why step becomes 2.
        if (bisector == -1.0)
        {
            step = 2;
            if (k + 2 >= m || !ReadSection(*this, nLine, k + 2, second))
                break;
            bisector = BisectorDirection(first.start.x, first.start.y, first.end.x, first.end.y,
                                         second.start.x, second.start.y, second.end.x, second.end.y);
        }
        const Entry& v = second.start;
        const double x = v.x + dOffset * std::sin(Radians(bisector));
        const double y = v.y + dOffset * std::cos(Radians(bisector));
        // Divided by dOffset, this cross product is the signed distance of b from the line through
        // v along the bisector. With v at (0, 0), a bisector of 90 degrees and b at (10, 3), t is
        // -3 and passes the tolerance. With a zero offset (x, y) equals v, so t is 0.
        double t = (v.y - b.y) * (x - v.x) - (y - v.y) * (v.x - b.x);
        if (dOffset != 0.0)
            t /= dOffset;
        if (std::abs(t) < kBisectorTolerance)
        {
            k += step;
            copyKp(j, k);
        }
    }
    // Also reached after a break, so the end entries get their KPs even when the walk stops early.
    copyKp(1, 1);
    copyKp(n, m);
}

// Returns the new record, or 0 if none could be made. nFirst and nLast are entry numbers of the
// source line; -1 leaves that end uncut.
int CTMProjectFile::OffsetLine(int nRecord, double dOffset, const char* pszPrefix, int nFirst, int nLast)
{
    const int n = TMSetEntries::Count(*this, nRecord);
    if (n < 0)
        return 0;
    double station = 0.0, length = 0.0;
    int source = 0, moved = 0, record = 0;
    m_nStatus = TM_ComputePolysegRec(m_hContext, nRecord, 0, 0.0, &station, &length, &source);
    if (m_nStatus != TM_OK)
        return 0;
    m_nStatus = TM_OffsetPolyseg(m_hContext, source, dOffset, &moved);
    if (m_nStatus == TM_OK)
    {
        // Both polysegs are only steps towards the record, so each is deleted whether or not the
        // record was made.
        record = PolysegToRecordLike(moved, nRecord);
        TM_DeletePolyseg(m_hContext, moved);
    }
    TM_DeletePolyseg(m_hContext, source);
    if (record == 0)
        return 0;

    const std::string prefix = pszPrefix ? pszPrefix : "";
    const std::string name = GetRecordName(nRecord).GetString();
    char suffix[64];
    if (dOffset == 0.0)
        std::snprintf(suffix, sizeof suffix, " (COPY)");
    else
        std::snprintf(suffix, sizeof suffix, " (%.0lf)", dOffset);
    // The suffix stands last, so it is the first part lost when a long name is cut.
    SetRecordName(record, CutName(prefix + name + suffix));

    RadiiFromRadiusPoints(record);
    UpdateRadiusPoints(record);
    UpdateRadiusPoints(nRecord);
    CheckSetsAndPoints(FALSE, nullptr);
    const int m = TMSetEntries::Count(*this, record);
    // Has to run before the cuts below: it pairs first entry with first and last with last, which
    // holds only while the new line has its full length.
    TransferKps(nRecord, record, dOffset);

    if (nFirst == -1 && nLast == -1)
        return record;
    int cut = nFirst;
    int end = nLast;
    // With different counts the source's entry numbers no longer fit the new line, so the cut
    // positions are looked up by distance.
    if (n != m)
    {
        cut = nFirst == -1 ? -1 : Nearest(*this, nRecord, nFirst, record, m);
        end = nLast == -1 ? -1 : Nearest(*this, nRecord, nLast, record, m);
    }
    // The tail goes first because deleting the head would renumber the rest. With m = 10, cut = 3
    // and end = 7, entries 8 to 10 go, then 1 and 2.
    if (end != -1 && end < m)
        TMSetEntries::Delete(*this, record, end + 1, m);
    if (nFirst != -1 && cut > 1)
        TMSetEntries::Delete(*this, record, 1, cut - 1);
    return record;
}

// dKp, dLeft and dRight are in metres, while the entries hold their KPs in km. Returns 0 when the
// line has no KP direction or the KP lies beyond its last section.
int CTMProjectFile::CreateCrossLine(int nRecord, double dKp, double dLeft, double dRight,
                                    const char* pszPrefix, BOOL bRelative, double dAngle, int nDecimals)
{
    if (TMSetEntries::Count(*this, nRecord) < 0)
        return 0;
    const int direction = GetKpDirection(nRecord);
    if (direction == 0)
        return 0;
    const double kp = dKp * 0.001;
    double before = 0.0;
    Section section;
    for (int i = 1;; i = section.next)
    {
        // At the last entry ReadSection steps back to the section before it, so next no longer
        // moves past i. Without that test the loop would not end for a KP beyond the line.
        if (!ReadSection(*this, nRecord, i, section) || section.next <= i)
            return 0;
        const double kp1 = section.start.attr.kp, kp2 = section.end.attr.kp;
        const double length = ArcDistance(section.start.x, section.start.y, section.end.x, section.end.y,
                                          section.start.attr.radius1);
        if (direction == 1 ? kp <= kp2 : kp >= kp2)
        {
            // The fraction of the section that lies before the KP. Rising from 1.0 to 3.0, KP 1.5
            // gives 0.25; falling from 3.0 to 1.0 it gives 0.75. Equal KPs leave f at 0, the
            // section's start.
            double f = 0.0;
            if (direction == 1 && kp2 > kp1)
                f = (kp - kp1) / (kp2 - kp1);
            else if (direction != 1 && kp1 > kp2)
                f = 1.0 - (kp - kp2) / (kp1 - kp2);
            before += f * length;
            break;
        }
        before += length;
    }

    double start = 0.0, length = 0.0, end = 0.0, a = 0.0, b = 0.0, x = 0.0, y = 0.0, z = 0.0, ux = 0.0,
           uy = 1.0;
    int polyseg = 0;
    m_nStatus = TM_ComputePolysegRec(m_hContext, nRecord, 1, 0.0, &start, &length, &polyseg);
    if (m_nStatus != TM_OK)
        return 0;
    // The distance in before counts from the line's start, so a polyseg with another start station
    // is set to begin at 0.
    if (start != 0.0)
        m_nStatus = TM_StationPolyseg(m_hContext, 0.0, polyseg, &end);
    if (m_nStatus == TM_OK)
        m_nStatus = TM_LocateStationOnPolyseg(m_hContext, polyseg, before, &a, &x, &y, &z, &b, &ux, &uy);
    TM_DeletePolyseg(m_hContext, polyseg);
    if (m_nStatus != TM_OK)
        return 0;

    // An absolute angle is a bearing from the y axis towards x: 90 degrees gives ux = 1 and uy =
    // 0. A relative angle turns the direction found at the station, and a relative angle of 0
    // keeps it.
    if (!bRelative)
    {
        ux = std::sin(Radians(dAngle));
        uy = std::cos(Radians(dAngle));
    }
    else if (dAngle != 0.0)
    {
        const double bearing = std::atan2(ux, uy) + Radians(dAngle);
        ux = std::sin(bearing);
        uy = std::cos(bearing);
    }
    int line = 0, record = 0;
    m_nStatus = TM_NewPolyseg(m_hContext, &line);
    if (m_nStatus != TM_OK)
        return 0;
    m_nStatus = TM_AddLine2Polyseg(m_hContext, line, 0, 0, x - dLeft * ux, y - dLeft * uy, z, x + dRight * ux,
                                   y + dRight * uy, z);
    if (m_nStatus == TM_OK)
        record = PolysegToRecordLike(line, nRecord);
    TM_DeletePolyseg(m_hContext, line);
    if (record == 0)
        return 0;

    // The KP in km, eight characters wide and zero-padded; a negative count of decimals prints six.
    char name[128];
    std::snprintf(name, sizeof name, "%s%08.*f", pszPrefix ? pszPrefix : "", nDecimals, kp);
    SetRecordName(record, CutName(name));
    // The start KP is minus dLeft in km, which puts KP 0 at the crossing: a dLeft of 50 starts the
    // line at -0.05.
    ComputeKp(record, -dLeft * 0.001, -1, -1, FALSE);
    return record;
}
