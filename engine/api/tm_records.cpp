/*
 * Creates, reads, edits, converts and deletes the records of an open project: points, polylines,
 * sets of points, texts and block inserts. Calls that only read run their body through
 * with_project, those that alter records through changing_project, and a body refuses bad input by
 * throwing a failure with a TM_ERR_ code. New records start in new_record, which checks layer and
 * view, and enter the project through the context's add. Points have both a record handle and a
 * point number; sets store signed point numbers, while polylines hold their own coordinates.
 * Indexes into vertices and entries count from 1.
 */
#include "engine/api/tm_records.h"

#include "engine/api/context.h"
#include "engine/store/failure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

using namespace Vek::engine;

namespace
{
// Starts a record of the given type that is not yet part of the project; the caller fills it and
// passes it to c.add. The colour is taken from the layer, so a caller with a colour of its own
// must set it afterwards, as the text and block insert calls do.
record new_record(record_type type, context& c, int layer, int view)
{
    // Called for its check alone, the result being dropped; it has to come before the direct index
    // into layers further down.
    c.data.layer_at(layer);
    require(view >= 0 && view < view_count, TM_ERR_ARGUMENT);
    record r;
    r.type = type;
    r.layer = layer;
    r.view = view;
    r.colour = c.data.content().layers[layer].colour;
    return r;
}

// Turns a point number into its record handle. The store answers 0 for a number without a point,
// which becomes TM_ERR_NOT_FOUND here so that no caller goes on with handle 0.
int32_t point_handle(const context& c, int number)
{
    const int32_t handle = c.data.point_record(number);
    require(handle != 0, TM_ERR_NOT_FOUND);
    return handle;
}

// Takes a positive point number. Callers holding a signed set entry must strip the sign first, and
// some call this only to prove that the point exists.
const record& point_by_number(const context& c, int number)
{
    return c.data.live(point_handle(c, number));
}

// Polylines and sets both carry a line body with a header, so the header calls and TM_CloseRec
// accept either type. The bodies differ in use: a polyline fills vertices, a set fills entries.
bool is_line(const record& r)
{
    return r.type == record_type::polyline || r.type == record_type::set;
}

const record& line(const context& c, int handle)
{
    const record& r = c.data.live(handle);
    require(is_line(r), TM_ERR_TYPE);
    return r;
}

// Checks the type on the read-only record first, so a handle of the wrong type is refused before
// write access to it is asked for.
record& writable_line(context& c, int handle)
{
    require(is_line(c.data.live(handle)), TM_ERR_TYPE);
    return c.data.writable(handle);
}

// Checks an inclusive range counted from 1. With five elements, 2 to 4 passes, while 0 to 3, 4 to
// 2 and 3 to 6 are refused; with no elements every range is refused. Passing the same index twice
// checks a single position.
void check_range(int first, int last, std::size_t count)
{
    require(first >= 1 && first <= last && last <= static_cast<int>(count), TM_ERR_ARGUMENT);
}

// Takes text up to the first zero byte, the given length or the limit, whichever comes first. A
// length of 10 over "ABC" and its zero byte gives three characters. Length 0 gives an empty
// string, but a null pointer is refused even then.
std::string counted_text(const char* text, int length, std::size_t limit)
{
    require(text != nullptr && length >= 0, TM_ERR_ARGUMENT);
    return std::string(text, ::strnlen(text, std::min<std::size_t>(static_cast<std::size_t>(length), limit)));
}

// Shared by the single point call, the block call and the conversion to a set. It returns the
// record handle, not the point number; callers that need the number read it back from the stored
// record.
int32_t add_point(context& c, double x, double y, double z, int layer, int view, std::string name = {})
{
    require_finite({x, y, z});
    record r = new_record(record_type::point, c, layer, view);
    r.x = x;
    r.y = y;
    r.z = z;
    r.name = std::move(name);
    return c.add(std::move(r));
}

// Removes a record together with its handle in the context's selection and fresh collections, so
// that neither goes on naming a deleted record. Deleting through c.data.remove alone would leave
// those entries behind.
void forget(context& c, int32_t handle)
{
    c.data.remove(handle);
    c.selection.erase(handle);
    c.fresh.erase(handle);
}
} // namespace

int TM_GetRecInfo(int context, int record, int* type, int* layer, int* colour, int* info4, int* link,
                  int* info6, int* info7, int* flags, int* count)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            // The engine types are written in full here and in the calls below
                            // because the parameters context and record hide the type names.
                            const Vek::engine::record& r = c.data.live(record);
                            out(type, static_cast<int>(r.type));
                            out(layer, r.layer);
                            out(colour, r.colour);
                            out(info4, r.info4);
                            out(link, r.link);
                            out(info6, r.info6);
                            out(info7, r.info7);
                            out(flags, r.flags);
                            out(count, r.count());
                        });
}

int TM_SetRecInfo(int context, int record, int item, int value)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                // Write access is fetched once for whichever item follows. Apart
                                // from the layer, values are stored as given, without a check on
                                // their range.
                                Vek::engine::record& r = c.data.writable(record);
                                switch (item)
                                {
                                case TM_ITEM_COLOUR:
                                    r.colour = value;
                                    break;
                                case TM_ITEM_INFO4:
                                    r.info4 = value;
                                    break;
                                case TM_ITEM_LINK:
                                    r.link = value;
                                    break;
                                case TM_ITEM_INFO6:
                                    r.info6 = value;
                                    break;
                                case TM_ITEM_INFO7:
                                    r.info7 = value;
                                    break;
                                case TM_ITEM_FLAGS:
                                    r.flags = value;
                                    break;
                                case TM_ITEM_LAYER:
                                    // The layer is checked before it is stored, because other code
                                    // here uses a record's layer directly as an index into the
                                    // layers.
                                    c.data.layer_at(value);
                                    r.layer = value;
                                    break;
                                default:
                                    throw failure(TM_ERR_ARGUMENT);
                                }
                            });
}

int TM_GetRecName(int context, int record, int size, char* name)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            // Must precede the cast below: a negative size turned into size_t
                            // would become a huge buffer length.
                            require(size > 0, TM_ERR_ARGUMENT);
                            copy_out(c.data.live(record).name, name, static_cast<std::size_t>(size));
                        });
}

int TM_PutRecName(int context, int record, int length, const char* name)
{
    return changing_project(context,
                            [&](Vek::engine::context& c) {
                                // The right side of an assignment is evaluated first, so a bad
                                // text or length is refused before the record is opened for
                                // writing. Length 0 clears the name.
                                c.data.writable(record).name = counted_text(name, length, record_name_length);
                            });
}

int TM_DeleteRecs(int context, int record)
{
    return changing_project(context, [&](Vek::engine::context& c) { forget(c, record); });
}

// Copies a record under a new handle. A copied point gets a new point number, and a copied set
// gets copies of its points, so that moving a point of the copy leaves the original set unchanged.
int TM_CopyRec(int context, int record, int* copy)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                // Works on a copy by value, so the changes below do not touch the
                                // stored record.
                                Vek::engine::record r = c.data.live(record);
                                // Number 0 asks c.add to assign one; keeping the old number would
                                // give two points the same number.
                                if (r.type == record_type::point)
                                    r.point_number = 0;
                                if (r.type == record_type::set)
                                    for (int32_t& entry : r.line->entries)
                                        if (const int32_t p = c.data.point_record(std::abs(entry)))
                                        {
                                            Vek::engine::record point = c.data.live(p);
                                            point.point_number = 0;
                                            const int32_t number =
                                                c.data.live(c.add(std::move(point))).point_number;
                                            // The sign belongs to the entry and not to the point,
                                            // so it is carried over: if entry -7 refers to a point
                                            // whose copy is numbered 12, the new entry is -12.
                                            entry = entry < 0 ? -number : number;
                                        }
                                out(copy, c.add(std::move(r)));
                            });
}

// Replaces a polyline by a set or a set by a polyline; any other pair, including a type to itself,
// gives TM_ERR_TYPE. The result is a new record on the given layer with a new handle, which is not
// reported, and the old handle is deleted.
int TM_ConvertRec(int context, int record, int type, int, int, int layer)
{
    return changing_project(
        context,
        [&](Vek::engine::context& c)
        {
            // Held by value because points are added and the record itself is removed while its
            // contents are still in use.
            const Vek::engine::record source = c.data.live(record);
            require(!c.data.content().layers[source.layer].locked, TM_ERR_ARGUMENT);
            // The view stays that of the source, while the layer is the caller's. The colour that
            // new_record takes from that layer is then overwritten with the source's.
            Vek::engine::record made = new_record(static_cast<record_type>(type), c, layer, source.view);
            made.name = source.name;
            made.colour = source.colour;
            made.line->header = source.line->header;
            made.attributes = source.attributes;
            if (source.type == record_type::polyline && type == static_cast<int>(record_type::set))
            {
                // Vertices have only x and y, so every new point takes its height from the line's
                // header: an elevation of 12.5 gives z 12.5 to all of them, and an unset one gives
                // 0.
                const double z =
                    source.line->header.elevation == no_value ? 0.0 : source.line->header.elevation;
                for (const vertex_xy& v : source.line->vertices)
                    made.line->entries.push_back(
                        c.data.live(add_point(c, v.x, v.y, z, layer, source.view)).point_number);
            }
            else if (source.type == record_type::set && type == static_cast<int>(record_type::polyline))
            {
                for (int32_t entry : source.line->entries)
                    if (entry > 0)
                    {
                        const Vek::engine::record& p = point_by_number(c, entry);
                        made.line->vertices.push_back(vertex_xy{p.x, p.y});
                    }
            }
            else
                throw failure(TM_ERR_TYPE);
            // The new record is stored before the old one is removed, so if the add is refused the
            // source is still there.
            c.add(std::move(made));
            forget(c, record);
        });
}

int TM_NewPtRec(int context, double x, double y, double z, int layer, int view, int, int* pointNumber,
                int* record)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                const int32_t handle = add_point(c, x, y, z, layer, view);
                                // The number is known only after the add, so it is read from the
                                // stored record.
                                out(pointNumber, c.data.live(handle).point_number);
                                out(record, handle);
                            });
}

// Stores a block of points with optional names. Reaching the limit is not an error here: the
// points that fitted stay, and written tells how many there are. Callers must therefore compare
// written with count. The outputs for names, point numbers and records are arrays with a place for
// each input point, and each may be null.
int TM_PutPtArray(int context, const double* x, const double* y, const double* z, const char* names,
                  int count, int layer, int view, int, int, int, int, int, char* outNames, int* written,
                  int* pointNumbers, int* records, int* out1, int* out2, int* out3, int* out4, int* out5)
{
    return changing_project(
        context,
        [&](Vek::engine::context& c)
        {
            require(x && y && z && count >= 0, TM_ERR_ARGUMENT);
            // All or none: a bad point in the middle leaves none of the block stored.
            for (int i = 0; i < count; ++i)
                require_finite({x[i], y[i], z[i]});
            // Reserves no more than the project may still take: with a limit of 1000 objects, 990
            // present and a count of 50, room for 10. The outer max keeps the value from going
            // negative, which the cast would turn into a huge size.
            c.data.reserve(static_cast<std::size_t>(
                std::max(0, std::min(count, c.limits.objects - c.data.object_count()))));
            // Declared outside the loop because its value after a break is the number of points
            // stored.
            int done = 0;
            for (; done < count; ++done)
            {
                // Names lie in slots of fixed width, so point i starts at i times the slot size;
                // at most one byte less than the slot is read.
                std::string name =
                    names ? text_in(names + done * TM_PT_NAME_SLOT, TM_PT_NAME_SLOT - 1) : std::string();
                int32_t handle = 0;
                try
                {
                    // The name is passed as a copy and not moved, since it is still needed for
                    // outNames below.
                    handle = add_point(c, x[done], y[done], z[done], layer, view, name);
                }
                catch (const failure& f)
                {
                    // Other failures, such as a bad layer or view, end the whole call. Those two
                    // are the same for every point, so they already show at the first one.
                    if (f.code() != TM_ERR_LIMIT)
                        throw;
                    break;
                }
                if (outNames)
                    copy_out(name, outNames + done * TM_PT_OUT_NAME_SLOT, TM_PT_OUT_NAME_SLOT);
                if (pointNumbers)
                    pointNumbers[done] = c.data.live(handle).point_number;
                if (records)
                    records[done] = handle;
            }
            out(written, done);
            for (int* o : {out1, out2, out3, out4, out5})
                out(o, 0);
        });
}

// Only reports the number and does not reserve it; a point added in between may take it.
int TM_FirstAvailablePt(int context, int* pointNumber)
{
    return with_project(context,
                        [&](Vek::engine::context& c) { out(pointNumber, c.data.first_free_point()); });
}

int TM_GetPtXyz(int context, int pointNumber, double* x, double* y, double* z)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            const Vek::engine::record& p = point_by_number(c, pointNumber);
                            out(x, p.x);
                            out(y, p.y);
                            out(z, p.z);
                        });
}

int TM_PutPtXyz(int context, int pointNumber, double x, double y, double z)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                require_finite({x, y, z});
                                // The number is resolved to a handle first, so an unknown number
                                // fails with TM_ERR_NOT_FOUND before anything is opened for
                                // writing.
                                Vek::engine::record& p = c.data.writable(point_handle(c, pointNumber));
                                p.x = x;
                                p.y = y;
                                p.z = z;
                            });
}

int TM_PtNum2PtRec(int context, int pointNumber, int* record)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            const int32_t handle = c.data.point_record(pointNumber);
                            require(handle != 0, TM_ERR_NOT_FOUND);
                            out(record, handle);
                        });
}

// The type check matters: a handle of a record that is not a point is refused instead of reporting
// a number that means nothing.
int TM_PtRec2PtNum(int context, int record, int* pointNumber)
{
    return with_project(context, [&](Vek::engine::context& c)
                        { out(pointNumber, c.data.live(record, record_type::point).point_number); });
}

// Addressed by record handle, unlike TM_PutPtXyz, which takes a point number. The whole label is
// replaced, so a caller changing one value must pass the others again.
int TM_PutPtLabel(int context, int record, double size, double dx, double dy, double angle, double spacing,
                  int value1, int value2, int shown, int font, int value5, int value6)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                Vek::engine::record& p = c.data.writable(record, record_type::point);
                                p.labelled = true;
                                // Filled by position: five doubles, then six ints. Their order
                                // must match that of point_label.
                                p.label = point_label{{size, dx, dy, angle, spacing},
                                                      {value1, value2, shown, font, value5, value6}};
                            });
}

// Reads count pairs from xy, so the array must hold twice count doubles; a count of 3 reads six. A
// single vertex is enough. The record is added after the last pair has been checked, so a bad
// coordinate leaves no partial polyline.
int TM_NewPlineRec(int context, int layer, int view, int count, const double* xy, int* record)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                require(xy != nullptr && count >= 1, TM_ERR_ARGUMENT);
                                Vek::engine::record r = new_record(record_type::polyline, c, layer, view);
                                for (int i = 0; i < count; ++i)
                                {
                                    require_finite({xy[2 * i], xy[2 * i + 1]});
                                    r.line->vertices.push_back(vertex_xy{xy[2 * i], xy[2 * i + 1]});
                                }
                                out(record, c.add(std::move(r)));
                            });
}

// Approximates a circle by a closed polyline with a vertex every 5 degrees. Note that view comes
// before layer here, the other way round from TM_NewPlineRec.
int TM_CreatePlineCircle(int context, double x, double y, double radius, int view, int layer, int* record)
{
    return changing_project(
        context,
        [&](Vek::engine::context& c)
        {
            // Written as a greater-than test, this also refuses a NaN radius; an infinite one is
            // caught by the next check.
            require(radius > 0, TM_ERR_ARGUMENT);
            require_finite({x, y, radius});
            Vek::engine::record r = new_record(record_type::polyline, c, layer, view);
            constexpr int steps = 72;
            // Runs to 72 inclusive and so stores 73 vertices, the last closing the ring.
            for (int i = 0; i <= steps; ++i)
            {
                // The remainder makes step 72 use angle 0 again, so the last vertex equals the
                // first exactly; the sine of a computed full turn would be slightly off zero.
                const double a = 2 * std::numbers::pi * (i % steps) / steps;
                // Sine goes with x and cosine with y, so the ring starts at the largest y and
                // heads towards larger x. With centre 0, 0 and radius 10 it starts at 0, 10 and
                // reaches 10, 0, up to rounding, after 18 steps.
                r.line->vertices.push_back(vertex_xy{x + radius * std::sin(a), y + radius * std::cos(a)});
            }
            r.closed = true;
            out(record, c.add(std::move(r)));
        });
}

int TM_PlineGetCp(int context, int record, int index, double* x, double* y)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            const Vek::engine::record& r = c.data.live(record, record_type::polyline);
                            check_range(index, index, r.line->vertices.size());
                            out(x, r.line->vertices[index - 1].x);
                            out(y, r.line->vertices[index - 1].y);
                        });
}

int TM_PlineAddCp(int context, int record, int index, double x, double y)
{
    return changing_project(
        context,
        [&](Vek::engine::context& c)
        {
            require_finite({x, y});
            Vek::engine::record& r = c.data.writable(record, record_type::polyline);
            // One more than the size is allowed, which appends: with four vertices, index 5 adds
            // at the end and index 2 inserts before the second. An empty polyline accepts index 1.
            check_range(index, index, r.line->vertices.size() + 1);
            r.line->vertices.insert(r.line->vertices.begin() + (index - 1), vertex_xy{x, y});
        });
}

int TM_PlineDeleteCp(int context, int record, int index)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                Vek::engine::record& r = c.data.writable(record, record_type::polyline);
                                check_range(index, index, r.line->vertices.size());
                                r.line->vertices.erase(r.line->vertices.begin() + (index - 1));
                            });
}

int TM_PlineMoveCp(int context, int record, int index, double x, double y)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                require_finite({x, y});
                                Vek::engine::record& r = c.data.writable(record, record_type::polyline);
                                check_range(index, index, r.line->vertices.size());
                                r.line->vertices[index - 1] = vertex_xy{x, y};
                            });
}

int TM_PlineGetHeader(int context, int record, int* value, double* station, double* elevation)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            const line_header& h = line(c, record).line->header;
                            out(value, h.value);
                            out(station, h.station);
                            out(elevation, h.elevation);
                        });
}

// Replaces all three header values together; to change one, read the others with TM_PlineGetHeader
// first.
int TM_PlineSetHeader(int context, int record, int value, double station, double elevation)
{
    return changing_project(
        context,
        [&](Vek::engine::context& c)
        {
            require_finite({station, elevation});
            writable_line(c, record).line->header = line_header{value, station, elevation};
        });
}

int TM_PlineReverse(int context, int record, int first, int last)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                Vek::engine::record& r = c.data.writable(record, record_type::polyline);
                                check_range(first, last, r.line->vertices.size());
                                // The range is inclusive while the end iterator is exclusive,
                                // hence first - 1 but plain last. Reversing 2 to 4 of A B C D E
                                // gives A D C B E.
                                std::reverse(r.line->vertices.begin() + (first - 1),
                                             r.line->vertices.begin() + last);
                            });
}

// Closes a line by repeating its first element at the end, unless it is already there: entries 4,
// 5, 6 become 4, 5, 6, 4, and a second call adds nothing. Fewer than two elements are refused.
int TM_CloseRec(int context, int record)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                Vek::engine::record& r = writable_line(c, record);
                                if (r.type == record_type::set)
                                {
                                    require(r.line->entries.size() >= 2, TM_ERR_ARGUMENT);
                                    // Compared with the sign included, so a last entry of -4 does
                                    // not match a first entry of 4.
                                    if (r.line->entries.back() != r.line->entries.front())
                                        r.line->entries.push_back(r.line->entries.front());
                                    // Sets are closed by the repeated entry alone; the closed flag
                                    // is set only for polylines.
                                    return;
                                }
                                require(r.line->vertices.size() >= 2, TM_ERR_ARGUMENT);
                                if (!(r.line->vertices.back() == r.line->vertices.front()))
                                    r.line->vertices.push_back(r.line->vertices.front());
                                r.closed = true;
                            });
}

// Builds a set from point numbers that must already exist. A negative number refers to the same
// point as its positive value and is stored with its sign, which TM_GetSetPoint returns and
// TM_ConvertRec acts on.
int TM_NewSetRec(int context, int layer, int view, int count, const int* pointNumbers, int* record)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                require(pointNumbers != nullptr && count >= 1, TM_ERR_ARGUMENT);
                                Vek::engine::record r = new_record(record_type::set, c, layer, view);
                                for (int i = 0; i < count; ++i)
                                {
                                    // Zero names no point, and INT32_MIN has no positive
                                    // counterpart, so std::abs on it would overflow.
                                    require(pointNumbers[i] != 0 && pointNumbers[i] != INT32_MIN,
                                            TM_ERR_ARGUMENT);
                                    // Only the lookup matters: it throws if the point does not
                                    // exist, before the number enters the set.
                                    point_by_number(c, std::abs(pointNumbers[i]));
                                    r.line->entries.push_back(pointNumbers[i]);
                                }
                                out(record, c.add(std::move(r)));
                            });
}

int TM_GetSetPoint(int context, int record, int index, int* pointNumber)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            const Vek::engine::record& r = c.data.live(record, record_type::set);
                            check_range(index, index, r.line->entries.size());
                            out(pointNumber, r.line->entries[index - 1]);
                        });
}

// Inserts an entry before the given position. Unlike the range calls it refuses no position: below
// 1 means the front and past the end means append. The same point may appear more than once.
int TM_SetAddPt(int context, int, int record, int position, int pointNumber)
{
    return changing_project(
        context,
        [&](Vek::engine::context& c)
        {
            Vek::engine::record& r = c.data.writable(record, record_type::set);
            require(pointNumber != 0 && pointNumber != INT32_MIN, TM_ERR_ARGUMENT);
            point_by_number(c, std::abs(pointNumber));
            // Among five entries, position 3 gives offset 2, position 9 is cut to offset 5, which
            // appends, and position 0 or -4 gives offset 0. Testing for values below 1 first
            // avoids casting a negative number to size_t.
            const auto at = std::clamp<std::size_t>(position < 1 ? 0 : static_cast<std::size_t>(position) - 1,
                                                    0, r.line->entries.size());
            r.line->entries.insert(r.line->entries.begin() + static_cast<std::ptrdiff_t>(at), pointNumber);
        });
}

// Takes entries out of the set only; the points they refer to stay in the project. Deleting from 1
// to the size leaves an empty set.
int TM_SetDelPt(int context, int, int record, int first, int last)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                Vek::engine::record& r = c.data.writable(record, record_type::set);
                                check_range(first, last, r.line->entries.size());
                                r.line->entries.erase(r.line->entries.begin() + (first - 1),
                                                      r.line->entries.begin() + last);
                            });
}

int TM_SetReverseElems(int context, int, int record, int first, int last)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                Vek::engine::record& r = c.data.writable(record, record_type::set);
                                check_range(first, last, r.line->entries.size());
                                std::reverse(r.line->entries.begin() + (first - 1),
                                             r.line->entries.begin() + last);
                            });
}

int TM_GetBegStation(int context, int record, double* station)
{
    return with_project(context,
                        [&](Vek::engine::context& c) { out(station, line(c, record).line->header.station); });
}

int TM_NewTextRec(int context, double x, double y, double z, double height, double angle, double width,
                  double slant, int justification, int layer, int colour, int view, int font, int value1,
                  int value2, int, int length, const char* text, int* record)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                require_finite({x, y, z, height, angle, width, slant});
                                Vek::engine::record r = new_record(record_type::text, c, layer, view);
                                // Replaces the layer's colour set by new_record.
                                r.colour = colour;
                                // The order of both lists is the storage order that TM_GetTextRec
                                // reads back by index and TM_ModifyTextRec writes again, so a
                                // change has to be made in all three.
                                r.text = text_body{{justification, font, value1, value2},
                                                   {x, y, z, height, angle, width, slant},
                                                   counted_text(text, length, TM_TEXT_LIMIT)};
                                // Tested after the text has been cut at its length or first zero
                                // byte, so a length of 0 or a text starting with a zero byte is
                                // refused too.
                                require(!r.text->text.empty(), TM_ERR_ARGUMENT);
                                out(record, c.add(std::move(r)));
                            });
}

int TM_GetTextRec(int context, int record, int size, int* justification, int* font, int* value1, int* value2,
                  double* x, double* y, double* z, double* height, double* angle, double* width,
                  double* slant, char* text)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            const text_body& t = *c.data.live(record, record_type::text).text;
                            // Required even when text is null and only the numbers are wanted.
                            require(size > 0, TM_ERR_ARGUMENT);
                            if (text)
                                copy_out(t.text, text, static_cast<std::size_t>(size));
                            // Pairs each output with its place in the stored array; the order must
                            // stay that of TM_NewTextRec.
                            int* ints[] = {justification, font, value1, value2};
                            for (std::size_t i = 0; i < 4; ++i)
                                out(ints[i], t.ints[i]);
                            double* reals[] = {x, y, z, height, angle, width, slant};
                            for (std::size_t i = 0; i < 7; ++i)
                                out(reals[i], t.reals[i]);
                        });
}

// Replaces the whole text body. Layer, view and colour are not part of it and keep their values.
int TM_ModifyTextRec(int context, int record, int justification, int font, int value1, int value2, double x,
                     double y, double z, double height, double angle, double width, double slant, int length,
                     const char* text)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                require_finite({x, y, z, height, angle, width, slant});
                                // The new body is built and checked completely before the record
                                // is opened for writing.
                                text_body t{{justification, font, value1, value2},
                                            {x, y, z, height, angle, width, slant},
                                            counted_text(text, length, TM_TEXT_LIMIT)};
                                require(!t.text.empty(), TM_ERR_ARGUMENT);
                                c.data.writable(record, record_type::text).text = std::move(t);
                            });
}

int TM_NewBlockInsert(int context, int info7, const char* block, int layer, int colour, int value1,
                      int value2, double x, double y, double z, double scaleX, double scaleY, double scaleZ,
                      double rotation, int* record)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                require_finite({x, y, z, scaleX, scaleY, scaleZ, rotation});
                                // Block inserts take no view from the caller and are stored in
                                // view 0.
                                Vek::engine::record r = new_record(record_type::block_insert, c, layer, 0);
                                r.info7 = info7;
                                r.colour = colour;
                                // The name is limited to one byte less than TM_BLOCK_NAME_SIZE,
                                // the size of the buffer that TM_GetBlockInsert fills.
                                r.insert = block_insert_body{text_in(block, TM_BLOCK_NAME_SIZE - 1),
                                                             {value1, value2},
                                                             {x, y, z, scaleX, scaleY, scaleZ, rotation}};
                                out(record, c.add(std::move(r)));
                            });
}

int TM_GetBlockInsert(int context, int record, char* block60, int* value1, int* value2, double* x, double* y,
                      double* z, double* scaleX, double* scaleY, double* scaleZ, double* rotation)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            const block_insert_body& b =
                                *c.data.live(record, record_type::block_insert).insert;
                            if (block60)
                                copy_out(b.block, block60, TM_BLOCK_NAME_SIZE);
                            out(value1, b.ints[0]);
                            out(value2, b.ints[1]);
                            // Same order as the list stored by TM_NewBlockInsert and
                            // TM_ModifyBlockInsert: position, scales, rotation.
                            double* reals[] = {x, y, z, scaleX, scaleY, scaleZ, rotation};
                            for (std::size_t i = 0; i < 7; ++i)
                                out(reals[i], b.reals[i]);
                        });
}

// Swaps the complete insert body, block name included. The info7 and colour given at creation lie
// outside it and are changed through TM_SetRecInfo.
int TM_ModifyBlockInsert(int context, int record, const char* block, int value1, int value2, double x,
                         double y, double z, double scaleX, double scaleY, double scaleZ, double rotation)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                require_finite({x, y, z, scaleX, scaleY, scaleZ, rotation});
                                block_insert_body b{text_in(block, TM_BLOCK_NAME_SIZE - 1),
                                                    {value1, value2},
                                                    {x, y, z, scaleX, scaleY, scaleZ, rotation}};
                                c.data.writable(record, record_type::block_insert).insert = std::move(b);
                            });
}
