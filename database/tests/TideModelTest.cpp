#include "database/tides/TideModel.h"
#include "database/DefinitionTypeCatalogue.h"
#include "database/computations/AdjDefList.h"
#include "testsupport/ListBuilders.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace DbTest;
using namespace Vek::Tides;

struct TideProject
{
    CObsDefList observations;
    CNodeDefList nodes;
    CAdjDefList computations;
    CTideModel model;
    CTideDefLoader loader;
    TideProject()
    {
        Add(observations, Obs(5, 1, 59));
        Add(observations, Obs(6, 1, 59));
        Add(observations, Obs(7, 1, 58));
        Add(observations, Obs(8, 1, 59, 0, -1, -3));
        Add(nodes, Node(3, 3, 1));
        loader.init(&nodes, &observations, &computations, &model);
    }
    ~TideProject()
    {
        observations.DeleteAll();
        nodes.DeleteAll();
    }
    const CTideStrategyBase* Strategy(uint32_t id) const { return model.strategies().find(id); }
};

sTideDef Def(int32_t type, std::initializer_list<int32_t> sources = {})
{
    sTideDef d{};
    d.type = type;
    d.settingId = 4;
    int i = 0;
    for (int32_t id : sources)
        d.sourceIds[i++] = id;
    return d;
}

TEST(TideDefLoader, IdenticalDefinitionsShareOneStrategy)
{
    TideProject p;
    const uint32_t id = p.loader.LoadTideDef(Def(1, {5}));
    ASSERT_NE(id, 0u);
    EXPECT_EQ(p.loader.LoadTideDef(Def(1, {5})), id);
    EXPECT_EQ(p.loader.LoadTideDef(Def(1, {5})), id);
    EXPECT_EQ(p.model.strategies().elements().size(), 1u);
    EXPECT_EQ(p.model.sources().elements().size(), 1u);
    EXPECT_EQ(p.Strategy(id)->get_name(), GetTideMethodName(1).GetString());
}

TEST(TideDefLoader, DifferingDefinitionsMakeNewStrategiesWithUnusedSources)
{
    TideProject p;
    ASSERT_NE(p.loader.LoadTideDef(Def(1, {5})), 0u);
    const uint32_t second = p.loader.LoadTideDef(Def(1, {5, 6}));
    ASSERT_NE(second, 0u);
    const auto* gauge = static_cast<const CTideStrategyGauge*>(p.Strategy(second));
    ASSERT_EQ(gauge->source_count(), 1u);
    EXPECT_EQ(static_cast<const CTideSourceObservation*>(p.model.sources().find(gauge->source_ids()[0]))
                  ->get_observation_id(),
              6u);
    EXPECT_EQ(p.loader.LoadTideDef(Def(1, {5, 0, 0, 0})), 0u) << "differs, and observation 5 is taken";
    EXPECT_EQ(p.loader.LoadTideDef(Def(1, {7})), 0u) << "type 58 is no tide";
    EXPECT_EQ(p.loader.LoadTideDef(Def(1, {8})), 0u) << "a derived observation";
    EXPECT_EQ(p.loader.LoadTideDef(Def(3)), 0u) << "no class for type 3";

    const uint32_t disabled = p.loader.LoadTideDef(Def(0));
    ASSERT_NE(disabled, 0u);
    EXPECT_EQ(p.Strategy(disabled)->get_type(), -1);
    EXPECT_EQ(p.loader.LoadTideDef(Def(-1)), disabled) << "disabled is always shared";
}

TEST(TideDefLoader, FileSourcesAndTimeouts)
{
    TideProject p;
    sTideDef d = Def(-2, {3, 0});
    std::strcpy(d.fileNames[0], "harbour.tid");
    std::strcpy(d.fileNames[1], "other.tid");
    const uint32_t id = p.loader.LoadTideDef(d);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(p.model.sources().elements().size(), 1u);
    const auto* file = dynamic_cast<const CTideSourceFile*>(p.model.sources().elements()[0].get());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->get_node_id(), 3u);
    EXPECT_EQ(file->get_file_path(), "harbour.tid");

    TideProject full;
    sTideDef unterminated = Def(-2, {3});
    std::memset(unterminated.fileNames, 'y', sizeof unterminated.fileNames);
    std::memset(unterminated.fileNames[0], '\xe9', sizeof unterminated.fileNames[0]);
    ASSERT_NE(full.loader.LoadTideDef(unterminated), 0u);
    EXPECT_EQ(dynamic_cast<const CTideSourceFile&>(*full.model.sources().elements()[0]).get_file_path(),
              std::string(261, '\xe9'))
        << "a name that fills its field ends with the field, not in the next name";

    CTideStrategyFile expected;
    expected.set_id(id);
    expected.set_name(GetTideMethodName(-2).GetString());
    expected.set_setting_id(4);
    expected.set_timeout(GetDefaultObsTimeout(59));
    expected.set_use_timeout(true);
    expected.add_source_id(file->get_id());
    EXPECT_TRUE(*p.Strategy(id) == expected) << "no computations: the default tide time-out, in use";

    TideProject strict;
    auto* computation = new CAdjustDef(1, "c");
    strict.computations.AddTail(computation);
    auto* entry = new sAdjustObs(Vek::database::DefaultAdjustObs());
    Vek::database::LinkAdjustObs(*entry, strict.observations.FindObservation(5), &strict.nodes);
    entry->timeout = 0;
    ASSERT_TRUE(computation->AddEntry(entry));
    const auto* computed =
        dynamic_cast<const CTideStrategyComputed*>(strict.Strategy(strict.loader.LoadTideDef(Def(-3))));
    ASSERT_NE(computed, nullptr);
    CTideStrategyComputed defaults;
    defaults.set_id(computed->get_id());
    defaults.set_name(computed->get_name());
    defaults.set_setting_id(4);
    defaults.set_computed_count(0);
    defaults.set_computed_value(0);
    defaults.set_computed_id(0);
    EXPECT_TRUE(*computed == defaults) << "a tide entry of 0 s: the class default, not in use";
}

TEST(TideDefLoader, MissingLinksLoadNothing)
{
    CTideModel model;
    CTideDefLoader loader;
    loader.init(nullptr, nullptr, nullptr, &model);
    EXPECT_EQ(loader.LoadTideDef(Def(-1)), 0u);
    EXPECT_TRUE(model.strategies().elements().empty());
}

TEST(TideModel, IdsAreKeptUnlessZeroOrTaken)
{
    CTideModel model;
    auto a = create_strategy(-1);
    a->set_id(7);
    EXPECT_EQ(model.add_strategy(std::move(a)), 7u);
    auto b = create_strategy(-9);
    b->set_id(7);
    const uint32_t id = model.add_strategy(std::move(b));
    EXPECT_NE(id, 7u);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(model.strategies().find(id)->get_type(), -9);
    EXPECT_EQ(model.find_strategy_by_type(-1)->get_id(), 7u);
}
} // namespace
