// DXF exchange of the project object: points, polylines with their elevation, survey lines, texts and block
// inserts with their layers; circles come in as the engine's circle polylines.
#include "engine/api/tm.h"
#include "engine/dxf/dxf.h"
#include "engine/file/project_file.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/store/failure.h"

#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace
{
namespace dxf = Vek::engine::dxf;

constexpr int kTypePoint = 1;
constexpr int kTypeLine = 3;
constexpr int kTypeText = 4;
constexpr int kTypeSet = 5;
constexpr int kTypeBlockInsert = 10;

constexpr int kAllTypes = 65535;
constexpr int kSelectMode = 3;

// A polyline holds one elevation for all its points: the height its vertices share, 0 when they differ.
double CommonHeight(const dxf::entity& e)
{
    // Heights are compared exactly: 5, 5, 5 gives 5, while 5, 5, 6 gives 0. The entity must have
    // at least one vertex; ImportDrawing skips those without.
    for (const dxf::vertex& v : e.vertices)
        if (v.z != e.vertices[0].z)
            return 0.0;
    return e.vertices[0].z;
}

// The engine keeps angles in radians, as it does its link limits; drawings give degrees.
double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double Degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

int SetElevation(int context, int record, double height)
{
    int value = 0;
    double station = 0.0, elevation = 0.0;
    // The header is written as a whole, so value and station are read first and put back unchanged
    // around the new height.
    const int status = TM_PlineGetHeader(context, record, &value, &station, &elevation);
    return status == TM_OK ? TM_PlineSetHeader(context, record, value, station, height) : status;
}

// The justification and the two free values NewText gives a text.
constexpr int kTextJustification = 2;
constexpr int kTextValue2 = 2;

int TextFromDrawing(int context, const dxf::entity& e, int layer, int colour, int view)
{
    const dxf::vertex& v = e.vertices[0];
    int record = 0;
    return TM_NewTextRec(context, v.x, v.y, v.z, e.size, Radians(e.rotation), e.width, Radians(e.slant),
                         kTextJustification, layer, colour, view, 0, 0, kTextValue2, 0,
                         static_cast<int>(e.text.size()), e.text.c_str(), &record);
}

// For an insert the entity's text is the block name, here and in ReadBlockInsert.
int BlockInsertFromDrawing(int context, const dxf::entity& e, int layer, int colour)
{
    const dxf::vertex& v = e.vertices[0];
    int record = 0;
    return TM_NewBlockInsert(context, 0, e.text.c_str(), layer, colour, 0, 1, v.x, v.y, v.z, e.scale.x,
                             e.scale.y, e.scale.z, Radians(e.rotation), &record);
}

// The engine closes a line by ending it on its first point; a drawing flags the polyline closed (group 70
// bit 1) and leaves the repeated point out, so that other programs fill and hatch it as a closed shape.
void FlagClosed(dxf::entity& e)
{
    const std::vector<dxf::vertex>& v = e.vertices;
    // Four vertices are the least that close a shape: A, B, C, A becomes a closed A, B, C, whereas
    // A, B, A has only three and stays open. The ends have to match exactly, height included.
    if (v.size() < 4 || v.front().x != v.back().x || v.front().y != v.back().y || v.front().z != v.back().z)
        return;
    e.closed = true;
    e.vertices.pop_back();
}

int ReadText(int context, int record, int length, dxf::entity& e)
{
    // Sized beyond the text's own length and filled with zeros, which leaves room for the
    // terminator the string is read up to.
    std::vector<char> text(static_cast<std::size_t>(length) + 2);
    int justification = 0, font = 0, value1 = 0, value2 = 0;
    dxf::vertex v;
    double angle = 0.0, slant = 0.0;
    const int status =
        TM_GetTextRec(context, record, static_cast<int>(text.size()), &justification, &font, &value1, &value2,
                      &v.x, &v.y, &v.z, &e.size, &angle, &e.width, &slant, text.data());
    e.kind = dxf::entity_kind::text;
    e.vertices.push_back(v);
    e.rotation = Degrees(angle);
    e.slant = Degrees(slant);
    e.text = text.data();
    return status;
}

int ReadBlockInsert(int context, int record, dxf::entity& e)
{
    char block[TM_BLOCK_NAME_SIZE] = {};
    int value1 = 0, value2 = 0;
    dxf::vertex v;
    double rotation = 0.0;
    const int status = TM_GetBlockInsert(context, record, block, &value1, &value2, &v.x, &v.y, &v.z,
                                         &e.scale.x, &e.scale.y, &e.scale.z, &rotation);
    e.kind = dxf::entity_kind::insert;
    e.vertices.push_back(v);
    e.rotation = Degrees(rotation);
    e.text = block;
    return status;
}
} // namespace

// Failures to open or parse the file are returned with a text in m_strMessage but do not touch
// m_nStatus; ImportDrawing sets it once the drawing has been read.
int CTMProjectFile::ImportDxf(const char* pszFile)
{
    // Binary mode keeps the bytes as they are in the file, without line end conversion.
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
    return ImportDrawing(drawing);
}

// Creates a record for each entity, making its layer where needed, and stops at the first failure.
// Records made up to then stay in the project.
int CTMProjectFile::ImportDrawing(const dxf::drawing& drawing)
{
    // Cleared because the layer lookup is judged by m_nStatus, which might still hold an older
    // failure.
    m_nStatus = TM_OK;
    for (const dxf::entity& e : drawing.entities)
    {
        if (e.vertices.empty())
            continue;
        const int layer = FindOrCreateLayer(e.layer.c_str());
        if (m_nStatus != TM_OK)
            return m_nStatus;
        const dxf::vertex& v = e.vertices[0];
        switch (e.kind)
        {
        case dxf::entity_kind::point:
            NewPoint(v.x, v.y, v.z, nullptr, nullptr, nullptr, 0.0, FALSE, layer);
            break;
        case dxf::entity_kind::text:
            // The engine holds no empty text.
            if (!e.text.empty())
                m_nStatus = TextFromDrawing(m_hContext, e, layer, GetLayerColour(layer), m_nView);
            break;
        case dxf::entity_kind::insert:
            m_nStatus = BlockInsertFromDrawing(m_hContext, e, layer, GetLayerColour(layer));
            break;
        case dxf::entity_kind::circle:
            // A circle without a positive radius is skipped and does not fail the import.
            if (e.size > 0.0)
            {
                int record = 0;
                m_nStatus = TM_CreatePlineCircle(m_hContext, v.x, v.y, e.size, m_nView, layer, &record);
                if (m_nStatus == TM_OK && v.z != 0.0)
                    m_nStatus = SetElevation(m_hContext, record, v.z);
            }
            break;
        case dxf::entity_kind::line:
        case dxf::entity_kind::polyline:
        {
            std::vector<double> xy;
            for (const dxf::vertex& p : e.vertices)
                xy.insert(xy.end(), {p.x, p.y});
            // A flag on two vertices would only draw the same stretch back, so closing needs at
            // least three.
            const bool closed = e.closed && e.vertices.size() > 2;
            // The reverse of FlagClosed: the engine wants the first point repeated at the end.
            // Four closed vertices give ten numbers in xy, which are five points.
            if (closed)
                xy.insert(xy.end(), {v.x, v.y});
            const int record = NewPolylineN(xy.data(), static_cast<int>(xy.size() / 2), nullptr, layer);
            if (record > 0 && closed)
                m_nStatus = TM_CloseRec(m_hContext, record);
            // A height of 0 needs no header change, and that includes vertices of differing
            // heights, which CommonHeight turns into 0.
            if (const double height = CommonHeight(e); record > 0 && m_nStatus == TM_OK && height != 0.0)
                m_nStatus = SetElevation(m_hContext, record, height);
            break;
        }
        }
        if (m_nStatus != TM_OK)
            return m_nStatus;
    }
    return TM_OK;
}

int CTMProjectFile::ExportDxf(const CString& path, BOOL bSelected, int& reason)
{
    // Stays 0 unless saving the file fails, so a caller can tell a system error from a failure to
    // collect the records.
    reason = 0;
    dxf::drawing drawing;
    if (const int status = CollectDrawing(bSelected, drawing); status != TM_OK)
        return status;
    // Through a temporary file and a rename, as the project itself: a failed or interrupted export leaves
    // the drawing that was there whole.
    const std::string text = dxf::write(drawing);
    try
    {
        Vek::engine::save_file(path.GetString(),
                               {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    }
    catch (const Vek::engine::failure& f)
    {
        reason = f.system_error();
        // The engine's failure exception ends here and becomes a status, as callers of this method
        // expect a code.
        return f.code();
    }
    return TM_OK;
}

// Turns records into entities and appends them to the drawing. With bSelected the present
// selection is used; otherwise it is replaced by the records of the current view. The first record
// that cannot be read ends the collection with its status.
int CTMProjectFile::CollectDrawing(BOOL bSelected, dxf::drawing& drawing)
{
    if (!bSelected)
    {
        m_nStatus = TM_SelectByView(m_hContext, m_nView, kAllTypes, 0, kSelectMode, 0);
        if (m_nStatus != TM_OK)
            return m_nStatus;
    }
    CArray<int, int> records;
    WalkSelection(records);
    for (int i = 0; i < records.GetSize(); ++i)
    {
        sTMRecInfo info = {};
        if (!GetRecInfo(records[i], info))
            return m_nStatus;
        dxf::entity e;
        e.layer = GetLayerName(info.layer).GetString();
        // A point sets no kind and keeps the one a new entity starts with.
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
            // The control points are read in plan only. A polyline has one elevation, so the start
            // height of its first segment serves for all vertices, or 0 if there is no such
            // segment.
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
                // Consecutive segments share a point, so only the first adds its start: three
                // segments give four vertices. Each vertex keeps its own height here, unlike in a
                // polyline record.
                if (s == 0)
                    e.vertices.push_back({segments[s].x1, segments[s].y1, segments[s].z1});
                e.vertices.push_back({segments[s].x2, segments[s].y2, segments[s].z2});
            }
        }
        else if (info.type == kTypeText || info.type == kTypeBlockInsert)
        {
            // For a text record the count is the length of the text, from which ReadText sizes its
            // buffer.
            m_nStatus = info.type == kTypeText ? ReadText(m_hContext, records[i], info.count, e)
                                               : ReadBlockInsert(m_hContext, records[i], e);
            if (m_nStatus != TM_OK)
                return m_nStatus;
        }
        if (e.kind == dxf::entity_kind::polyline)
            FlagClosed(e);
        // Records of other types and sets without segments have no vertices by now and are left
        // out without an error.
        if (!e.vertices.empty())
            drawing.entities.push_back(std::move(e));
    }
    return TM_OK;
}
