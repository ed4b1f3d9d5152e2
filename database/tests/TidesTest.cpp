#include "core/archive/ByteVectorArchive.h"
#include "core/archive/IArchiveException.h"
#include "database/tests/DatabaseFixtures.h"
#include "database/tides/TideSources.h"
#include "database/tides/TideStrategies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

namespace
{
using namespace Vek::Tides;
using DbTest::Bytes;

Bytes Fixture(const std::string& name)
{
    return DbTest::ReadFixture("tides/" + name + ".bin");
}

Bytes Written(const Vek::ISerializable& object)
{
    Vek::byte_vector bytes;
    Vek::ByteVectorArchive archive(bytes);
    object.serialize_to(archive, 0);
    return bytes;
}

void Read(Vek::ISerializable& object, Bytes bytes)
{
    Vek::ByteVectorArchive archive(bytes);
    object.serialize_from(archive);
}

std::unique_ptr<CTideStrategyBase> Gauge()
{
    auto s = std::make_unique<CTideStrategyGauge>();
    s->set_id(5);
    s->set_name("Gauge");
    s->set_setting_id(3);
    s->set_setting_value(0.5f);
    s->set_use_timeout(true);
    s->set_timeout(45);
    s->add_source_id(7);
    s->add_source_id(8);
    return s;
}

std::unique_ptr<CTideStrategyBase> Closest()
{
    auto s = std::make_unique<CTideStrategyClosest>();
    s->set_id(6);
    s->set_name("Closest");
    s->set_setting_id(4);
    s->set_setting_value(1.5f);
    s->set_closest_setting(3);
    s->add_source_id(9);
    return s;
}

std::unique_ptr<CTideStrategyBase> File()
{
    auto s = std::make_unique<CTideStrategyFile>();
    s->set_id(7);
    s->set_name("File");
    s->set_use_timeout(true);
    for (uint32_t id : {1u, 2u, 1u})
        s->add_source_id(id);
    return s;
}

std::unique_ptr<CTideStrategyBase> Computed()
{
    auto s = std::make_unique<CTideStrategyComputed>();
    s->set_id(8);
    s->set_name("Computed");
    s->set_setting_id(2);
    s->set_setting_value(0.25f);
    s->set_computed_value(12);
    s->set_computed_count(3);
    s->set_use_timeout(true);
    s->set_timeout(30);
    s->set_computed_id(4);
    return s;
}

std::unique_ptr<CTideStrategyBase> Plain(int32_t type, uint32_t id, const char* name)
{
    auto s = create_strategy(type);
    s->set_id(id);
    s->set_name(name);
    return s;
}

TEST(TideStrategies, EveryClassWritesTheReferenceBytesAndReadsBackEqual)
{
    const struct
    {
        const char* fixture;
        std::function<std::unique_ptr<CTideStrategyBase>()> make;
    } cases[] = {
        {"gauge", Gauge},
        {"closest", Closest},
        {"file", File},
        {"computed", Computed},
        {"disabled", [] { return Plain(-1, 9, "Disabled"); }},
        {"mwlm", [] { return Plain(-9, 10, "MWLM"); }},
    };
    for (const auto& c : cases)
    {
        const auto written = c.make();
        EXPECT_EQ(Written(*written), Fixture(c.fixture)) << c.fixture;
        auto read = create_strategy(written->get_type());
        Read(*read, Fixture(c.fixture));
        EXPECT_TRUE(*read == *written) << c.fixture;
        EXPECT_FALSE(*read != *written) << c.fixture;
        EXPECT_TRUE(*written->clone() == *written) << c.fixture;
    }
    EXPECT_TRUE(*create_strategy(1) == CTideStrategyGauge()) << "a fresh gauge";
}

TEST(TideStrategies, OlderAndUnknownVersions)
{
    auto closest = create_strategy(2);
    Read(*closest, Fixture("closest_v1"));
    EXPECT_TRUE(*closest == *Closest()) << "the discarded values of version 1 are skipped";

    auto computed = create_strategy(-3);
    Read(*computed, Fixture("computed_minus2"));
    auto minusOne = Computed();
    static_cast<CTideStrategyComputed&>(*minusOne).set_computed_id(-1);
    EXPECT_TRUE(*computed == *minusOne) << "-2 reads as -1";

    auto file = create_strategy(-2);
    try
    {
        Read(*file, Fixture("file_v3"));
        ADD_FAILURE() << "version 3 was read";
    }
    catch (const Vek::IArchiveException& e)
    {
        EXPECT_EQ(e.code(), 7);
        EXPECT_NE(std::string(e.what()).find(
                      "Unsupported version in Vek::Tides::CTideStrategyFile::serialize_from"),
                  std::string::npos)
            << e.what();
    }
    Bytes cut = Fixture("gauge");
    cut.resize(cut.size() - 2);
    auto gauge = create_strategy(1);
    EXPECT_THROW(Read(*gauge, cut), Vek::IArchiveException);
}

TEST(TideStrategies, EqualityAndFactory)
{
    const auto gauge = Gauge();
    auto other = Gauge();
    other->set_id(6);
    EXPECT_FALSE(*other == *gauge);
    other = Gauge();
    other->set_name("gauge");
    EXPECT_FALSE(*other == *gauge);
    other = Gauge();
    static_cast<CTideStrategyGauge&>(*other).add_source_id(9);
    EXPECT_FALSE(*other == *gauge);
    other = Gauge();
    static_cast<CTideStrategyGauge&>(*other).set_setting_value(NAN);
    EXPECT_FALSE(*other->clone() == *other) << "NaN is never equal";
    EXPECT_FALSE(*Plain(-1, 9, "x") == *Plain(-9, 9, "x"));
    auto file = File();
    file->set_id(5);
    file->set_name("Gauge");
    EXPECT_FALSE(*file == *gauge) << "same id and name, another class";
    for (int32_t type : {0, 3, -4})
        EXPECT_EQ(create_strategy(type), nullptr) << type;
    EXPECT_EQ(create_strategy(-9)->get_type(), -9);
    gauge->clear();
    EXPECT_EQ(gauge->get_id(), 0u);
    EXPECT_EQ(gauge->get_name(), "");
}

CTideSourceObservation Observation()
{
    CTideSourceObservation s;
    s.set_id(11);
    s.set_observation_id(59);
    s._clipping._enabled = true;
    s._clipping._minimum = -2.5;
    s._clipping._maximum = 3.5;
    s._filtering._enabled = true;
    s._filtering._filter_setting = 4;
    s._filtering._filter_value = 0.75;
    return s;
}

CTideSourceFile FileSource()
{
    CTideSourceFile s;
    s.set_id(12);
    s.set_node_id(4);
    s.set_file_path("tides/harbour.tid");
    return s;
}

TEST(TideSources, ReferenceBytesVersionsAndEquality)
{
    const CTideSourceObservation observation = Observation();
    const CTideSourceFile file = FileSource();
    EXPECT_EQ(Written(observation), Fixture("source_observation"));
    EXPECT_EQ(Written(file), Fixture("source_file"));
    CTideSourceObservation readObservation;
    Read(readObservation, Fixture("source_observation"));
    EXPECT_TRUE(readObservation == observation);
    CTideSourceFile readFile;
    Read(readFile, Fixture("source_file"));
    EXPECT_TRUE(readFile == file);
    EXPECT_TRUE(*file.clone() == file);

    CTideSourceObservation v1 = Observation();
    Read(v1, Fixture("source_observation_v1"));
    EXPECT_EQ(v1.get_observation_id(), 59u);
    EXPECT_FALSE(v1._clipping._enabled);
    EXPECT_EQ(v1._clipping._minimum, -10.0);
    EXPECT_EQ(v1._clipping._maximum, 10.0);
    EXPECT_EQ(v1._filtering._filter_setting, 2);
    EXPECT_EQ(v1._filtering._filter_value, 0.2);
    EXPECT_TRUE(v1.same_input(observation)) << "clipping and filtering are no part of the input";
    EXPECT_FALSE(v1 == observation);
    CTideSourceObservation v3;
    EXPECT_THROW(Read(v3, Fixture("source_observation_v3")), Vek::IArchiveException);

    CTideSourceFile renumbered = file;
    renumbered.set_id(13);
    EXPECT_FALSE(renumbered == file);
    EXPECT_TRUE(renumbered.same_input(file));
    EXPECT_FALSE(file.same_input(observation));
    EXPECT_FALSE(file == static_cast<const CTideSourceBase&>(observation));
}

TEST(TideSources, NestedPartsCarryTheirVersionWords)
{
    CTideSourceClipping clipping;
    EXPECT_EQ(Written(clipping).at(0), 0) << "clipping always writes 0";
    CTideSourceFiltering filtering;
    Vek::byte_vector bytes;
    Vek::ByteVectorArchive archive(bytes);
    filtering.serialize_to(archive, 5);
    EXPECT_EQ(bytes.at(0), 5);
}

TEST(TideSources, Print)
{
    std::ostringstream out;
    FileSource().print(out);
    EXPECT_EQ(out.str(), "===================\nCTideSourceBase\n_id: 12\nCTideSourceFile\n_node_id: 4\n"
                         "_file_path: tides/harbour.tid\n");
    std::ostringstream observation;
    Observation().print(observation);
    EXPECT_EQ(observation.str(), "===================\nCTideSourceBase\n_id: 11\nCTideSourceObservation\n"
                                 "_observation_id: 59\n");
}
} // namespace
