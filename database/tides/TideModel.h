// The tide model: the tide strategies and sources of a project keyed by id, and the loader that turns the
// tide definition records of the object definitions into them.
#pragma once

#include "database/tides/TideSources.h"
#include "database/tides/TideStrategies.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CNodeDefList;
class CObsDefList;
class CAdjDefList;

// The tide method of an object definition as the project database stores it.
struct sTideDef
{
    // 1 Gauge, 2 Closest, -1 Disabled, -2 File, -3 Computed, -9 MWLM; 0 is read as -1.
    int32_t type;
    int32_t settingId;
    float settingValue;
    int32_t closestSetting;
    // Gauge: observation definition ids; File: node definition ids.
    int32_t sourceIds[4];
    // File: the tide file of the node with the same index.
    char fileNames[4][261];
    float computedValue;
    int32_t computedCount;
    int32_t computedId;
};
static_assert(sizeof(sTideDef) == 1088);
static_assert(offsetof(sTideDef, fileNames) == 32);
static_assert(offsetof(sTideDef, computedValue) == 1076);
static_assert(offsetof(sTideDef, computedId) == 1084);

namespace Vek::Tides
{
// Uniquely owned elements in the order they were added, keyed by their ids.
template <class T> class CTideIdList
{
public:
    virtual ~CTideIdList() = default;
    // An id that no element holds.
    virtual uint32_t next_id() const
    {
        uint32_t id = 1;
        while (find(id))
            ++id;
        return id;
    }
    T* find(uint32_t id) const
    {
        for (const auto& element : m_elements)
            if (element->get_id() == id)
                return element.get();
        return nullptr;
    }
    // Keeps the element's id unless it is 0 or taken.
    uint32_t add(std::unique_ptr<T> element)
    {
        uint32_t id = element->get_id();
        if (id == 0 || find(id))
        {
            id = next_id();
            element->set_id(id);
        }
        m_elements.push_back(std::move(element));
        return id;
    }
    const std::vector<std::unique_ptr<T>>& elements() const { return m_elements; }

private:
    std::vector<std::unique_ptr<T>> m_elements;
};

class CTideModel
{
public:
    CTideStrategyBase* find_strategy_by_type(int32_t type) const;
    CTideSourceObservation* find_observation_source(uint32_t observationId) const;
    CTideSourceFile* find_file_source(uint32_t nodeId) const;
    uint32_t add_strategy(std::unique_ptr<CTideStrategyBase> strategy)
    {
        return m_strategies.add(std::move(strategy));
    }
    uint32_t add_source(std::unique_ptr<CTideSourceBase> source) { return m_sources.add(std::move(source)); }

    const CTideIdList<CTideStrategyBase>& strategies() const { return m_strategies; }
    const CTideIdList<CTideSourceBase>& sources() const { return m_sources; }

private:
    CTideIdList<CTideStrategyBase> m_strategies;
    CTideIdList<CTideSourceBase> m_sources;
};
} // namespace Vek::Tides

// Serves one pass over the tide definitions of one database read; the lists and the model are borrowed.
class CTideDefLoader
{
public:
    void init(const CNodeDefList* nodes, const CObsDefList* observations, const CAdjDefList* computations,
              Vek::Tides::CTideModel* tideModel);
    // The id of the strategy for the record; 0 when none was found or made.
    uint32_t LoadTideDef(const sTideDef& definition);

private:
    bool first = true;
    bool all_same = true;
    sTideDef cached{};
    const CNodeDefList* node_defs = nullptr;
    const CObsDefList* obs_defs = nullptr;
    const CAdjDefList* adj_defs = nullptr;
    Vek::Tides::CTideModel* model = nullptr;
};
