// A project in memory with its point-number index: the record and point look-ups every call goes through.
#pragma once

#include "engine/store/point_index.h"
#include "engine/store/project.h"
#include "engine/store/store_watch.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace Vek::engine
{
struct object_limits
{
    int32_t objects = 9999999;
    int32_t points = 9999999;
    int32_t block = 500; // growth step; kept for the caller, the store grows as it needs
};

class store
{
public:
    store() = default;
    explicit store(project content);
    // Tells the watcher of every change from now on; null tells nobody. A copy of the store has none.
    void watch(store_watch* watcher) { m_watch.watcher = watcher; }

    // Reads go through the const accessors, which change nothing and count nothing; a write asks for a
    // writable record or the writable content by name.
    const project& content() const { return m_project; }
    // Whole access may move any point: it counts as a change of every point.
    project& writable_content()
    {
        if (m_watch.watcher)
            m_watch.watcher->before_whole(m_project);
        m_every_point_changed = ++m_point_changes;
        ++m_point_losses;
        return m_project;
    }
    // Access to the settings (settings_of), which moves no point: a caller changes no record through it.
    project& writable_settings() { return m_project; }
    // Replaces the content and rebuilds the index; throws a failure for duplicate point numbers. Records
    // with a serial keep it (a project taken back by undo holds the records it held), the others get one.
    void assign(project content);
    // Puts records back as they were, unwatched: before holds each changed record's earlier content by
    // handle, records from count on go, and the settings are set. The points whose records change count as
    // changed, each by its number.
    void take_back(std::unordered_map<int32_t, record> before, std::size_t count, const project& settings);

    int32_t object_count() const { return static_cast<int32_t>(m_project.records.size()); }
    bool is_live(int32_t handle) const;
    const record& live(int32_t handle) const;
    const record& live(int32_t handle, record_type type) const;
    // A record to change: a point's counts as a point change.
    record& writable(int32_t handle);
    record& writable(int32_t handle, record_type type);

    // Appends a record with a serial of its own and gives its handle; a point without a number gets the
    // first free one.
    int32_t add(record r, const object_limits& limits);
    // Makes room for that many more records at once, so that a block of adds moves no record.
    void reserve(std::size_t more);
    void remove(int32_t handle);

    // The handle of the live point with that number, 0 when there is none.
    int32_t point_record(int32_t number) const;
    // The lowest point number no live point has.
    int32_t first_free_point() const;
    int32_t point_count() const { return static_cast<int32_t>(m_points.size()); }

    layer& layer_at(int32_t index);
    // The index of a layer by name, case ignored; -1 when there is none.
    int32_t find_layer(const std::string& name) const;

    const attribute_definition& definition(int32_t index) const;

    // Raised by every access that may add, move, renumber or delete a point: a writable point record,
    // writable content, an add or removal of a point; never by a read. What is built from the points'
    // positions (a DTM's index) is current while this count is what it was built at.
    uint64_t point_changes() const { return m_point_changes; }
    // Raised by every access that may delete a point or give its number to another point: a removal of a
    // point, writable content, an assign. While it stays, each point number names the point it named.
    uint64_t point_losses() const { return m_point_losses; }
    // Calls visit(number) with the number of the point each change after the count since touched, and gives
    // true; gives false and calls nothing when the store no longer knows them: a change that may have
    // touched every point, or more changes than it keeps.
    template <class Visit> bool changes_since(uint64_t since, Visit visit) const
    {
        if (since < m_every_point_changed || m_point_changes - since > kKeptChanges)
            return false;
        for (uint64_t change = since + 1; change <= m_point_changes; ++change)
            visit(m_changed[change % kKeptChanges]);
        return true;
    }

private:
    // So many changes back a DTM's index reads only the points changed: a few kilobytes, more than the
    // edits a user makes between two heights.
    static constexpr uint64_t kKeptChanges = 4096;

    void index();
    // Counts a change of the point with that number.
    void touched(int32_t number);
    uint32_t next_serial();
    void take_number(int32_t number);
    void free_number(int32_t number);

    project m_project;
    point_index m_points;
    // The numbers below m_top that no point has, as ranges first -> one past the last: an add finds the
    // lowest free number at once, however many points there are.
    std::map<int64_t, int64_t> m_free;
    int64_t m_top = 1; // one past the highest number in use
    uint64_t m_point_changes = 0;
    uint64_t m_every_point_changed = 0; // the last change that may have touched every point
    uint64_t m_point_losses = 0;
    std::vector<int32_t> m_changed; // the point each change touched, at its count modulo kKeptChanges
    // Not copied with the store: the watcher keeps what one store changed.
    struct own_watch
    {
        store_watch* watcher = nullptr;
        own_watch() = default;
        own_watch(const own_watch&) {}
        own_watch& operator=(const own_watch&) { return *this; }
    } m_watch;
    uint32_t m_last_serial = 0; // kept through assign, so that no serial is given twice
};
} // namespace Vek::engine
