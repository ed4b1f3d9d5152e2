/*
 * Turns a stream of nested, tagged blocks into a CAD model. read_file locates the vgf data, bare
 * or inside a container, and read_model walks its top-level groups. A range reader loops over the
 * blocks below one element: nested elements recurse with a descended iterator, geometry goes into
 * the element's pieces, and tags it does not handle itself fall through to read_attribute. Some
 * blocks depend on the ones before them, so stream order matters. Errors leave by exception and do
 * not undo what was already added to the model.
 */
#include "cad/vgf/vgf_reader.h"

#include "cad/model/visitors.h"
#include "cad/tdr/tdr_file.h"
#include "cad/vgf/vgf_errors.h"
#include "database/blockfile/ByteReader.h"
#include "geo2/grids/loader_errors.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Vek::vgf
{
namespace
{
using cad::fourcc;
using database::ByteReader;

// Each list fixes the payload type of its tags, and read_attribute uses the tag itself as the
// attribute key. The array length must match the entries: a larger one would pad with zeros and
// make tag 0 count as listed.
constexpr std::array<uint32_t, 18> int_tags{
    fourcc("ffam"), fourcc("fsla"), fourcc("fwgt"), fourcc("gtyp"), fourcc("hide"), fourcc("icpl"),
    fourcc("idnr"), fourcc("ital"), fourcc("lbal"), fourcc("lbhd"), fourcc("lbpl"), fourcc("lecp"),
    fourcc("lscp"), fourcc("lstx"), fourcc("styl"), 1400,           1401,           1402};
constexpr std::array<uint32_t, 21> real_tags{
    fourcc("blka"), fourcc("blks"), fourcc("cmsc"), fourcc("comd"), fourcc("fsiz"), fourcc("gbrn"),
    fourcc("htsd"), fourcc("icag"), fourcc("icar"), fourcc("ipox"), fourcc("ipoy"), fourcc("lbag"),
    fourcc("lbar"), fourcc("lbas"), fourcc("lpox"), fourcc("lpoy"), fourcc("vga1"), fourcc("vga2"),
    fourcc("scam"), fourcc("tbrn"), fourcc("time")};
constexpr std::array<uint32_t, 3> colour_tags{fourcc("fcol"), fourcc("fncl"), fourcc("lcol")};
constexpr std::array<uint32_t, 6> text_tags{fourcc("blkn"), fourcc("hlnk"), fourcc("icnn"),
                                            fourcc("info"), fourcc("name"), fourcc("text")};

// Groups nest by recursion; a deeper file would exhaust the stack long before it reached its size limit.
constexpr int max_group_depth = 512;
// One count per thread, since each thread has its own stack; parallel reads do not add to each
// other's depth.
thread_local int group_depth = 0;

class depth_guard
{
public:
    depth_guard()
    {
        // Throws before counting: a constructor that throws gets no destructor call, so the count
        // stays balanced. With 512 groups open, the next one fails.
        if (group_depth >= max_group_depth)
            throw structure_error();
        ++group_depth;
    }
    ~depth_guard() { --group_depth; }
    depth_guard(const depth_guard&) = delete;
    depth_guard& operator=(const depth_guard&) = delete;
};

template <std::size_t N> bool among(const std::array<uint32_t, N>& tags, uint32_t tag)
{
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// A value of fixed width from the payload start; a shorter payload is a structure error.
template <class T> T fixed(file_iterator& block)
{
    // The temporary bytes live until the end of the full expression, so the value must be fetched
    // in this same statement.
    return ByteReader(block.read_bytes(sizeof(T))).get<T>(0);
}

// An array payload of whole elements, decoded by the given function per element.
template <class T, class Decode>
void read_array(file_iterator& block, std::size_t element_size, std::vector<T>& out, Decode decode)
{
    // 48 bytes of 24-byte elements give two entries, while 50 bytes are refused. An empty payload
    // returns early and leaves out as it was; otherwise the block replaces the old content.
    if (block.size() % element_size != 0)
        throw structure_error();
    if (block.size() == 0)
        return;
    const std::vector<uint8_t> bytes = block.read_payload();
    const ByteReader reader(bytes);
    out.resize(bytes.size() / element_size);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = decode(reader, i * element_size);
}

vertex3d<double, double> point_3d_at(const ByteReader& reader, std::size_t offset)
{
    return {reader.get<double>(offset), reader.get<double>(offset + 8), reader.get<double>(offset + 16)};
}

void read_line_3d(file_iterator& block, cad::geom::line_3d& polyline)
{
    read_array(block, 24, polyline.points, point_3d_at);
}

// Appends the piece of a geometry block; false for a tag that is no geometry.
bool read_piece(uint32_t tag, file_iterator& block, cad::geom::primitive_vector& pieces)
{
    if (tag == fourcc("garc"))
    {
        // Both arc forms share one tag, and only a payload of exactly 41 bytes is taken as the
        // plane form; another length goes to read_arc_3d, which asks for 57 bytes.
        if (block.size() == 41)
            pieces.push_back(new cad::geom::arc(read_arc(block)));
        else
            pieces.push_back(new cad::geom::arc_3d(read_arc_3d(block)));
    }
    else if (tag == fourcc("gela"))
        pieces.push_back(new cad::geom::elliptical_arc(read_elliptical_arc(block)));
    else if (tag == fourcc("gnur"))
        pieces.push_back(new cad::geom::spline(read_spline(block)));
    else if (tag == fourcc("gl3d"))
    {
        // The container owns the piece before its points are read. The reference stays good
        // because only the pointer changes hands.
        auto piece = std::make_unique<cad::geom::line_3d>();
        cad::geom::line_3d& added = *piece;
        pieces.push_back(piece.release());
        read_line_3d(block, added);
    }
    else if (tag == fourcc("glin"))
        read_vertices(block, pieces.add_line());
    else
        return false;
    return true;
}

// Must name the same tags as read_piece. read_area asks here before it touches its last boundary
// and ignores what read_piece returns, so a tag known only here would be dropped silently.
bool is_geometry(uint32_t tag)
{
    return tag == fourcc("garc") || tag == fourcc("gela") || tag == fourcc("gnur") || tag == fourcc("gl3d") ||
           tag == fourcc("glin");
}

// Colr payloads are decoded as RGBA, while the colour tags in read_attribute are ARGB; mixing the
// two would swap channels.
void read_rgba(file_iterator& block, cad::primitive& element, uint32_t key)
{
    element.colour_attributes[key] = cad::colour_from_rgba(fixed<uint32_t>(block));
}

// A Size payload is a four-byte float, unlike the eight-byte reals of read_attribute. With scale
// 1000, a stored 350 becomes 0.35.
void read_size(file_iterator& block, cad::primitive& element, uint32_t key, double scale)
{
    element.real_attributes[key] = static_cast<double>(fixed<float>(block)) / scale;
}

// Serves icons and labels alike: the flag picks the key under which Colr is stored and decides
// whether rad1 and rad2 are kept. For a label those two are skipped.
void read_point(file_iterator range, cad::point_3d& p, bool icon)
{
    for (const file_iterator end = range.end(); range != end; range.next())
    {
        const uint32_t tag = range.tag();
        if (tag == fourcc("Colr"))
            read_rgba(range, p, icon ? fourcc("lcol") : fourcc("fncl"));
        else if (tag == fourcc("pos2"))
        {
            const std::vector<uint8_t> bytes = range.read_bytes(16);
            const ByteReader reader(bytes);
            p.x = reader.get<double>(0);
            p.y = reader.get<double>(8);
            // Without this, a pos2 block that follows a pos3 block would keep the older height.
            p.z = 0.0;
        }
        else if (tag == fourcc("pos3"))
        {
            const std::vector<uint8_t> bytes = range.read_bytes(24);
            // Assigns the coordinate base alone, so attributes already read into p survive.
            static_cast<vertex3d<double, double>&>(p) = point_3d_at(ByteReader(bytes), 0);
        }
        else if (tag == fourcc("rad1") || tag == fourcc("rad2"))
        {
            if (icon)
                p.real_attributes[tag] = fixed<double>(range);
        }
        else
            read_attribute(tag, range, p);
    }
}

// Reads the element of a hierarchical block into a new child; the child is appended before its content.
template <class T, class Read> void read_child(cad::group& g, file_iterator& block, Read read)
{
    // Ownership passes to the children before the content is read, so if the reader throws, the
    // partly filled child stays in g.
    auto element = std::make_unique<T>();
    T& added = *element;
    g.children.push_back(element.release());
    read(block.descend(), added);
}

// The element block of a group or of a stream's top level; false for a tag that is no element.
bool read_element(uint32_t tag, file_iterator& block, cad::group& g)
{
    if (tag == fourcc("area"))
        read_child<cad::area>(g, block, read_area);
    else if (tag == fourcc("grup"))
        read_child<cad::group>(g, block, read_group);
    else if (tag == fourcc("line"))
        read_child<cad::line>(g, block, read_line);
    else if (tag == fourcc("tmsh"))
        read_child<cad::triangle_mesh>(g, block, read_triangle_mesh);
    else if (tag == fourcc("pcld"))
    {
        // The flags sit in the header of the cloud's own block, not among the blocks below it, so
        // they are taken before the descent.
        const uint16_t flags = block.header().flags;
        read_child<cad::point_cloud>(g, block,
                                     [flags](file_iterator range, cad::point_cloud& cloud)
                                     { read_point_cloud(range, cloud, flags); });
    }
    else if (tag == fourcc("icon") || tag == fourcc("labl"))
    {
        cad::point_3d& p = g.add_point_3d();
        read_point(block.descend(), p, tag == fourcc("icon"));
        return true;
    }
    else
        return false;
    return true;
}
} // namespace

void read_file(const std::wstring& wide_path, cad::group& root)
{
    const std::string path = std::filesystem::path(wide_path).string();
    // These zeros stand when the file is not a readable container. It is then parsed as a bare
    // stream from its first byte, with the same start and size that read_primitive passes.
    int64_t start = 0;
    int64_t size = 0;
    tdr_file container(1);
    if (container.open(path, "rb") == 0)
    {
        const int status = container.read_header(false, false);
        if (status == 0 || status == 3)
        {
            int64_t tag_size = 0;
            // A container whose first two tags are not the vgf pair ends the read quietly: root is
            // unchanged and nothing is thrown. The second call moves on to the following tag, so
            // the order matters.
            if (container.read_tag(tag_size) != TDR_TAG_SD_VGF)
                return;
            if (container.read_tag(tag_size) != TDR_TAG_SD_VGF_DATA)
                return;
            // Taken right after the data tag, so that the position and tag_size describe the same
            // payload.
            start = container.data_position();
            size = tag_size;
        }
    }

    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw file_open_error(path);
    std::error_code error;
    const auto file_size = std::filesystem::file_size(path, error);
    if (error)
        throw file_read_error(path);
    // A file of exactly 52428800 bytes already takes the stream path. Both paths use the same
    // start and size, because the in-memory copy holds the whole file, container header included.
    if (static_cast<int64_t>(file_size) >= in_memory_limit)
    {
        read_model(file_iterator(file, start, size), root);
        return;
    }
    std::ifstream whole(path, std::ios::binary);
    if (!whole)
        throw file_open_error(path);
    std::string bytes(file_size, '\0');
    if (!whole.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw file_read_error(path);
    std::istringstream memory(std::move(bytes));
    read_model(file_iterator(memory, start, size), root);
}

int32_t read_model(file_iterator top, cad::group& root)
{
    // Top-level blocks other than hierarchical groups are skipped. Several groups read into the
    // same root: their children accumulate, and a later group's attribute overwrites an earlier
    // one with the same key.
    for (const file_iterator end = top.end(); top != end; top.next())
    {
        const block_header h = top.header();
        if (h.tag == fourcc("grup") && (h.flags & hierarchical_flag))
            read_group(top.descend(), root);
    }
    // Runs after the walk, when the whole tree and its stored identifiers are known.
    return cad::fix_ids(root);
}

void read_group(file_iterator range, cad::group& g)
{
    // A nested grup comes back here through read_element and read_child, so one guard is held for
    // each open level until its range is finished.
    const depth_guard guard;
    for (const file_iterator end = range.end(); range != end; range.next())
    {
        const uint32_t tag = range.tag();
        if (read_element(tag, range, g))
            continue;
        // The layer text shares the key of a plain name block, so whichever non-empty block comes
        // last decides the name.
        if (tag == fourcc("layr"))
            read_text(range, g.text_attributes[fourcc("name")]);
        else if (tag == fourcc("wkte") || tag == fourcc("wktp"))
            read_text(range, g.text_attributes[tag]);
        else if (tag == fourcc("lwid"))
            g.real_attributes[fourcc("lwid")] = fixed<double>(range);
        else
            read_attribute(tag, range, g);
    }
}

// Geometry blocks become pieces in stream order, and vertex columns attach to the piece last
// added, so a glat pair must follow its piece.
void read_line(file_iterator range, cad::line& l)
{
    for (const file_iterator end = range.end(); range != end; range.next())
    {
        const uint32_t tag = range.tag();
        if (tag == fourcc("Colr"))
            read_rgba(range, l, fourcc("lcol"));
        else if (tag == fourcc("Size"))
            read_size(range, l, fourcc("lwid"), 1000.0);
        else if (read_piece(tag, range, l.pieces))
            continue;
        else if (tag == fourcc("glat"))
        {
            // A glat block gives only the key; the values are in the very next block. Key 7
            // followed by a glvi block of 12 bytes fills int_columns[7] with three integers. The
            // extra next() steps onto the values, and the loop's own next() then leaves them.
            const auto key = fixed<uint32_t>(range);
            range.next();
            // Null when there is no piece yet or its type carries no vertex columns; both cases
            // throw. The end is tested before the tag is read, as the key may be the last block.
            auto* target =
                l.pieces.empty() ? nullptr : dynamic_cast<cad::geom::vertex_attributes*>(&l.pieces.back());
            if (range == end || !target)
                throw std::runtime_error("vgf::read_line: missing vertex attributes");
            const uint32_t value_tag = range.tag();
            if (value_tag == fourcc("glvi"))
                read_array(range, 4, target->int_columns[key],
                           [](const ByteReader& r, std::size_t at) { return r.get<int32_t>(at); });
            else if (value_tag == fourcc("glvd"))
                read_array(range, 8, target->real_columns[key],
                           [](const ByteReader& r, std::size_t at) { return r.get<double>(at); });
            else
                throw std::runtime_error("vgf::read_line: missing vertex attributes");
        }
        else
            read_attribute(tag, range, l);
    }
}

void read_area(file_iterator range, cad::area& a)
{
    for (const file_iterator end = range.end(); range != end; range.next())
    {
        const uint32_t tag = range.tag();
        if (tag == fourcc("Colr"))
            read_rgba(range, a, fourcc("lcol"));
        else if (tag == fourcc("Size"))
            read_size(range, a, fourcc("lwid"), 1000.0);
        else if (tag == fourcc("edge"))
        {
            // An edge block opens a new boundary, and the geometry after it belongs to that
            // boundary until the next edge block. A nonzero byte marks a hole.
            const bool hole = fixed<uint8_t>(range) != 0;
            a.edges.emplace_back();
            a.edges.back().hole = hole;
        }
        else if (is_geometry(tag))
        {
            // A piece before the first boundary has nowhere to go.
            if (a.edges.empty())
                throw structure_error();
            read_piece(tag, range, a.edges.back().pieces);
        }
        else
            read_attribute(tag, range, a);
    }
}

void read_icon(file_iterator range, cad::point_3d& p)
{
    read_point(range, p, true);
}

void read_label(file_iterator range, cad::point_3d& p)
{
    read_point(range, p, false);
}

// The flags arrive from the block header through read_element. Size goes unscaled to fsiz here,
// whereas lines and areas divide it by 1000 for lwid.
void read_point_cloud(file_iterator range, cad::point_cloud& cloud, uint16_t flags)
{
    if (flags & 2)
        cloud.int_attributes[1021] = 1;
    for (const file_iterator end = range.end(); range != end; range.next())
    {
        const uint32_t tag = range.tag();
        if (tag == fourcc("Colr"))
            read_rgba(range, cloud, fourcc("fncl"));
        else if (tag == fourcc("Size"))
            read_size(range, cloud, fourcc("fsiz"), 1.0);
        else if (tag == fourcc("data"))
            read_array(range, 24, cloud.points, point_3d_at);
        else if (tag == fourcc("decm"))
            cloud.int_attributes[1024] = fixed<int32_t>(range);
        else
            read_attribute(tag, range, cloud);
    }
}

// Vertices and triangles may come in either order, so indices are checked only after the last
// block. With 3 vertices the valid indices are 0 to 2, and a triangle {0, 1, 3} fails the read.
void read_triangle_mesh(file_iterator range, cad::triangle_mesh& mesh)
{
    for (const file_iterator end = range.end(); range != end; range.next())
    {
        const uint32_t tag = range.tag();
        if (tag == fourcc("Colr"))
            read_rgba(range, mesh, fourcc("lcol"));
        else if (tag == fourcc("vtcs"))
            read_array(range, 24, mesh.vertices, point_3d_at);
        else if (tag == fourcc("trgs"))
            read_array(range, 12, mesh.triangles,
                       [](const ByteReader& r, std::size_t at) {
                           return std::array<unsigned, 3>{r.get<uint32_t>(at), r.get<uint32_t>(at + 4),
                                                          r.get<uint32_t>(at + 8)};
                       });
        else
            read_attribute(tag, range, mesh);
    }
    // A triangle that names a vertex the mesh does not hold would send every user out of bounds.
    for (const auto& triangle : mesh.triangles)
        for (unsigned index : triangle)
            if (index >= mesh.vertices.size())
                throw structure_error();
}

// The layout is packed: five doubles fill bytes 0 to 39 and the direction flag is byte 40. The end
// points are not stored, so they are computed once angles, centre, radius and direction are set.
cad::geom::arc read_arc(file_iterator& block)
{
    const std::vector<uint8_t> bytes = block.read_bytes(41);
    const ByteReader r(bytes);
    cad::geom::arc arc;
    arc.start_angle = r.get<double>(0);
    arc.end_angle = r.get<double>(8);
    arc.centre = {r.get<double>(16), r.get<double>(24)};
    arc.radius = r.get<double>(32);
    arc.counter_clockwise = r.u8(40) != 0;
    arc.compute_end_points();
    return arc;
}

// The first 41 bytes match the plane arc. The two doubles after the flag start at the odd offset
// 41 and go to compute_end_points, not into the centre, whose z is set to 0.
cad::geom::arc_3d read_arc_3d(file_iterator& block)
{
    const std::vector<uint8_t> bytes = block.read_bytes(57);
    const ByteReader r(bytes);
    cad::geom::arc_3d arc;
    arc.start_angle = r.get<double>(0);
    arc.end_angle = r.get<double>(8);
    arc.centre = {r.get<double>(16), r.get<double>(24), 0.0};
    arc.radius = r.get<double>(32);
    arc.counter_clockwise = r.u8(40) != 0;
    arc.compute_end_points(r.get<double>(41), r.get<double>(49));
    return arc;
}

// Seven doubles take 56 bytes, which puts the flag at byte 56 and makes the payload 57 bytes.
cad::geom::elliptical_arc read_elliptical_arc(file_iterator& block)
{
    const std::vector<uint8_t> bytes = block.read_bytes(57);
    const ByteReader r(bytes);
    cad::geom::elliptical_arc arc;
    for (std::size_t i = 0; i < arc.values.size(); ++i)
        arc.values[i] = r.get<double>(8 * i);
    arc.flag = r.u8(56) != 0;
    return arc;
}

// The payload is a point count n, n points of 24 bytes, a knot count m and m knots of 8 bytes. The
// degree is not stored but follows from the two counts.
cad::geom::spline read_spline(file_iterator& block)
{
    const std::vector<uint8_t> bytes = block.read_payload();
    const ByteReader r(bytes);
    std::size_t at = 0;
    if (!r.fits(at, 4))
        throw end_of_buffer_read_error();
    const uint32_t n = r.get<uint32_t>(at);
    at += 4;
    // Dividing the remaining bytes avoids an overflowing product, and testing before resize keeps
    // a false count from asking for a huge allocation. With 100 bytes left, 4 points fit and n = 5
    // throws.
    if ((bytes.size() - at) / 24 < n)
        throw end_of_buffer_read_error();
    cad::geom::spline spline;
    spline.control_points.resize(n);
    for (auto& point : spline.control_points)
    {
        point = point_3d_at(r, at);
        at += 24;
    }
    if (!r.fits(at, 4))
        throw end_of_buffer_read_error();
    const uint32_t m = r.get<uint32_t>(at);
    at += 4;
    if ((bytes.size() - at) / 8 < m)
        throw array_read_error();
    spline.knots.resize(m);
    for (double& knot : spline.knots)
    {
        knot = r.get<double>(at);
        at += 8;
    }
    // Signed 64-bit arithmetic lets too few knots give a negative degree instead of wrapping. Four
    // points and 8 knots give 8 - 4 - 1 = 3, which passes; 5 knots give 0 and throw.
    const int64_t degree = static_cast<int64_t>(m) - static_cast<int64_t>(n) - 1;
    if (degree < 1)
        throw std::logic_error("spline degree must be positive");
    // A degree p needs at least p + 1 control points: 3 points with 7 knots give degree 3 and are
    // refused.
    if (degree >= static_cast<int64_t>(n))
        throw std::logic_error("spline does not have enough control points for the given polynomial degree");
    spline.degree = static_cast<int32_t>(degree);
    return spline;
}

// A tag that matches nothing is left unread and the caller's loop moves on, so unknown blocks do
// not stop a read. ipre and clsc are stored under other keys, icid and cscl, and must be looked up
// there.
void read_attribute(uint32_t tag, file_iterator& block, cad::primitive& element)
{
    // Case matters: Idnr sets the element's id, while idnr is an ordinary integer attribute.
    if (tag == fourcc("Idnr"))
        element.id = fixed<uint32_t>(block);
    else if (among(int_tags, tag))
        element.int_attributes[tag] = fixed<int32_t>(block);
    else if (tag == fourcc("ipre"))
        element.int_attributes[fourcc("icid")] = fixed<int32_t>(block);
    else if (among(real_tags, tag))
        element.real_attributes[tag] = fixed<double>(block);
    else if (among(colour_tags, tag))
        element.colour_attributes[tag] = cad::colour_from_argb(fixed<uint32_t>(block));
    else if (among(text_tags, tag))
        read_text(block, element.text_attributes[tag]);
    else if (tag == fourcc("clsc"))
        read_text(block, element.text_attributes[fourcc("cscl")]);
    else if (tag == fourcc("cstm"))
    {
        // The map is read in full before the old attributes are cleared, so a malformed block
        // leaves them as they were. A second cstm block replaces the first, and an empty one
        // clears everything.
        const std::map<std::string, std::string> map = read_text_map(block);
        element.custom_attributes.clear();
        element.custom_attributes.insert(map.begin(), map.end());
    }
}

void read_text(file_iterator& block, std::string& text)
{
    // An empty payload keeps the text already there. Callers pass an entry obtained with
    // operator[], so the key exists even when no text was read.
    if (block.size() == 0)
        return;
    const std::vector<uint8_t> bytes = block.read_payload();
    text.assign(bytes.begin(), bytes.end());
}

// A count comes first, then a length before each key and each value. One pair a = bc takes 15
// bytes: 4 for the count, 4 + 1 for the key and 4 + 2 for the value.
std::map<std::string, std::string> read_text_map(file_iterator& block)
{
    std::map<std::string, std::string> map;
    if (block.size() == 0)
        return map;
    const std::vector<uint8_t> bytes = block.read_payload();
    const ByteReader r(bytes);
    std::size_t at = 0;
    const auto text_at = [&]
    {
        if (!r.fits(at, 4))
            throw structure_error();
        const uint32_t length = r.get<uint32_t>(at);
        at += 4;
        // Tested before the iterators are formed, as they must not pass the end of bytes. A count
        // that is too high is caught here or at the length check once the bytes run out.
        if (!r.fits(at, length))
            throw structure_error();
        std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        return text;
    };
    if (!r.fits(at, 4))
        throw structure_error();
    const uint32_t count = r.get<uint32_t>(at);
    at += 4;
    for (uint32_t i = 0; i < count; ++i)
    {
        // The key needs its own statement: since C++17 an assignment evaluates its right side
        // first, so two calls in one line would take the value for the key. A repeated key keeps
        // its last value.
        std::string key = text_at();
        map[std::move(key)] = text_at();
    }
    return map;
}

void read_vertices(file_iterator& block, cad::geom::line& polyline)
{
    read_array(block, 16, polyline.points,
               [](const ByteReader& r, std::size_t at) {
                   return vertex<double>{r.get<double>(at), r.get<double>(at + 8)};
               });
}

std::unique_ptr<cad::primitive> read_primitive(std::istream& stream)
{
    file_iterator top(stream, 0, 0);
    cad::group holder;
    for (const file_iterator end = top.end(); top != end; top.next())
    {
        const uint32_t tag = top.tag();
        // At most one element is held between steps: read_element appends the new one, then its
        // predecessor at the front is erased. Attribute blocks before the first element have no
        // owner and are passed over.
        const std::size_t before = holder.children.size();
        if (read_element(tag, top, holder))
        {
            // The new element replaces the one held so far.
            if (before > 0)
                holder.children.erase(holder.children.begin());
        }
        else if (!holder.children.empty())
            read_attribute(tag, top, holder.children.back());
    }
    if (holder.children.empty())
        return nullptr;
    // The inner release takes the element out of the holder, which would otherwise delete it on
    // return; the outer one gives the raw pointer to the result.
    return std::unique_ptr<cad::primitive>(holder.children.release(holder.children.begin()).release());
}
} // namespace Vek::vgf

namespace Vek::cad
{
group::group(const std::wstring& path)
{
    // If reading throws, construction does not complete, so the caller gets no half-read group.
    vgf::read_file(path, *this);
}

group::group(std::istream& stream, int32_t start, int64_t size)
{
    // The number of renumbered identifiers is dropped here.
    vgf::read_model(vgf::file_iterator(stream, start, size), *this);
}
} // namespace Vek::cad
