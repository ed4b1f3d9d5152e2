/*
 * Rebuilds a project from the bytes of a project file and throws when a check fails. One
 * byte_cursor moves forward through the sections, so a section's function has to consume exactly
 * the bytes the writer put there, and read_project calls them in file order. Later sections lean
 * on earlier ones: a record's layer, its attribute definitions and the width of its rows are
 * looked up in the project filled so far. The header is parsed by itself first, and its counts are
 * compared at the end with what was really read.
 */
#include "engine/file/project_reader.h"

#include "engine/api/tm_results.h"
#include "engine/file/byte_writer.h"
#include "engine/store/failure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>

namespace Vek::engine
{
namespace
{
namespace ff = file_format;

void check(bool condition)
{
    require(condition, TM_ERR_FORMAT);
}

// No coordinate, height, size or angle the engine stores is infinite or NaN; one in a file is damage.
double finite(byte_cursor& in)
{
    const double value = in.get<double>();
    check(std::isfinite(value));
    return value;
}

void read_settings(byte_cursor& in, project& p)
{
    unit_settings& u = p.units;
    u.factor = in.get<double>();
    u.value2 = in.get<double>();
    u.value3 = in.get<double>();
    u.code = in.get<int32_t>();
    u.value5 = in.get<int32_t>();
    u.value6 = in.get<int32_t>();
    for (std::string& text : u.texts)
        text = in.get_text(unit_text_size - 1);
    // The layer count is not known yet, so these layer indexes are stored untested; read_layers
    // tests them once it has the count.
    p.current_layer = in.get<int32_t>();
    p.isolate_on = in.get<int32_t>();
    p.isolate_layer = in.get<int32_t>();
    p.display.value = in.get<double>();
    for (int32_t& v : p.display.ints)
        v = in.get<int32_t>();
    for (grid_settings& g : p.grids)
    {
        g.dx = in.get<double>();
        g.dy = in.get<double>();
        g.x0 = in.get<double>();
        g.y0 = in.get<double>();
        g.on = in.get<int32_t>();
        g.value1 = in.get<int32_t>();
        g.value2 = in.get<int32_t>();
    }
}

void read_layers(byte_cursor& in, project& p)
{
    // The argument is the least a layer can take: 2 bytes for the length of an empty name, 16 for
    // two doubles and 36 for nine integers, 54 in all. A value added to the layer has to be added
    // here too.
    const uint32_t count = in.get_count(2 + 2 * 8 + 9 * 4);
    check(count >= 1 && count <= ff::max_layers);
    p.layers.assign(count, layer{});
    for (layer& l : p.layers)
    {
        l.name = in.get_text(layer_name_length);
        l.d1 = in.get<double>();
        l.d2 = in.get<double>();
        for (int32_t* v : {&l.colour, &l.colour2, &l.value5, &l.dtm, &l.visible, &l.locked, &l.value9,
                           &l.value10, &l.value11})
            *v = in.get<int32_t>();
    }
    // With 3 layers the current layer may be 0 to 2, and the isolated layer may also be -1. The
    // cast of count is exact because max_layers bounds it above.
    const auto in_range = [&](int32_t index) { return index >= 0 && index < static_cast<int32_t>(count); };
    check(in_range(p.current_layer) && (p.isolate_layer == -1 || in_range(p.isolate_layer)));
}

// A definition's size is not in the file: it comes from adding the fields again, and read_record
// later takes that many bytes for a row. The order of the definitions matters as well, since rows
// name them by index.
void read_definitions(byte_cursor& in, project& p)
{
    const uint32_t count = in.get_count(2 + 4);
    std::set<std::string> names;
    for (uint32_t i = 0; i < count; ++i)
    {
        attribute_definition d;
        d.name = in.get_text(attribute_name_length);
        // insert reports false for a name already in the set, so a second definition of the same
        // name ends the read.
        check(!d.name.empty() && names.insert(d.name).second);
        const uint32_t fields = in.get_count(2 + 4 + 4);
        for (uint32_t f = 0; f < fields; ++f)
        {
            std::string name = in.get_text(attribute_name_length);
            const int32_t kind = in.get<int32_t>();
            const int32_t size = in.get<int32_t>();
            check(!name.empty() && !d.find(name));
            // The kind is still an unchecked number from the file here; the default branch refuses
            // any value that is none of the three kinds, before add_field sees it.
            switch (static_cast<attribute_kind>(kind))
            {
            case attribute_kind::integer:
                check(size == 4);
                break;
            case attribute_kind::real:
                check(size == 8);
                break;
            case attribute_kind::text:
                check(size >= 1 && size <= attribute_text_limit);
                break;
            default:
                check(false);
            }
            d.add_field(std::move(name), static_cast<attribute_kind>(kind), size);
            // Tested after each field, so that a long list of fields stops at the first one that
            // goes over the limit.
            check(d.size <= attribute_definition_limit);
        }
        p.definitions.push_back(std::move(d));
    }
}

void read_images(byte_cursor& in, project& p)
{
    // 42 bytes at least: four doubles, two integers and the length of an empty name.
    const uint32_t count = in.get_count(4 * 8 + 2 * 4 + 2);
    for (uint32_t i = 0; i < count; ++i)
    {
        image m;
        for (double& v : m.reals)
            v = in.get<double>();
        m.value = in.get<int32_t>();
        m.view = in.get<int32_t>();
        check(m.view >= 0 && m.view < view_count);
        m.name = in.get_text(ff::max_image_name);
        p.images.push_back(std::move(m));
    }
}

line_header read_line_header(byte_cursor& in)
{
    line_header h;
    h.value = in.get<int32_t>();
    h.station = finite(in);
    h.elevation = finite(in);
    return h;
}

// Reads the part common to the types, then the part of the one type, then the attribute rows. The
// layers and definitions of p must be complete, because indexes are tested against them.
record read_record(byte_cursor& in, const project& p)
{
    record r;
    // A deleted record is this flag alone, yet it still takes a place in the records, so the
    // handles after it do not shift.
    if (in.get_flag())
    {
        r.deleted = true;
        return r;
    }
    const int32_t type = in.get<int32_t>();
    // Tested before the cast, so the switch below can do without a default.
    check(is_known_type(type));
    r.type = static_cast<record_type>(type);
    for (int32_t* v : {&r.layer, &r.colour, &r.info4, &r.link, &r.info6, &r.info7, &r.flags, &r.view})
        *v = in.get<int32_t>();
    check(r.layer >= 0 && r.layer < static_cast<int32_t>(p.layers.size()));
    check(r.view >= 0 && r.view < view_count);
    r.name = in.get_text(record_name_length);
    switch (r.type)
    {
    case record_type::point:
        r.point_number = in.get<int32_t>();
        check(r.point_number > 0);
        r.x = finite(in);
        r.y = finite(in);
        r.z = finite(in);
        r.labelled = in.get_flag();
        // The label values are in the file whether or not the point is labelled; skipping them
        // would put the cursor out of step.
        for (double& v : r.label->reals)
            v = in.get<double>();
        for (int32_t& v : r.label->ints)
            v = in.get<int32_t>();
        break;
    case record_type::polyline:
    {
        r.line->header = read_line_header(in);
        r.closed = in.get_flag();
        const uint32_t count = in.get_count(16);
        r.line->vertices.resize(count);
        for (vertex_xy& v : r.line->vertices)
        {
            v.x = finite(in);
            v.y = finite(in);
        }
        break;
    }
    case record_type::set:
    {
        r.line->header = read_line_header(in);
        const uint32_t count = in.get_count(4);
        r.line->entries.resize(count);
        for (int32_t& e : r.line->entries)
        {
            // Negative entries are accepted, but INT32_MIN is not: its negation does not fit an
            // int32_t.
            e = in.get<int32_t>();
            // A set may name a point that is gone (the consistency pass repairs it), never point 0.
            check(e != 0 && e != INT32_MIN);
        }
        break;
    }
    case record_type::text:
        for (int32_t& v : r.text->ints)
            v = in.get<int32_t>();
        for (double& v : r.text->reals)
            v = finite(in);
        r.text->text = in.get_text(ff::max_text);
        break;
    case record_type::block_insert:
        r.insert->block = in.get_text(ff::max_block_name);
        for (int32_t& v : r.insert->ints)
            v = in.get<int32_t>();
        for (double& v : r.insert->reals)
            v = finite(in);
        break;
    case record_type::table:
    case record_type::attribute:
        break;
    }
    // 8 bytes cover the two indexes of a row; its value bytes come on top and differ by
    // definition.
    const uint32_t rows = in.get_count(8);
    std::set<std::pair<int32_t, int32_t>> seen;
    for (uint32_t i = 0; i < rows; ++i)
    {
        attribute_row row;
        row.definition = in.get<int32_t>();
        row.element = in.get<int32_t>();
        check(row.definition >= 0 && row.definition < static_cast<int32_t>(p.definitions.size()));
        // Elements count from 1, and a definition may be given once per element: rows (2, 1) and
        // (2, 3) pass together, a second (2, 1) fails.
        check(row.element >= 1 && seen.emplace(row.definition, row.element).second);
        // The file gives no length for the row; the definition does, which is why its index is
        // tested first.
        row.bytes = in.get_raw(static_cast<std::size_t>(p.definitions[row.definition].size));
        r.attributes.push_back(std::move(row));
    }
    return r;
}

// The DTM section; only its form is checked here.
std::vector<saved_dtm> read_dtms(byte_cursor& in, const project& p)
{
    in.need(ff::dtm_mark.size());
    for (const char c : ff::dtm_mark)
        check(in.get<uint8_t>() == static_cast<uint8_t>(c));
    const uint32_t count = in.get_count(4 + 8 + 8 + 4 + 4 + 4 + 8);
    // The writer leaves the section out when there are no DTMs, so a count of 0 is damage.
    check(count >= 1);
    std::vector<saved_dtm> dtms(count);
    for (saved_dtm& d : dtms)
    {
        d.layer = in.get<int32_t>();
        check(d.layer >= 0 && d.layer < static_cast<int32_t>(p.layers.size()));
        d.angle = finite(in);
        d.distance = finite(in);
        d.left_out = in.get<int32_t>();
        d.numbers.resize(in.get_count(4));
        for (int32_t& number : d.numbers)
            number = in.get<int32_t>();
        d.triangles.resize(in.get_count(12));
        // A corner is a place in d.numbers; its range is left to the code that judges the DTM.
        for (auto& t : d.triangles)
            for (uint32_t& corner : t)
                corner = in.get<uint32_t>();
        d.digest = in.get<uint64_t>();
    }
    return dtms;
}
} // namespace

file_format::header read_project_header(std::span<const uint8_t> bytes)
{
    byte_cursor in(bytes);
    // Has to come before memcmp, which reads the bytes without the cursor's bounds.
    in.need(ff::header_size);
    check(std::memcmp(bytes.data(), ff::magic.data(), ff::magic.size()) == 0);
    byte_cursor fields(bytes, ff::at_version);
    check(fields.get<uint32_t>() == ff::version && fields.get<uint32_t>() == ff::header_size);
    file_format::header h;
    // The nine integers lie back to back from offset 16 to 51, so the order of this list is the
    // layout and has to match the at_ constants.
    for (int32_t* v : {&h.dbase_version, &h.app_major, &h.app_minor, &h.layers, &h.records, &h.points,
                       &h.images, &h.max_objects, &h.unit_code})
        *v = fields.get<int32_t>();
    for (char& c : h.writer)
        c = static_cast<char>(fields.get<uint8_t>());
    for (char& c : h.written)
        c = static_cast<char>(fields.get<uint8_t>());
    // The last byte is forced to zero, so both texts end inside their arrays whatever the file
    // holds.
    h.writer.back() = '\0';
    h.written.back() = '\0';
    return h;
}

project read_project(std::span<const uint8_t> bytes, std::vector<saved_dtm>* dtms)
{
    const file_format::header h = read_project_header(bytes);
    byte_cursor in(bytes, ff::header_size);
    project p;
    p.app_major = h.app_major;
    p.app_minor = h.app_minor;
    read_settings(in, p);
    read_layers(in, p);
    read_definitions(in, p);
    read_images(in, p);
    // 1 byte is the least a record can take: the flag of a deleted one.
    const uint32_t count = in.get_count(1);
    p.records.reserve(count);
    int32_t points = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        p.records.push_back(read_record(in, p));
        points += !p.records.back().deleted && p.records.back().type == record_type::point;
    }
    // Nothing in the header tells of a DTM section; more than the 8 bytes of the end mark left
    // over means there is one. It is read even when the caller wants no DTMs, so that damage in it
    // is found. Without the section *dtms stays as it was.
    if (in.left() > ff::end_mark.size())
    {
        std::vector<saved_dtm> kept = read_dtms(in, p);
        if (dtms)
            *dtms = std::move(kept);
    }
    // The exact length refuses extra bytes after the mark and makes the next line compare the very
    // bytes the cursor has reached.
    check(in.left() == ff::end_mark.size());
    check(std::equal(ff::end_mark.begin(), ff::end_mark.end(), bytes.end() - ff::end_mark.size()));
    // The records count includes deleted ones, the points count does not; put_header counts the
    // same way.
    check(h.layers == static_cast<int32_t>(p.layers.size()) && h.records == static_cast<int32_t>(count) &&
          h.points == points && h.images == static_cast<int32_t>(p.images.size()) &&
          h.unit_code == p.units.code);
    return p;
}
} // namespace Vek::engine
