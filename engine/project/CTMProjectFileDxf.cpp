// DXF exchange of the project object: points, polylines with their elevation and survey lines with their layers.
#include "engine/api/tm.h"
#include "engine/dxf/dxf.h"
#include "engine/project/CTMProjectFile.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace dxf = Vek::engine::dxf;

constexpr int kTypePoint = 1;
constexpr int kTypeLine = 3;
constexpr int kTypeSet = 5;

constexpr int kAllTypes = 65535;
constexpr int kSelectMode = 3;

// A polyline holds one elevation for all its points: the height its vertices share, 0 when they differ.
double CommonHeight(const dxf::entity& e)
{
    for (const dxf::vertex& v : e.vertices)
        if (v.z != e.vertices[0].z)
            return 0.0;
    return e.vertices[0].z;
}
} // namespace

int CTMProjectFile::ImportDxf(const char* pszFile)
{
    std::ifstream in(pszFile, std::ios::binary);
    if (!in)
    {
        m_strMessage.Format("Could not read DXF file %s", pszFile);
        return TM_ERR_FILE;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dxf::drawing drawing;
    std::string error;
    if (!dxf::read(text, drawing, error))
    {
        m_strMessage.Format("Could not read DXF file %s: %s", pszFile, error.c_str());
        return TM_ERR_FORMAT;
    }
    m_nStatus = TM_OK;
    for (const dxf::entity& e : drawing.entities)
    {
        if (e.vertices.empty())
            continue;
        const int layer = FindOrCreateLayer(e.layer.c_str());
        if (m_nStatus != TM_OK)
            return m_nStatus;
        if (e.kind == dxf::entity_kind::point)
        {
            const dxf::vertex& v = e.vertices[0];
            NewPoint(v.x, v.y, v.z, nullptr, nullptr, nullptr, 0.0, FALSE, layer);
        }
        else
        {
            std::vector<double> xy;
            for (const dxf::vertex& v : e.vertices)
                xy.insert(xy.end(), {v.x, v.y});
            if (e.closed && e.vertices.size() > 2)
                xy.insert(xy.end(), {e.vertices[0].x, e.vertices[0].y});
            const int record = NewPolylineN(xy.data(), static_cast<int>(xy.size() / 2), nullptr, layer);
            if (const double height = CommonHeight(e); record > 0 && height != 0.0)
            {
                int value = 0;
                double station = 0.0, elevation = 0.0;
                m_nStatus = TM_PlineGetHeader(m_hContext, record, &value, &station, &elevation);
                if (m_nStatus == TM_OK)
                    m_nStatus = TM_PlineSetHeader(m_hContext, record, value, station, height);
            }
        }
        if (m_nStatus != TM_OK)
            return m_nStatus;
    }
    return TM_OK;
}

int CTMProjectFile::ExportDxf(const CString& path, BOOL bSelected)
{
    if (!bSelected)
    {
        m_nStatus = TM_SelectByView(m_hContext, m_nView, kAllTypes, 0, kSelectMode, 0);
        if (m_nStatus != TM_OK)
            return m_nStatus;
    }
    CArray<int, int> records;
    WalkSelection(records);
    dxf::drawing drawing;
    for (int i = 0; i < records.GetSize(); ++i)
    {
        sTMRecInfo info = {};
        if (!GetRecInfo(records[i], info))
            return m_nStatus;
        dxf::entity e;
        e.layer = GetLayerName(info.layer).GetString();
        if (info.type == kTypePoint)
        {
            sTMPointInfo point = {};
            if (!ReadPointInfo(records[i], point))
                return m_nStatus;
            e.vertices.push_back({point.x, point.y, point.z});
        }
        else if (info.type == kTypeLine)
        {
            e.kind = dxf::entity_kind::polyline;
            sTMProfile profile;
            GetPlineControlPoints(records[i], profile, TRUE);
            sTMSegment first;
            const double elevation = GetPlineSegment(records[i], first, 1) ? first.z1 : 0.0;
            for (int p = 0; p < profile.points.GetSize(); ++p)
                e.vertices.push_back({profile.points[p].x, profile.points[p].y, elevation});
        }
        else if (info.type == kTypeSet)
        {
            e.kind = dxf::entity_kind::polyline;
            CArray<sTMSegment, const sTMSegment&> segments;
            GetSetSegments(records[i], segments);
            for (int s = 0; s < segments.GetSize(); ++s)
            {
                if (s == 0)
                    e.vertices.push_back({segments[s].x1, segments[s].y1, segments[s].z1});
                e.vertices.push_back({segments[s].x2, segments[s].y2, segments[s].z2});
            }
        }
        if (!e.vertices.empty())
            drawing.entities.push_back(std::move(e));
    }
    std::ofstream out(path.GetString(), std::ios::binary | std::ios::trunc);
    out << dxf::write(drawing);
    out.close();
    return out ? TM_OK : TM_ERR_FILE;
}
