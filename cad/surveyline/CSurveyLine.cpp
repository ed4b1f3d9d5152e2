/*
 * Holds a planned survey line as a chain of sections and keeps its KPs, type and flags in step
 * with them. SetPoint, SetSection, SetSections and AddPoint change the sections, then call
 * UpdateType, which derives the line type from them, and Finalise, which fills in KPs that have no
 * range, refreshes the KP flags, opens the two outer ends and resets the current section. Getters
 * that take a selector read through Selected, while those that take a position first look the
 * section up with FindSection. Code that edits the sections directly has to repeat these two
 * calls, because Reverse, ToPolygon and the KP numbering rely on the type and flags.
 */
#include "cad/surveyline/CSurveyLine.h"

#include "core/archive/ArchiveFunctions.h"
#include "core/archive/IArchive.h"
#include "navmath/PlaneGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
// If the KPs at the two ends of the line differ by less than this, Finalise takes them as not
// given and numbers the line by its lengths.
constexpr double kKpUnassigned = 0.005;
// Sections are read into a growing vector, so that a damaged count fails at the end of the bytes
// instead of reserving whatever it claims.
constexpr size_t kReadReserve = 1024;
} // namespace

// The section that leaves this vertex is straight, as its radius is 0.
void AppendVertex(std::vector<sSectionRecord>& records, double x, double y, double z, double kp, double value)
{
    AppendVertex(records, 0.0, x, y, z, kp, value);
}

// Each vertex closes the record before it and opens a new one, so the list always finishes with a
// record that has no end yet. Vertices A, B and C give the records A-B, B-C and C with a zero end;
// the constructor that takes such a list drops the last one. The radius belongs to the section
// leaving the vertex, not to the one arriving.
void AppendVertex(std::vector<sSectionRecord>& records, double radius, double x, double y, double z,
                  double kp, double value)
{
    if (!records.empty())
    {
        sSectionRecord& last = records.back();
        last.endX = x;
        last.endY = y;
        last.endZ = z;
        last.endKp = kp;
        last.endValue = value;
    }
    sSectionRecord& next = records.emplace_back();
    next.startX = x;
    next.startY = y;
    next.startZ = z;
    next.startKp = kp;
    next.startValue = value;
    next.radius = radius;
}

CSurveyLine::CSurveyLine()
{
    Reset();
}

CSurveyLine::CSurveyLine(const Vek::SurveyLineProperties& properties) : Vek::SurveyLineProperties(properties)
{
}

CSurveyLine::CSurveyLine(const std::string& firstText, const std::string& secondText, int lineType,
                         int firstNumber, int secondNumber)
{
    SetProperties(firstText, secondText, lineType, firstNumber, secondNumber);
}

// Takes a list built by AppendVertex and removes its unfinished last record, which changes the
// caller's vector. A list of complete records would lose a real section here; such lists go to
// SetSections. A single vertex leaves nothing after the removal, and the line stays empty.
CSurveyLine::CSurveyLine(std::vector<sSectionRecord>& records)
{
    Reset();
    if (!records.empty())
        records.pop_back();
    SetSections(&records);
}

// The tracking state is copied along with the sections, so the copy goes on from the same last
// position and current section.
CSurveyLine& CSurveyLine::operator=(const CSurveyLine& other)
{
    if (this == &other)
        return *this;
    static_cast<Vek::SurveyLineProperties&>(*this) = other;
    m_sections = other.m_sections;
    m_lastX = other.m_lastX;
    m_lastY = other.m_lastY;
    m_current = other.m_current;
    m_fullSearchAtEnds = other.m_fullSearchAtEnds;
    return *this;
}

CSurveyLine::~CSurveyLine() = default;

// Writes layout 5 whatever version the line was read from. The order of the fields has to match
// serialize_from, with the tracking window last because version 4 ends before it.
void CSurveyLine::serialize_to(Vek::IArchive& archive, int) const
{
    archive.write_int32(5);
    Vek::write_compact_string(archive, firstText);
    Vek::write_compact_string(archive, secondText);
    archive.write_int32(lineType).write_int32(firstNumber).write_int32(secondNumber).write_int32(flags);
    archive.write_int32(static_cast<int32_t>(m_sections.size()));
    for (const CSection& section : m_sections)
        section.serialize_to(archive, 3);
    archive.write_double(trackingWindow);
}

// Reads into locals and replaces the properties and sections only once everything has been read. A
// version other than 4 or 5, or a negative count, raises error 7 and returns before that
// replacement.
void CSurveyLine::serialize_from(Vek::IArchive& archive)
{
    archive.read_int32(version);
    if (version != 4 && version != 5)
    {
        archive.raise_error(7, "Survey line");
        return;
    }
    // Starts as a copy of the present properties, so a version 4 archive, which has no tracking
    // window, leaves the present one in place.
    Vek::SurveyLineProperties read = *this;
    Vek::read_compact_string(archive, read.firstText);
    Vek::read_compact_string(archive, read.secondText);
    archive.read_int32(read.lineType).read_int32(read.firstNumber).read_int32(read.secondNumber);
    archive.read_int32(read.flags);
    int32_t count = 0;
    archive.read_int32(count);
    if (count < 0)
    {
        archive.raise_error(7, "Survey line");
        return;
    }
    std::vector<CSection> sections;
    sections.reserve(std::min<size_t>(static_cast<size_t>(count), kReadReserve));
    for (int32_t i = 0; i < count; ++i)
        sections.emplace_back().serialize_from(archive);
    if (version == 5)
        archive.read_double(read.trackingWindow);
    static_cast<Vek::SurveyLineProperties&>(*this) = read;
    m_sections = std::move(sections);
    // The KP flags, the open ends and the current section are derived again from what was read.
    Finalise();
}

void CSurveyLine::Reset()
{
    static_cast<Vek::SurveyLineProperties&>(*this) = Vek::SurveyLineProperties{};
    m_sections.clear();
    m_current = -1;
    m_lastX = m_lastY = 0.0;
    m_fullSearchAtEnds = false;
}

// Unlike Reset this keeps the texts, numbers and line type, and only the flags go back to their
// default.
void CSurveyLine::ClearGeometry()
{
    m_sections.clear();
    m_current = -1;
    m_lastX = m_lastY = 0.0;
    flags = kDefaultFlags;
}

// The flags and the last position stay, so AddPoints can refill the line under its existing
// settings.
void CSurveyLine::ClearSections()
{
    m_sections.clear();
    m_current = -1;
}

// Starts from an empty line, so sections held before are lost. The type given here lasts until
// UpdateType next derives it from the sections.
void CSurveyLine::SetProperties(const std::string& first, const std::string& second, int type, int number1,
                                int number2)
{
    Reset();
    firstText = first;
    secondText = second;
    lineType = type;
    firstNumber = number1;
    secondNumber = number2;
}

// Renames the line and keeps its sections. Finalise also resets the current section: 0 for a
// single section, otherwise -1.
void CSurveyLine::SetNameAndNumbers(const std::string& first, const std::string& second, int number1,
                                    int number2)
{
    firstText = first;
    secondText = second;
    firstNumber = number1;
    secondNumber = number2;
    UpdateType();
    Finalise();
}

// A point is stored as one section whose two ends coincide. Its KPs run from 0 to 1, so that
// Finalise sees a KP range and does not renumber it.
void CSurveyLine::SetPoint(double x, double y, double z, double startValue, double endValue, double radius)
{
    m_sections.clear();
    m_sections.emplace_back(x, y, z, x, y, z, 0.0, 1.0, radius, startValue, endValue, false, false);
    UpdateType();
    Finalise();
}

// The old sections go first, so a new section without length leaves the line empty.
void CSurveyLine::SetSection(double sx, double sy, double sz, double ex, double ey, double ez, double startKp,
                             double endKp, double radius, double startValue, double endValue)
{
    m_sections.clear();
    m_current = -1;
    CSection section(sx, sy, sz, ex, ey, ez, startKp, endKp, radius, startValue, endValue, false, false);
    if (section.Length() <= 0.0)
        return;
    m_sections.push_back(section);
    UpdateType();
    Finalise();
}

// A null or empty list leaves the line as it is. Records without length are skipped, and if none
// remain the line becomes empty with type 0.
void CSurveyLine::SetSections(const std::vector<sSectionRecord>* records)
{
    if (records == nullptr || records->empty())
        return;
    m_sections.clear();
    for (const sSectionRecord& record : *records)
    {
        CSection section(record, false, false);
        if (section.Length() > 0.0)
            m_sections.push_back(section);
    }
    UpdateType();
    Finalise();
}

// Appends a straight section from the present end of the line to the point. A kp of 0 means not
// given, and the end KP then continues from the line. The first point has nothing to connect to,
// so it is kept as a section without length until the second point replaces it.
void CSurveyLine::AddPoint(double x, double y, double z, double kp, double startValue, double endValue)
{
    if (m_sections.empty())
    {
        lineType = 0;
        m_sections.emplace_back(x, y, z, x, y, z, 0.0, 1.0, 0.0, startValue, endValue, false, false);
        UpdateType();
        Finalise();
        if (kp != 0.0)
            m_sections[0].SetKps(kp, 1.0 + kp);
        return;
    }
    CSection& last = m_sections.back();
    // This section may no longer be the last one, and Finalise only sets open flags without
    // clearing them, so the old open end has to be removed here.
    last.SetFlags(last.Flags() & ~CSection::kOpenEnd);
    const double scale = last.Geometry().kpScale;
    // A lone section without length is the placeholder of the first point; the new section takes
    // its start and start KP instead of following it.
    const bool replace = m_sections.size() == 1 && last.Length() <= 0.0;
    const double sx = replace ? last.StartX() : last.EndX();
    const double sy = replace ? last.StartY() : last.EndY();
    const double sz = replace ? last.StartZ() : last.EndZ();
    const double startKp = replace ? last.StartKp() : last.EndKp();
    // The end KP depends on the length, which is known only once the section exists, so both KPs
    // first get the start value.
    CSection section(sx, sy, sz, x, y, z, startKp, startKp, 0.0, startValue, endValue, false, false);
    // Without a given KP the scale of the previous section is carried on: after an end KP of 1200
    // at scale 2, a section 50 long ends at 1300.
    section.SetKps(startKp, kp != 0.0 ? kp : startKp + section.Length() * scale);
    if (replace)
        m_sections[0] = section;
    else
        m_sections.push_back(section);
    UpdateType();
    Finalise();
}

void CSurveyLine::AddPoint(double x, double y, double z, double startValue, double endValue)
{
    AddPoint(x, y, z, 0.0, startValue, endValue);
}

// The points carry no KPs, so each section is numbered on from the one before. With keep the
// points continue the existing line.
void CSurveyLine::AddPoints(const std::vector<CRealPolygon::sRealPoint>& points, bool keep)
{
    if (!keep)
        ClearSections();
    for (const CRealPolygon::sRealPoint& point : points)
        AddPoint(point.x, point.y, point.z, 0.0, 0.0, 0.0);
}

// Works only on a line of one section and adds a straight section beyond its end. A point becomes
// a single section this way, because AddPoint replaces it.
void CSurveyLine::ExtendLine(double distance)
{
    if (m_sections.size() != 1)
        return;
    const CSection& section = m_sections[0];
    const sSectionProjection* remembered = section.LastProjection();
    // An arc is extended in the direction found at its last queried position, if there is one. A
    // query at exactly zero in all three coordinates counts as none, and the chord direction is
    // used.
    const bool atProjection =
        section.IsArc() && remembered != nullptr &&
        (remembered->queryX != 0.0 || remembered->queryY != 0.0 || remembered->queryZ != 0.0);
    const double direction = atProjection ? remembered->direction : section.Geometry().chordDirection;
    double x = 0.0, y = 0.0;
    PolarPoint(section.EndX(), section.EndY(), distance, direction, x, y);
    lineType = 2;
    // The arguments are passed as plain numbers, so AddPoint may replace or move the section they
    // were read from.
    AddPoint(x, y, section.EndZ(), 0.0, section.StartValue(), section.EndValue());
}

// Centres a line along the Y axis on the start of the only section and keeps its KPs. A point at
// (10, 20) with length 100 becomes (10, -30) to (10, 70); KPs of 0 and 1 then give a scale of
// 0.01.
void CSurveyLine::ExpandPointToLine(double length)
{
    if (m_sections.size() != 1)
        return;
    const CSection old = m_sections[0];
    lineType = 1;
    CSection section(old.StartX(), old.StartY() - length / 2.0, old.StartZ(), old.StartX(),
                     old.StartY() + length / 2.0, old.StartZ(), old.StartKp(), old.EndKp(), 0.0,
                     old.StartValue(), old.EndValue(), false, false);
    if (section.Length() <= 0.0)
        return;
    m_sections[0] = section;
    UpdateType();
    Finalise();
}

// With keepKps the KPs follow the changed length and the sections after the change are shifted;
// otherwise the remaining sections keep their KPs. An index outside the line or a count below 1
// changes nothing and returns false.
bool CSurveyLine::RemoveSections(int first, int count, bool keepKps)
{
    const int n = GetSectionCount();
    if (first < 0 || first >= n || count < 1)
        return false;
    // Index of the last section in the range, cut off at the end of the line.
    const int d = std::min(first + count - 1, n - 1);
    auto at = [this](int i) { return m_sections.begin() + i; };
    // A range that reaches the end is simply cut off. No later KPs exist that would need a shift.
    if (first == n - 1 || d == n - 1)
        m_sections.erase(at(first), m_sections.end());
    else if (first > 0)
    {
        // Inside the line a gap would break the chain, so one straight section from the start of
        // the range to its end takes its place.
        const CSection& from = m_sections[static_cast<size_t>(first)];
        const CSection old = m_sections[static_cast<size_t>(d)];
        CSection joined;
        joined.Set(from.StartX(), from.StartY(), from.StartZ(), old.EndX(), old.EndY(), old.EndZ(),
                   from.StartKp(), old.EndKp(), 0.0);
        if (keepKps)
        {
            // Take KPs 0-100, 100-130, 130-170 and 170-250 at scale 1, and replace the two middle
            // sections, which meet at a right angle. The chord is 50 long, so the joined section
            // runs from 100 to 150, the shift is -20 and the last section becomes 150-230. Without
            // keepKps the joined section keeps 100-170, a scale of 1.4.
            const double endKp = joined.StartKp() + joined.Length() * old.Geometry().kpScale;
            const double shift = endKp - old.EndKp();
            joined.SetKps(joined.StartKp(), endKp);
            for (int i = d + 1; i < n; ++i)
            {
                CSection& later = m_sections[static_cast<size_t>(i)];
                later.SetKps(later.StartKp() + shift, later.EndKp() + shift);
            }
        }
        // The joined section is written over the last one of the range before the ones ahead of it
        // are erased, so the indices used here are still valid.
        m_sections[static_cast<size_t>(d)] = joined;
        m_sections.erase(at(first), at(d));
    }
    else
    {
        // Has to be read before the erase. It brings the new first section to the KP at which the
        // line started: with 1000 before and 1130 at the new first section, all KPs move by -130.
        const double shift = m_sections[0].StartKp() - m_sections[static_cast<size_t>(d)].StartKp();
        m_sections.erase(at(0), at(d));
        if (keepKps)
        {
            for (CSection& section : m_sections)
                section.SetKps(section.StartKp() + shift, section.EndKp() + shift);
        }
    }
    UpdateType();
    Finalise();
    return true;
}

// Turns each section and the order of the sections, so that the chain stays connected. KPs move
// with their positions, and Finalise then updates the growing flag. Returns the new state of
// kNegateOffsets, which flips on each call; a point is left alone and gives false.
bool CSurveyLine::Reverse(bool keepCurrent)
{
    if (lineType == 0)
        return false;
    const int n = GetSectionCount();
    // Saved now because Finalise resets the current section.
    const int current = m_current;
    if (lineType == 1 && n > 0)
        m_sections[0].Reverse();
    else if (lineType == 2)
    {
        // Works from both ends towards the middle. With an odd count the last step meets the
        // middle section, where a and b are the same object, and a second turn would undo the
        // first.
        for (int i = 0; i < (n + 1) / 2; ++i)
        {
            CSection& a = m_sections[static_cast<size_t>(i)];
            CSection& b = m_sections[static_cast<size_t>(n - 1 - i)];
            a.Reverse();
            if (&a != &b)
            {
                b.Reverse();
                std::swap(a, b);
            }
        }
    }
    Finalise();
    // The order is now mirrored: section 1 of 5 is found at index 3.
    if (keepCurrent && current != -1)
        m_current = std::max(n - 1 - current, 0);
    flags ^= kNegateOffsets;
    return (flags & kNegateOffsets) != 0;
}

// Numbers the line by true length, each section starting at the KP where the previous one ends.
// The direction comes from kKpGrowing as it stands: from 100, lengths of 30 and 40 give 100-70 and
// 70-30 when the flag is not set. Any scale, even a held one, is given up.
void CSurveyLine::AssignKp(double startKp)
{
    const double sign = (flags & kKpGrowing) != 0 ? 1.0 : -1.0;
    double kp = startKp;
    for (CSection& section : m_sections)
    {
        const double end = kp + sign * section.Length();
        section.SetKps(kp, end);
        kp = end;
    }
    flags = (flags | kKpTrueDistance) & ~(kKpScaled | kKpScaleHeld);
}

// Spreads the KP range over the sections in proportion to their lengths. KPs 0 to 300 over lengths
// 100 and 50 give a scale of 2 and sections 0-200 and 200-300. A line without length is left
// unchanged, as it has no scale.
void CSurveyLine::AssignKpRange(double firstKp, double lastKp)
{
    const double total = GetTotalLength();
    if (total <= 0.0)
        return;
    const double scale = (lastKp - firstKp) / total;
    double run = 0.0;
    for (CSection& section : m_sections)
    {
        // Each KP is worked out from the first one and the running length, so rounding does not
        // build up in the KPs, and an end equals the next start exactly.
        const double start = firstKp + scale * run;
        run += section.Length();
        section.SetKps(start, firstKp + scale * run);
    }
    UpdateKpScaleFlags(scale);
}

// A scale of 0 asks for the line's own scale. The sign is ignored, so falling KPs with true
// distances count as unscaled. A scale of 1 also releases a held scale; with any other scale a
// held line keeps its flags.
void CSurveyLine::UpdateKpScaleFlags(double scale)
{
    if (scale == 0.0)
        scale = GetLineKpScale();
    if (std::fabs(std::fabs(scale) - 1.0) < 1e-6)
        flags = (flags | kKpTrueDistance) & ~(kKpScaled | kKpScaleHeld);
    else if ((flags & kKpScaleHeld) == 0)
        flags = (flags & ~kKpTrueDistance) | kKpScaled;
}

// KP change per unit of length over the whole line, negative when KPs fall and 0 for a line
// without length. Only the outermost KPs count, so jumps between sections are included.
double CSurveyLine::GetLineKpScale() const
{
    const double total = GetTotalLength();
    if (total <= 0.0)
        return 0.0;
    const double d = m_sections.back().EndKp() - m_sections.front().StartKp();
    // Small rounding in the KPs would otherwise look like a scale. A length of 1000 with a KP
    // change of -999.997 gives -1 here; the plain quotient of -0.999997 would miss the 1e-6
    // tolerance in UpdateKpScaleFlags.
    if (std::fabs(std::fabs(d) - total) < 0.005)
        return d < 0.0 ? -1.0 : 1.0;
    return d / total;
}

// 0 is an empty line or a single point, 1 a single section with length, 2 a chain.
void CSurveyLine::UpdateType()
{
    if (m_sections.empty() || (m_sections.size() == 1 && m_sections[0].Length() <= 0.0))
        lineType = 0;
    else
        lineType = m_sections.size() == 1 ? 1 : 2;
}

// Safe to repeat after any change of sections, but it drops the current section of a chain, so a
// caller that wants to keep it has to save it first. An empty line is left as it is.
void CSurveyLine::Finalise()
{
    if (m_sections.empty())
        return;
    if (std::fabs(m_sections.back().EndKp() - m_sections.front().StartKp()) < kKpUnassigned)
        AssignKp(m_sections.front().StartKp());
    else
        UpdateKpScaleFlags(0.0);
    // Comes after the numbering, because AssignKp reads this flag for its direction and the KPs
    // decide it afterwards.
    if (m_sections.back().EndKp() >= m_sections.front().StartKp())
        flags |= kKpGrowing;
    else
        flags &= ~kKpGrowing;
    CSection& first = m_sections.front();
    first.SetFlags(first.Flags() | CSection::kOpenStart);
    CSection& last = m_sections.back();
    last.SetFlags(last.Flags() | CSection::kOpenEnd);
    m_current = m_sections.size() == 1 ? 0 : -1;
}

// Null outputs are skipped, and an index outside the line leaves all outputs untouched.
bool CSurveyLine::GetSectionEnds(int i, CRealPolygon::sRealPoint* start, CRealPolygon::sRealPoint* end,
                                 double* startKp, double* endKp, double* startValue, double* endValue) const
{
    if (i < 0 || i >= GetSectionCount())
        return false;
    const CSection& s = m_sections[static_cast<size_t>(i)];
    if (start != nullptr)
        *start = {s.StartX(), s.StartY(), s.StartZ()};
    if (end != nullptr)
        *end = {s.EndX(), s.EndY(), s.EndZ()};
    if (startKp != nullptr)
        *startKp = s.StartKp();
    if (endKp != nullptr)
        *endKp = s.EndKp();
    if (startValue != nullptr)
        *startValue = s.StartValue();
    if (endValue != nullptr)
        *endValue = s.EndValue();
    return true;
}

// The point is the middle of the chord, so on an arc it lies beside the curve. The values are
// those of the two ends, not averaged.
bool CSurveyLine::GetSectionMidPoint(int i, CRealPolygon::sRealPoint& point, double& kp, double& startValue,
                                     double& endValue) const
{
    if (i < 0 || i >= GetSectionCount())
        return false;
    const CSection& s = m_sections[static_cast<size_t>(i)];
    point = {(s.StartX() + s.EndX()) / 2.0, (s.StartY() + s.EndY()) / 2.0, (s.StartZ() + s.EndZ()) / 2.0};
    kp = (s.StartKp() + s.EndKp()) / 2.0;
    startValue = s.StartValue();
    endValue = s.EndValue();
    return true;
}

bool CSurveyLine::GetSectionRecord(int i, sSectionRecord& record) const
{
    if (i < 0 || i >= GetSectionCount())
        return false;
    record = m_sections[static_cast<size_t>(i)].GetRecord();
    return true;
}

double CSurveyLine::GetTotalLength() const
{
    double total = 0.0;
    for (const CSection& section : m_sections)
        total += section.Length();
    return total;
}

double CSurveyLine::GetTotalLength3D() const
{
    double total = 0.0;
    for (const CSection& section : m_sections)
        total += section.Geometry().length3D;
    return total;
}

// Direction of the straight line from the first start to the last end, whatever the sections do in
// between; 0 for an empty line.
double CSurveyLine::GetOverallDirection() const
{
    if (m_sections.empty())
        return 0.0;
    return DirectionDeg(m_sections.back().EndX() - m_sections.front().StartX(),
                        m_sections.back().EndY() - m_sections.front().StartY());
}

// A selector other than kFirst and kCurrent means the last section. An unset current section falls
// back to the first, so null is returned only for an empty line.
const CSection* CSurveyLine::Selected(int which) const
{
    if (m_sections.empty())
        return nullptr;
    const int n = GetSectionCount();
    const int index = which == kFirst ? 0 : which == kCurrent ? m_current : n - 1;
    return &m_sections[static_cast<size_t>(index < 0 || index >= n ? 0 : index)];
}

const CSection* CSurveyLine::GetSectionPtr(int which) const
{
    return which == kWholeLine ? nullptr : Selected(which);
}

// Shared by the getters with a selector. An empty line gives 0, which cannot be told from a real
// value of 0.
double CSurveyLine::Field(int which, double (CSection::*get)() const) const
{
    const CSection* section = Selected(which);
    return section == nullptr ? 0.0 : (section->*get)();
}

double CSurveyLine::FieldAt(double x, double y, double (CSection::*get)() const)
{
    const CSection* section = CurrentOrFirst(x, y);
    return section == nullptr ? 0.0 : (section->*get)();
}

// The whole line needs its own sum, as Selected would answer with the last section alone.
double CSurveyLine::GetLength(int which) const
{
    return which == kWholeLine ? GetTotalLength() : Field(which, &CSection::Length);
}

double CSurveyLine::GetLength3D(int which) const
{
    return which == kWholeLine ? GetTotalLength3D() : Field(which, &CSection::Length3D);
}

double CSurveyLine::GetKpScale(int which) const
{
    return which == kWholeLine ? GetLineKpScale() : Field(which, &CSection::KpScale);
}

// clang-format off
double CSurveyLine::GetStartDirection(int which) const { return Field(which, &CSection::StartDirection); }
double CSurveyLine::GetEndDirection(int which) const { return Field(which, &CSection::EndDirection); }
double CSurveyLine::GetStartX(int which) const { return Field(which, &CSection::StartX); }
double CSurveyLine::GetStartY(int which) const { return Field(which, &CSection::StartY); }
double CSurveyLine::GetStartZ(int which) const { return Field(which, &CSection::StartZ); }
double CSurveyLine::GetEndX(int which) const { return Field(which, &CSection::EndX); }
double CSurveyLine::GetEndY(int which) const { return Field(which, &CSection::EndY); }
double CSurveyLine::GetEndZ(int which) const { return Field(which, &CSection::EndZ); }
double CSurveyLine::GetStartKp(int which) const { return Field(which, &CSection::StartKp); }
double CSurveyLine::GetEndKp(int which) const { return Field(which, &CSection::EndKp); }
double CSurveyLine::GetStartValue(int which) const { return Field(which, &CSection::StartValue); }
double CSurveyLine::GetEndValue(int which) const { return Field(which, &CSection::EndValue); }
double CSurveyLine::GetRadius(int which) const { return Field(which, &CSection::Radius); }

double CSurveyLine::GetLengthAt(double x, double y) { return FieldAt(x, y, &CSection::Length); }
double CSurveyLine::GetLength3DAt(double x, double y) { return FieldAt(x, y, &CSection::Length3D); }
double CSurveyLine::GetStartDirectionAt(double x, double y) { return FieldAt(x, y, &CSection::StartDirection); }
double CSurveyLine::GetEndDirectionAt(double x, double y) { return FieldAt(x, y, &CSection::EndDirection); }
double CSurveyLine::GetStartXAt(double x, double y) { return FieldAt(x, y, &CSection::StartX); }
double CSurveyLine::GetStartYAt(double x, double y) { return FieldAt(x, y, &CSection::StartY); }
double CSurveyLine::GetStartZAt(double x, double y) { return FieldAt(x, y, &CSection::StartZ); }
double CSurveyLine::GetEndXAt(double x, double y) { return FieldAt(x, y, &CSection::EndX); }
double CSurveyLine::GetEndYAt(double x, double y) { return FieldAt(x, y, &CSection::EndY); }
double CSurveyLine::GetEndZAt(double x, double y) { return FieldAt(x, y, &CSection::EndZ); }
double CSurveyLine::GetStartKpAt(double x, double y) { return FieldAt(x, y, &CSection::StartKp); }
double CSurveyLine::GetEndKpAt(double x, double y) { return FieldAt(x, y, &CSection::EndKp); }
// clang-format on

bool CSurveyLine::IsArc(int which) const
{
    const CSection* section = Selected(which);
    return section != nullptr && section->IsArc();
}

bool CSurveyLine::IsArcAt(double x, double y)
{
    const CSection* section = CurrentOrFirst(x, y);
    return section != nullptr && section->IsArc();
}

// Gives null when no section is found, whereas CurrentOrFirst then falls back to the first one.
const CSection* CSurveyLine::GetSectionPtrAt(double x, double y)
{
    const int index = FindSection(x, y);
    return index < 0 ? nullptr : &m_sections[static_cast<size_t>(index)];
}

const CSection* CSurveyLine::CurrentOrFirst(double x, double y)
{
    const int index = FindSection(x, y);
    if (m_sections.empty())
        return nullptr;
    return &m_sections[static_cast<size_t>(index < 0 ? 0 : index)];
}

// A chain of n sections gives n + 1 points, with arcs reduced to their chords. A line of type 0
// gives its start only, since its end is the same point.
void CSurveyLine::ToPolygon(CRealPolygon& polygon, bool close) const
{
    polygon.Clear();
    if (m_sections.empty())
        return;
    const CSection& first = m_sections.front();
    polygon.AddPoint(first.StartX(), first.StartY(), first.StartZ());
    if (lineType != 0)
    {
        for (const CSection& section : m_sections)
            polygon.AddPoint(section.EndX(), section.EndY(), section.EndZ());
    }
    const CRealPolygon::sRealPoint& last = polygon.GetAt(polygon.GetCount() - 1);
    // The exact comparison keeps a line that already ends at its start from getting that point
    // twice.
    if (close && (last.x != first.StartX() || last.y != first.StartY() || last.z != first.StartZ()))
        polygon.AddPoint(first.StartX(), first.StartY(), first.StartZ());
}

// A dot before the last path separator belongs to a folder, so "a.vgf/route" has no extension
// here. The comparison is case sensitive.
bool CSurveyLine::IsVgfLine() const
{
    const size_t name = firstText.find_last_of("\\/");
    const size_t dot = firstText.rfind('.');
    if (dot == std::string::npos || (name != std::string::npos && dot < name))
        return false;
    return firstText.compare(dot, 4, ".vgf") == 0;
}

// Compares the content of the lines only; the last position and current section do not matter.
bool CSurveyLine::operator==(const CSurveyLine& o) const
{
    return version == o.version && firstText == o.firstText && secondText == o.secondText &&
           firstNumber == o.firstNumber && lineType == o.lineType && secondNumber == o.secondNumber &&
           flags == o.flags && trackingWindow == o.trackingWindow && m_sections == o.m_sections;
}

// Also requires the same last position and current section. With ignoreSections only the number of
// sections has to agree, not their geometry.
bool CSurveyLine::IsEqual(const CSurveyLine& o, bool ignoreSections) const
{
    if (this == &o)
        return true;
    const bool same = version == o.version && firstText == o.firstText && secondText == o.secondText &&
                      firstNumber == o.firstNumber && lineType == o.lineType &&
                      secondNumber == o.secondNumber && flags == o.flags &&
                      trackingWindow == o.trackingWindow && m_lastX == o.m_lastX && m_lastY == o.m_lastY &&
                      m_current == o.m_current;
    return same && (ignoreSections ? m_sections.size() == o.m_sections.size() : m_sections == o.m_sections);
}
