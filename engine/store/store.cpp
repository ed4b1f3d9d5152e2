#include "engine/store/store.h"

#include "engine/api/tm_results.h"
#include "engine/store/failure.h"

#include <strings.h>

namespace Vek::engine
{
store::store(project content)
{
    assign(std::move(content));
}

void store::assign(project content)
{
    m_project = std::move(content);
    index();
}

void store::index()
{
    m_points.clear();
    for (std::size_t i = 0; i < m_project.records.size(); ++i)
    {
        const record& r = m_project.records[i];
        if (r.deleted || r.type != record_type::point)
            continue;
        require(r.point_number > 0 && m_points.emplace(r.point_number, static_cast<int32_t>(i + 1)).second,
                TM_ERR_FORMAT);
    }
}

bool store::is_live(int32_t handle) const
{
    return handle >= 1 && handle <= object_count() && !m_project.records[handle - 1].deleted;
}

record& store::live(int32_t handle)
{
    require(is_live(handle), TM_ERR_RECORD);
    return m_project.records[handle - 1];
}

const record& store::live(int32_t handle) const
{
    require(is_live(handle), TM_ERR_RECORD);
    return m_project.records[handle - 1];
}

record& store::live(int32_t handle, record_type type)
{
    record& r = live(handle);
    require(r.type == type, TM_ERR_TYPE);
    return r;
}

int32_t store::add(record r, const object_limits& limits)
{
    require(object_count() < limits.objects, TM_ERR_LIMIT);
    require(r.layer >= 0 && r.layer < static_cast<int32_t>(m_project.layers.size()), TM_ERR_ARGUMENT);
    require(r.view >= 0 && r.view < view_count, TM_ERR_ARGUMENT);
    const int32_t handle = object_count() + 1;
    if (r.type == record_type::point)
    {
        require(point_count() < limits.points, TM_ERR_LIMIT);
        if (r.point_number <= 0)
            r.point_number = first_free_point();
        require(!m_points.contains(r.point_number), TM_ERR_ARGUMENT);
        m_points.emplace(r.point_number, handle);
    }
    r.deleted = false;
    m_project.records.push_back(std::move(r));
    return handle;
}

void store::remove(int32_t handle)
{
    record& r = live(handle);
    if (r.type == record_type::point)
        m_points.erase(r.point_number);
    r = record{};
    r.deleted = true;
}

int32_t store::point_record(int32_t number) const
{
    const auto found = m_points.find(number);
    return found == m_points.end() ? 0 : found->second;
}

int32_t store::first_free_point() const
{
    int32_t candidate = 1;
    for (const auto& [number, handle] : m_points)
    {
        if (number > candidate)
            break;
        if (number == candidate)
            ++candidate;
    }
    return candidate;
}

layer& store::layer_at(int32_t index)
{
    require(index >= 0 && index < static_cast<int32_t>(m_project.layers.size()), TM_ERR_ARGUMENT);
    return m_project.layers[index];
}

int32_t store::find_layer(const std::string& name) const
{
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
