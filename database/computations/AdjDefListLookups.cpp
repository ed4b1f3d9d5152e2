// Look-ups of the computation definitions by id, priority and observation, their time-outs, and the
// results that the computing process publishes in the settings buffer.
#include "database/DefinitionTypeCatalogue.h"
#include "database/blockfile/ByteReader.h"
#include "database/computations/AdjDefList.h"
#include "database/computations/AdjDefListWalk.h"
#include "database/computations/ComputationStatus.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/ObsDefList.h"
#include "ipc/IpcBufferClient.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace
{
using namespace Vek::database;

constexpr uint32_t kResultHeaderSize = 40;
constexpr uint32_t kShortResultHeaderSize = 24;
constexpr uint32_t kNodeResultSize = 496;

// The largest (or smallest positive) of the definitions' time-outs; 0 for strict as soon as one is 0.
template <class PerDefinition, class Pick>
float ListTimeout(const CObList& list, int type, bool strict, PerDefinition perDefinition, Pick pick)
{
    if (list.IsEmpty())
        return GetDefaultObsTimeout(type);
    float result = 0;
    bool zero = false;
    ForEachDefinition(list,
                      [&](const CAdjustDef& d)
                      {
                          const float t = perDefinition(d);
                          if (!(t > 0))
                              zero = true;
                          else
                              result = result > 0 ? pick(result, t) : t;
                      });
    return strict && zero ? 0.0f : result;
}

void LowerMinimum(CAdjustDef& d, float seconds)
{
    if (seconds >= 5 && seconds <= 60 && seconds < d.def.minTimeout)
        d.def.minTimeout = seconds;
}

// The computation id of a result header record, or nothing for a header of another size.
bool ResultHeaderId(Vek::MultiIPCBuffer& buffer, uint32_t index, int32_t& id)
{
    const uint32_t size = buffer.record_size(index);
    if ((size != kResultHeaderSize && size != kShortResultHeaderSize) || buffer.capacity(index) < 1)
        return false;
    id = ByteReader(buffer.record_data(index, 0), size).i32(size == kResultHeaderSize ? 32 : 20);
    return true;
}
} // namespace

CAdjustDef* CAdjDefList::Find(int id) const
{
    return id > 0 ? FindDefinition(*this, [&](const CAdjustDef& d) { return d.def.id == id; }) : nullptr;
}

POSITION CAdjDefList::FindPosition(int id) const
{
    const CAdjustDef* d = Find(id);
    return d ? CObList::Find(const_cast<CAdjustDef*>(d)) : nullptr;
}

int CAdjDefList::IndexOf(int id) const
{
    if (id <= 0)
        return 0;
    int index = 0;
    return FindDefinition(*this, [&](const CAdjustDef& d) { return d.def.id == id || (++index, false); })
               ? index
               : -1;
}

CAdjustDef* CAdjDefList::GetAt(int n) const
{
    if (n < 0 || n >= GetCount())
        return nullptr;
    return FindDefinition(*this, [&](const CAdjustDef&) { return n-- == 0; });
}

CString CAdjDefList::GetName(int id) const
{
    const CAdjustDef* d = Find(id);
    return d ? FieldText(d->def.name, sizeof d->def.name) : CString();
}

int CAdjDefList::GetFreeId() const
{
    std::set<int> used;
    ForEachDefinition(*this, [&](const CAdjustDef& d) { used.insert(d.def.id); });
    int id = 1;
    while (used.count(id))
        ++id;
    return id;
}

int CAdjDefList::CountByRank(uint32_t rank) const
{
    int count = 0;
    ForEachDefinition(*this, [&](const CAdjustDef& d) { count += d.def.rankClass <= rank ? 1 : 0; });
    return count;
}

CAdjustDef* CAdjDefList::FindByPriority(int priority, uint32_t rank) const
{
    return FindDefinition(*this, [&](const CAdjustDef& d)
                          { return d.def.rankClass <= rank && std::abs(d.def.priority) == priority; });
}

CString CAdjDefList::GetNameByPriority(int priority, uint32_t rank) const
{
    const CAdjustDef* d = FindByPriority(priority, rank);
    return d ? FieldText(d->def.name, sizeof d->def.name) : CString();
}

int CAdjDefList::GetIdByPriority(int priority, uint32_t rank) const
{
    const CAdjustDef* d = FindByPriority(priority, rank);
    return d ? d->def.id : -1;
}

int CAdjDefList::GetMaxPriority(uint32_t rank) const
{
    int top = -1;
    ForEachDefinition(*this,
                      [&](const CAdjustDef& d)
                      {
                          if (d.def.rankClass <= rank && std::abs(d.def.priority) > top)
                              top = std::abs(d.def.priority);
                      });
    return top;
}

bool CAdjDefList::AnyFlag4(uint32_t rank) const
{
    return FindDefinition(*this, [&](const CAdjustDef& d)
                          { return d.def.rankClass <= rank && (d.def.flags & 0x10); });
}

bool CAdjDefList::AnyFlag5(uint32_t rank) const
{
    return FindDefinition(*this, [&](const CAdjustDef& d)
                          { return d.def.rankClass <= rank && (d.def.flags & 0x20); });
}

sAdjustObs* CAdjDefList::FindEntryInAny(int observationId, int state) const
{
    sAdjustObs* found = nullptr;
    FindDefinition(*this,
                   [&](const CAdjustDef& d)
                   {
                       sAdjustObs* e = d.FindEntry(observationId);
                       found = e && (state < 0 || e->state == state) ? e : nullptr;
                       return found != nullptr;
                   });
    return found;
}

CAdjustDef* CAdjDefList::GetPrimary() const
{
    return FindDefinition(*this,
                          [](const CAdjustDef& d) { return d.def.rankClass == 0 && d.def.priority == 0; });
}

sAdjustObs* CAdjDefList::FindEntry(int observationId, int definitionId) const
{
    const CAdjustDef* d = definitionId > 0 ? Find(definitionId) : GetPrimary();
    return d && observationId > 0 ? d->FindEntry(observationId) : nullptr;
}

float CAdjDefList::GetMaxObsTimeout(int type, bool strict, bool onlyUsed) const
{
    return ListTimeout(
        *this, type, strict, [&](const CAdjustDef& d) { return d.GetMaxObsTimeout(type, strict, onlyUsed); },
        [](float a, float b) { return a > b ? a : b; });
}

float CAdjDefList::GetMinObsTimeout(int type, bool strict, bool onlyUsed) const
{
    return ListTimeout(
        *this, type, strict, [&](const CAdjustDef& d) { return d.GetMinObsTimeout(type, strict, onlyUsed); },
        [](float a, float b) { return a < b ? a : b; });
}

void CAdjDefList::SetObsTimeout(int observationId, float seconds)
{
    ForEachDefinition(*this,
                      [&](CAdjustDef& d)
                      {
                          if (sAdjustObs* e = d.FindEntry(observationId))
                          {
                              e->timeout = seconds;
                              if (e->extrapolation > 0)
                                  e->extrapolation = seconds;
                              LowerMinimum(d, seconds);
                          }
                      });
}

void CAdjDefList::SetObsTimeoutScaled(int observationId, float seconds, uint8_t factor)
{
    ForEachDefinition(*this,
                      [&](CAdjustDef& d)
                      {
                          if (sAdjustObs* e = d.FindEntry(observationId))
                          {
                              e->timeout = seconds;
                              e->extrapolation = static_cast<float>(factor) * seconds;
                              LowerMinimum(d, seconds);
                          }
                      });
}

void CAdjDefList::SetObsTypeTimeout(const CObsDefList& observations, int type, float seconds)
{
    ForEachRecord<sObsDef>(observations,
                           [&](const sObsDef& o)
                           {
                               if (o.type == type)
                                   SetObsTimeout(o.id, seconds);
                           });
}

// The blocks come from another process: a pair is used only when its header and node records have the
// sizes of those records and its count lies within the block.
bool CAdjDefList::GetResult(CIpcBufferClient& client, int computationId, int nodeId, void* header,
                            void* result, int quality) const
{
    Vek::MultiIPCBuffer& buffer = client.GetBuffer();
    const uint32_t blocks = buffer.block_count();
    for (uint32_t i = 0; i + 1 < blocks; i += 2)
    {
        int32_t id = 0;
        if (!ResultHeaderId(buffer, i, id) || id != computationId)
            continue;
        const uint32_t nodes = i + 1;
        const uint32_t count = buffer.record_count(nodes);
        if (buffer.record_size(nodes) != kNodeResultSize || count > buffer.capacity(nodes))
            continue;
        for (uint32_t r = 0; r < count; ++r)
        {
            const ByteReader node(buffer.record_data(nodes, r), kNodeResultSize);
            if (node.i32(8) != nodeId)
                continue;
            if (quality > 0 && !IsResultAcceptable(quality, node.get<uint32_t>(12)))
                break;
            if (header)
            {
                std::memset(header, 0, kResultHeaderSize);
                std::memcpy(header, buffer.record_data(i, 0), buffer.record_size(i));
            }
            if (result)
                std::memcpy(result, buffer.record_data(nodes, r), kNodeResultSize);
            return true;
        }
    }
    return false;
}

CAdjustDef* CAdjDefList::GetResultById(CIpcBufferClient& client, int computationId, int nodeId, void* header,
                                       void* result, int quality) const
{
    if (computationId == -1)
        return GetResultFromPriorityList(client, nodeId, header, result, quality);
    CAdjustDef* d = computationId == 0 ? GetPrimary() : Find(computationId);
    return d && GetResult(client, d->def.id, nodeId, header, result, quality) ? d : nullptr;
}

CAdjustDef* CAdjDefList::GetResultFromPriorityList(CIpcBufferClient& client, int nodeId, void* header,
                                                   void* result, int quality) const
{
    const int top = GetMaxPriority(0);
    for (int priority = 0; priority <= top; ++priority)
    {
        CAdjustDef* d = FindByPriority(priority, 0);
        if (d && GetResult(client, d->def.id, nodeId, header, result, quality))
            return d;
    }
    return nullptr;
}

CAdjustDef* CAdjDefList::GetBestResult(CIpcBufferClient& client, int nodeId, void* result, int quality) const
{
    if (result)
    {
        std::memset(result, 0, kNodeResultSize);
        PutBytes(static_cast<uint8_t*>(result) + 12, uint32_t{2});
    }
    return GetResultFromPriorityList(client, nodeId, nullptr, result, quality);
}
