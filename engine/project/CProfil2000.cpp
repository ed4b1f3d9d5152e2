/*
 * Turns the semicolon-separated lines of a survey table into records of a project. ProcessLine
 * needs a header line first: it fills m_columns, through which a later data line becomes an
 * sProfilPoint for AddPoint. Point types 2, 3 and 4 start, extend and end a line that waits in a
 * static ProfileLine between calls, and WriteSet stores it at the end point. In geoid mode
 * two-point lines also leave a widened section in m_sections, from which the destructor builds the
 * model, so the project must outlive the importer.
 */
#include "engine/project/CProfil2000.h"

#include "core/files/PathTexts.h"
#include "core/system/SystemInformation.h"
#include "core/text/TextFields.h"
#include "driverfw/settings/CVEKRegistry.h"
#include "engine/project/CTMProjectFile.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
constexpr int kProduct = 2;
constexpr int kComponent = 5;
constexpr const char* kGeoidAreaLayer = "GEOIDPOINTS";
constexpr const char* kGeoidLinesLayer = "SURVEYLINES";
// Sections shorter than this are removed from a route.
constexpr double kSmallSection = 0.05;

// Keys of m_columns. The order of the columns in the table does not matter, since the header line
// gives each key its position.
enum eColumn
{
    kDatum = 1,
    kName,
    kStromKm,
    kRechtsw,
    kHochw,
    kTiefe,
    kAbschnitt,
    kHoehe,
    kRnw,
    kStation,
    kUfer,
    kCode,
    kTyp
};
// In column order, built while compiling.
constexpr std::pair<int, const char*> kColumnNames[] = {
    {kDatum, "Datum"}, {kName, "Name"},       {kStromKm, "StromKm"},     {kRechtsw, "Rechtsw"},
    {kHochw, "Hochw"}, {kTiefe, "Tiefe"},     {kAbschnitt, "Abschnitt"}, {kHoehe, "Hoehe"},
    {kRnw, "RNW"},     {kStation, "Station"}, {kUfer, "Ufer"},           {kCode, "Code"},
    {kTyp, "Typ"}};

// The profile line being built, shared by every import: one import runs at a time.
struct ProfileLine
{
    // Parallel arrays: index i is the same vertex in all four, so points go in through Append
    // only.
    std::vector<double> x, y, z, km;
    // The type 2 point, kept whole because Describe needs its low water and code when the end
    // point arrives.
    sProfilPoint first{};

    void Append(const sProfilPoint& p)
    {
        x.push_back(p.easting);
        y.push_back(p.northing);
        z.push_back(p.height);
        km.push_back(p.riverKm);
    }
};

ProfileLine& CurrentLine()
{
    static ProfileLine line;
    return line;
}

// Copies at most size - 1 characters and the terminator.
template <std::size_t N> void CopyCut(char (&target)[N], const char* text)
{
    // strncpy writes no terminator when the text fills the space, hence the next line. A date of
    // "12.03.2004 08:15" is cut to its first ten characters.
    std::strncpy(target, text, N - 1);
    target[N - 1] = '\0';
}

// A position or height that is missing or not a number must not become 0, which is a place and a
// height like any other.
bool ReadCoordinate(const CString& field, double& value)
{
    const char* text = field;
    char* end = nullptr;
    value = std::strtod(text, &end);
    // strtod leaves end at text when it converts nothing, and it accepts "inf" and "nan", which
    // would pass without the isfinite test.
    if (end == text || !std::isfinite(value))
        return false;
    // Trailing blanks are accepted, other trailing text is not: "12.5 " passes, "12.5m" fails. The
    // cast is needed because isspace is undefined for negative char values.
    while (std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    return *end == '\0';
}

// False when the field of a coordinate column holds no usable number.
bool FillField(sProfilPoint& p, int column, const CString& field)
{
    // Easting, northing and height can reject the whole line. The other numbers go through atof or
    // atoi, which give 0 for unreadable text, so an empty type field becomes type 0.
    switch (column)
    {
    case kDatum:
        CopyCut(p.date, field);
        break;
    case kName:
        CopyCut(p.name, field);
        break;
    case kStromKm:
        p.riverKm = std::atof(field);
        break;
    case kRechtsw:
        return ReadCoordinate(field, p.easting);
    case kHochw:
        return ReadCoordinate(field, p.northing);
    case kTiefe:
        p.depth = std::atof(field);
        break;
    case kAbschnitt:
        CopyCut(p.section, field);
        break;
    case kHoehe:
        return ReadCoordinate(field, p.height);
    case kRnw:
        p.lowWater = std::atof(field);
        break;
    case kStation:
        p.station = std::atof(field);
        break;
    case kUfer:
        p.bank = field == "Links" ? -1 : field == "Rechts" ? 1 : 0;
        break;
    case kCode:
        p.code = std::atoi(field);
        break;
    case kTyp:
        p.pointType = std::atoi(field);
        break;
    default:
        break;
    }
    return true;
}

// Zero means "not given" for the numbers here, and its line is left out. Low water and code come
// from the first point and become a range only when the last one differs: 1.2 and 1.5 give "RWN:
// 1.200 - 1.500". Section, depth and station are those of the last point.
CString Describe(const sProfilPoint& first, const sProfilPoint& last, const char* name)
{
    CString text, part;
    text.Format("Name:      %s\r\nAbschnitt: %s\r\n", name, last.section);
    if (first.lowWater != 0.0)
    {
        part.Format("RWN: %.3lf", first.lowWater);
        text += part;
        if (last.lowWater != first.lowWater)
        {
            part.Format(" - %.3lf", last.lowWater);
            text += part;
        }
        text += "\r\n";
    }
    if (last.depth != 0.0)
    {
        part.Format("Tiefe:  %.2lf\r\n", last.depth);
        text += part;
    }
    if (last.station != 0.0)
    {
        part.Format("Station: %.2lf\r\n", last.station);
        text += part;
    }
    if (first.code != 0)
    {
        part.Format("Code: %d", first.code);
        text += part;
        if (last.code != first.code)
        {
            part.Format(" - %d", last.code);
            text += part;
        }
    }
    return text;
}

// A point moved by distance along the direction from `from` to it; a point on `from` stays.
void Extend(double x, double y, double fromX, double fromY, double distance, double& outX, double& outY)
{
    // Adds distance times the unit vector: from (0, 0) to (3, 4) the length is 5, so a distance of
    // 10 moves the point to (9, 12). Without the zero test, equal points would divide 0 by 0.
    const double length = std::hypot(x - fromX, y - fromY);
    outX = length > 0.0 ? x + distance * (x - fromX) / length : x;
    outY = length > 0.0 ? y + distance * (y - fromY) / length : y;
}
} // namespace

CProfil2000::CProfil2000(CTMProjectFile* pProject, bool bGeoidMode)
{
    // Must come before the assignments, because Reset clears the project pointer and the geoid
    // flag.
    Reset();
    m_pProject = pProject;
    m_bGeoidMode = bGeoidMode;
    // Without a project the layers stay -1; lines are still parsed, but AddPoint writes nothing.
    if (!m_pProject)
        return;
    // Before the layer lookups, which use the names read here.
    ReadSettings();
    m_nPointsLayer = m_pProject->FindOrCreateLayer(m_strPointsLayer);
    m_nLinesLayer = m_pProject->FindOrCreateLayer(m_strLinesLayer);
    m_nRoutesLayer = m_pProject->FindOrCreateLayer(m_strRoutesLayer);
    if (m_bGeoidMode)
    {
        m_nGeoidAreaLayer = m_pProject->FindOrCreateLayer(kGeoidAreaLayer);
        m_nGeoidLinesLayer = m_pProject->FindOrCreateLayer(kGeoidLinesLayer);
    }
    // Higher record numbers belong to this import; DeleteGeoidRecords separates old from new by
    // this count.
    m_nRecordsBefore = m_pProject->GetObjectCount();
}

CProfil2000::~CProfil2000()
{
    // Before Reset, which would empty the sections and the file name that the model's titles are
    // made from.
    if (m_bGeoidMode && m_pProject)
        WriteGeoidModel();
    Reset();
}

// Leaves the counters, the layer names and the static ProfileLine as they are. As the project
// pointer becomes null, lines processed afterwards write nothing.
void CProfil2000::Reset()
{
    m_columns.clear();
    m_strImportFile.Empty();
    m_bGeoidMode = false;
    m_sections.RemoveAll();
    m_nLinkAcross = 10;
    m_nLinkAlong = 10;
    m_nLinkDistance = 1000;
    m_nLinkAngle = 160;
    m_pProject = nullptr;
    m_nPointsLayer = m_nLinesLayer = m_nRoutesLayer = m_nGeoidAreaLayer = m_nGeoidLinesLayer = -1;
}

void CProfil2000::IncrementCounter(int k)
{
    if (k >= 0 && k < kCounterCount)
        ++m_counters[static_cast<std::size_t>(k)];
}

void CProfil2000::ReadSettings()
{
    CString subKey;
    subKey.Format("%s\\Settings\\Profil2000", PathFileName(GetProgramPath(false), true).GetString());
    CVEKRegistry settings(subKey, kProduct, kComponent, HKEY_CURRENT_USER, false);
    const auto number = [&](const char* name, int32_t& value, int32_t fallback)
    {
        if (!settings.ReadInt(name, value))
        {
            value = fallback;
            settings.WriteInt(name, fallback);
        }
    };
    const auto text = [&](const char* name, CString& value, const char* fallback)
    {
        if (!settings.ReadString(name, value))
        {
            value = fallback;
            settings.WriteString(name, value);
        }
    };
    // The four fallbacks repeat the numbers in Reset and in the member initialisers; change them
    // together.
    number("LinkAcross", m_nLinkAcross, 10);
    number("LinkAlong", m_nLinkAlong, 10);
    number("LinkDist", m_nLinkDistance, 1000);
    number("LinkAngle", m_nLinkAngle, 160);
    text("LayerPoints", m_strPointsLayer, "EINZELPUNKTE");
    text("LayerLines", m_strLinesLayer, "PROFILLINIEN");
    text("LayerRoutes", m_strRoutesLayer, "FAHRRINNEN");
}

bool CProfil2000::ProcessLine(const CString& strLine)
{
    CString text = strLine;
    // A byte-order mark would hide the name of the first column.
    if (text.Left(3) == "\xEF\xBB\xBF")
        text = text.Mid(3);
    text.TrimLeft();
    // Decimal commas become points for strtod and atof, so "3,25" reads as 3.25. Fields are split
    // at ';' and stay apart, but a comma inside a name changes too.
    text.Replace(',', '.');
    CStringArray fields;
    const int count = SplitText(text, fields, ';', false);
    if (count < 5)
        return false;
    if (text.Find("Rechtsw;Hochw") >= 0)
    {
        // Names must match exactly, and unknown ones are ignored. For
        // "Typ;Name;StromKm;Rechtsw;Hochw", kRechtsw gets position 3. The map is not cleared, so a
        // second header replaces only the columns it names.
        for (int i = 0; i < count; ++i)
            for (const auto& [column, name] : kColumnNames)
                if (fields[i] == name)
                    m_columns[column] = i;
        IncrementCounter(kHeaderLines);
        return true;
    }
    // Checked before any field is read, since a position from the header may lie past the end of a
    // short line. Before the first header the map is empty, the type stays -1 and the line is
    // refused.
    for (const auto& [column, position] : m_columns)
        if (position >= count)
            return false;
    sProfilPoint point{};
    point.pointType = -1;
    for (const auto& [column, position] : m_columns)
        if (!FillField(point, column, fields[position]))
            return false;
    // Type 0 is a valid line that draws nothing; a type such as 7 gives false.
    if (point.pointType >= 1 && point.pointType <= 4)
        AddPoint(point);
    return point.pointType >= 0 && point.pointType <= 4;
}

void CProfil2000::AddPoint(const sProfilPoint& point)
{
    ProfileLine& line = CurrentLine();
    switch (point.pointType)
    {
    case 1:
        // A point with an easting or northing of exactly zero is taken as having no position and
        // is skipped, though its line still counts as processed. The pending profile line is not
        // touched.
        if (point.easting != 0.0 && point.northing != 0.0 && m_pProject)
        {
            sTMRecInfo info{};
            info.type = 1;
            info.layer = m_nPointsLayer;
            info.colour = 2;
            sTMPointInfo p{};
            p.x = point.easting;
            p.y = point.northing;
            p.z = point.height;
            p.attr.attr1 = point.code;
            p.attr.attr2 = point.station;
            m_pProject->NewPointFromRecords(info, p);
            IncrementCounter(kSinglePoints);
        }
        return;
    case 2:
        // A new start discards whatever was collected before it.
        line = ProfileLine{};
        line.Append(point);
        line.first = point;
        return;
    case 3:
        line.Append(point);
        IncrementCounter(kVertices);
        return;
    default:
        break;
    }
    // Reached by type 4 only, as ProcessLine passes on types 1 to 4. The end point supplies the
    // name of the set.
    line.Append(point);
    const int n = static_cast<int>(line.x.size());
    if (n < 2 || !m_pProject)
        return;
    // More than two points make a route in either mode; the geoid flag decides only where a
    // two-point line goes.
    const int layer = n > 2 ? m_nRoutesLayer : m_bGeoidMode ? m_nGeoidAreaLayer : m_nLinesLayer;
    const int colour = n == 2 && !m_bGeoidMode ? 14 : 9;
    const int set = WriteSet(line.x.data(), line.y.data(), line.z.data(), n, point.name,
                             Describe(line.first, point, point.name), layer, colour);
    if (n == 2)
    {
        IncrementCounter(m_bGeoidMode ? kGeoidProfiles : kProfiles);
        if (m_bGeoidMode)
        {
            // With x before y, atan2 measures the angle from the y axis, so the sine belongs to x
            // and the cosine to y. A profile from (0, 0) to (0, 50) with a link distance of 10
            // gives dx = 0 and dy = 10, and its section runs from (0, -10) to (0, 60).
            const double beta = std::atan2(line.x[1] - line.x[0], line.y[1] - line.y[0]);
            const double dx = m_nLinkAcross * std::sin(beta), dy = m_nLinkAcross * std::cos(beta);
            m_sections.Add(CSection{line.x[0] - dx, line.y[0] - dy, line.z[0], line.x[1] + dx, line.y[1] + dy,
                                    line.z[1], dx, dy});
        }
        return;
    }
    // Type 3 points were counted as they came; this adds the two ends, so a route of five points
    // counts 3 + 2. Two-point profiles add no vertices.
    m_counters[kVertices] += 2;
    IncrementCounter(kRoutes);
    if (set < 0)
        return;
    // Point numbers start at 1, array indices at 0. With kilometres 10, 10.4 and 11, k = 1 spreads
    // 10 to 10.4 over points 1 to 2, and k = 2 spreads 10.4 to 11 over points 2 to 3.
    for (int k = 1; k < n; ++k)
        m_pProject->RescaleKp(set, line.km[static_cast<std::size_t>(k - 1)],
                              line.km[static_cast<std::size_t>(k)], k, k + 1, FALSE);
    // After the loop, whose pairing of point numbers with km entries holds only while the set
    // still has all n points.
    m_pProject->RemoveSmallSections(set, kSmallSection, -1, -1);
}

int CProfil2000::WriteSet(const double* x, const double* y, const double* z, int nCount,
                          const CString& strName, const CString& strComment, int nLayer, int nColour)
{
    const int set = m_pProject->NewSetFromArrays(x, y, z, nCount, strName, nLayer, nColour);
    if (set < 0)
        return set;
    // Starts zeroed, so layer and colour are set again although the new set was already given
    // them.
    sTMRecInfo info{};
    info.rec = set;
    info.type = 5;
    info.layer = nLayer;
    info.colour = nColour;
    CopyCut(info.name, strName);
    CopyCut(info.hyperlink, m_strImportFile);
    CopyCut(info.comment, strComment);
    m_pProject->PutRecInfo(set, info);
    return set;
}

void CProfil2000::DeleteGeoidRecords(bool bOld)
{
    // With 40 records before the import, bOld selects 1 to 40 and its opposite 41 onwards. The
    // upward count relies on DeleteRecord leaving the numbers of the other records unchanged.
    for (int r = 1; r <= m_pProject->GetObjectCount(); ++r)
    {
        sTMRecInfo info{};
        if ((r <= m_nRecordsBefore) == bOld && m_pProject->GetRecInfo(r, info) &&
            info.layer == m_nGeoidAreaLayer)
            m_pProject->DeleteRecord(r);
    }
}

void CProfil2000::WriteGeoidModel()
{
    const int m = static_cast<int>(m_sections.GetSize());
    // Two sections are the minimum, because the outline is extended along the direction between
    // neighbouring sections.
    if (m < 2)
    {
        DeleteGeoidRecords(false);
        return;
    }
    DeleteGeoidRecords(true);
    const auto at = [&](int i) -> const CSection& { return m_sections[i]; };
    const double f = m_nLinkAlong;
    std::vector<double> x, y, z;
    const auto add = [&](double px, double py, double pz)
    {
        x.push_back(px);
        y.push_back(py);
        z.push_back(pz);
    };
    const auto extended = [&](double px, double py, double fromX, double fromY, double pz)
    {
        double ex = 0.0, ey = 0.0;
        Extend(px, py, fromX, fromY, f, ex, ey);
        add(ex, ey, pz);
    };
    // The outline runs up the left ends and back down the right ends, with four extra corners when
    // f is positive. Three sections give 6 + 4 + 1 = 11 points, or 7 without the corners.
    if (f > 0.0)
        extended(at(0).leftX, at(0).leftY, at(1).leftX, at(1).leftY, at(0).leftZ);
    for (int i = 0; i < m; ++i)
        add(at(i).leftX, at(i).leftY, at(i).leftZ);
    if (f > 0.0)
    {
        extended(at(m - 1).leftX, at(m - 1).leftY, at(m - 2).leftX, at(m - 2).leftY, at(m - 1).leftZ);
        extended(at(m - 1).rightX, at(m - 1).rightY, at(m - 2).rightX, at(m - 2).rightY, at(m - 1).rightZ);
    }
    // Backwards, so that the outline goes round the area instead of crossing itself.
    for (int i = m - 1; i >= 0; --i)
        add(at(i).rightX, at(i).rightY, at(i).rightZ);
    if (f > 0.0)
        extended(at(0).rightX, at(0).rightY, at(1).rightX, at(1).rightY, at(0).rightZ);
    // Repeats the first point to close the ring, so it has to be added last.
    add(x.front(), y.front(), z.front());

    const CString title = PathFileName(m_strImportFile, true);
    CString name, comment;
    name.Format("%s - area", title.GetString());
    comment.Format("Name: %s\r\nGeoid Model Area", name.GetString());
    const int area = WriteSet(x.data(), y.data(), z.data(), static_cast<int>(x.size()), name, comment,
                              m_nGeoidAreaLayer, 11);
    // The setting is in degrees, the call gets radians: 160 becomes about 2.793. Limits and layer
    // are set before DtmLink runs.
    m_pProject->SetLinkLimits(m_nLinkAngle * std::numbers::pi / 180.0, m_nLinkDistance, TRUE);
    m_pProject->SetDtmLayer(m_nGeoidAreaLayer, TRUE);
    int start = m_pProject->GetSetPointNumber(area, 1);
    m_pProject->DtmLink(m_nGeoidAreaLayer, &start);

    const struct
    {
        const char* suffix;
        int colour;
        const char* kind;
        double left; // weights of the left and right points
        double right;
        double shift; // of (dx, dy): back onto the profile's own ends
    } lines[] = {{"left", 12, "Outer Line", 1.0, 0.0, 1.0},
                 {"center", 9, "Center Line", 0.5, 0.5, 0.0},
                 {"right", 10, "Outer Line", 0.0, 1.0, -1.0}};
    for (const auto& l : lines)
    {
        std::vector<double> lx, ly, lz;
        for (int i = 0; i < m; ++i)
        {
            const CSection& s = at(i);
            lx.push_back(l.left * s.leftX + l.right * s.rightX + l.shift * s.dx);
            // Adding dx undoes the widening on the left, subtracting it does so on the right, and
            // in the centre the two cancel. For the section (0, -10) to (0, 60) with dy = 10, the
            // y values are 0, 25 and 50. Heights need no shift, as widening left them unchanged.
            ly.push_back(l.left * s.leftY + l.right * s.rightY + l.shift * s.dy);
            lz.push_back(l.left * s.leftZ + l.right * s.rightZ);
        }
        name.Format("%s - %s", title.GetString(), l.suffix);
        comment.Format("Name: %s\r\nGeoid Model %s", name.GetString(), l.kind);
        WriteSet(lx.data(), ly.data(), lz.data(), m, name, comment, m_nGeoidLinesLayer, l.colour);
    }
}
