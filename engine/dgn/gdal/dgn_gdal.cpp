// The DGN module libvek_dgn.so: the exchange of DGN v7 drawings over GDAL's OGR API, and the one source
// that includes GDAL's headers.
#include "engine/dgn/dgn_module.h"

#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace
{
namespace dxf = Vek::engine::dxf;

// Element types as GDAL's Type field reports them. The reader needs them where the geometry alone
// cannot tell two elements apart: a text and a point are both wkbPoint, and a DGN point comes as a
// line.
constexpr int kLineType = 3;
constexpr int kTextType = 17;
constexpr int kHighestLevel = 63;
// Metres per unit of resolution, the integer step in which DGN v7 stores a coordinate.
constexpr double kResolution = 0.001;
// In units of kResolution, counted from the drawing's centre to either side: 2147483646 * 0.001 m
// is about 2147 km. It stays one below the largest signed 32-bit integer, 2147483647.
constexpr double kLargestUnits = 2147483646.0;
// A DGN text element counts its characters in one byte.
constexpr std::size_t kLongestText = 255;

// GDAL's messages go to the caller's error text, not to the program's standard error.
class quiet_errors
{
public:
    // The quiet handler prints nothing, but GDAL still records the last error for last(). The
    // reset drops an error left by an earlier call on this thread, which write_file would
    // otherwise take for a failure of its own.
    quiet_errors()
    {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    // Handlers form a stack, so each push needs exactly one pop; that is why the class cannot be
    // copied.
    ~quiet_errors() { CPLPopErrorHandler(); }
    quiet_errors(const quiet_errors&) = delete;
    quiet_errors& operator=(const quiet_errors&) = delete;

    // The fallback alone when GDAL recorded no message, else the fallback, a colon and the
    // message. The text is copied out, as GDAL's buffer changes with the next error.
    static std::string last(const std::string& fallback)
    {
        const char* message = CPLGetLastErrorMsg();
        return message && *message ? fallback + ": " + message : fallback;
    }
};

void register_drivers()
{
    // Threads that arrive during the first registration wait for it to end, so none looks up a
    // driver before it is there.
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// Closing a dataset also makes GDAL finish the file, so where a dataset goes out of scope matters
// when writing.
struct dataset_closer
{
    void operator()(void* d) const { GDALClose(d); }
};
using dataset = std::unique_ptr<void, dataset_closer>;

struct feature_destroyer
{
    void operator()(OGRFeatureH f) const { OGR_F_Destroy(f); }
};
using feature = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, feature_destroyer>;

struct geometry_destroyer
{
    void operator()(OGRGeometryH g) const { OGR_G_DestroyGeometry(g); }
};
using geometry = std::unique_ptr<std::remove_pointer_t<OGRGeometryH>, geometry_destroyer>;

dxf::vertex point_of(OGRGeometryH g, int i)
{
    dxf::vertex v;
    OGR_G_GetPoint(g, i, &v.x, &v.y, &v.z);
    return v;
}

// Exact comparison, without a tolerance: it is meant for vertices that repeat the same stored
// coordinate, not for vertices that are merely close.
bool same(const dxf::vertex& a, const dxf::vertex& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// ---- Reading ----

class element_reader
{
public:
    // Serves one feature. It borrows the feature and the drawing, which must both outlive it, and
    // each entity it adds takes the feature's level as its layer name.
    element_reader(OGRFeatureH f, dxf::drawing& d) : m_feature(f), m_drawing(d)
    {
        m_layer = std::to_string(OGR_F_GetFieldAsInteger(f, OGR_F_GetFieldIndex(f, "Level")));
        m_type = OGR_F_GetFieldAsInteger(f, OGR_F_GetFieldIndex(f, "Type"));
    }

    void add(OGRGeometryH g)
    {
        // wkbFlatten drops the height flag from the type, so that 2D and 3D geometries reach the
        // same case.
        switch (wkbFlatten(OGR_G_GetGeometryType(g)))
        {
        case wkbPoint:
            add_point(g);
            break;
        case wkbLineString:
            add_line(g);
            break;
        case wkbPolygon:
            // Every ring, holes included, becomes a polyline of its own; nothing in the drawing
            // ties a hole to its outline.
            for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i)
                add_ring(OGR_G_GetGeometryRef(g, i));
            break;
        case wkbMultiLineString:
            add_chain(g);
            break;
        case wkbMultiPoint:
        case wkbMultiPolygon:
        case wkbGeometryCollection:
            // Members are added one by one through this same method, so nested collections are
            // taken apart to any depth. All of them share the feature's level and type.
            for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i)
                add(OGR_G_GetGeometryRef(g, i));
            break;
        default:
            break;
        }
    }

private:
    // Appends an entity on the feature's level and lists that layer at its first use. Callers
    // check for empty input before they call it, since a call leaves an entity and perhaps a layer
    // behind. Use the reference only until the next call, which may move the entities.
    dxf::entity& start(dxf::entity_kind kind)
    {
        dxf::entity& e = m_drawing.entities.emplace_back();
        e.kind = kind;
        e.layer = m_layer;
        if (std::find(m_drawing.layers.begin(), m_drawing.layers.end(), m_layer) == m_drawing.layers.end())
            m_drawing.layers.push_back(m_layer);
        return e;
    }

    void add_point(OGRGeometryH g)
    {
        const char* text = OGR_F_GetFieldAsString(m_feature, OGR_F_GetFieldIndex(m_feature, "Text"));
        if (m_type != kTextType)
        {
            start(dxf::entity_kind::point).vertices.push_back(point_of(g, 0));
            return;
        }
        // The engine holds no empty text.
        if (!text || !*text)
            return;
        dxf::entity& e = start(dxf::entity_kind::text);
        e.vertices.push_back(point_of(g, 0));
        e.text = text;
        read_label(e);
    }

    // Size in drawing units and rotation in degrees, from the label style GDAL gives a text.
    void read_label(dxf::entity& e) const
    {
        OGRStyleMgrH styles = OGR_SM_Create(nullptr);
        OGR_SM_InitFromFeature(styles, m_feature);
        if (OGRStyleToolH label = OGR_SM_GetPart(styles, 0, nullptr))
        {
            if (OGR_ST_GetType(label) == OGRSTCLabel)
            {
                // Asks for sizes in ground units, one to one with drawing units; the writer gives
                // its size with the ground unit g for the same reason.
                OGR_ST_SetUnit(label, OGRSTUGround, 1.0);
                int missing = 0;
                const double size = OGR_ST_GetParamDbl(label, OGRSTLabelSize, &missing);
                // A parameter that the style lacks, or that is not finite, leaves the entity's own
                // default in place.
                if (!missing && std::isfinite(size))
                    e.size = size;
                const double angle = OGR_ST_GetParamDbl(label, OGRSTLabelAngle, &missing);
                if (!missing && std::isfinite(angle))
                    e.rotation = angle;
            }
            // The tool from OGR_SM_GetPart belongs to the caller, as does the style manager; each
            // has its own destroy call.
            OGR_ST_Destroy(label);
        }
        OGR_SM_Destroy(styles);
    }

    void add_line(OGRGeometryH g)
    {
        const int count = OGR_G_GetPointCount(g);
        if (count == 0)
            return;
        // A DGN point is a line of length zero.
        if (m_type == kLineType && count == 2 && same(point_of(g, 0), point_of(g, 1)))
        {
            start(dxf::entity_kind::point).vertices.push_back(point_of(g, 0));
            return;
        }
        // The kind follows the vertex count and not the element type, so a line string of two
        // vertices also becomes a line.
        dxf::entity& e = start(count == 2 ? dxf::entity_kind::line : dxf::entity_kind::polyline);
        for (int i = 0; i < count; ++i)
            e.vertices.push_back(point_of(g, i));
    }

    void add_ring(OGRGeometryH ring)
    {
        // GDAL repeats the first vertex at the end of a ring, while the drawing marks closure by a
        // flag. A square comes as 5 points and is kept as 4 vertices with closed set; a ring A, B,
        // A leaves 2 vertices and stays open.
        int count = OGR_G_GetPointCount(ring);
        if (count > 1 && same(point_of(ring, 0), point_of(ring, count - 1)))
            --count;
        if (count == 0)
            return;
        dxf::entity& e = start(dxf::entity_kind::polyline);
        e.closed = count > 2;
        for (int i = 0; i < count; ++i)
            e.vertices.push_back(point_of(ring, i));
    }

    // A complex chain comes as its pieces, each beginning where the one before ends: one polyline again.
    void add_chain(OGRGeometryH chain)
    {
        dxf::entity* e = nullptr;
        for (int p = 0; p < OGR_G_GetGeometryCount(chain); ++p)
        {
            OGRGeometryH piece = OGR_G_GetGeometryRef(chain, p);
            const int count = OGR_G_GetPointCount(piece);
            if (count == 0)
                continue;
            int first = 0;
            // The shared vertex is taken once: pieces A-B and B-C give A, B, C. A piece that
            // starts elsewhere begins a new polyline, and the pointer moves on to that entity, so
            // it never outlives a later start().
            if (e && same(e->vertices.back(), point_of(piece, 0)))
                first = 1;
            else
                e = &start(dxf::entity_kind::polyline);
            for (int i = first; i < count; ++i)
                e->vertices.push_back(point_of(piece, i));
        }
    }

    OGRFeatureH m_feature;
    dxf::drawing& m_drawing;
    std::string m_layer;
    int m_type = 0;
};

// ---- Writing ----

// The levels of the drawing's layers: a level number names its level, other names take the free ones.
bool assign_levels(const dxf::drawing& d, std::map<std::string, int>& levels, std::string& error)
{
    // Two passes, so that numbered layers have their levels before any other name takes one. With
    // layers walls, 1 and roads, the first pass gives 1 to level 1; the second finds 1 used and
    // gives walls 2 and roads 3.
    std::set<int> used;
    for (const dxf::entity& e : d.entities)
    {
        const std::string& name = e.layer;
        // At most two digits pass, which keeps std::stoi within range. Other names, and numbers
        // such as 64 that are above the highest level, wait for the second pass.
        if (name.empty() || name.size() > 2 || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const int level = std::stoi(name);
        if (level <= kHighestLevel)
        {
            levels[name] = level;
            used.insert(level);
        }
    }
    // Counting starts at 1, so level 0 goes only to a layer that names it. next never moves back,
    // as every level from 1 up to it is already taken.
    int next = 1;
    for (const dxf::entity& e : d.entities)
    {
        if (levels.count(e.layer))
            continue;
        while (used.count(next))
            ++next;
        if (next > kHighestLevel)
        {
            error = "The drawing has more layers than DGN's " + std::to_string(kHighestLevel) + " levels";
            return false;
        }
        levels[e.layer] = next;
        used.insert(next);
    }
    return true;
}

// The centre of the drawing, in whole metres so that the file's origin holds it exactly, and whether any
// vertex has a height.
bool find_centre(const dxf::drawing& d, dxf::vertex& centre, bool& heights, std::string& error)
{
    // Starting from infinities, any finite value replaces both bounds. A drawing without vertices
    // keeps low above high, which the loop below skips, leaving the centre at 0.
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    heights = false;
    for (const dxf::entity& e : d.entities)
        for (const dxf::vertex& v : e.vertices)
        {
            const double values[3] = {v.x, v.y, v.z};
            for (int axis = 0; axis < 3; ++axis)
            {
                if (!std::isfinite(values[axis]))
                {
                    error = "A coordinate of the drawing is not finite";
                    return false;
                }
                low[axis] = std::min(low[axis], values[axis]);
                high[axis] = std::max(high[axis], values[axis]);
            }
            heights = heights || v.z != 0.0;
        }
    double middle[3] = {0.0, 0.0, 0.0};
    for (int axis = 0; axis < 3; ++axis)
    {
        if (low[axis] > high[axis])
            continue;
        middle[axis] = std::round((low[axis] + high[axis]) / 2.0);
        // The side farther from the centre decides, as rounding can make the two unequal: from 0
        // to 5 the middle 2.5 rounds to 3, which leaves 3 on one side and 2 on the other.
        if (std::max(high[axis] - middle[axis], middle[axis] - low[axis]) / kResolution > kLargestUnits)
        {
            error =
                "The drawing spans more than DGN's 2147 km on either side of its centre at 1 mm resolution";
            return false;
        }
    }
    centre = {middle[0], middle[1], middle[2]};
    return true;
}

// GDAL truncates a coordinate to its unit of resolution; the value given is placed a quarter unit beyond
// the nearest one, so that the unit stored is the nearest.
double nearest(double value, double centre)
{
    // With centre 10, the value 10.0016 is 1.6 units away and rounds to 2; the result 10.00225 is
    // truncated to 2 units. Without the quarter, 2 units could come out as 1.9999 in floating
    // point and be stored as 1. On the negative side copysign moves the value away from the centre
    // too, so -2.25 becomes -2.
    const double units = std::round((value - centre) / kResolution);
    if (units == 0.0)
        return centre;
    return centre + (units + std::copysign(0.25, units)) * kResolution;
}

// Turns one entity into one GDAL feature of the layer. The centre must be the one given to the
// file as its origin, because nearest() counts units from it. The layer is borrowed from the open
// dataset.
class element_writer
{
public:
    element_writer(OGRLayerH layer, const dxf::vertex& centre) : m_layer(layer), m_centre(centre) {}

    // OGRERR_NONE, or GDAL's result.
    OGRErr write(const dxf::entity& e, int level)
    {
        geometry g;
        feature f(OGR_F_Create(OGR_L_GetLayerDefn(m_layer)));
        switch (e.kind)
        {
        case dxf::entity_kind::point:
            g.reset(OGR_G_CreateGeometry(wkbPoint25D));
            // Relies on at least one vertex; write_file has already left out empty entities.
            add(g.get(), e.vertices[0]);
            break;
        case dxf::entity_kind::text:
        {
            g.reset(OGR_G_CreateGeometry(wkbPoint25D));
            add(g.get(), e.vertices[0]);
            OGR_F_SetFieldString(f.get(), OGR_F_GetFieldIndex(f.get(), "Text"), e.text.c_str());
            // Seventeen significant digits carry a double without loss. Without a positive size,
            // the label gives only the angle. The std::string copies the text out of CPLSPrintf's
            // reused buffers.
            const std::string style = e.size > 0.0 ? CPLSPrintf("LABEL(s:%.17gg,a:%.17g)", e.size, e.rotation)
                                                   : CPLSPrintf("LABEL(a:%.17g)", e.rotation);
            OGR_F_SetStyleString(f.get(), style.c_str());
            break;
        }
        case dxf::entity_kind::line:
        case dxf::entity_kind::polyline:
            // A closed polyline of three or more vertices becomes a polygon, whose ring must end
            // on its first vertex; element_reader::add_ring takes that vertex off again. With two
            // vertices it is written as an open line.
            if (e.closed && e.vertices.size() > 2)
            {
                geometry ring(OGR_G_CreateGeometry(wkbLinearRing));
                for (const dxf::vertex& v : e.vertices)
                    add(ring.get(), v);
                add(ring.get(), e.vertices[0]);
                g.reset(OGR_G_CreateGeometry(wkbPolygon25D));
                // The polygon takes ownership of the ring, hence release(); the feature takes the
                // geometry in the same way below.
                OGR_G_AddGeometryDirectly(g.get(), ring.release());
            }
            else
            {
                g.reset(OGR_G_CreateGeometry(wkbLineString25D));
                for (const dxf::vertex& v : e.vertices)
                    add(g.get(), v);
            }
            break;
        default:
            return OGRERR_UNSUPPORTED_GEOMETRY_TYPE;
        }
        OGR_F_SetFieldInteger(f.get(), OGR_F_GetFieldIndex(f.get(), "Level"), level);
        OGR_F_SetGeometryDirectly(f.get(), g.release());
        return OGR_L_CreateFeature(m_layer, f.get());
    }

private:
    void add(OGRGeometryH g, const dxf::vertex& v) const
    {
        OGR_G_AddPoint(g, nearest(v.x, m_centre.x), nearest(v.y, m_centre.y), nearest(v.z, m_centre.z));
    }

    OGRLayerH m_layer;
    dxf::vertex m_centre;
};

// What GDAL writes no DGN element for, by the name a user knows it by; empty for what it writes.
std::string not_written(const dxf::entity& e)
{
    // Checked before the kind, so an entity without vertices is counted here whatever it is. Texts
    // are measured in bytes, the unit of DGN's count.
    if (e.vertices.empty())
        return "empty entities";
    switch (e.kind)
    {
    case dxf::entity_kind::insert:
        return "block inserts";
    case dxf::entity_kind::circle:
        return "circles";
    case dxf::entity_kind::text:
        return e.text.empty()                 ? "empty texts"
               : e.text.size() > kLongestText ? "texts longer than 255 characters"
                                              : std::string();
    default:
        return std::string();
    }
}

bool write_file(const dxf::drawing& all, std::vector<uint8_t>& bytes, std::string& error, std::string& notes)
{
    // Only what is written places the file's origin and takes levels.
    dxf::drawing d;
    // Counted by kind, which gives one line of notes for each, such as "3 circles not written:
    // ...". The notes are filled before anything can fail, so they may be set even when the result
    // is false.
    std::map<std::string, int> left_out;
    for (const dxf::entity& e : all.entities)
    {
        if (const std::string kind = not_written(e); !kind.empty())
            ++left_out[kind];
        else
            d.entities.push_back(e);
    }
    for (const auto& [kind, count] : left_out)
        notes += (notes.empty() ? "" : "\n") + std::to_string(count) + " " + kind +
                 " not written: DGN as GDAL writes it has no form for them";
    std::map<std::string, int> levels;
    dxf::vertex centre;
    bool heights = false;
    if (!assign_levels(d, levels, error) || !find_centre(d, centre, heights, error))
        return false;
    GDALDriverH driver = GDALGetDriverByName("DGN");
    if (!driver)
    {
        error = "GDAL has no DGN driver";
        return false;
    }
    // The centre is negated because GDAL adds the origin to a coordinate on its way to stored
    // units; the centre itself is thus stored as 0, and the 32-bit range reaches equally far to
    // both sides.
    const std::string origin = CPLSPrintf("%.17g,%.17g,%.17g", -centre.x, -centre.y, -centre.z);
    const char* options[] = {heights ? "3D=YES" : "3D=NO",
                             "MASTER_UNIT_NAME=m",
                             "SUB_UNIT_NAME=mm",
                             "SUB_UNITS_PER_MASTER_UNIT=1000",
                             "UOR_PER_SUB_UNIT=1",
                             nullptr,
                             nullptr};
    const std::string originOption = "ORIGIN=" + origin;
    // Fills the first of the two null entries; the second must stay null, as it ends the list.
    // originOption has to live until GDALCreate has read the pointer.
    options[5] = originOption.c_str();
    // GDAL writes to a file of its own in memory; the engine puts the bytes under the file's name, as it
    // does every file it writes.
    static std::atomic<unsigned> s_count{0};
    // The process id and an atomic counter give each call its own name, so that writes on several
    // threads do not share a file in memory.
    const std::string memory =
        CPLSPrintf("/vsimem/vek_dgn_%ld_%u.dgn", static_cast<long>(::getpid()), s_count++);
    bool written = false;
    {
        // The braces close the dataset before the bytes are fetched below. Until then GDAL may not
        // have completed the file.
        dataset file(GDALCreate(driver, memory.c_str(), 0, 0, 0, GDT_Unknown, const_cast<char**>(options)));
        if (!file)
        {
            error = quiet_errors::last("GDAL could not create the DGN file");
            VSIUnlink(memory.c_str());
            return false;
        }
        OGRLayerH layer = GDALDatasetCreateLayer(file.get(), "elements", nullptr, wkbUnknown, nullptr);
        if (!layer)
        {
            error = quiet_errors::last("GDAL could not create the DGN file's elements");
        }
        else
        {
            element_writer writer(layer, centre);
            written = true;
            for (const dxf::entity& e : d.entities)
            {
                // at() finds every layer, since assign_levels went through these same entities.
                if (writer.write(e, levels.at(e.layer)) != OGRERR_NONE)
                {
                    error = quiet_errors::last("GDAL could not write an element of the DGN file");
                    written = false;
                    break;
                }
            }
        }
    }
    // Closing returns no result here, so a failure in it shows only in GDAL's error state.
    // Warnings do not count.
    if (written && CPLGetLastErrorType() >= CE_Failure)
    {
        error = quiet_errors::last("GDAL could not finish the DGN file");
        written = false;
    }
    vsi_l_offset length = 0;
    // TRUE removes the file from memory and hands its buffer to the caller, who frees it with
    // CPLFree. It runs after a failed write too, so that no half-written file stays behind.
    GByte* data = VSIGetMemFileBuffer(memory.c_str(), &length, TRUE);
    if (written && data)
        bytes.assign(data, data + length);
    else if (written)
    {
        error = "GDAL left no DGN file";
        written = false;
    }
    CPLFree(data);
    return written;
}
} // namespace

// Unmangled and visible, so that the engine's dlsym finds it under kReadFunction. Entities are
// added to the drawing as they are read; the engine passes an empty one and keeps it only on
// success.
extern "C" __attribute__((visibility("default"))) bool vek_dgn_read(const char* path, dxf::drawing* d,
                                                                    std::string* error)
{
    register_drivers();
    // Declared before the dataset and so destroyed after it, which keeps messages from closing the
    // file quiet as well.
    const quiet_errors quiet;
    // Only the DGN driver may try the file, so a file of another format is refused even if GDAL
    // could read it.
    const char* const drivers[] = {"DGN", nullptr};
    const dataset file(GDALOpenEx(path, GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr));
    if (!file)
    {
        const char* cause = CPLGetLastErrorMsg();
        *error = std::string("Could not read DGN file ") + path + ": " +
                 (cause && *cause ? cause : "not a DGN file of version 7 or before");
        return false;
    }
    OGRLayerH layer = GDALDatasetGetLayer(file.get(), 0);
    if (!layer)
    {
        *error = std::string("DGN file ") + path + " holds no elements";
        return false;
    }
    OGR_L_ResetReading(layer);
    // Each feature is destroyed before the next is fetched. The geometry from OGR_F_GetGeometryRef
    // belongs to its feature and must not be freed or kept.
    while (const feature f{OGR_L_GetNextFeature(layer)})
    {
        OGRGeometryH g = OGR_F_GetGeometryRef(f.get());
        if (!g)
            continue;
        element_reader reader(f.get(), *d);
        // Arcs and curves as GDAL strokes them.
        const geometry stroked(OGR_G_HasCurveGeometry(g, TRUE) ? OGR_G_GetLinearGeometry(g, 0.0, nullptr)
                                                               : nullptr);
        // The stroked copy is owned here and exists only for geometries with curves; others are
        // read directly. The reader has no case for curve types, so an unstroked curve would add
        // nothing.
        reader.add(stroked ? stroked.get() : g);
    }
    return true;
}

extern "C" __attribute__((visibility("default"))) bool
vek_dgn_write(const dxf::drawing* d, std::vector<uint8_t>* bytes, std::string* error, std::string* notes)
{
    // Registration must come first, as write_file looks the driver up by name. The error guard
    // then covers the whole of write_file, which relies on the cleared error state.
    register_drivers();
    const quiet_errors quiet;
    return write_file(*d, *bytes, *error, *notes);
}
