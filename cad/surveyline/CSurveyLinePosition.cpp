// Placing positions on a survey line: the current section, KP and offset both ways, distances and steering.
#include "cad/surveyline/CSurveyLine.h"

#include "navmath/AngleNormalize.h"
#include "navmath/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Above any real distance, so the first section that accepts the position becomes the best so far.
constexpr double kLargest = 1.7976931348623157e308;

// Builds a second point one unit along the direction and tests against the line through both. As
// SearchSections uses it on lines turned 90 degrees from the section, a positive result is behind
// the line and a negative one ahead of it.
int SideOfDirectedLine(double x, double y, double direction, double px, double py)
{
    double ex = 0.0, ey = 0.0;
    PolarPoint(x, y, 1.0, direction, ex, ey);
    return SideOfLine(x, y, ex, ey, px, py);
}
} // namespace

// Tries the cheapest answer first: the remembered position, then the sections around the current
// one, then the whole line, and at last the nearer line end. With at least one section the result
// is never -1.
int CSurveyLine::FindSection(double x, double y)
{
    if (x == m_lastX && y == m_lastY && m_current != -1)
        return m_current;
    // Stored before any search, because SearchSections reads the position from these members.
    m_lastX = x;
    m_lastY = y;
    const int n = GetSectionCount();
    // No choice to make: an empty line gives -1 and a single section gives 0, however far away the
    // position is.
    if (n <= 1)
    {
        m_current = n - 1;
        return m_current;
    }
    // An index left over from a longer line is treated as no current section.
    const int c = m_current < n ? m_current : -1;
    bool nearestEnd = false;
    if (c != -1 && (flags & kAlwaysFullSearch) == 0)
    {
        auto length = [this](int i) { return m_sections[static_cast<size_t>(i)].Length(); };
        int lo = 0;
        double sum = 0.0;
        // Walks back until the summed lengths, the current section included, exceed the window.
        // With sections of 100, a window of 250 and c = 5, the sum passes it at index 3; the
        // forward walk likewise stops at 7. If the sum never gets there, the range reaches the end
        // of the line.
        for (int i = c; i >= 0; --i)
        {
            sum += length(i);
            if (sum > trackingWindow)
            {
                lo = i;
                break;
            }
        }
        int hi = n - 1;
        sum = 0.0;
        for (int i = c; i < n; ++i)
        {
            sum += length(i);
            if (sum > trackingWindow)
            {
                hi = i;
                break;
            }
        }
        // SearchSections leaves out its upper bound, hence hi + 1.
        const int found = SearchSections(lo, hi + 1);
        if (found >= 0)
            return m_current = found;
        if (!m_fullSearchAtEnds)
        {
            const CSection& current = m_sections[static_cast<size_t>(c)];
            const double along = current.GetAlong(x, y);
            // On the first section and not past its end, or on the last and not before its start,
            // the position is taken to have run off the line. The full search is then skipped, so
            // a distant part of the line cannot capture it.
            nearestEnd = (c == 0 && along <= current.Length()) || (c == n - 1 && along >= 0.0);
        }
    }
    if (!nearestEnd)
    {
        const int found = SearchSections(0, n);
        if (found >= 0)
            return m_current = found;
    }
    // Reached when no section accepts the position or the full search was skipped. Equal distances
    // choose the start.
    const bool first =
        m_sections.front().GetDistanceToStart(x, y) <= m_sections.back().GetDistanceToEnd(x, y);
    return m_current = first ? 0 : n - 1;
}

int CSurveyLine::SearchSections(int from, int to) const
{
    from = std::max(from, 0);
    to = std::min(to, GetSectionCount());
    if (from >= to)
        return -1;
    const double px = m_lastX, py = m_lastY;
    double best = kLargest;
    int result = -1;
    const CSection& first = m_sections[static_cast<size_t>(from)];
    // The first boundary is square to the line at the start of the range. The side of it carries
    // into the loop as h.
    int h = SideOfDirectedLine(first.StartX(), first.StartY(), first.StartDirection() + 90.0, px, py);
    for (int i = from; i < to; ++i)
    {
        const CSection& s = m_sections[static_cast<size_t>(i)];
        // Neighbouring sections share the bisector of their corner as boundary, so a position near
        // a bend falls to one side or the other. The last section of the range has no neighbour to
        // use and ends square.
        const double endLine =
            i < to - 1 ? s.CornerBisector(m_sections[static_cast<size_t>(i + 1)]) : s.EndDirection() + 90.0;
        const int rc = SideOfDirectedLine(s.EndX(), s.EndY(), endLine, px, py);
        // Stays negative when the section does not accept the position, which keeps it out of the
        // comparison.
        double candidate = -1.0;
        // Behind the start only an open start accepts, and the distance to that end point counts,
        // not the sideways offset, which could be small far beyond the end.
        if (s.IsOpenStart() && h > 0)
            candidate = s.GetDistanceToStart(px, py);
        else if (s.IsOpenEnd() && rc < 0)
            candidate = s.GetDistanceToEnd(px, py);
        else if (h <= 0 && rc >= 0)
            candidate = std::fabs(s.GetOffset(px, py));
        // The strict comparison keeps the earlier section when two are equally near, as can happen
        // on a shared boundary.
        if (candidate >= 0.0 && candidate < best)
        {
            best = candidate;
            result = i;
        }
        // The end boundary of this section is the start boundary of the next.
        h = rc;
    }
    return result;
}

int CSurveyLine::CheckCorridor(double x, double y, double halfWidth)
{
    if ((flags & kAlwaysFullSearch) != 0)
        return 1;
    if (lineType != 2)
        return 0;
    const int index = FindSection(x, y);
    if (index < 0)
        return -1;
    if (std::fabs(m_sections[static_cast<size_t>(index)].GetOffset(x, y)) <= halfWidth)
        return 0;
    // Without a current section the next FindSection skips both the remembered position and the
    // window and searches the whole line.
    m_current = -1;
    return -1;
}

const CSection* CSurveyLine::Current() const
{
    return m_current < 0 || m_current >= GetSectionCount() ? nullptr
                                                           : &m_sections[static_cast<size_t>(m_current)];
}

// FindSection runs first and sets m_current, so Current is not null once the index is 0 or more.
// The queries below rely on the same order.
double CSurveyLine::GetOffset(double x, double y, double ref)
{
    return FindSection(x, y) < 0 ? 0.0 : Current()->GetOffset(x, y, ref);
}

double CSurveyLine::GetKp(double x, double y)
{
    return FindSection(x, y) < 0 ? 0.0 : Current()->GetKp(x, y);
}

double CSurveyLine::GetKpOffset(double x, double y)
{
    return FindSection(x, y) < 0 ? 0.0 : Current()->GetKpOffset(x, y);
}

double CSurveyLine::GetHeightDifference(double x, double y, double z)
{
    return FindSection(x, y) < 0 ? 0.0 : Current()->GetHeightDifference(x, y, z);
}

double CSurveyLine::LengthBefore(int index) const
{
    double sum = 0.0;
    for (int i = 0; i < index; ++i)
        sum += m_sections[static_cast<size_t>(i)].Length();
    return sum;
}

double CSurveyLine::LengthAfter(int index) const
{
    double sum = 0.0;
    for (int i = index + 1; i < GetSectionCount(); ++i)
        sum += m_sections[static_cast<size_t>(i)].Length();
    return sum;
}

// Adds the full lengths of the earlier sections to the distance along the found one: 30 along the
// third section after lengths of 100 and 150 gives 280.
double CSurveyLine::GetDistanceFromStart(double x, double y, double ref)
{
    const int index = FindSection(x, y);
    return index < 0 ? 0.0 : Current()->GetAlong(x, y, ref) + LengthBefore(index);
}

double CSurveyLine::GetDistanceToGo(double x, double y, double ref)
{
    const int index = FindSection(x, y);
    return index < 0 ? 0.0 : Current()->GetToGo(x, y, ref) + LengthAfter(index);
}

// For type 2 the distance comes from the KPs, turned back into length by the scale of the current
// section: KP 2600 on a line starting at 2000 with scale 1.2 gives 500. A zero scale counts as 1
// to avoid the division.
double CSurveyLine::GetKpDistanceFromStart(double x, double y)
{
    if (lineType != 2)
        return GetDistanceFromStart(x, y, 0.0);
    if (FindSection(x, y) < 0)
        return 0.0;
    const double scale = Current()->KpScale();
    return (Current()->GetKp(x, y) - m_sections.front().StartKp()) / (scale == 0.0 ? 1.0 : scale);
}

// Taken as the remainder for type 2, so that both KP distances add up to the total length.
double CSurveyLine::GetKpDistanceToGo(double x, double y)
{
    if (lineType != 2)
        return GetDistanceToGo(x, y, 0.0);
    return GetTotalLength() - GetKpDistanceFromStart(x, y);
}

double CSurveyLine::GetDirection() const
{
    const CSection* section = Current();
    if (section == nullptr)
        return 0.0;
    // An arc has a different direction at each point, so the one from its last projection is used.
    // A projection with an all-zero query counts as not made, and the chord direction serves
    // instead.
    const sSectionProjection* p = section->LastProjection();
    if (section->IsArc() && p != nullptr && (p->queryX != 0.0 || p->queryY != 0.0 || p->queryZ != 0.0))
        return p->direction;
    return section->Geometry().chordDirection;
}

// Turned round when KPs fall along the line, so 230 becomes 50.
double CSurveyLine::GetKpDirection() const
{
    return (flags & kKpGrowing) == 0 ? NormalizeAngle360(GetDirection() + 180.0) : GetDirection();
}

double CSurveyLine::GetDirectionAt(double x, double y)
{
    FindSection(x, y);
    return GetDirection();
}

double CSurveyLine::GetKpDirectionAt(double x, double y)
{
    FindSection(x, y);
    return GetKpDirection();
}

double CSurveyLine::GetDistanceToLineStart(double x, double y) const
{
    return m_sections.empty() ? 0.0 : m_sections.front().GetDistanceToStart(x, y);
}

double CSurveyLine::GetDistanceToLineEnd(double x, double y) const
{
    return m_sections.empty() ? 0.0 : m_sections.back().GetDistanceToEnd(x, y);
}

double CSurveyLine::GetBearingToLineStart(double x, double y) const
{
    return m_sections.empty() ? 0.0 : m_sections.front().GetBearingToStart(x, y);
}

double CSurveyLine::GetBearingToLineEnd(double x, double y) const
{
    return m_sections.empty() ? 0.0 : m_sections.back().GetBearingToEnd(x, y);
}

double CSurveyLine::GetDistanceToSectionStart(double x, double y)
{
    return FindSection(x, y) < 0 ? 0.0 : Current()->GetDistanceToStart(x, y);
}

double CSurveyLine::GetDistanceToSectionEnd(double x, double y)
{
    return FindSection(x, y) < 0 ? 0.0 : Current()->GetDistanceToEnd(x, y);
}

double CSurveyLine::GetBearingToNext(double x, double y)
{
    return FindSection(x, y) < 0 ? 0.0 : Current()->GetBearingToNext(x, y);
}

int CSurveyLine::GetSideCode(double x, double y)
{
    return FindSection(x, y) < 0 ? 0 : Current()->GetSideCode(x, y);
}

double CSurveyLine::NearestPoint(double x, double y, double z, double& outX, double& outY, double& outZ) const
{
    if (m_sections.empty())
        return 0.0;
    size_t best = 0;
    double distance = m_sections[0].GetDistance3D(x, y, z);
    // Other line types stop at the first section. Every section is compared here, without the
    // boundaries that SearchSections applies.
    for (size_t i = 1; lineType == 2 && i < m_sections.size(); ++i)
    {
        const double d = m_sections[i].GetDistance3D(x, y, z);
        if (d < distance)
        {
            distance = d;
            best = i;
        }
    }
    m_sections[best].GetClosestPoint(x, y, z, outX, outY, outZ);
    return distance;
}

int CSurveyLine::SectionOfKp(double kp) const
{
    const int n = GetSectionCount();
    if (n == 1)
        return 0;
    const bool growing = (flags & kKpGrowing) != 0;
    // Orders KPs along the line whichever way they run.
    auto before = [growing](double a, double b) { return growing ? a < b : a > b; };
    // A KP at or before the line start belongs to the first section and one at or past the end to
    // the last, so KPs outside the line still get a section.
    if (!before(m_sections.front().StartKp(), kp))
        return 0;
    if (!before(kp, m_sections.back().EndKp()))
        return n - 1;
    // Both ends count as inside, so a KP shared by two sections stays with the current one instead
    // of jumping to its neighbour.
    if (const CSection* current = Current();
        current != nullptr && !before(kp, current->StartKp()) && !before(current->EndKp(), kp))
        return m_current;
    // Binary search for the first section that does not end before the KP; it needs end KPs in
    // running order. With ends 1000, 2000 and 3000, KP 1500 gives index 1, and so does 2000.
    const auto found = std::partition_point(m_sections.begin(), m_sections.end(),
                                            [&](const CSection& s) { return before(s.EndKp(), kp); });
    return static_cast<int>(std::min<std::ptrdiff_t>(found - m_sections.begin(), n - 1));
}

bool CSurveyLine::PointAtKp(double kp, double offset, double* x, double* y, double* z)
{
    if (m_sections.empty())
        return false;
    m_current = SectionOfKp(kp);
    double px = 0.0, py = 0.0, pz = 0.0;
    m_sections[static_cast<size_t>(m_current)].PointAt(kp, offset, px, py, pz);
    if (x != nullptr)
        *x = px;
    if (y != nullptr)
        *y = py;
    if (z != nullptr)
        *z = pz;
    // Remembering the result lets a following query at the same point reuse this section, even
    // where another part of the line lies equally near.
    m_lastX = px;
    m_lastY = py;
    return true;
}

int CSurveyLine::PositionFromKp(double a, double b, double& x, double& y)
{
    const double side = (flags & kNegateOffsets) != 0 ? -b : b;
    // The bearing b points towards the point, so the position is found by going the opposite way
    // from it: with b = 270 it lies at bearing 90. This mirrors what KpFromPosition gives for a
    // point.
    if (lineType == 0 && !m_sections.empty())
        PolarPoint(m_sections.front().StartX(), m_sections.front().StartY(), a, b - 180.0, x, y);
    else if (lineType == 1)
        PointAtKp(a, side, &x, &y, nullptr);
    else if (lineType == 2)
        PointAtKp(1000.0 * a, side, &x, &y, nullptr);
    return lineType;
}

// On a point without sections, or for another line type, a and b keep their old values.
int CSurveyLine::KpFromPosition(double x, double y, double& a, double& b)
{
    if (lineType == 0 && !m_sections.empty())
    {
        a = m_sections.front().GetDistanceToStart(x, y);
        b = m_sections.front().GetBearingToStart(x, y);
    }
    else if (lineType == 1 || lineType == 2)
    {
        a = GetKp(x, y) * (lineType == 2 ? 0.001 : 1.0);
        b = GetOffset(x, y, 0.0);
    }
    return lineType;
}

int CSurveyLine::KpFromPositionWithLabels(double x, double y, double& a, double& b, std::string& firstLabel,
                                          std::string& secondLabel)
{
    const int type = KpFromPosition(x, y, a, b);
    GetTypeLabels(type, firstLabel, secondLabel, false);
    return type;
}

void CSurveyLine::GetLabels(std::string& firstLabel, std::string& secondLabel) const
{
    GetTypeLabels(lineType, firstLabel, secondLabel, false);
}

// The degree sign is the single byte B0, as in Latin-1, not UTF-8. An unknown type leaves both
// labels unchanged.
void CSurveyLine::GetTypeLabels(int type, std::string& firstLabel, std::string& secondLabel,
                                bool shortBearing)
{
    switch (type)
    {
    case 0:
        firstLabel = "DtP";
        secondLabel = shortBearing ? "BtP" : "BtP (\xB0)";
        break;
    case 1:
        firstLabel = "MP";
        secondLabel = "DX";
        break;
    case 2:
        firstLabel = "KP";
        secondLabel = "DX";
        break;
    default:
        break;
    }
}

bool CSurveyLine::GetSteering(double x, double y, double speed, double course, double& along, double& across,
                              double& time, int mode)
{
    if (FindSection(x, y) < 0)
        return false;
    // Splits the speed by the angle between course and direction: speed 2 at 30 degrees gives
    // about 1.73 along and 1 across. A negative along means running backwards.
    auto components = [&](double direction)
    {
        const double r = (course - direction) * std::numbers::pi / 180.0;
        along = speed * std::cos(r);
        across = speed * std::sin(r);
    };
    time = 0.0;
    if (lineType == 0)
    {
        const CSection& point = m_sections.front();
        components(point.GetBearingToStart(x, y));
        // Only an approach to the point gets a time; the limit also keeps a speed near zero out of
        // the division.
        if (along > 0.05)
            time = point.GetDistanceToStart(x, y) / along;
        return true;
    }
    components(GetDirection());
    // Along and across are already set here, so a nearly sideways course still succeeds, with time
    // 0.
    if (std::fabs(along) <= 0.05)
        return true;
    // Small speeds have been turned away above, so false means running backwards.
    const bool forward = along > 0.05;
    const double S = GetDistanceFromStart(x, y, 0.0);
    const double G = GetDistanceToGo(x, y, 0.0);
    const double toStart = GetDistanceToLineStart(x, y);
    double e = 0.0;
    // Before the line start only forward running has a target. Mode 0 adds the whole line to the
    // approach; running away leaves e at 0.
    if (S < 0.0)
    {
        if (forward && mode == 0)
            e = toStart + GetTotalLength();
        else if (forward && (mode == 1 || mode == 2))
            e = toStart;
    }
    else if (G >= 0.0)
    {
        if (mode == 0)
            e = forward ? (lineType == 2 ? GetTotalLength() - GetKpDistanceFromStart(x, y) : G)
                        : GetKpDistanceFromStart(x, y);
        else if (mode == 1)
            e = forward ? GetDistanceToSectionEnd(x, y) : GetDistanceToSectionStart(x, y);
        else if (mode == 2 && !forward)
            e = GetKpDistanceFromStart(x, y);
    }
    else if (!forward)
    {
        if (mode == 0 || mode == 2)
            e = toStart;
        else if (mode == 1)
            e = GetDistanceToLineEnd(x, y);
    }
    // Running backwards makes along negative, so the absolute value is taken: 300 at -2 gives 150.
    time = std::fabs(e / along);
    return true;
}
