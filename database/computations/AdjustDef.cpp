#include "database/computations/AdjustDef.h"

#include "database/DefinitionTypeCatalogue.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObsDef.h"
#include "database/lists/TypePredicates.h"

#include <cmath>
#include <cstring>

namespace
{
using namespace Vek::database;

int ObsType(const sAdjustObs& entry)
{
    return entry.observation ? entry.observation->type : 0;
}

int Sign(int difference)
{
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

int CompareBytes(const void* a, const void* b, size_t size)
{
    return Sign(std::memcmp(a, b, size));
}

// 0, or the first difference of two entries of the same observation.
int CompareEntries(const sAdjustObs& a, const sAdjustObs& b)
{
    if (const int c = CompareBytes(&a, &b, offsetof(sAdjustObs, valueM)); c != 0)
        return c;
    const auto tail = [&] { return CompareBytes(&a.timeout, &b.timeout, kAdjustObsImageSize - 44); };
    if (!a.observation != !b.observation)
        return 0;
    if (a.observation)
        if (const int c = CompareBytes(a.observation, b.observation, sizeof(sObsDef)); c != 0)
            return c;
    for (auto [x, y] : {std::pair{a.fromNode, b.fromNode}, std::pair{a.toNode, b.toNode}})
    {
        if (!x != !y)
            return 0;
        if (x)
            if (const int c = CompareBytes(x, y, sizeof(sNodeDef)); c != 0)
                return c;
    }
    return tail();
}

template <class Pick> float ObsTimeout(const CAdjustDef& def, int type, bool strict, bool onlyUsed, Pick pick)
{
    bool found = false;
    float result = 0;
    bool zero = false;
    ForEachRecord<sAdjustObs>(def.entries,
                              [&](const sAdjustObs& e)
                              {
                                  if (ObsType(e) != type || (onlyUsed && e.state != 0))
                                      return;
                                  found = true;
                                  // A stored NaN is no time-out, as 0 is: it must not take part in the pick.
                                  if (!(e.timeout > 0))
                                      zero = true;
                                  else
                                      result = result > 0 ? pick(result, e.timeout) : e.timeout;
                              });
    if (!found)
        return GetDefaultObsTimeout(type);
    return strict && zero ? 0.0f : result;
}

void NormaliseReference(sAdjustDef& r)
{
    DefaultReferencePresent(r);
    if (r.settingF < 1)
    {
        r.settingF = 10000;
        r.settingI = -2;
    }
    if (r.referenceForm == 2 && r.referenceUnit != 0)
    {
        const double length = std::sqrt(r.reference[0] * r.reference[0] + r.reference[1] * r.reference[1] +
                                        r.reference[2] * r.reference[2]);
        if (std::fabs(length - 6371000.0) <= 1000000.0)
            r.referenceUnit = 0;
    }
}

constexpr size_t kReferenceBlockOffset = offsetof(sAdjustDef, settingF);
constexpr size_t kReferenceBlockSize = offsetof(sAdjustDef, priority) - kReferenceBlockOffset;
} // namespace

void Vek::database::DefaultReferencePresent(sAdjustDef& r)
{
    if (r.referencePresent != 0)
        return;
    r.referencePresent = 1;
    r.referenceUnit = 25;
    r.referenceForm = 2;
}

sAdjustObs Vek::database::DefaultAdjustObs()
{
    sAdjustObs e{};
    e.state = 2;
    e.options = 7;
    e.valueA = 1.0f;
    e.valueB = 5.0f;
    e.mode = 0x20;
    e.valueR = -1;
    return e;
}

void Vek::database::LinkAdjustObs(sAdjustObs& entry, const sObsDef* observation, const CNodeDefList* nodes)
{
    entry.observation = observation;
    entry.observationId = observation ? observation->id : 0;
    entry.fromNode = observation && nodes ? nodes->FindNode(observation->fromNode) : nullptr;
    entry.toNode = observation && nodes ? nodes->FindNode(observation->toNode) : nullptr;
    entry.fromNodeId = entry.fromNode && entry.fromNode->id > 0 ? entry.fromNode->id : 0;
    entry.toNodeId = entry.toNode && entry.toNode->id > 0 ? entry.toNode->id : 0;
}

CAdjustDef::CAdjustDef() : CAdjustDef(0, "") {}

CAdjustDef::CAdjustDef(const char* name) : CAdjustDef(0, name) {}

CAdjustDef::CAdjustDef(int id, const char* name)
{
    SetDefaults(id, name);
}

CAdjustDef::CAdjustDef(const CAdjustDef& source) : CObject()
{
    *this = source;
}

CAdjustDef& CAdjustDef::operator=(const CAdjustDef& source)
{
    if (&source == this)
        return *this;
    DeleteEntries();
    ClearLinks();
    def = source.def;
    AppendCopies<sAdjustObs>(entries, source.entries);
    return *this;
}

CAdjustDef::~CAdjustDef()
{
    DeleteEntries();
}

void CAdjustDef::SetLinks(CPtrList* objectList, CSysDefList* systemList, CObsDefList* observationList,
                          CNodeDefList* nodeList, CFiltDefList* filterList, Vek::Tides::CTideModel* tideModel)
{
    objects = objectList;
    systems = systemList;
    observations = observationList;
    nodes = nodeList;
    filters = filterList;
    tides = tideModel;
}

void CAdjustDef::ClearLinks()
{
    SetLinks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void CAdjustDef::DeleteEntries()
{
    DeleteRecords<sAdjustObs>(entries);
}

void CAdjustDef::Reset()
{
    ClearLinks();
    DeleteEntries();
    std::memset(&def, 0, sizeof def);
}

void CAdjustDef::SetDefaults(int id, const char* name)
{
    std::memset(&def, 0, sizeof def);
    if (name)
        CopyFieldText(def.name, name, std::strlen(name), sizeof def.name - 1);
    def.id = id;
    def.primarySystemId = -1;
    def.rankClass = 2;
    def.flags = 0x11;
    def.settingB = 10;
    def.settingC = 1;
    def.settingD = 80.0f;
    def.settingE = 1.0f;
    def.priority = -1;
    def.settingJ = 10;
}

sAdjustObs* CAdjustDef::FindEntry(int observationId) const
{
    return FindRecord<sAdjustObs>(entries,
                                  [&](const sAdjustObs& e) { return e.observationId == observationId; });
}

void CAdjustDef::UpdateFlags()
{
    def.flags &= ~0x3u;
    ForEachRecord<sAdjustObs>(entries,
                              [&](const sAdjustObs& e)
                              {
                                  if (e.state != 0)
                                      return;
                                  const int type = ObsType(e);
                                  if (IsGpsObs(e.observation))
                                      def.flags |= 0x1;
                                  if (type == 33)
                                      def.flags |= 0x2;
                              });
}

bool CAdjustDef::AddEntry(sAdjustObs* entry)
{
    if (!entry || FindEntry(entry->observationId))
        return false;
    entries.AddTail(entry);
    NormaliseEntryMode(entry, entry->observation);
    RaiseTimeout(entry, 0);
    UpdateFlags();
    return true;
}

void CAdjustDef::RaiseTimeout(sAdjustObs* entry, float seconds) const
{
    if (!entry)
        return;
    const float floor = seconds != 0 ? seconds : def.minTimeout > 0 ? def.minTimeout : 0.0f;
    if (entry->timeout > 0 && entry->timeout < floor)
    {
        entry->timeout = floor;
        if (entry->extrapolation > 0)
            entry->extrapolation = floor;
    }
}

float CAdjustDef::GetMaxObsTimeout(int type, bool strict, bool onlyUsed) const
{
    return ObsTimeout(*this, type, strict, onlyUsed, [](float a, float b) { return a > b ? a : b; });
}

float CAdjustDef::GetMinObsTimeout(int type, bool strict, bool onlyUsed) const
{
    return ObsTimeout(*this, type, strict, onlyUsed, [](float a, float b) { return a < b ? a : b; });
}

int CAdjustDef::Compare(const CAdjustDef& other) const
{
    if (entries.GetCount() != other.entries.GetCount())
        return static_cast<int>(entries.GetCount() - other.entries.GetCount());
    int result = 0;
    FindRecord<sAdjustObs>(entries,
                           [&](const sAdjustObs& e)
                           {
                               const sAdjustObs* partner = other.FindEntry(e.observationId);
                               result = partner ? CompareEntries(e, *partner) : 999;
                               return result != 0;
                           });
    if (result != 0)
        return result;
    const sAdjustDef& a = def;
    const sAdjustDef& b = other.def;
    if (const int c = Sign(std::strncmp(a.name, b.name, sizeof a.name)); c != 0)
        return c;
    if (a.id != b.id || a.primarySystemId != b.primarySystemId || a.rankClass != b.rankClass ||
        a.settingA != b.settingA || a.flags != b.flags || a.settingB != b.settingB ||
        a.settingC != b.settingC || a.settingD != b.settingD || a.settingE != b.settingE ||
        a.minTimeout != b.minTimeout || a.updateInterval != b.updateInterval || a.priority != b.priority ||
        a.settingJ != b.settingJ)
        return 999;
    if (const int c = Sign(std::strncmp(a.secondText, b.secondText, sizeof a.secondText)); c != 0)
        return c;
    if (a.settingF != b.settingF || a.settingG != b.settingG || a.settingH != b.settingH ||
        a.settingI != b.settingI || a.reference[0] != b.reference[0] || a.reference[1] != b.reference[1] ||
        a.reference[2] != b.reference[2])
        return 888;
    return 0;
}

void NormaliseRecord(sAdjustDef* r)
{
    if (!r)
        return;
    // Written so that a stored NaN, which lies in no range, becomes no time-out too.
    for (float* seconds : {&r->minTimeout, &r->updateInterval})
        if (!(*seconds >= 5 && *seconds <= 60))
            *seconds = 0;
    if (r->priority >= 0)
        r->rankClass = 0;
    else if (r->rankClass == 0)
        r->rankClass = 1;
    NormaliseReference(*r);
}

void NormaliseReferenceBlock(void* block)
{
    if (!block)
        return;
    sAdjustDef record{};
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    std::memcpy(bytes + kReferenceBlockOffset, block, kReferenceBlockSize);
    NormaliseReference(record);
    std::memcpy(block, bytes + kReferenceBlockOffset, kReferenceBlockSize);
}

void NormaliseEntryMode(sAdjustObs* e, const sObsDef* observation)
{
    if (!e)
        return;
    const uint32_t high = e->mode & 0xF0;
    if (high != 0x10 && high != 0x20 && high != 0x40 && high != 0x80)
        e->mode = (e->mode & ~0xD0u) | 0x20;
    uint32_t low = e->mode & 0xF;
    if (low == 3 || low >= 5)
        low = 0;
    const int type = observation ? observation->type : 0;
    if (IsPositionObs(observation) && low == 0)
        low = 1;
    if (type == 40 && (low == 4 || (low == 0 && e->valueM == 0)))
        low = 1;
    e->mode = (e->mode & ~0xFu) | low;
}
