#include "database/tides/TideModel.h"

#include "database/DefinitionTypeCatalogue.h"
#include "database/computations/AdjDefList.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObsDefList.h"

#include <cstring>

namespace
{
using namespace Vek::Tides;

constexpr int kTideObservation = 59;

bool SameDefinition(const sTideDef& a, const sTideDef& b)
{
    if (a.type != b.type || a.settingId != b.settingId || !(a.settingValue == b.settingValue) ||
        a.closestSetting != b.closestSetting)
        return false;
    for (int i = 0; i < 4; ++i)
        if (a.sourceIds[i] != b.sourceIds[i] ||
            Vek::database::FieldText(a.fileNames[i], sizeof a.fileNames[i]) !=
                Vek::database::FieldText(b.fileNames[i], sizeof b.fileNames[i]))
            return false;
    return a.computedValue == b.computedValue && a.computedCount == b.computedCount &&
           a.computedId == b.computedId;
}

// The time-out the computations allow for tide, when they allow one.
template <class Strategy> void ApplyTideTimeout(Strategy& strategy, const CAdjDefList& computations)
{
    const float timeout = computations.GetMaxObsTimeout(kTideObservation, true, false);
    if (timeout > 0)
    {
        strategy.set_timeout(timeout);
        strategy.set_use_timeout(true);
    }
}

// Adds an observation source for a tide observation that is not derived and has none yet.
void AddObservationSource(CTideStrategyWithSources& strategy, CTideModel& model, const sObsDef* observation)
{
    if (!observation || observation->type != kTideObservation || observation->linkNumber < 0 ||
        model.find_observation_source(static_cast<uint32_t>(observation->id)))
        return;
    auto source = std::make_unique<CTideSourceObservation>();
    source->set_observation_id(static_cast<uint32_t>(observation->id));
    strategy.add_source_id(model.add_source(std::move(source)));
}

void AddFileSource(CTideStrategyWithSources& strategy, CTideModel& model, const sNodeDef* node,
                   const char* file, size_t width)
{
    if (!node || model.find_file_source(static_cast<uint32_t>(node->id)))
        return;
    auto source = std::make_unique<CTideSourceFile>();
    source->set_node_id(static_cast<uint32_t>(node->id));
    source->set_file_path(Vek::database::FieldText(file, width).GetString());
    strategy.add_source_id(model.add_source(std::move(source)));
}
} // namespace

namespace Vek::Tides
{
CTideStrategyBase* CTideModel::find_strategy_by_type(int32_t type) const
{
    for (const auto& s : m_strategies.elements())
        if (s->get_type() == type)
            return s.get();
    return nullptr;
}

CTideSourceObservation* CTideModel::find_observation_source(uint32_t observationId) const
{
    for (const auto& s : m_sources.elements())
        if (auto* o = dynamic_cast<CTideSourceObservation*>(s.get());
            o && o->get_observation_id() == observationId)
            return o;
    return nullptr;
}

CTideSourceFile* CTideModel::find_file_source(uint32_t nodeId) const
{
    for (const auto& s : m_sources.elements())
        if (auto* f = dynamic_cast<CTideSourceFile*>(s.get()); f && f->get_node_id() == nodeId)
            return f;
    return nullptr;
}
} // namespace Vek::Tides

void CTideDefLoader::init(const CNodeDefList* nodes, const CObsDefList* observations,
                          const CAdjDefList* computations, Vek::Tides::CTideModel* tideModel)
{
    node_defs = nodes;
    obs_defs = observations;
    adj_defs = computations;
    model = tideModel;
    first = true;
    all_same = true;
}

uint32_t CTideDefLoader::LoadTideDef(const sTideDef& d)
{
    if (!node_defs || !obs_defs || !adj_defs || !model)
        return 0;
    if (first)
    {
        cached = d;
        first = false;
    }
    else if (all_same && !SameDefinition(d, cached))
        all_same = false;

    const int32_t type = d.type == 0 ? -1 : d.type;
    if (all_same || type == -1 || type == -9)
        if (const CTideStrategyBase* existing = model->find_strategy_by_type(type))
            return existing->get_id();
    std::unique_ptr<CTideStrategyBase> strategy = create_strategy(type);
    if (!strategy)
        return 0;
    strategy->set_name(GetTideMethodName(type).GetString());

    if (auto* timed = dynamic_cast<CTideStrategySourcesTimed*>(strategy.get()))
    {
        timed->set_setting_id(d.settingId);
        timed->set_setting_value(d.settingValue);
        ApplyTideTimeout(*timed, *adj_defs);
        if (type == -2)
            for (int i = 0; i < 4; ++i)
                AddFileSource(*timed, *model,
                              d.sourceIds[i] > 0 ? node_defs->FindNode(d.sourceIds[i]) : nullptr,
                              d.fileNames[i], sizeof d.fileNames[i]);
        else if (type == 2)
            Vek::database::ForEachRecord<sObsDef>(*obs_defs, [&](const sObsDef& o)
                                                  { AddObservationSource(*timed, *model, &o); });
        else
            for (int32_t id : d.sourceIds)
                AddObservationSource(*timed, *model, id > 0 ? obs_defs->FindObservation(id) : nullptr);
        if (timed->source_count() == 0)
            return 0;
        if (auto* closest = dynamic_cast<CTideStrategyClosest*>(timed))
            closest->set_closest_setting(static_cast<uint32_t>(d.closestSetting));
    }
    else if (auto* computed = dynamic_cast<CTideStrategyComputed*>(strategy.get()))
    {
        computed->set_setting_id(d.settingId);
        computed->set_setting_value(d.settingValue);
        computed->set_computed_count(d.computedCount);
        computed->set_computed_value(d.computedValue);
        ApplyTideTimeout(*computed, *adj_defs);
        computed->set_computed_id(d.computedId);
    }
    return model->add_strategy(std::move(strategy));
}
