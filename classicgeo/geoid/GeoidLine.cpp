/*
 * Holds up to three survey lines of a corridor, together with the project in which they are stored
 * and meshed, and answers height queries from that mesh. Lines come from a project file through
 * ReadProject, or point by point through the Parse and AddPointToLine methods. ArrangeLines then
 * puts the centre line into slot 1, computing it from the outer lines when there is none. Writing
 * needs an existing project, and GetValue finds heights only after BuildDtm has set DtmId. The
 * three line slots are filled and emptied together, so a test of Lines[0] speaks for all of them.
 */
#include "classicgeo/geoid/GeoidLine.h"

#include "classicgeo/core/InterpolationKernels.h"
#include "core/log/VLog.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <system_error>
#include <vector>

#include <strings.h>

IMPLEMENT_DYNAMIC(CGeoidLine, CGeoidFile)

namespace
{
using Vek::classicgeo::LinePoint;

// CreateProject makes layers with these names and ReadProject looks for them, ignoring case.
constexpr const char* kLineLayerName = "SURVEYLINES";
constexpr const char* kPointLayerName = "GEOIDPOINTS";

bool SameText(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The file name without folders and extension, as the records' names begin.
std::string FileTitle(const CString& name)
{
    const std::string text = name.GetString();
    const std::size_t separator = text.find_last_of("\\/");
    std::string title = separator == std::string::npos ? text : text.substr(separator + 1);
    // Searched only after the folders are cut off, so a dot in a folder name does no harm:
    // "a.b/route.txt" gives "route". Only the last extension goes.
    const std::size_t dot = title.rfind('.');
    return dot == std::string::npos ? title : title.substr(0, dot);
}

LinePoint Mid(const LinePoint& a, const LinePoint& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2, (a.chainage + b.chainage) / 2,
            (a.value + b.value) / 2};
}

// The line's vertices: the start of its first section and the end of every section.
std::vector<LinePoint> Vertices(const Vek::classicgeo::GeoidSurveyLine& line)
{
    std::vector<LinePoint> points;
    LinePoint start, end;
    for (int i = 0; line.SectionEnds(i, start, end); ++i)
    {
        if (i == 0)
            points.push_back(start);
        // Sections are taken as joined end to start, so n sections give n + 1 points and later
        // section starts are not looked at.
        points.push_back(end);
    }
    return points;
}

// The point moved by the distance along the line from the other point through it.
LinePoint MovedAway(const LinePoint& point, const LinePoint& from, double distance)
{
    const double dx = point.x - from.x, dy = point.y - from.y;
    // With the point at (3, 4), the other at (0, 0) and a distance of 5, the length is 5 and the
    // result is (6, 8).
    const double length = std::hypot(dx, dy);
    LinePoint moved = point;
    // Coinciding points give no direction; the point then stays put and the division by zero is
    // avoided.
    if (length > 0)
    {
        moved.x += dx / length * distance;
        moved.y += dy / length * distance;
    }
    return moved;
}

// Reads the numbers of a text line in order until none is left or one is infinite; the reader gets each
// with its index.
template <typename Store> void ReadNumbers(const char* line, Store store)
{
    const char* at = line;
    for (int index = 0;; ++index)
    {
        char* end = nullptr;
        const double value = std::strtod(at, &end);
        // No progress means that no number starts here. "12.5 7 abc 3" gives 12.5 and 7 and then
        // ends, and a comma ends it too. The second test also catches numbers too large for a
        // double.
        if (end == at || std::isinf(value))
            return;
        store(index, value);
        at = end;
    }
}

// Starts a new point: the last one becomes Previous, and Current is reset so that a short text
// line doesn't inherit values from the point before.
void NextPoint(sGeoidPointPair& pair)
{
    pair.Previous = pair.Current;
    pair.Current = {};
    ++pair.Count;
}
} // namespace

CGeoidLine::CGeoidLine(const char* name) : CGeoidFile(name)
{
    FileOption = LineOptionFromName(name);
}

CGeoidLine::CGeoidLine(const CGeoidLine& other) : CGeoidFile(other, other.Name)
{
    // Has to be set before CreateProject, which keeps the option it finds. The copy gets a working
    // project and empty lines of its own; the other's points are not taken over.
    FileOption = other.FileOption;
    CreateProject();
    SetupLines(other.LineCount);
}

CGeoidLine::~CGeoidLine()
{
    FreeLines();
    // Also deletes the working folder, so a working project that SaveProject has not stored
    // elsewhere ends with the object.
    ReleaseProject();
}

bool CGeoidLine::OpenShared(CFileException*, UINT)
{
    if (!ReadProject(Name, false))
        return false;
    // The result is not passed on: a project that has only the point layer opens too, although it
    // has no lines to arrange.
    ArrangeLines();
    return true;
}

void CGeoidLine::Abort()
{
    FreeLines();
    ReleaseProject();
    CGeoidFile::Abort();
}

void CGeoidLine::Close()
{
    FreeLines();
    ReleaseProject();
    // The import reads its source through the base's file: it is closed with the lines.
    CGeoidFile::Close();
}

// The codes are the file options of the keyword table: "route.csv" gives 35. An extension not
// listed gives -1.
int CGeoidLine::LineOptionFromName(const char* name)
{
    const std::string extension = LowerExtension(name);
    if (extension == "txt" || extension == "dat")
        return 30;
    if (extension == "pro")
        return 31;
    if (extension == "vek")
        return 32;
    if (extension == "geoid")
        return 33;
    if (extension == "sz")
        return 34;
    if (extension == "csv")
        return 35;
    return -1;
}

// Fills all three slots whatever number is needed. LineCount stays 0 after FreeLines, so the
// caller has to set it.
bool CGeoidLine::AllocateLines()
{
    FreeLines();
    const Vek::classicgeo::GeoidLineProjects* projects = Vek::classicgeo::GetGeoidLineProjects();
    if (!projects)
        return false;
    for (auto& line : Lines)
        line = projects->NewLine();
    return true;
}

bool CGeoidLine::SetupLines(int count)
{
    if (!AllocateLines())
        return false;
    // Capped at the three slots: a count of 5 gives 3. A count of 0 leaves the lines allocated but
    // returns false.
    LineCount = std::min(count, 3);
    DescribeLines();
    return LineCount > 0;
}

void CGeoidLine::DescribeLines()
{
    // A single line is the centre line and stands in slot 0; with three lines the centre is in
    // slot 1. The last number, 11 for the centre and 10 for the outer lines, agrees with
    // AttributeOfLine.
    if (LineCount == 1)
    {
        Lines[0]->Describe("", "Center Line ", 2, -1, 11);
        return;
    }
    Lines[0]->Describe("", "Left / Right", 2, -1, 10);
    Lines[1]->Describe("", "Center Line ", 2, -1, 11);
    Lines[2]->Describe("", "Right / Left", 2, -1, 10);
}

void CGeoidLine::FreeLines()
{
    for (auto& line : Lines)
        line.reset();
    LineCount = 0;
}

void CGeoidLine::ReleaseProject()
{
    // Dropped before the folder goes, since a working project has its file in there.
    Project.reset();
    RemoveWorkFolder();
    DtmId = LineLayer = PointLayer = -1;
    ProjectFromFile = false;
    // An empty name resets the option, so a caller that still needs it has to save it first, as
    // CreateProject does.
    FileOption = LineOptionFromName("");
}

// WorkFolder is set only by CreateProject, and is empty while a project opened from a given path
// is in use, so that project's own folder is not touched.
void CGeoidLine::RemoveWorkFolder()
{
    if (WorkFolder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(WorkFolder, ignored);
    WorkFolder.clear();
}

bool CGeoidLine::CreateProject()
{
    // ReleaseProject resets the option, so it is carried across the call.
    const int option = FileOption;
    ReleaseProject();
    FileOption = option;
    const Vek::classicgeo::GeoidLineProjects* projects = Vek::classicgeo::GetGeoidLineProjects();
    if (!projects)
        return false;
    // A private folder of its own: two models or two processes never share or delete each other's project.
    std::string pattern = (std::filesystem::temp_directory_path() / "vek-geoid-XXXXXX").string();
    // mkdtemp replaces the X characters in place; from here on pattern holds the real folder name.
    if (!mkdtemp(pattern.data()))
    {
        VLog::Log(VLog::Error, "Could not make a folder for the working project: %s", std::strerror(errno));
        return false;
    }
    WorkFolder = pattern;
    Project = projects->Create(WorkFolder + "/CONVERT.PRO");
    if (!Project)
    {
        RemoveWorkFolder();
        return false;
    }
    LineLayer = Project->FindOrCreateLayer(kLineLayerName, 11, 3, 1);
    PointLayer = Project->FindOrCreateLayer(kPointLayerName, 9, 1, 1);
    return true;
}

// Replaces lines and project with those of the given file. Every failure returns false, and report
// only decides whether it is logged. A point layer alone is enough for success, as a mesh can be
// built on it without lines.
bool CGeoidLine::ReadProject(const char* path, bool report)
{
    FreeLines();
    ReleaseProject();
    if (!path || !*path)
        return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
    {
        if (report)
            VLog::Log(VLog::Error, "Could not find or open project file %s\n", path);
        return false;
    }
    const Vek::classicgeo::GeoidLineProjects* projects = Vek::classicgeo::GetGeoidLineProjects();
    if (!projects)
        return false;
    int status = 0;
    std::string lockStatus;
    Project = projects->Open(path, status, lockStatus);
    if (!Project)
    {
        if (report)
            VLog::Log(VLog::Error,
                      "Could not open project file %s\n\nLock Status: %s\n\n(Check also maximum objects "
                      "setting, if status (%d) is not zero)",
                      path, lockStatus.c_str(), status);
        return false;
    }
    int records = 0;
    // Layer 0 is left out, in keeping with BuildDtm, which refuses it.
    for (int layer = 1; layer < Project->LayerCount(); ++layer)
    {
        const std::string name = Project->LayerName(layer);
        if (SameText(name, kLineLayerName))
            LineLayer = layer;
        else if (SameText(name, kPointLayerName))
            PointLayer = layer;
        else
            continue;
        records += Project->CountRecords(layer);
    }
    const char* problem = nullptr;
    // One of the two layers is enough, but together they must hold at least one record.
    if (LineLayer < 0 && PointLayer < 0)
        problem = "Could not find layer %s\nPlease check or select another project file";
    else if (records == 0)
        problem = "Could not find (enough) objects on layer %s\nPlease check or select another project file";
    if (problem)
    {
        if (report)
            VLog::Log(VLog::Error, problem, kPointLayerName);
        return false;
    }
    ProjectFromFile = true;
    // The slots have to exist before ReadLines fills them; its result becomes the number of lines
    // in use.
    if (LineLayer >= 0 && AllocateLines())
        LineCount = Project->ReadLines(LineLayer, Lines.data(), 3);
    return LineCount > 0 || PointLayer >= 0;
}

// Only the centre line counts: slot 0 of one line, slot 1 of three. Two lines are not ready until
// ArrangeLines has made them three.
bool CGeoidLine::IsReady() const
{
    if (!Lines[0])
        return false;
    if (LineCount == 1)
        return Lines[0]->SectionCount() > 0;
    if (LineCount == 3)
        return Lines[1]->SectionCount() > 0;
    return false;
}

// The slot must be allocated and i within 0 to 2; NearestToCentre sees to both. A line without
// sections gives false and leaves x and y alone.
bool CGeoidLine::FirstMidPoint(int i, double& x, double& y) const
{
    LinePoint start, end;
    if (!Lines[static_cast<std::size_t>(i)]->SectionEnds(0, start, end))
        return false;
    x = (start.x + end.x) / 2;
    y = (start.y + end.y) / 2;
    return true;
}

// Finds the middle one of three lines by comparing the midpoints of their first sections with the
// mean of those midpoints. If a line has no section, the answer is 1, which makes the swap in
// ArrangeLines change nothing.
int CGeoidLine::NearestToCentre() const
{
    if (LineCount == 1)
        return 0;
    if (LineCount != 3 || !Lines[0])
        return -1;
    double x[3] = {}, y[3] = {};
    for (int i = 0; i < 3; ++i)
        if (!FirstMidPoint(i, x[i], y[i]))
            return 1;
    const double mx = (x[0] + x[1] + x[2]) / 3, my = (y[0] + y[1] + y[2]) / 3;
    int nearest = 0;
    double best = 0;
    for (int i = 0; i < 3; ++i)
    {
        const double d = (x[i] - mx) * (x[i] - mx) + (y[i] - my) * (y[i] - my);
        if (i == 0 || d < best)
        {
            nearest = i;
            best = d;
        }
    }
    return nearest;
}

// Gives 0 when the centre line has a section and -1 otherwise.
int CGeoidLine::CentreState() const
{
    if (!Lines[0] || (LineCount != 1 && LineCount != 3))
        return -1;
    return Lines[LineCount == 1 ? 0 : 1]->SectionCount() > 0 ? 0 : -1;
}

bool CGeoidLine::ArrangeLines()
{
    if (!Lines[0] || LineCount == 0)
        return false;
    if (LineCount == 2)
    {
        // Raised before the swap, because SwapLines refuses indices at or above LineCount. The
        // swap then moves the second outer line to slot 2 and leaves slot 1 for the computed
        // centre line.
        LineCount = 3;
        SwapLines(1, 2);
        BuildCenterLine();
    }
    else if (LineCount == 3)
    {
        // A filled middle slot means that three real lines were read, perhaps in another order, so
        // the nearest to the centre is moved there. An empty one is computed instead.
        if (Lines[1]->SectionCount() > 0)
            SwapLines(NearestToCentre(), 1);
        else
            BuildCenterLine();
    }
    else if (LineCount != 1)
        return false;
    return IsReady();
}

// Pairs the outer lines section by section and adds the midpoints to slot 1, so both should run in
// the same direction with matching sections. The points are appended, so slot 1 has to be empty
// beforehand. Gives the number of sections of the centre line.
int CGeoidLine::BuildCenterLine()
{
    if (!Lines[0])
        return 0;
    if (LineCount == 1)
        return 1;
    if (LineCount != 3)
        return 0;
    auto& left = *Lines[0];
    auto& right = *Lines[2];
    const int leftCount = left.SectionCount(), rightCount = right.SectionCount();
    if (leftCount > rightCount)
        left.RemoveSection(rightCount);
    else if (rightCount > leftCount)
        right.RemoveSection(leftCount);
    LinePoint leftStart, leftEnd, rightStart, rightEnd;
    // Ends with the shorter side, so a section without a partner adds no point.
    for (int i = 0; left.SectionEnds(i, leftStart, leftEnd) && right.SectionEnds(i, rightStart, rightEnd);
         ++i)
    {
        // Only the first section adds its start; after that each end serves as the next start.
        if (i == 0)
            Lines[1]->AddPoint(Mid(leftStart, rightStart));
        Lines[1]->AddPoint(Mid(leftEnd, rightEnd));
    }
    return Lines[1]->SectionCount();
}

bool CGeoidLine::SwapLines(int a, int b)
{
    if (!Lines[0] || a < 0 || b < 0 || a >= LineCount || b >= LineCount)
        return false;
    if (a != b)
        std::swap(Lines[static_cast<std::size_t>(a)], Lines[static_cast<std::size_t>(b)]);
    return true;
}

// Without a project or a mesh, or where the mesh gives no height, the answer is kNoValue rather
// than an error.
double CGeoidLine::DtmValueAt(double x, double y) const
{
    if (!Project || DtmId < 0)
        return Vek::classicgeo::kNoValue;
    return Project->DtmHeight(DtmId, x, y).value_or(Vek::classicgeo::kNoValue);
}

double CGeoidLine::GetValue(double x, double y, double z) const
{
    return Finish(DtmValueAt(x, y), z);
}

// Writes one record per line to the line layer and returns how many were made.
int CGeoidLine::WriteLinesToProject()
{
    if (!Project || !Lines[0])
        return 0;
    const std::string title = FileTitle(Name);
    int records = 0;
    for (int i = 0; i < LineCount; ++i)
    {
        const auto& line = *Lines[static_cast<std::size_t>(i)];
        const std::vector<LinePoint> points = Vertices(line);
        // A record is created from two points, so a shorter line can't be written.
        if (points.size() < 2)
            continue;
        const std::string name = title + " - " + line.Description();
        const int record = Project->NewRecord(name, LayerOfLine(i), AttributeOfLine(i), points.data(), 2);
        if (record < 0)
            continue;
        ++records;
        // The first two points went in with NewRecord; the rest are appended in order.
        for (std::size_t k = 2; k < points.size(); ++k)
            Project->AppendPoint(record, points[k]);
    }
    return records;
}

// Writes a closed polygon around the corridor: along the first outer line, across its far end,
// back along the other and across the start. The offset widens it sideways and the extension
// lengthens it at both ends. Gives 1 when the record was made, otherwise 0.
int CGeoidLine::WriteBoundary(double offset, double extension)
{
    if (!Project || !Lines[0] || LineCount < 3)
        return 0;
    // A least distance of 0.01 keeps the polygon outside the outer lines even for zero or negative
    // input.
    offset = std::max(offset, 0.01);
    extension = std::max(extension, 0.01);
    const std::vector<LinePoint> outer[2] = {Vertices(*Lines[0]), Vertices(*Lines[2])};
    if (outer[0].empty() || outer[1].empty())
        return 0;
    // Each point moves away from the other outer line's point of the same place from the same end.
    auto moved = [&](int side, std::size_t k)
    {
        const auto& own = outer[side];
        const auto& other = outer[1 - side];
        // When the other line has fewer points, its last one serves for the rest.
        return MovedAway(own[k], other[std::min(k, other.size() - 1)], offset);
    };
    std::vector<LinePoint> polygon;
    for (int side = 0; side < 2; ++side)
    {
        const std::size_t count = outer[side].size();
        // The second side runs backwards, so the outline goes round instead of crossing itself.
        for (std::size_t n = 0; n < count; ++n)
            polygon.push_back(moved(side, side == 0 ? n : count - 1 - n));
        // Past the end of the corridor: the last point and the next line's first, pushed out at right
        // angles to the line that joins them, away from the corridor.
        const std::size_t last = side == 0 ? count - 1 : 0;
        const std::size_t next = side == 0 ? outer[1].size() - 1 : 0;
        LinePoint a = moved(side, last), b = moved(1 - side, next);
        const double jx = b.x - a.x, jy = b.y - a.y;
        const double length = std::hypot(jx, jy);
        // The joining line turned by a right angle. For lines from (0, 0) to (100, 0) and (0, -10)
        // to (100, -10) with offset 1, a is (100, 1) and b is (100, -11), which gives the normal
        // (1, 0).
        double nx = length > 0 ? -jy / length : 0, ny = length > 0 ? jx / length : 0;
        const LinePoint& away = outer[side][side == 0 ? 0 : count - 1];
        // The normal may point either way. A negative product with the direction from this side's
        // opposite end means that it points back into the corridor, so it is turned round.
        if (nx * (outer[side][last].x - away.x) + ny * (outer[side][last].y - away.y) < 0)
        {
            nx = -nx;
            ny = -ny;
        }
        // Continuing the example, an extension of 5 gives the corners (105, 1) and (105, -11).
        for (LinePoint* p : {&a, &b})
        {
            p->x += nx * extension;
            p->y += ny * extension;
            polygon.push_back(*p);
        }
    }
    const int record = Project->NewRecord(FileTitle(Name) + " - GEOID POINTS", PointLayer, 12, polygon.data(),
                                          static_cast<int>(polygon.size()));
    if (record < 0)
        return 0;
    Project->CloseRecord(record);
    return 1;
}

// Without rebuild, a mesh already on the point layer is used again and a new one is linked only if
// there is none. The angle comes in degrees and is passed on in radians: 90 becomes about 1.571.
bool CGeoidLine::BuildDtm(int layerFlag, double linkAngle, double linkDistance, bool rebuild)
{
    if (!Project || PointLayer <= 0)
        return false;
    if (!rebuild)
        DtmId = Project->ExistingDtm(PointLayer);
    if (rebuild || DtmId < 0)
        DtmId =
            Project->LinkDtm(PointLayer, layerFlag != 0, linkAngle * std::numbers::pi / 180.0, linkDistance);
    return DtmId >= 0;
}

bool CGeoidLine::SaveProject(const char* path, bool report)
{
    if (!path || !*path)
        return false;
    // A project without objects counts as a failure, so no empty file is written.
    if (!Project || Project->ObjectCount() == 0)
    {
        if (report)
            VLog::Log(VLog::Error, "Unable to write to file: %s", path);
        return false;
    }
    return Project->Save(path);
}

// A layer of -1 counts both layers; another number counts only if it is one of the two.
int CGeoidLine::CountLayerRecords(int layer)
{
    if (!Project)
        return 0;
    int count = 0;
    for (int own : {LineLayer, PointLayer})
        if (own >= 0 && (layer == -1 || layer == own))
            count += Project->CountRecords(own);
    return count;
}

bool CGeoidLine::RemoveFile(const char* path, bool report)
{
    std::error_code error;
    if (path && std::filesystem::exists(path, error) && !std::filesystem::remove(path, error) && report)
        VLog::Log(VLog::Error, "Could not write file %s", path);
    return Lines[0] != nullptr;
}

bool CGeoidLine::ReadArchive(const char* path, bool report)
{
    FreeLines();
    std::error_code error;
    if ((!path || !std::filesystem::exists(path, error)) && report)
        VLog::Log(VLog::Error, "Could not read file %s", path ? path : "");
    return Lines[0] != nullptr;
}

// Indices 0 to 2 are the line slots; 4 and 5 stand for records on the point layer. Index 3 has no
// layer.
int CGeoidLine::LayerOfLine(int index) const
{
    if (index >= 0 && index <= 2)
        return LineLayer;
    if (index == 4 || index == 5)
        return PointLayer;
    return -1;
}

int CGeoidLine::AttributeOfLine(int index)
{
    switch (index)
    {
    case 0:
    case 2:
        return 10;
    case 1:
        return 11;
    case 4:
        return 9;
    case 5:
        return 12;
    default:
        return 14;
    }
}

// Index 4 selects the point layer, the same layer on which BuildDtm links the mesh.
int CGeoidLine::CreateLineRecord(const char* name, const sGeoidPointPair& pair)
{
    if (!Project)
        return -1;
    const LinePoint points[2] = {pair.Previous, pair.Current};
    return Project->NewRecord(name, LayerOfLine(4), AttributeOfLine(4), points, 2);
}

// A value of 1 for which takes the previous point, any other the current one.
bool CGeoidLine::AppendRecordPoint(int record, const sGeoidPointPair& pair, int which)
{
    return Project && record >= 0 && Project->AppendPoint(record, which == 1 ? pair.Previous : pair.Current);
}

bool CGeoidLine::CloseRecord(int record)
{
    return Project && record >= 0 && Project->CloseRecord(record);
}

bool CGeoidLine::AddPointToLine(int index, const sGeoidPointPair& pair, int which)
{
    // Checked against LineCount, not the three slots, so SetupLines has to come first.
    if (index < 0 || index >= LineCount || !Lines[static_cast<std::size_t>(index)])
        return false;
    Lines[static_cast<std::size_t>(index)]->AddPoint(which == 1 ? pair.Previous : pair.Current);
    return true;
}

bool CGeoidLine::ParseLinePoint(const char* line, sGeoidPointPair& pair)
{
    NextPoint(pair);
    LinePoint& p = pair.Current;
    double* fields[] = {&p.x, &p.y, &p.z, &p.chainage, &p.value};
    ReadNumbers(line,
                [&](int index, double value)
                {
                    // The order in the text is x, y, z, chainage, value. Further numbers are
                    // ignored, and missing ones leave their fields as NextPoint set them.
                    if (index < 5)
                        *fields[index] = value;
                });
    return true;
}

bool CGeoidLine::ParseSimradPoint(const char* line, sGeoidPointPair& pair)
{
    NextPoint(pair);
    LinePoint& p = pair.Current;
    ReadNumbers(line,
                [&](int index, double value)
                {
                    // Counted from zero, columns 2 and 3 give chainage and value, and 6 to 8 give
                    // x, y and z; the null entries skip the others.
                    double* fields[] = {nullptr, nullptr, &p.chainage, &p.value, nullptr,
                                        nullptr, &p.x,    &p.y,        &p.z};
                    if (index < 9 && fields[index])
                        *fields[index] = value;
                });
    return true;
}

// Collects one section from several records, told apart by their first six characters. The pair is
// filled step by step and only SZ2070 returns true, so the caller must pass the same pair until
// then. Unlike the other parsers it doesn't call NextPoint, so values stay until a later record
// replaces them.
bool CGeoidLine::ParseSzRecord(const char* line, sGeoidPointPair& pair)
{
    const std::string text = line ? line : "";
    if (text.size() < 6)
        return false;
    const std::string code = text.substr(0, 6);
    // Skips the six-character code and the character after it; a text without more gives no
    // numbers.
    const char* number = text.size() > 7 ? text.c_str() + 7 : "";
    std::vector<double> values;
    ReadNumbers(number, [&](int, double value) { values.push_back(value); });
    // A missing number counts as 0, so a short record can't read past the end.
    const auto at = [&](std::size_t i) { return i < values.size() ? values[i] : 0.0; };
    if (code == "SZ0000")
        return false;
    if (code == "SZ0001")
        SzName = text.substr(0, 255);
    else if (code == "SZ0003")
        SzSetting = std::atoi(number);
    else if (code == "SZ0100")
        SzName = (SzName + "  " + text).substr(0, 255);
    else if (code == "SZ2051")
        pair.Previous.chainage = pair.Current.chainage = at(0) * 0.01 * 0.001;
    else if (code == "SZ2060")
    {
        // One record carries both ends of the section, in hundredths: 12345 becomes 123.45.
        pair.Previous.x = at(0) * 0.01;
        pair.Previous.y = at(1) * 0.01;
        pair.Current.x = at(2) * 0.01;
        pair.Current.y = at(3) * 0.01;
        pair.Previous.value = 2.0;
        pair.Current.value = 4.0;
    }
    else if (code == "SZ2070")
    {
        // The height is the second number of the record and holds for both ends.
        pair.Previous.z = pair.Current.z = at(1) * 0.01;
        return true;
    }
    return false;
}
