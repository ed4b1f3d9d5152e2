/*
 * Lets the classicgeo line code build, open and read project files through the engine, by
 * implementing its interfaces over CSurveyLine, CTMProjectFile and CProfil2000.
 * InstallEngineLineProjects registers the one factory object; its Create and Open hand out a
 * LineProject, whose methods mostly forward to the project file and turn its out parameters into
 * plain results, with -1 or an empty optional for failure. A cross-section reader works on the
 * project that made it and has to be destroyed before it.
 */
#include "engine/geoid/EngineLineProjects.h"

#include "cad/surveyline/CSurveyLine.h"
#include "engine/project/CProfil2000.h"
#include "engine/project/CTMProjectFile.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace Vek::engine
{
namespace
{
using Vek::classicgeo::LinePoint;

class SurveyLine : public Vek::classicgeo::GeoidSurveyLine
{
public:
    void Describe(const std::string& name, const std::string& description, int kind, int first,
                  int second) override
    {
        m_line.SetProperties(name, description, kind, first, second);
    }

    std::string Description() const override { return m_line.secondText; }

    int SectionCount() const override { return m_line.GetSectionCount(); }

    void AddPoint(const LinePoint& point) override
    {
        // The engine's line takes two values per point where LinePoint has one, so the same value
        // goes into both.
        m_line.AddPoint(point.x, point.y, point.z, point.chainage, point.value, point.value);
    }

    // When the engine has no such section, start and end are left as the caller had them.
    bool SectionEnds(int i, LinePoint& start, LinePoint& end) const override
    {
        CRealPolygon::sRealPoint a, b;
        double startKp = 0, endKp = 0, startValue = 0, endValue = 0;
        if (!m_line.GetSectionEnds(i, &a, &b, &startKp, &endKp, &startValue, &endValue))
            return false;
        start = {a.x, a.y, a.z, startKp, startValue};
        end = {b.x, b.y, b.z, endKp, endValue};
        return true;
    }

    bool RemoveSection(int i) override { return m_line.RemoveSections(i, 1, true); }

private:
    CSurveyLine m_line;
};

// The geoid mode of the river cross-section import: its model goes into the project when it goes.
class CrossSectionReader : public Vek::classicgeo::GeoidCrossSectionReader
{
public:
    // The import gets the project's address and still uses the project while it is being
    // destroyed, so the project has to outlive this object.
    CrossSectionReader(CTMProjectFile& project, const std::string& path) : m_reader(&project, true)
    {
        m_reader.m_strImportFile = path.c_str();
    }

    // A file whose lines end in CR alone arrives as one line.
    void ReadLine(const std::string& line) override
    {
        // Cuts the line at each CR and passes the rest on as the last piece, even when it is
        // empty: A, CR, B gives A and B, while A, CR gives A and then an empty line. A line
        // without a CR goes through whole.
        std::size_t start = 0;
        for (std::size_t end = line.find('\r'); end != std::string::npos; end = line.find('\r', start))
        {
            m_reader.ProcessLine(line.substr(start, end - start).c_str());
            start = end + 1;
        }
        m_reader.ProcessLine(line.substr(start).c_str());
    }

    int CrossLineCount() const override { return m_reader.GetCounter(CProfil2000::kGeoidProfiles); }

private:
    CProfil2000 m_reader;
};

class LineProject : public Vek::classicgeo::GeoidLineProject
{
public:
    // Whether the project opened shows in Status, where 0 is success; Create and Open test it
    // before they hand the object out.
    explicit LineProject(const std::string& path) : m_project(path.c_str(), FALSE, FALSE, FALSE) {}

    int Status() const { return m_project.m_nStatus; }
    std::string LockStatus() const { return m_project.GetLockStatusText().GetString(); }

    // The colours and the visibility are set on a layer that was already there too, so a call for
    // an existing name changes its look.
    int FindOrCreateLayer(const std::string& name, int first, int second, int flag) override
    {
        const int layer = m_project.FindOrCreateLayer(name.c_str());
        m_project.SetLayerColours(layer, first, second);
        m_project.SetLayerVisible(layer, flag != 0);
        return layer;
    }

    int LayerCount() override { return m_project.GetNumLayers(); }

    std::string LayerName(int layer) override { return m_project.GetLayerName(layer).GetString(); }

    // Selects the way ReadLines does, but may give a higher number, because ReadLines passes over
    // records without segments.
    int CountRecords(int layer) override
    {
        return m_project.CountLayerRecords(m_project.GetLayerName(layer).GetString(), 3);
    }

    // Fills lines from the front and returns how many it filled, at most maximum. The caller has
    // to have put a line object in each slot that may be used, since they are dereferenced and not
    // created here.
    int ReadLines(int layer, std::unique_ptr<Vek::classicgeo::GeoidSurveyLine>* lines, int maximum) override
    {
        CArray<int, int> records;
        m_project.SelectLayerRecords(m_project.GetLayerName(layer).GetString(), 3, records);
        int count = 0;
        for (int k = 0; k < records.GetSize() && count < maximum; ++k)
        {
            CArray<sTMSegment, const sTMSegment&> segments;
            // A record without segments is skipped before count goes up, so it leaves no gap among
            // the lines.
            if (m_project.GetSetSegments(records[k], segments) == 0)
                continue;
            auto& line = lines[count++];
            line->Describe(m_project.GetRecordName(records[k]).GetString(), "", 2, -1, 11);
            for (int s = 0; s < segments.GetSize(); ++s)
            {
                const sTMSegment& segment = segments[s];
                // The first segment gives both its ends and the later ones just their second,
                // taking each to start where the one before ended: three segments make four
                // points, not six.
                if (s == 0)
                    line->AddPoint({segment.x1, segment.y1, segment.z1, segment.kp1, segment.attr1});
                line->AddPoint({segment.x2, segment.y2, segment.z2, segment.kp2, segment.attr2});
            }
        }
        return count;
    }

    // The engine takes the coordinates as three separate arrays, so the points are split up first;
    // their chainage and value do not go into the record.
    int NewRecord(const std::string& name, int layer, int attribute, const LinePoint* points,
                  int count) override
    {
        std::vector<double> x, y, z;
        for (int i = 0; i < count; ++i)
        {
            x.push_back(points[i].x);
            y.push_back(points[i].y);
            z.push_back(points[i].z);
        }
        return m_project.NewSetFromArrays(x.data(), y.data(), z.data(), count, name.c_str(), layer,
                                          attribute);
    }

    bool AppendPoint(int record, const LinePoint& point) override
    {
        sTMRecInfo info{};
        if (record <= 0 || !m_project.GetRecInfo(record, info))
            return false;
        // Moves the project's current layer to the record's own layer and does not put it back, so
        // later calls that depend on the current layer see this one.
        m_project.SetCurrentLayerIndex(info.layer);
        return m_project.AddPointsToSet(record, &point.x, &point.y, &point.z, 1) > 0;
    }

    bool CloseRecord(int record) override { return m_project.CloseLine(record); }

    int ExistingDtm(int layer) override
    {
        int start = -1;
        return m_project.CheckDtm(layer, &start) ? start : -1;
    }

    int LinkDtm(int layer, bool dtmLayer, double angle, double distance) override
    {
        // DtmLink is given just the layer, so the limits and the layer's DTM setting have to be in
        // the project before it runs. Both stay set afterwards, also when the link fails and -1 is
        // returned.
        m_project.SetLinkLimits(angle, distance, TRUE);
        m_project.SetDtmLayer(layer, dtmLayer);
        int start = -1;
        return m_project.DtmLink(layer, &start) ? start : -1;
    }

    std::optional<double> DtmHeight(int dtm, double x, double y) override
    {
        // The empty optional keeps a place without a height apart from a true height of 0.0.
        double z = 0.0;
        if (m_project.GetDtmElevation(dtm, x, y, &z, nullptr, nullptr, nullptr))
            return z;
        return std::nullopt;
    }

    int ObjectCount() override { return m_project.GetObjectCount(); }

    bool Save(const std::string& path) override { return m_project.SaveProject(path.c_str(), 1, FALSE); }

    std::unique_ptr<Vek::classicgeo::GeoidCrossSectionReader>
    NewCrossSectionReader(const std::string& path) override
    {
        return std::make_unique<CrossSectionReader>(m_project, path);
    }

private:
    CTMProjectFile m_project;
};
} // namespace

std::unique_ptr<Vek::classicgeo::GeoidSurveyLine> EngineLineProjects::NewLine() const
{
    return std::make_unique<SurveyLine>();
}

// Makes a project just where nothing exists yet, and gives null for an existing path or a project
// that did not open. With the error code, exists does not throw; when it cannot tell it gives
// false, and the project's status then decides.
std::unique_ptr<Vek::classicgeo::GeoidLineProject> EngineLineProjects::Create(const std::string& path) const
{
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored))
        return nullptr;
    auto project = std::make_unique<LineProject>(path);
    // The move is needed because a local inside a conditional expression is not moved from by
    // itself.
    return project->Status() == 0 ? std::move(project) : nullptr;
}

// The status and the lock text are copied out before the test, so on a null result the caller can
// still tell why the project did not open.
std::unique_ptr<Vek::classicgeo::GeoidLineProject>
EngineLineProjects::Open(const std::string& path, int& status, std::string& lockStatus) const
{
    auto project = std::make_unique<LineProject>(path);
    status = project->Status();
    lockStatus = project->LockStatus();
    if (status != 0)
        return nullptr;
    return project;
}

void InstallEngineLineProjects()
{
    // Static, because just its address is handed over and has to stay valid after this function
    // returns; a second call registers the same object again.
    static const EngineLineProjects projects;
    Vek::classicgeo::SetGeoidLineProjects(&projects);
}
} // namespace Vek::engine
