/*
 * Lays a project out as one block of bytes in memory, without touching the disk. After the header
 * nothing but order tells the values apart, so a change to what is put, or when, needs the same
 * change in the reader. Where put is called without an explicit type, the field's own type sets
 * its width in the file, and changing that type changes the format. The header is filled by
 * offset, the sections after it are appended one by one, and the end mark closes the image.
 */
#include "engine/file/project_writer.h"

#include "engine/file/byte_writer.h"
#include "engine/file/project_format.h"

#include <algorithm>
#include <cstring>

namespace Vek::engine
{
namespace
{
namespace ff = file_format;

// Copies at most width - 1 bytes into a field of zeros, so the text in the file ends with a zero.
// In a field of 32 a text of 40 characters keeps its first 31, and one of 5 is followed by 27
// zeros.
void put_fixed(byte_writer& out, std::size_t offset, const std::string& text, std::size_t width)
{
    std::vector<char> field(width, '\0');
    std::memcpy(field.data(), text.data(), std::min(text.size(), width - 1));
    for (std::size_t i = 0; i < width; ++i)
        out.put_at<char>(offset + i, field[i]);
}

void put_header(byte_writer& out, const project& content, const write_stamp& stamp)
{
    // The header is first laid down at its full 128 bytes, the magic and 120 zeros, and the fields
    // are then set in place by their offsets. The temporary vector lives until put_raw returns, so
    // its pointer holds for the call.
    out.put_raw(ff::magic.data(), ff::magic.size());
    out.put_raw(std::vector<uint8_t>(ff::header_size - ff::magic.size()).data(),
                ff::header_size - ff::magic.size());
    // Deleted records are left out here but counted in at_records: ten records, two of them
    // deleted and five of the others points, give 10 and 5. read_project counts again and refuses
    // a file that differs.
    int32_t points = 0;
    for (const record& r : content.records)
        points += !r.deleted && r.type == record_type::point;
    out.put_at<uint32_t>(ff::at_version, ff::version);
    out.put_at<uint32_t>(ff::at_header_size, ff::header_size);
    out.put_at<int32_t>(ff::at_dbase_version, ff::dbase_version);
    out.put_at<int32_t>(ff::at_app_major, content.app_major);
    out.put_at<int32_t>(ff::at_app_minor, content.app_minor);
    out.put_at<int32_t>(ff::at_layers, static_cast<int32_t>(content.layers.size()));
    out.put_at<int32_t>(ff::at_records, static_cast<int32_t>(content.records.size()));
    out.put_at<int32_t>(ff::at_points, points);
    out.put_at<int32_t>(ff::at_images, static_cast<int32_t>(content.images.size()));
    out.put_at<int32_t>(ff::at_max_objects, stamp.max_objects);
    out.put_at<int32_t>(ff::at_unit_code, content.units.code);
    put_fixed(out, ff::at_writer, stamp.writer, ff::writer_size);
    put_fixed(out, ff::at_written, stamp.written, ff::written_size);
}

void put_settings(byte_writer& out, const project& content)
{
    const unit_settings& u = content.units;
    out.put(u.factor);
    out.put(u.value2);
    out.put(u.value3);
    // The same code also stands in the header, and the reader wants the two equal.
    out.put(u.code);
    out.put(u.value5);
    out.put(u.value6);
    for (const std::string& text : u.texts)
        out.put_text(text);
    out.put(content.current_layer);
    out.put(content.isolate_on);
    out.put(content.isolate_layer);
    out.put(content.display.value);
    for (int32_t v : content.display.ints)
        out.put(v);
    for (const grid_settings& g : content.grids)
    {
        out.put(g.dx);
        out.put(g.dy);
        out.put(g.x0);
        out.put(g.y0);
        out.put(g.on);
        out.put(g.value1);
        out.put(g.value2);
    }
}

// A layer's index is its place in this vector and is not written; records, DTMs and the current
// layer refer to it.
void put_layers(byte_writer& out, const project& content)
{
    out.put<uint32_t>(static_cast<uint32_t>(content.layers.size()));
    for (const layer& l : content.layers)
    {
        out.put_text(l.name);
        out.put(l.d1);
        out.put(l.d2);
        // The order has to match the list of pointers in read_layers, as nothing in the file names
        // the values.
        for (int32_t v :
             {l.colour, l.colour2, l.value5, l.dtm, l.visible, l.locked, l.value9, l.value10, l.value11})
            out.put(v);
    }
}

// The total size of a definition is not written, because the reader gets it back from the fields.
// Rows refer to a definition by its place in this list.
void put_definitions(byte_writer& out, const project& content)
{
    out.put<uint32_t>(static_cast<uint32_t>(content.definitions.size()));
    for (const attribute_definition& d : content.definitions)
    {
        out.put_text(d.name);
        out.put<uint32_t>(static_cast<uint32_t>(d.fields.size()));
        for (const attribute_field& f : d.fields)
        {
            out.put_text(f.name);
            out.put(static_cast<int32_t>(f.kind));
            out.put(f.size);
        }
    }
}

void put_images(byte_writer& out, const project& content)
{
    out.put<uint32_t>(static_cast<uint32_t>(content.images.size()));
    for (const image& i : content.images)
    {
        for (double v : i.reals)
            out.put(v);
        out.put(i.value);
        out.put(i.view);
        out.put_text(i.name);
    }
}

void put_line_header(byte_writer& out, const line_header& h)
{
    out.put(h.value);
    out.put(h.station);
    out.put(h.elevation);
}

// No handle is written: the place of the record in the file stands for it. That is why a deleted
// record still puts its flag byte instead of being skipped.
void put_record(byte_writer& out, const record& r)
{
    out.put_u8(r.deleted);
    if (r.deleted)
        return;
    // The type goes first, as the reader needs it to know what follows the name.
    for (int32_t v : {static_cast<int32_t>(r.type), r.layer, r.colour, r.info4, r.link, r.info6, r.info7,
                      r.flags, r.view})
        out.put(v);
    out.put_text(r.name);
    switch (r.type)
    {
    case record_type::point:
        out.put(r.point_number);
        out.put(r.x);
        out.put(r.y);
        out.put(r.z);
        // The label values follow even when this flag is 0, and the reader counts on them.
        out.put_u8(r.labelled);
        for (double v : r.label->reals)
            out.put(v);
        for (int32_t v : r.label->ints)
            out.put(v);
        break;
    case record_type::polyline:
        put_line_header(out, r.line->header);
        out.put_u8(r.closed);
        out.put<uint32_t>(static_cast<uint32_t>(r.line->vertices.size()));
        for (const vertex_xy& v : r.line->vertices)
        {
            out.put(v.x);
            out.put(v.y);
        }
        break;
    case record_type::set:
        put_line_header(out, r.line->header);
        out.put<uint32_t>(static_cast<uint32_t>(r.line->entries.size()));
        for (int32_t e : r.line->entries)
            out.put(e);
        break;
    case record_type::text:
        for (int32_t v : r.text->ints)
            out.put(v);
        for (double v : r.text->reals)
            out.put(v);
        out.put_text(r.text->text);
        break;
    case record_type::block_insert:
        out.put_text(r.insert->block);
        for (int32_t v : r.insert->ints)
            out.put(v);
        for (double v : r.insert->reals)
            out.put(v);
        break;
    // These two types have no data of their own, but their attribute rows still follow.
    case record_type::table:
    case record_type::attribute:
        break;
    }
    out.put<uint32_t>(static_cast<uint32_t>(r.attributes.size()));
    for (const attribute_row& row : r.attributes)
    {
        out.put(row.definition);
        out.put(row.element);
        // No length goes with the bytes. Their number has to equal the size of the row's
        // definition, since the reader takes exactly that many; a row of another length would
        // shift all that comes after it.
        out.put_raw(row.bytes.data(), row.bytes.size());
    }
}

// The caller leaves this out for an empty list, because the reader refuses a section with a count
// of 0.
void put_dtms(byte_writer& out, std::span<const saved_dtm> dtms)
{
    out.put_raw(ff::dtm_mark.data(), ff::dtm_mark.size());
    out.put<uint32_t>(static_cast<uint32_t>(dtms.size()));
    for (const saved_dtm& d : dtms)
    {
        out.put(d.layer);
        out.put(d.angle);
        out.put(d.distance);
        out.put(d.left_out);
        out.put<uint32_t>(static_cast<uint32_t>(d.numbers.size()));
        for (const int32_t number : d.numbers)
            out.put(number);
        out.put<uint32_t>(static_cast<uint32_t>(d.triangles.size()));
        // Three corners of 4 bytes, the 12 bytes per triangle that read_dtms reckons with.
        for (const auto& t : d.triangles)
            for (const uint32_t corner : t)
                out.put(corner);
        out.put(d.digest);
    }
}
} // namespace

// The order of the calls is the order of the file: settings before layers, and layers and
// definitions before the records that refer to them.
std::vector<uint8_t> write_project(const project& content, const write_stamp& stamp,
                                   std::span<const saved_dtm> dtms)
{
    byte_writer out;
    put_header(out, content, stamp);
    put_settings(out, content);
    put_layers(out, content);
    put_definitions(out, content);
    put_images(out, content);
    // Deleted records are included, so the count equals the number of flag bytes that follow.
    out.put<uint32_t>(static_cast<uint32_t>(content.records.size()));
    for (const record& r : content.records)
        put_record(out, r);
    // With no DTMs not even the mark is written; the reader then finds just the 8 bytes of the end
    // mark left.
    if (!dtms.empty())
        put_dtms(out, dtms);
    out.put_raw(ff::end_mark.data(), ff::end_mark.size());
    return out.bytes();
}
} // namespace Vek::engine
