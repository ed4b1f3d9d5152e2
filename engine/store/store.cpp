/*
 * Holds one project's records and keeps in step with them an index from point number to record,
 * the free point numbers and a log of changed points. Free numbers are the ranges in m_free, from
 * a first number to one past the last, and everything from m_top up. writable hands out a record
 * for change and tells the watcher first. add appends and remove blanks in place, so the other
 * records keep their handles.
 */
#include "engine/store/store.h"

#include "engine/api/tm_results.h"
#include "engine/store/failure.h"

#include <iterator>
#include <limits>
#include <strings.h>

namespace Vek::engine
{
store::store(project content)
{
    assign(std::move(content));
}

void store::assign(project content)
{
    // The watcher must see the old content here, as the move below overwrites it.
    if (m_watch.watcher)
        m_watch.watcher->before_whole(m_project);
    m_every_point_changed = ++m_point_changes;
    ++m_point_losses;
    m_project = std::move(content);
    index();
}

uint32_t store::next_serial()
{
    // Four thousand million records made in one session: refused rather than given a serial again.
    require(m_last_serial != std::numeric_limits<uint32_t>::max(), TM_ERR_LIMIT);
    return ++m_last_serial;
}

void store::index()
{
    // Serial 0 means none given yet; a record that brings a serial keeps it.
    for (record& r : m_project.records)
        if (r.serial == 0 && !r.deleted)
            r.serial = next_serial();
    m_points.clear();
    m_free.clear();
    m_top = 1;
    for (std::size_t i = 0; i < m_project.records.size(); ++i)
    {
        const record& r = m_project.records[i];
        if (r.deleted || r.type != record_type::point)
            continue;
        require(r.point_number > 0 && m_points.emplace(r.point_number, static_cast<int32_t>(i + 1)),
                TM_ERR_FORMAT);
    }
    // In ascending order each number is at or past m_top: points 1, 2 and 5 leave one free range,
    // 3 up to but not including 5, and m_top at 6.
    m_points.for_each_number([&](int32_t number) { take_number(number); });
}

void store::take_number(int32_t number)
{
    if (number >= m_top)
    {
        if (number > m_top)
        {
            // The gap joins the free range that ends where it starts.
            if (!m_free.empty() && std::prev(m_free.end())->second == m_top)
                std::prev(m_free.end())->second = number;
            else
                m_free.emplace(m_top, number);
        }
        m_top = int64_t{number} + 1;
        return;
    }
    // The number must be free, so the last range that starts at or before it contains it. Taking 5
    // from the range 3 to 10 leaves 3 to 5 and 6 to 10, each end exclusive.
    auto range = std::prev(m_free.upper_bound(number));
    const auto [first, end] = *range;
    m_free.erase(range);
    if (first < number)
        m_free.emplace(first, number);
    if (number + 1 < end)
        m_free.emplace(number + 1, end);
}

void store::free_number(int32_t number)
{
    if (number + int64_t{1} == m_top)
    {
        m_top = number;
        // No free range may end at m_top: with 1, 2 and 5 in use, freeing 5 lowers m_top to 5 and
        // then, past the free 3 and 4, to 3.
        if (!m_free.empty() && std::prev(m_free.end())->second == m_top)
        {
            m_top = std::prev(m_free.end())->first;
            m_free.erase(std::prev(m_free.end()));
        }
        return;
    }
    // Merges with the neighbours on both sides: freeing 4 between a free 3 and a free 5 first
    // moves the end to 6, then stretches the range that starts at 3 up to it.
    int64_t first = number, end = int64_t{number} + 1;
    if (const auto next = m_free.find(end); next != m_free.end())
    {
        end = next->second;
        m_free.erase(next);
    }
    if (auto before = m_free.lower_bound(first);
        before != m_free.begin() && std::prev(before)->second == first)
        std::prev(before)->second = end;
    else
        m_free.emplace(first, end);
}

bool store::is_live(int32_t handle) const
{
    return handle >= 1 && handle <= object_count() && !m_project.records[handle - 1].deleted;
}

const record& store::live(int32_t handle) const
{
    require(is_live(handle), TM_ERR_RECORD);
    return m_project.records[handle - 1];
}

const record& store::live(int32_t handle, record_type type) const
{
    const record& r = live(handle);
    require(r.type == type, TM_ERR_TYPE);
    return r;
}

record& store::writable(int32_t handle)
{
    require(is_live(handle), TM_ERR_RECORD);
    record& r = m_project.records[handle - 1];
    // The watcher gets the record as it stands before the caller's write, so fetch a record
    // through here before changing it.
    if (m_watch.watcher)
        m_watch.watcher->before_write(handle, r);
    if (r.type == record_type::point)
        touched(r.point_number);
    return r;
}

void store::touched(int32_t number)
{
    // A ring of the latest changes: change n sits at n % kKeptChanges until a later one takes the
    // slot. The resize does nothing once the ring has its size.
    m_changed.resize(kKeptChanges);
    m_changed[++m_point_changes % kKeptChanges] = number;
}

record& store::writable(int32_t handle, record_type type)
{
    // Checked ahead of the plain writable so that a wrong type reaches neither the watcher nor the
    // change log.
    require(is_live(handle), TM_ERR_RECORD);
    require(m_project.records[handle - 1].type == type, TM_ERR_TYPE);
    return writable(handle);
}

int32_t store::add(record r, const object_limits& limits)
{
    require(object_count() < limits.objects, TM_ERR_LIMIT);
    require(r.layer >= 0 && r.layer < static_cast<int32_t>(m_project.layers.size()), TM_ERR_ARGUMENT);
    require(r.view >= 0 && r.view < view_count, TM_ERR_ARGUMENT);
    r.serial = next_serial();
    const int32_t handle = object_count() + 1;
    if (r.type == record_type::point)
    {
        require(point_count() < limits.points, TM_ERR_LIMIT);
        // A number of 0 or less asks for the lowest free one: with 1, 2 and 5 in use the point
        // gets 3. A positive number already in use is refused below.
        if (r.point_number <= 0)
            r.point_number = first_free_point();
        // Past the highest number a point can have, the cast above gives no positive one.
        require(r.point_number > 0, TM_ERR_LIMIT);
        require(m_points.emplace(r.point_number, handle), TM_ERR_ARGUMENT);
        take_number(r.point_number);
        touched(r.point_number);
    }
    r.deleted = false;
    m_project.records.push_back(std::move(r));
    return handle;
}

void store::reserve(std::size_t more)
{
    m_project.records.reserve(m_project.records.size() + more);
}

void store::remove(int32_t handle)
{
    record& r = writable(handle);
    if (r.type == record_type::point)
    {
        // The number goes back before the record is blanked, which would lose it. The blank record
        // keeps its place, so the handles after it still fit.
        m_points.erase(r.point_number);
        free_number(r.point_number);
        ++m_point_losses;
    }
    r = record{};
    r.deleted = true;
}

// Puts the records of before back under their handles and drops those past count. The handles in
// before must lie within 1..count: a higher one would have its number freed twice and its place
// truncated.
void store::take_back(std::unordered_map<int32_t, record> before, std::size_t count, const project& settings)
{
    // Every point that leaves gives its number back before any comes back: a number may pass from one
    // record to another within the step.
    const auto leave = [&](std::size_t handle)
    {
        const record& r = m_project.records[handle - 1];
        if (r.deleted || r.type != record_type::point)
            return;
        m_points.erase(r.point_number);
        free_number(r.point_number);
        touched(r.point_number);
    };
    for (std::size_t handle = count + 1; handle <= m_project.records.size(); ++handle)
        leave(handle);
    for (const auto& [handle, r] : before)
        leave(static_cast<std::size_t>(handle));
    m_project.records.truncate(count);
    for (auto& [handle, r] : before)
    {
        record& back = m_project.records[static_cast<std::size_t>(handle) - 1];
        back = std::move(r);
        if (back.deleted || back.type != record_type::point)
            continue;
        require(m_points.emplace(back.point_number, handle), TM_ERR_FORMAT);
        take_number(back.point_number);
        touched(back.point_number);
    }
    settings_of(m_project) = settings_of(settings);
    ++m_point_losses;
}

int32_t store::point_record(int32_t number) const
{
    return m_points.find(number);
}

int32_t store::first_free_point() const
{
    // With point 2147483647 in use and no gap below, m_top is one past the int32_t range and the
    // cast gives a negative number, which add refuses.
    return static_cast<int32_t>(m_free.empty() ? m_top : m_free.begin()->first);
}

layer& store::layer_at(int32_t index)
{
    require(index >= 0 && index < static_cast<int32_t>(m_project.layers.size()), TM_ERR_ARGUMENT);
    return m_project.layers[index];
}

int32_t store::find_layer(const std::string& name) const
{
    // Case is ignored, so "Road" finds "ROAD"; the first match wins.
    for (std::size_t i = 0; i < m_project.layers.size(); ++i)
        if (::strcasecmp(m_project.layers[i].name.c_str(), name.c_str()) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

const attribute_definition& store::definition(int32_t index) const
{
    require(index >= 0 && index < static_cast<int32_t>(m_project.definitions.size()), TM_ERR_NOT_FOUND);
    return m_project.definitions[index];
}
} // namespace Vek::engine
