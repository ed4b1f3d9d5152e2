// The stored form of the computation definitions in the project database and their blocks in the settings
// buffer, with the upgrades of older stored forms.
#include "core/survey/SurveyUnits.h"
#include "database/DefinitionTypeCatalogue.h"
#include "database/blockfile/ByteReader.h"
#include "database/computations/AdjDefList.h"
#include "database/computations/AdjDefListWalk.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObsDefList.h"
#include "ipc/IpcBufferClient.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
using namespace Vek::database;

constexpr int kAdjustDefBlock = 34;
constexpr int kDefinitionBlockType = 16;
constexpr int kEntriesBlockType = 18;
constexpr size_t kOldRecordSize = 168;
constexpr size_t kOldEntrySize = 48;

// Reads fields one after the other; a field past the end throws std::out_of_range.
class Cursor
{
public:
    explicit Cursor(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    template <class T> T Take()
    {
        const T value = ByteReader(m_bytes).get<T>(m_offset);
        m_offset += sizeof(T);
        return value;
    }
    // The next length bytes.
    const uint8_t* Skip(size_t length)
    {
        if (!ByteReader(m_bytes).fits(m_offset, length))
            throw std::out_of_range("computation block: counts run past the payload");
        const uint8_t* at = m_bytes.data() + m_offset;
        m_offset += length;
        return at;
    }
    // Throws when count records of the size cannot follow, before anything is allocated for them.
    void Expect(uint64_t count, size_t size) const
    {
        if (count > (m_bytes.size() - m_offset) / size)
            throw std::out_of_range("computation block: counts run past the payload");
    }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_offset = 0;
};
int Truncate(float value)
{
    return std::isfinite(value) && std::fabs(value) < 2147483647.0f ? static_cast<int>(value) : 0;
}

uint32_t Bit(bool on, int bit)
{
    return on ? 1u << bit : 0u;
}

void FromEntry48(const ByteReader& s, int type, sAdjustObs& e)
{
    e.state = s.i32(0);
    e.options = Bit(s.i32(4) != 0, 0) | Bit(s.i32(20) != 0, 1) | Bit(s.i32(12) != 0, 2);
    e.valueA = s.get<float>(8);
    e.valueB = s.get<float>(16);
    e.timeout = static_cast<float>(s.get<uint32_t>(24));
    e.valueM = s.get<float>(32);
    e.extrapolation = GetDefaultObsExtrapolation(type);
}

void FromEntry80Version3(const ByteReader& s, int type, sAdjustObs& e)
{
    e.state = s.i32(0);
    e.valueA = s.get<float>(8);
    e.valueB = s.get<float>(16);
    e.mode = s.get<uint32_t>(24);
    e.valueM = s.get<float>(28);
    e.timeout = s.get<float>(52);
    e.valueO = s.get<float>(64);
    e.valueP = Truncate(s.get<float>(72));
    e.valueQ = Truncate(s.get<float>(76));
    e.options = Bit(s.i32(4) != 0, 0) | Bit(s.i32(20) != 0, 1) | Bit(s.i32(12) != 0, 2) |
                Bit(s.u8(56) != 0, 4) | Bit(s.u8(68) != 0, 5);
    const float extrapolation = GetDefaultObsExtrapolation(type);
    e.extrapolation = extrapolation != 0 ? e.timeout : extrapolation;
    if (e.timeout == 0)
        e.timeout = GetDefaultObsTimeout(type);
}

void FromEntry80(const uint8_t* stored, sAdjustObs& e)
{
    std::memcpy(&e, stored, offsetof(sAdjustObs, observationId));
    std::memcpy(&e.timeout, stored + offsetof(sAdjustObs, timeout),
                kAdjustObsImageSize - offsetof(sAdjustObs, timeout));
}

std::unique_ptr<CAdjustDef> ReadDefinition(Cursor& in, int version, const CNodeDefList* nodes,
                                           const CObsDefList* observations)
{
    auto definition = std::make_unique<CAdjustDef>();
    sAdjustDef& r = definition->def;
    if (version >= 2)
        std::memcpy(&r, in.Skip(sizeof r), sizeof r);
    else
    {
        std::memcpy(&r, in.Skip(kOldRecordSize), kOldRecordSize);
        r.settingA = 0;
        r.rankClass = 1;
    }
    NormaliseRecord(&r);
    if (version == 0)
        in.Skip(4 + 144);

    const auto count = in.Take<uint32_t>();
    const size_t entrySize = version <= 2 ? kOldEntrySize : kAdjustObsImageSize;
    in.Expect(count, entrySize);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* stored = in.Skip(entrySize);
        const ByteReader s(stored, entrySize);
        const sObsDef* observation =
            observations ? observations->FindObservation(s.i32(version <= 2 ? 36 : 32)) : nullptr;
        if (!observation)
            continue;
        auto entry = std::make_unique<sAdjustObs>(DefaultAdjustObs());
        if (version <= 2)
            FromEntry48(s, observation->type, *entry);
        else if (version == 3)
            FromEntry80Version3(s, observation->type, *entry);
        else
            FromEntry80(stored, *entry);
        LinkAdjustObs(*entry, observation, nodes);
        if (definition->AddEntry(entry.get()))
            entry.release();
    }
    return definition;
}

// The stored or exchanged image of an entry: ids in place of the links, node ids only when asked.
void EntryImage(const sAdjustObs& e, bool withNodes, uint8_t (&image)[kAdjustObsImageSize])
{
    std::memcpy(image, &e, kAdjustObsImageSize);
    const auto id = [](auto* definition) { return definition && definition->id > 0 ? definition->id : 0; };
    PutBytes(image + offsetof(sAdjustObs, observationId), id(e.observation));
    PutBytes(image + offsetof(sAdjustObs, fromNodeId), withNodes ? id(e.fromNode) : 0);
    PutBytes(image + offsetof(sAdjustObs, toNodeId), withNodes ? id(e.toNode) : 0);
}

void AppendAll(CAdjDefList& target, std::vector<std::unique_ptr<CAdjustDef>>& read)
{
    for (auto& definition : read)
    {
        target.AddTail(definition.get());
        definition.release();
    }
}
} // namespace

CAdjDefList::~CAdjDefList()
{
    DeleteAll();
}

void CAdjDefList::DeleteAll()
{
    while (!IsEmpty())
        delete static_cast<CAdjustDef*>(RemoveHead());
}

void CAdjDefList::Copy(const CAdjDefList& source)
{
    if (&source == this)
        return;
    DeleteAll();
    ForEachDefinition(source,
                      [&](const CAdjustDef& d)
                      {
                          auto copy = std::make_unique<CAdjustDef>(d);
                          AddTail(copy.get());
                          copy.release();
                      });
}

int CAdjDefList::Compare(const CAdjDefList& other) const
{
    if (GetCount() != other.GetCount())
        return static_cast<int>(GetCount() - other.GetCount());
    POSITION b = other.GetHeadPosition();
    for (POSITION a = GetHeadPosition(); a;)
    {
        const auto* mine = static_cast<const CAdjustDef*>(const_cast<CAdjDefList*>(this)->GetNext(a));
        const auto* theirs = static_cast<const CAdjustDef*>(const_cast<CAdjDefList&>(other).GetNext(b));
        if (const int c = mine->Compare(*theirs); c != 0)
            return c;
    }
    return 0;
}

bool CAdjDefList::WriteBlock(CFile& file)
{
    const uint64_t start = BeginDatabaseBlock(file);
    const uint8_t version = 6;
    file.Write(&version, 1);
    const auto count = static_cast<uint32_t>(GetCount());
    file.Write(&count, sizeof count);
    ForEachDefinition(*this,
                      [&](const CAdjustDef& d)
                      {
                          file.Write(&d.def, sizeof d.def);
                          const auto entries = static_cast<uint32_t>(d.entries.GetCount());
                          file.Write(&entries, sizeof entries);
                          ForEachRecord<sAdjustObs>(d.entries,
                                                    [&](const sAdjustObs& e)
                                                    {
                                                        uint8_t image[kAdjustObsImageSize];
                                                        EntryImage(e, false, image);
                                                        file.Write(image, sizeof image);
                                                    });
                      });
    EndDatabaseBlock(file, start, file.GetPosition() - start, kAdjustDefBlock);
    dataVersion = version;
    return true;
}

int CAdjDefList::ReadBlock(CFile& file, const CNodeDefList* nodes, const CObsDefList* observations,
                           bool versioned)
{
    std::vector<uint8_t> payload;
    if (!ReadBlockPayload(file, payload))
        return 0;
    std::vector<std::unique_ptr<CAdjustDef>> read;
    uint8_t version = 0;
    try
    {
        Cursor in(payload);
        version = versioned ? in.Take<uint8_t>() : 0;
        const auto count = in.Take<uint32_t>();
        in.Expect(count, version <= 1 ? kOldRecordSize : sizeof(sAdjustDef));
        for (uint32_t i = 0; i < count; ++i)
            read.push_back(ReadDefinition(in, version, nodes, observations));
    }
    catch (const std::out_of_range&)
    {
        return 0;
    }
    dataVersion = version;
    AppendAll(*this, read);
    NormalisePriorities();
    UpdateUnits(observations);
    return 1;
}

void CAdjDefList::WriteToIpcBuffer(CIpcBufferClient& client)
{
    Vek::MultiIPCBuffer& buffer = client.GetBuffer();
    ForEachDefinition(
        *this,
        [&](const CAdjustDef& d)
        {
            const int count = static_cast<int>(d.entries.GetCount());
            const int types[] = {kDefinitionBlockType, kEntriesBlockType};
            const int sizes[] = {static_cast<int>(sizeof(sAdjustDef)),
                                 static_cast<int>(kAdjustObsImageSize) * (count > 0 ? count : 1)};
            const int recordSizes[] = {static_cast<int>(sizeof(sAdjustDef)),
                                       static_cast<int>(kAdjustObsImageSize)};
            const int last = client.AddBlocks(2, types, sizes, recordSizes);
            client.WriteRecord(last - 1, 1, &d.def);
            buffer.set_record_count(static_cast<uint32_t>(last - 2), 1);
            int record = 0;
            ForEachRecord<sAdjustObs>(d.entries,
                                      [&](const sAdjustObs& e)
                                      {
                                          uint8_t image[kAdjustObsImageSize];
                                          EntryImage(e, true, image);
                                          client.WriteRecord(last, ++record, image);
                                      });
            buffer.set_record_count(static_cast<uint32_t>(last - 1), static_cast<uint32_t>(count));
        });
}

int CAdjDefList::ReadFromIpcBuffer(CIpcBufferClient& client, int first, const CObsDefList* observations,
                                   const CNodeDefList* nodes)
{
    Vek::MultiIPCBuffer& buffer = client.GetBuffer();
    const auto blocks = static_cast<int>(buffer.block_count());
    const int pairs = first >= 1 && first <= blocks ? (blocks - first + 1) / 2 : 0;
    std::vector<std::unique_ptr<CAdjustDef>> read;
    for (int k = 0; k < pairs; ++k)
    {
        const auto index = static_cast<uint32_t>(first - 1 + 2 * k);
        const uint32_t count = buffer.record_count(index + 1);
        if (buffer.record_size(index) != sizeof(sAdjustDef) || buffer.capacity(index) < 1 ||
            buffer.record_size(index + 1) != kAdjustObsImageSize || count > buffer.capacity(index + 1))
            return 0;
        auto definition = std::make_unique<CAdjustDef>();
        client.ReadRecord(static_cast<int>(index + 1), 1, &definition->def);
        for (uint32_t i = 0; observations && i < count; ++i)
        {
            uint8_t image[kAdjustObsImageSize];
            client.ReadRecord(static_cast<int>(index + 2), static_cast<int>(i + 1), image);
            const sObsDef* observation =
                observations->FindObservation(ByteReader(image, sizeof image).i32(32));
            if (!observation)
                continue;
            auto entry = std::make_unique<sAdjustObs>(DefaultAdjustObs());
            std::memcpy(&*entry, image, sizeof image);
            LinkAdjustObs(*entry, observation, nodes);
            if (definition->AddEntry(entry.get()))
                entry.release();
        }
        read.push_back(std::move(definition));
    }
    AppendAll(*this, read);
    dataVersion = 6;
    return 1;
}

void CAdjDefList::NormalisePriorities()
{
    int top = -1;
    ForEachDefinition(*this,
                      [&](const CAdjustDef& d)
                      {
                          if (d.def.rankClass == 0)
                              top = std::max(top, std::abs(d.def.priority));
                      });
    if (top < 0)
    {
        if (!IsEmpty())
        {
            auto* head = static_cast<CAdjustDef*>(GetHead());
            head->def.priority = 0;
            head->def.rankClass = 0;
        }
        top = 0;
    }
    else if (dataVersion > 4 && top + 1 == GetCount())
        return;
    for (uint32_t rank : {1u, 2u})
        ForEachDefinition(*this,
                          [&](CAdjustDef& d)
                          {
                              if (d.def.rankClass == rank && d.def.priority < 0)
                                  d.def.priority = -(++top);
                          });
    if (dataVersion < 5)
        dataVersion = 5;
}

int CAdjDefList::UpdateUnits(const CObsDefList* observations)
{
    if (!observations || dataVersion > 5)
        return 0;
    int changed = 0;
    ForEachDefinition(*this,
                      [&](CAdjustDef& d)
                      {
                          ForEachRecord<sAdjustObs>(
                              d.entries,
                              [&](sAdjustObs& e)
                              {
                                  const int type = e.observation ? e.observation->type : 0;
                                  if (!(type >= 30 && type <= 32) && type != 68 && type != 69)
                                      return;
                                  const sObsDef* height =
                                      observations->FindBySystem(e.observation->systemId, 32, 1);
                                  if (!height)
                                      return;
                                  const double ratio = GetUnitTypeRatio(25, height->typeParameter[0]);
                                  if (ratio == 0 || ratio == 1)
                                      return;
                                  for (float* value : {&e.valueM, &e.valueN, &e.valueO})
                                      *value = static_cast<float>(*value * ratio);
                                  ++changed;
                              });
                      });
    dataVersion = 6;
    return changed;
}
