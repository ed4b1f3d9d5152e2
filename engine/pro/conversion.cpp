/*
 * Builds the CAD model from an engine project in two passes that convert drives. The first pass
 * gives each layer a group, links its DTM when asked to, walks the links into a map and closes
 * triangles from that map. The second pass goes through the records and hangs points and lines
 * into the group of their layer. The passes share the list of groups, indexed by layer number, and
 * the set mesh_only, which the first pass must have filled before the second can leave out
 * nameless mesh points. An exception ends the conversion with the groups built so far still in the
 * target.
 */
#include "engine/pro/conversion.h"

#include "cad/model/visitors.h"
#include "core/encoding/codepage_conversion.h"
#include "engine/api/tm_dtm.h"
#include "engine/api/tm_records.h"
#include "engine/pro/palette.h"
#include "engine/pro/reader.h"
#include "engine/project/CTMProjectFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Vek::cad::pro
{
namespace
{
using point = vertex3d<double, double>;

// Point number -> its linked points with the direction to each, sorted by direction.
using link_map = std::map<int, std::vector<std::pair<int, double>>>;

// The record types that the second pass of convert turns into elements; a record of another type
// adds nothing there.
constexpr int kTypePoint = 1;
constexpr int kTypePolyline = 3;
constexpr int kTypeSet = 5;
// The drawing size of a converted point.
constexpr double kPointSize = 0.0015;

// Engine texts are read as Latin-1, so names and comments pass through here on their way into text
// attributes: the byte 0xE9 becomes the two bytes 0xC3 0xA9.
std::string utf8(const char* latin1)
{
    return latin1_to_utf8(latin1);
}

// Equal input gives equal output, which line_builder relies on when it compares the ends of
// neighbouring sections exactly, without a tolerance.
point through(const geo2::transform& transform, double x, double y, double z)
{
    const geo2::point3 p = transform.apply({x, y, z});
    return {p[0], p[1], p[2]};
}

bool position_of(int context, int number, double& x, double& y, double& z)
{
    return TM_GetPtXyz(context, number, &x, &y, &z) == TM_OK;
}

// Every point reached through the DTM's links from the start point, with its neighbours.
link_map collect_links(int context, int start)
{
    // A breadth-first walk. A point can be queued several times before its turn comes, so the test
    // after pop_front is the one that keeps it from being processed twice; the test before
    // push_back only keeps the queue short.
    link_map links;
    std::deque<int> queue{start};
    while (!queue.empty())
    {
        const int p = queue.front();
        queue.pop_front();
        int count = 0;
        double px = 0.0, py = 0.0, pz = 0.0;
        // A point dropped here can still stand in the list of a neighbour, so a user of the map
        // has to check that a listed point has an entry of its own, as add_triangles does.
        if (links.contains(p) || TM_NumLinksAtPnt(context, p, &count) != TM_OK || count <= 0 ||
            !position_of(context, p, px, py, pz))
            continue;
        std::vector<std::pair<int, double>> neighbours;
        for (int j = 1; j <= count; ++j)
        {
            int q = 0;
            double qx = 0.0, qy = 0.0, qz = 0.0;
            // Link numbers start at 1. A neighbour reported twice is taken once, so that it has
            // one place in the ring around p.
            if (TM_LinkPnt(context, p, j, &q) != TM_OK ||
                std::any_of(neighbours.begin(), neighbours.end(),
                            [&](const auto& n) { return n.first == q; }) ||
                !position_of(context, q, qx, qy, qz))
                continue;
            // The direction is taken in plan, without the heights, and lies between -pi and pi: a
            // neighbour due east has 0, one due north pi/2.
            neighbours.emplace_back(q, std::atan2(qy - py, qx - px));
            if (!links.contains(q))
                queue.push_back(q);
        }
        if (neighbours.empty())
            continue;
        // Rising angles run counter-clockwise, so two neighbours side by side in the list are the
        // candidates for one triangle at p.
        std::sort(neighbours.begin(), neighbours.end(),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
        links.emplace(p, std::move(neighbours));
    }
    return links;
}

bool linked_to(const link_map& links, int from, int to)
{
    const auto found = links.find(from);
    return found != links.end() && std::any_of(found->second.begin(), found->second.end(),
                                               [&](const auto& n) { return n.first == to; });
}

// Each triangle is found once, from its lowest-numbered corner, and only turning counter-clockwise: a pair
// of neighbours more than half a turn apart (around the outside of the hull, or the same two neighbours the
// other way round) closes no triangle.
void add_triangles(int context, link_map links, const std::map<int, unsigned>& vertex_of,
                   std::vector<std::array<unsigned, 3>>& triangles)
{
    // The map is a copy that this loop uses up. Its first entry is the lowest point number, and
    // erasing it after its turn hides it from the higher corners: triangle 1-2-3 is found at 1,
    // and at 2 the neighbour 1 no longer has an entry.
    while (!links.empty())
    {
        const auto [p, neighbours] = *links.begin();
        double px = 0.0, py = 0.0, pz = 0.0;
        position_of(context, p, px, py, pz);
        // The remainder pairs the last neighbour with the first, which closes the ring. A single
        // neighbour would be paired with itself, so it is left out.
        for (std::size_t k = 0; k < neighbours.size() && neighbours.size() > 1; ++k)
        {
            const int q = neighbours[k].first;
            const int r = neighbours[(k + 1) % neighbours.size()].first;
            double qx = 0.0, qy = 0.0, qz = 0.0, rx = 0.0, ry = 0.0, rz = 0.0;
            // Two neighbours next to each other in direction need not be linked, for instance
            // across a gap in the mesh, so the third side is checked as well.
            if (!links.contains(q) || !links.contains(r) || !linked_to(links, q, r) ||
                !position_of(context, q, qx, qy, qz) || !position_of(context, r, rx, ry, rz))
                continue;
            // Twice the signed area in plan. With p (0,0), q (1,0) and r (0,1) it is 1 and the
            // triangle is kept; with q and r swapped it is -1. Three points in one line give 0 and
            // are dropped too.
            if ((qx - px) * (ry - py) - (qy - py) * (rx - px) <= 0.0)
                continue;
            triangles.push_back({vertex_of.at(p), vertex_of.at(q), vertex_of.at(r)});
        }
        links.erase(links.begin());
    }
}

// The mesh of a linked DTM; the records of its points that carry no name go to mesh_only.
std::size_t add_mesh(CTMProjectFile& project, const link_map& links, const geo2::transform& transform,
                     group& layer, std::set<int>& mesh_only)
{
    // The colour and the name come from the layer's group, so add_layer_group must have set them
    // before.
    triangle_mesh& mesh = layer.add_triangle_mesh();
    mesh.colour_attributes[fourcc("lcol")] = layer.colour_attributes[fourcc("lcol")];
    mesh.text_attributes[fourcc("name")] = layer.text_attributes[fourcc("name")];
    mesh.text_attributes[fourcc("text")] = layer.text_attributes[fourcc("name")];
    std::map<int, unsigned> vertex_of;
    for (const auto& entry : links)
    {
        const int number = entry.first;
        // Point numbers may have gaps while vertex indices may not: points 4, 7 and 9 become
        // vertices 0, 1 and 2. The index is the size before the push_back below, so each pass of
        // this loop must add exactly one vertex.
        vertex_of.emplace(number, static_cast<unsigned>(mesh.vertices.size()));
        int record = 0;
        sTMRecInfo info{};
        // A named point stays out of mesh_only and can become a point of its own besides being a
        // vertex. When the lookup fails and the record is still 0, the entry matches nothing,
        // since convert counts records from 1.
        if (TM_PtNum2PtRec(project.m_hContext, number, &record) != TM_OK ||
            !project.GetRecInfo(record, info) || info.name[0] == '\0')
            mesh_only.insert(record);
        double x = 0.0, y = 0.0, z = 0.0;
        // The status needs no check: collect_links entered only points whose position could be
        // read.
        position_of(project.m_hContext, number, x, y, z);
        mesh.vertices.push_back(through(transform, x, y, z));
    }
    add_triangles(project.m_hContext, links, vertex_of, mesh.triangles);
    return mesh.triangles.size();
}

void apply_record_texts(CTMProjectFile& project, const sTMRecInfo& info, primitive& element)
{
    if (info.name[0] != '\0')
    {
        element.text_attributes[fourcc("name")] = utf8(info.name);
        element.text_attributes[fourcc("text")] = utf8(info.name);
    }
    // The structure starts zeroed, so both texts are empty if the call fills in nothing. The last
    // byte of each is set to zero so that a text filling its whole field still ends.
    sTMHyperlinkAttr link{};
    project.GetHyperlink(info.rec, link);
    link.comment[sizeof link.comment - 1] = '\0';
    link.hyperlink[sizeof link.hyperlink - 1] = '\0';
    if (link.comment[0] != '\0')
        element.text_attributes[fourcc("info")] = utf8(link.comment);
    if (link.hyperlink[0] != '\0')
        element.text_attributes[fourcc("hlnk")] = utf8(link.hyperlink);
    // A colour outside 1 to 15, 0 among them, leaves the element without colour attributes of its
    // own.
    if (info.colour >= 1 && info.colour <= 15)
    {
        element.colour_attributes[fourcc("lcol")] = ega_color(static_cast<unsigned>(info.colour));
        element.colour_attributes[fourcc("fncl")] = ega_color(static_cast<unsigned>(info.colour));
    }
}

void add_point(CTMProjectFile& project, const sTMRecInfo& info, const geo2::transform& transform,
               group& layer)
{
    sTMPointInfo p{};
    // Tested before the point is added, so a rejected record leaves no empty element in the layer.
    if (!project.ReadPointInfo(info.rec, p) || p.attr.setrec != 0)
        return;
    point_3d& added = layer.add_point_3d();
    static_cast<point&>(added) = through(transform, p.x, p.y, p.z);
    added.int_attributes[fourcc("idnr")] = info.rec;
    added.int_attributes[fourcc("icid")] = 1;
    added.real_attributes[fourcc("lpox")] = kPointSize;
    // Radii are written only when positive, the two attribute values whenever they differ from 0.
    // A missing entry therefore stands for 0, and a negative attribute value is kept.
    if (p.attr.radius1 > 0.0)
        added.real_attributes[fourcc("rad1")] = p.attr.radius1;
    if (p.attr.radius2 > 0.0)
        added.real_attributes[fourcc("rad2")] = p.attr.radius2;
    if (p.attr.attr1 != 0.0)
        added.real_attributes[fourcc("vga1")] = p.attr.attr1;
    if (p.attr.attr2 != 0.0)
        added.real_attributes[fourcc("vga2")] = p.attr.attr2;
    apply_record_texts(project, info, added);
}

// The point attributes of a set's regular entries, in order.
std::vector<std::pair<double, double>> entry_values(CTMProjectFile& project, const sTMRecInfo& info)
{
    std::vector<std::pair<double, double>> values;
    // Set entries count from 1. Radius points and entries that cannot be read are left out, so the
    // result may be shorter than info.count; add_line compares its length with the number of
    // sections before using it.
    for (int i = 1; i <= info.count; ++i)
    {
        sTMPointInfo p{};
        if (project.ReadSetPoint(info.rec, p, i) && !p.isRadiusPoint)
            values.emplace_back(p.attr.attr1, p.attr.attr2);
    }
    return values;
}

// Straight sections gather into a 3-D polyline run; an arc ends the run and takes the point they share.
class line_builder
{
public:
    explicit line_builder(line& target) : m_line(target) {}

    void straight(const point& a, const point& b, double ka, double kb, std::pair<double, double> start,
                  std::pair<double, double> end)
    {
        // True when the last piece is an arc that ends where this section starts. The arc already
        // holds that point, so the new run begins with b: arc A-B followed by straight B-C leaves
        // only C in the run.
        const bool after_arc = m_run.points.empty() && !m_line.pieces.empty() &&
                               dynamic_cast<const geom::arc_3d*>(&m_line.pieces.back()) &&
                               static_cast<const geom::arc_3d&>(m_line.pieces.back()).end == a;
        // Sections A-B and B-C give the run A, B, C, with B stored once. A section that starts
        // away from the end of an open run adds its start to that same run.
        if (!(m_run.points.empty() ? after_arc : m_run.points.back() == a))
            append(a, ka, start);
        append(b, kb, end);
    }

    void arc(const point& a, const point& b, double radius, double ka, double kb,
             std::pair<double, double> start, std::pair<double, double> end)
    {
        // An arc without length adds no piece and leaves the run open for the next section.
        if (a == b)
            return;
        if (!m_run.points.empty() && m_run.points.back() == a)
        {
            // The arc takes over the shared point, and the three columns must shrink with the
            // points because they belong together by index. Run A, B followed by arc B-C leaves A
            // in the run; a run holding only B becomes empty, and finish_run then adds no piece
            // for it.
            m_run.points.pop_back();
            for (const uint32_t key : {fourcc("vxmp"), fourcc("vga1"), fourcc("vga2")})
                m_run.real_columns[key].pop_back();
        }
        finish_run();
        auto piece = std::make_unique<geom::arc_3d>(a, b, radius);
        piece->real_columns[fourcc("vxmp")] = {ka, kb};
        piece->real_columns[fourcc("vga1")] = {start.first, end.first};
        piece->real_columns[fourcc("vga2")] = {start.second, end.second};
        m_line.pieces.push_back(piece.release());
    }

    void finish_run()
    {
        if (m_run.points.empty())
            return;
        m_line.pieces.push_back(new geom::line_3d(std::move(m_run)));
        // A moved-from run has no dependable content, and the next section asks whether the run is
        // empty, so it is set anew.
        m_run = {};
    }

private:
    void append(const point& p, double kp, std::pair<double, double> values)
    {
        // Entry i of each column belongs to point i, so a point and its three values are added
        // together.
        m_run.points.push_back(p);
        m_run.real_columns[fourcc("vxmp")].push_back(kp);
        m_run.real_columns[fourcc("vga1")].push_back(values.first);
        m_run.real_columns[fourcc("vga2")].push_back(values.second);
    }

    line& m_line;
    geom::line_3d m_run;
};

void add_line(CTMProjectFile& project, const sTMRecInfo& info, const geo2::transform& transform, group& layer)
{
    // Built apart from the layer and handed over only at the end, so a record without a usable
    // section leaves no empty line behind.
    auto added = std::make_unique<line>();
    added->int_attributes[fourcc("idnr")] = info.rec;
    const std::vector<std::pair<double, double>> values =
        info.type == kTypeSet ? entry_values(project, info) : std::vector<std::pair<double, double>>{};
    apply_record_texts(project, info, *added);
    CArray<sTMSegment, const sTMSegment&> sections;
    if (info.type == kTypeSet)
        project.GetSetSegments(info.rec, sections);
    else
        project.GetPlineSegments(info.rec, sections);
    const std::size_t count = static_cast<std::size_t>(sections.GetSize());
    line_builder builder(*added);
    for (std::size_t i = 0; i < count; ++i)
    {
        const sTMSegment& s = sections[static_cast<INT_PTR>(i)];
        // Only the plan coordinates are tested, not the heights. A skipped section still counts in
        // i, which keeps the entry values below in step with the sections.
        if (s.x1 == 0.0 && s.y1 == 0.0 && s.x2 == 0.0 && s.y2 == 0.0)
            continue;
        std::pair<double, double> start{s.attr1, s.attr2}, end = start;
        // Sections joined end to end have one point more than their number, so 3 sections need 4
        // values, and section 1 then runs from values[1] to values[2]. With another number, as for
        // a polyline, which has none, both ends take the section's own attributes.
        if (values.size() == count + 1)
        {
            start = values[i];
            end = values[i + 1];
        }
        const point a = through(transform, s.x1, s.y1, s.z1);
        const point b = through(transform, s.x2, s.y2, s.z2);
        // A radius of 0 marks a straight section. The kp values are multiplied by 1000 on the way
        // in, so 1.25 is stored as 1250 under "vxmp".
        if (s.radius == 0.0)
            builder.straight(a, b, s.kp1 * 1000.0, s.kp2 * 1000.0, start, end);
        else
            builder.arc(a, b, s.radius, s.kp1 * 1000.0, s.kp2 * 1000.0, start, end);
    }
    builder.finish_run();
    if (!added->pieces.empty())
        layer.children.push_back(added.release());
}

std::string linking_line(double distance, double angle)
{
    char text[160];
    std::snprintf(text, sizeof text, "Linking layer using distance %f angle %f", distance, angle);
    return text;
}
} // namespace

std::unique_ptr<CTMProjectFile> open_project(reader& log, const std::filesystem::path& path)
{
    if (log.log_file.is_open())
        log.log_file << "CTMProjectFile ctor\n";
    log.log("CTMProjectFile " + path.string());
    std::error_code error;
    std::unique_ptr<CTMProjectFile> project;
    // This overload reports trouble through the error code instead of throwing, and such a path
    // counts as no regular file. The engine's constructor runs only once the file is known to
    // exist.
    if (std::filesystem::is_regular_file(path, error))
        project = std::make_unique<CTMProjectFile>(path.string().c_str(), TRUE, FALSE, TRUE);
    if (!project || project->m_nStatus != TM_OK)
    {
        if (project)
            log.log("Engine status " + std::to_string(project->m_nStatus));
        log.log("CTMProjectFile " + path.string() + " cannot be read");
        throw std::runtime_error(path.string() + " cannot be read");
    }
    return project;
}

group& add_layer_group(CTMProjectFile& project, int layer, group& target)
{
    // The index tells the engine which layer is asked for, so it is set before the call.
    sTMLayerInfo info{};
    info.index = layer;
    project.GetLayerInfo(info);
    info.name[sizeof info.name - 1] = '\0';
    group& added = target.add_group();
    added.int_attributes[fourcc("idnr")] = layer;
    added.text_attributes[fourcc("name")] = utf8(info.name);
    // The remainder brings a larger colour number into the 16 colours of the palette: 17 becomes
    // 1.
    added.colour_attributes[fourcc("lcol")] = ega_color(static_cast<unsigned>(info.colour % 16));
    return added;
}

void reader::convert(const std::filesystem::path& path, group& target, const geo2::transform& transform)
{
    const std::unique_ptr<CTMProjectFile> project = open_project(*this, path);
    const int context = project->m_hContext;
    const int count = project->GetNumLayers();
    log("Number of layers " + std::to_string(count));
    // A record finds its group by its layer number, so each layer adds an entry here, even when it
    // has no mesh; a layer left out would shift those after it.
    std::vector<group*> layers;
    std::set<int> mesh_only;
    for (int l = 0; l < count; ++l)
    {
        group& layer = add_layer_group(*project, l, target);
        layers.push_back(&layer);
        const std::string name = layer.text_attributes[fourcc("name")];
        log("Layer " + std::to_string(l) + " name " + name);
        int points = 0, start = 0, triangles = 0, linked = 0;
        TM_CheckDtm(context, l, &points, &start, &triangles, &linked);
        log("Reading layer (" + std::to_string(l + 1) + "/" + std::to_string(count) + ")");
        log(" name: '" + name + "', color: " + std::to_string(project->GetLayerColour(l)) +
            (linked ? " [linked]" : " [not linked]"));
        // The limits must reach the engine before the linking that uses them. A successful link
        // also supplies the start point for collect_links.
        if (!linked && link_distance > 0.0)
        {
            log(linking_line(link_distance, link_angle));
            SetDtmLinkLimits(*project, link_distance, link_angle);
            linked = TM_DtmLink(context, l, &start) == TM_OK;
        }
        if (!linked)
            continue;
        const link_map links = collect_links(context, start);
        if (links.empty())
            continue;
        const std::size_t triangles_read = add_mesh(*project, links, transform, layer, mesh_only);
        log("Read trianglemesh. Triangles: " + std::to_string(triangles_read));
    }
    const int records = project->GetObjectCount();
    for (int r = 1; r <= records; ++r)
    {
        sTMRecInfo info{};
        // The range check on the layer comes before the filter is asked and before the number is
        // used as an index into layers.
        if (mesh_only.contains(r) || !project->GetRecInfo(r, info) || info.layer < 0 || info.layer >= count ||
            !layer_filter(info.layer) || info.info7 != 0)
            continue;
        if (info.type == kTypePoint)
            add_point(*project, info, transform, *layers[static_cast<std::size_t>(info.layer)]);
        else if (info.type == kTypePolyline || info.type == kTypeSet)
            add_line(*project, info, transform, *layers[static_cast<std::size_t>(info.layer)]);
    }
    // Done last, when all elements exist. The visitor goes through the whole target, including
    // what it held before this call.
    if (fill_ids)
    {
        fill_unassigned_ids ids(0);
        target.accept(ids);
    }
}
} // namespace Vek::cad::pro
