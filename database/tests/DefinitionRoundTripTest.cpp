#include "core/archive/ByteVectorArchive.h"
#include "database/anchors/AnchorDefList.h"
#include "database/computations/AdjDefList.h"
#include "database/echosounder/EsDtmDefList.h"
#include "database/filters/FiltDefList.h"
#include "database/header/ByteStrings.h"
#include "database/header/HdrList.h"
#include "database/header/HisList.h"
#include "database/heights/HeightDefList.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/SysDefList.h"
#include "database/objects/ObjDefList.h"
#include "database/tests/DatabaseFixtures.h"
#include "database/tides/TideSources.h"
#include "database/tides/TideStrategies.h"
#include "testsupport/ListBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace
{
using namespace DbTest;

// Bytes a user can put into a record: every double pattern (NaN payloads, -0.0, the largest values),
// texts without a terminator, bytes above 127 of the ANSI code page, CR and LF.
Bytes HostileRecord(size_t size, std::mt19937& random)
{
    Bytes record(size);
    for (auto& byte : record)
        byte = static_cast<uint8_t>(random());
    const double specials[] = {-0.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::max(), -std::numeric_limits<double>::infinity(),
                               1e-310};
    for (size_t at = 8; at + 8 <= size; at += 40)
        std::memcpy(record.data() + at, &specials[(at / 40) % std::size(specials)], 8);
    const char text[] = "\xe9t\xe9\r\n\xff\x80";
    std::memcpy(record.data() + size / 2, text, std::min(sizeof text - 1, size / 2));
    return record;
}

// One definition list as a block of the project file: how to fill it with raw records, write it, read it.
struct ListKind
{
    const char* label;
    size_t recordSize;
    std::function<void(const std::vector<Bytes>&)> fill;
    std::function<void(CFile&)> write;
    std::function<bool(CFile&)> read;
    std::function<void()> clear;
};

template <class Record, class List> void FillRaw(List& list, const std::vector<Bytes>& records)
{
    for (const Bytes& bytes : records)
    {
        auto* record = new Record;
        std::memcpy(static_cast<void*>(record), bytes.data(), sizeof(Record));
        list.AddTail(record);
    }
}

// A file of one block, the block count first, as the writers leave it.
Bytes WrittenImage(const ListKind& kind)
{
    CMemFile file;
    const int32_t count = 1;
    file.Write(&count, 4);
    kind.write(file);
    return Contents(file);
}

// Read the image into the emptied list, then write it again.
Bytes ReadAndWrite(const ListKind& kind, const Bytes& image)
{
    kind.clear();
    auto file = MemFile(image);
    file->Seek(4, CFile::begin);
    EXPECT_TRUE(kind.read(*file)) << kind.label;
    EXPECT_EQ(file->GetPosition(), image.size()) << kind.label << ": the whole block is read";
    return WrittenImage(kind);
}

struct AllLists
{
    CObsDefList observations;
    CNodeDefList nodes;
    CSysDefList systems;
    CObjDefList objects;
    CEsDtmDefList echoSounders;
    CHeightDefList heights;
    CAnchorDefList anchors;
    CFiltDefList filters;
    CObsFiltDefList observationFilters;
    ~AllLists()
    {
        observations.DeleteAll();
        nodes.DeleteAll();
        systems.DeleteAll();
        objects.DeleteAll();
        echoSounders.DeleteAll();
        heights.DeleteAll();
        anchors.DeleteAll();
        filters.DeleteAll();
        observationFilters.DeleteAll();
    }

    std::vector<ListKind> Kinds()
    {
        return {
            {"observations", sizeof(sObsDef), [this](auto& r) { FillRaw<sObsDef>(observations, r); },
             [this](CFile& f) { observations.WriteBlock(f); },
             [this](CFile& f) { return observations.ReadBlock(f); }, [this] { observations.DeleteAll(); }},
            {"nodes", sizeof(sNodeDef), [this](auto& r) { FillRaw<sNodeDef>(nodes, r); },
             [this](CFile& f) { nodes.WriteBlock(f); }, [this](CFile& f) { return nodes.ReadBlock(f); },
             [this] { nodes.DeleteAll(); }},
            {"systems", sizeof(sSysDef), [this](auto& r) { FillRaw<sSysDef>(systems, r); },
             [this](CFile& f) { systems.WriteBlock(f); }, [this](CFile& f) { return systems.ReadBlock(f); },
             [this] { systems.DeleteAll(); }},
            {"objects", sizeof(sObjDef), [this](auto& r) { FillRaw<sObjDef>(objects, r); },
             [this](CFile& f) { objects.WriteBlock(f); },
             [this](CFile& f) { return objects.ReadBlock(f, true); }, [this] { objects.DeleteAll(); }},
            {"echo sounders", sizeof(sEsDtmDef), [this](auto& r) { FillRaw<sEsDtmDef>(echoSounders, r); },
             [this](CFile& f) { echoSounders.WriteBlock(f, 20); },
             [this](CFile& f) { return echoSounders.ReadBlock(f, 20); },
             [this] { echoSounders.DeleteAll(); }},
            {"echo sounders, old file", sizeof(sEsDtmDef),
             [this](auto& r) { FillRaw<sEsDtmDef>(echoSounders, r); },
             [this](CFile& f) { echoSounders.WriteBlock(f, 14); },
             [this](CFile& f) { return echoSounders.ReadBlock(f, 14); },
             [this] { echoSounders.DeleteAll(); }},
            {"heights", sizeof(sHeightDef), [this](auto& r) { FillRaw<sHeightDef>(heights, r); },
             [this](CFile& f) { heights.WriteBlock(f); }, [this](CFile& f) { return heights.ReadBlock(f); },
             [this] { heights.DeleteAll(); }},
            {"anchors", sizeof(sAnchorDef), [this](auto& r) { FillRaw<sAnchorDef>(anchors, r); },
             [this](CFile& f) { anchors.Write(f); }, [this](CFile& f) { return anchors.Read(f) == 1; },
             [this] { anchors.DeleteAll(); }},
            {"position filters", sizeof(sFiltDef), [this](auto& r) { FillRaw<sFiltDef>(filters, r); },
             [this](CFile& f) { filters.WriteBlock(f); }, [this](CFile& f) { return filters.ReadBlock(f); },
             [this] { filters.DeleteAll(); }},
            {"observation filters", sizeof(sObsFiltDef),
             [this](auto& r) { FillRaw<sObsFiltDef>(observationFilters, r); },
             [this](CFile& f) { observationFilters.WriteBlock(f); },
             [this](CFile& f) { return observationFilters.ReadBlock(f); },
             [this] { observationFilters.DeleteAll(); }},
        };
    }
};

// Whatever a first load makes of a record, saving, loading and saving again changes no byte.
TEST(DefinitionRoundTrip, SecondAndThirdSaveChangeNothing)
{
    AllLists lists;
    for (const ListKind& kind : lists.Kinds())
    {
        SCOPED_TRACE(kind.label);
        std::mt19937 random(7);
        std::vector<Bytes> records;
        for (int i = 0; i < 4; ++i)
            records.push_back(HostileRecord(kind.recordSize, random));
        kind.clear();
        kind.fill(records);
        const Bytes first = ReadAndWrite(kind, WrittenImage(kind));
        Bytes image = first;
        for (int round = 0; round < 3; ++round)
        {
            const Bytes again = ReadAndWrite(kind, image);
            EXPECT_EQ(again, image) << "round " << round;
            image = again;
        }
    }
}

Bytes Serialized(const Vek::ISerializable& object)
{
    Vek::byte_vector bytes;
    Vek::ByteVectorArchive archive(bytes);
    object.serialize_to(archive, 0);
    return bytes;
}

// A text of every byte value a name or path can hold, zero and CR/LF included, and long.
std::string HostileText()
{
    std::string text;
    for (int i = 0; i < 256; ++i)
        text += static_cast<char>(i);
    return text + "\r\n" + std::string(70000, '\xe9');
}

// Tide strategies and sources with the floats a user can reach: read back and written again, their bytes
// do not change, whatever equality says of a NaN.
TEST(DefinitionRoundTrip, TideStrategiesAndSourcesKeepEveryBit)
{
    const float floats[] = {-0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::denorm_min()};
    for (const float value : floats)
    {
        SCOPED_TRACE(value);
        std::vector<std::unique_ptr<Vek::ISerializable>> objects;
        for (const int type : {1, 2, -2})
        {
            auto strategy = Vek::Tides::create_strategy(type);
            auto& timed = dynamic_cast<Vek::Tides::CTideStrategySourcesTimed&>(*strategy);
            timed.set_id(0xffffffffu);
            timed.set_name(HostileText());
            timed.set_setting_id(std::numeric_limits<int32_t>::min());
            timed.set_setting_value(value);
            timed.set_use_timeout(true);
            timed.set_timeout(value);
            timed.add_source_id(0xffffffffu);
            timed.add_source_id(0);
            objects.push_back(std::move(strategy));
        }
        auto computed = std::make_unique<Vek::Tides::CTideStrategyComputed>();
        computed->set_setting_value(value);
        computed->set_computed_value(value);
        computed->set_timeout(value);
        computed->set_computed_id(std::numeric_limits<int32_t>::max());
        objects.push_back(std::move(computed));
        auto observation = std::make_unique<Vek::Tides::CTideSourceObservation>();
        observation->_clipping._minimum = static_cast<double>(value);
        observation->_clipping._maximum = -static_cast<double>(value);
        observation->_filtering._filter_value = static_cast<double>(value);
        objects.push_back(std::move(observation));
        auto file = std::make_unique<Vek::Tides::CTideSourceFile>();
        file->set_file_path(HostileText());
        objects.push_back(std::move(file));

        for (const auto& object : objects)
        {
            const Bytes written = Serialized(*object);
            Bytes image = written;
            for (int round = 0; round < 3; ++round)
            {
                std::unique_ptr<Vek::ISerializable> copy;
                if (auto* strategy = dynamic_cast<Vek::Tides::CTideStrategyBase*>(object.get()))
                    copy = Vek::Tides::create_strategy(strategy->get_type());
                else
                    copy = dynamic_cast<Vek::Tides::CTideSourceBase&>(*object).clone();
                Vek::ByteVectorArchive archive(image);
                copy->serialize_from(archive);
                const Bytes again = Serialized(*copy);
                EXPECT_EQ(again, written) << "round " << round;
                image = again;
            }
        }
    }
}
// The history's texts at their longest, with CR/LF and bytes of the ANSI code page above 127.
TEST(DefinitionRoundTrip, HistoryKeepsItsLongestTexts)
{
    const std::string user = "Ren\xe9\r\n" + std::string(300, '\xff');
    const std::string comment = std::string(300, '\n') + "end";
    CHisList history;
    for (int action = 1; action <= 19; ++action)
    {
        SYSTEMTIME time{};
        time.wYear = 2026;
        time.wMilliseconds = static_cast<WORD>(action);
        history.SetEntry(action, -action, &time, action % 2);
        history.SetTexts(action, user.c_str(), comment.c_str());
    }
    CMemFile first;
    const int32_t count = 1;
    first.Write(&count, 4);
    history.Write(first);
    Bytes image = Contents(first);
    for (int round = 0; round < 3; ++round)
    {
        auto file = MemFile(image);
        CHisList read;
        ASSERT_EQ(read.Read(*file), 35);
        EXPECT_EQ(read.GetEntry(0)->value, 19);
        EXPECT_EQ(std::string(read.GetEntry(7)->user), user.substr(0, 259));
        EXPECT_EQ(std::string(read.GetEntry(19)->comment), comment.substr(0, 259));
        CMemFile again;
        again.Write(&count, 4);
        read.Write(again);
        EXPECT_EQ(Contents(again), image) << "round " << round;
        image = Contents(again);
    }
}

// A computation's record holds doubles and floats a user can reach; saved and opened again it keeps
// them bit for bit, entries included.
TEST(DefinitionRoundTrip, ComputationsKeepTheirReferenceAndEntries)
{
    CObsDefList observations;
    CNodeDefList nodes;
    Add(observations, Obs(5, 1, 30, 1, 2));
    Add(observations, Obs(6, 1, 59));
    Add(nodes, Node(1, 1, 1));
    Add(nodes, Node(2, 2, 1));
    const double values[] = {-0.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::max(), -std::numeric_limits<double>::infinity()};
    for (const double value : values)
    {
        CAdjDefList list;
        auto* definition = new CAdjustDef(1, std::string(49, '\xe9').c_str());
        definition->def.priority = 0;
        definition->def.rankClass = 0;
        definition->def.settingF = 50;
        definition->def.referencePresent = 1;
        definition->def.referenceForm = 0;
        for (double& coordinate : definition->def.reference)
            coordinate = value;
        for (const int id : {5, 6})
        {
            auto* entry = new sAdjustObs(Vek::database::DefaultAdjustObs());
            Vek::database::LinkAdjustObs(*entry, observations.FindObservation(id), &nodes);
            entry->valueA = static_cast<float>(value);
            entry->timeout = 12;
            ASSERT_TRUE(definition->AddEntry(entry));
        }
        list.AddTail(definition);
        CMemFile file;
        list.WriteBlock(file);
        Bytes image = Contents(file);
        for (int round = 0; round < 3; ++round)
        {
            auto stored = MemFile(image);
            CAdjDefList read;
            ASSERT_EQ(read.ReadBlock(*stored, &nodes, &observations, true), 1);
            CMemFile again;
            read.WriteBlock(again);
            EXPECT_EQ(Contents(again), image) << value << " round " << round;
            image = Contents(again);
        }
    }
    observations.DeleteAll();
    nodes.DeleteAll();
}
// The project's WKT text and a vessel shape, edited between saves: each save holds one byte string of each,
// and opening the file gives back what was last set, whatever bytes the text holds.
TEST(DefinitionRoundTrip, ByteStringsEditedBetweenSaves)
{
    CHdrList header;
    BYTE* object = header.AddRecord(267, 76, nullptr, -1);
    const int32_t objectId = 4;
    std::memcpy(object + 40, &objectId, 4);
    Bytes image;
    for (int round = 0; round < 3; ++round)
    {
        std::string wkt = HostileText().substr(0, static_cast<size_t>(2048 * (round + 1) - 40 + round));
        std::vector<sShapePoint> shape(static_cast<size_t>(1 + round * 700));
        for (size_t i = 0; i < shape.size(); ++i)
            std::memset(shape[i].bytes, static_cast<int>(i + round), sizeof shape[i].bytes);
        header.SetWkt1(wkt, -1);
        header.SetObjectShape(objectId, shape);

        CMemFile file;
        const int32_t count = 1;
        file.Write(&count, 4);
        header.WriteBlock(file, false);
        file.SeekToBegin();
        header.DeleteAll();
        ASSERT_TRUE(header.ReadBlock(file, false, 0)) << round;
        std::string text;
        int id = 0;
        header.GetWkt1(text, id);
        EXPECT_EQ(text, wkt) << round;
        std::vector<sShapePoint> points;
        ASSERT_TRUE(header.GetObjectShape(objectId, points)) << round;
        ASSERT_EQ(points.size(), shape.size()) << round;
        EXPECT_EQ(std::memcmp(points.data(), shape.data(), shape.size() * sizeof(sShapePoint)), 0) << round;
        EXPECT_EQ(header.GetRecordCount(269), 2) << round;
        EXPECT_EQ(header.GetRecordCount(272), 1) << round;
        EXPECT_EQ(header.GetRecordCount(268), 1) << round;
    }
    header.DeleteAll();
}
} // namespace
