#include "database/header/HdrList.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/TypePredicates.h"
#include "database/objects/ObjDefList.h"

#include <climits>
#include <cstring>
#include <set>

using namespace Vek::database;

namespace
{
// The int32 or float at the offset of a header record's data; nothing when the record is too short.
template <class T> bool HeaderValue(const BYTE* data, int recordId, size_t offset, T& value)
{
    if (!data || FixedRecordSize(recordId) < static_cast<int32_t>(offset + sizeof(T)))
        return false;
    std::memcpy(&value, data + offset, sizeof(T));
    return true;
}

bool HoldsCommonDefaults(const sObjDef& r)
{
    const float pressure = r.sharedSetting320;
    const float density = r.sharedSetting328;
    return (pressure == 0.0f || pressure == 1.01325f) &&
           (density == 0.0f || density == 1.0f || density == 1000.0f) && r.sharedSetting324 == 0 &&
           r.sharedSetting316 == 0;
}
} // namespace

void CObjDefList::FixUp(const CHdrList& header)
{
    ForEachRecord<sObjDef>(*this,
                           [&](sObjDef& r)
                           {
                               const BYTE* reference = header.FindReferencePointForObject(&r);
                               const BYTE* squat = header.FindSquatModelForObject(&r);
                               int32_t kind = 0;
                               if (HeaderValue(reference, 197, 4, kind) && kind != 0)
                                   r.objectType = kind;
                               else
                                   r.UpdateCategory();

                               float value = 0;
                               if (IsVesselObject(&r) && reference)
                               {
                                   if (r.parameter256 == -1)
                                       r.parameter256 = 0;
                                   if (HeaderValue(reference, 197, 12, value))
                                       r.referenceValue = value;
                               }
                               else
                                   r.parameter256 = -1;

                               int32_t squatValue = -1;
                               if (IsVesselObject(&r) && squat)
                               {
                                   if (r.heightParameters[0] != -1 && HeaderValue(squat, 213, 28, squatValue))
                                       r.heightParameters[0] = squatValue;
                               }
                               else
                                   r.heightParameters[0] = -1;

                               if (r.idList3[0] == 0)
                               {
                                   int next = 0;
                                   for (int32_t id : r.idList2)
                                       if (id >= 1000001 && next < 10)
                                           r.idList3[next++] = id + 2;
                               }
                               if (r.sharedSetting328 == 0.0f)
                                   r.sharedSetting328 = 1000.0f;
                           });
}

void CObjDefList::RenumberIndexes()
{
    const auto count = static_cast<int>(GetCount());
    if (count == 1)
    {
        static_cast<sObjDef*>(GetHead())->setupIndex = 0;
        return;
    }
    std::set<int> seen;
    ForEachRecord<sObjDef>(*this,
                           [&](sObjDef& r)
                           {
                               if (r.setupIndex < 0 || r.setupIndex >= count ||
                                   !seen.insert(r.setupIndex).second)
                                   r.setupIndex = -1;
                           });
    if (!seen.empty())
        return;
    sObjDef* main = FindMainVessel();
    int next = 1;
    ForEachRecord<sObjDef>(*this, [&](sObjDef& r) { r.setupIndex = &r == main ? 0 : next++; });
}

bool CObjDefList::ShareTideSettings(const sObjDef* source)
{
    if (IsEmpty())
        return false;
    if (!source)
    {
        source = FindRecord<sObjDef>(*this, [](const sObjDef& r) { return r.tideSettings[0] != -1; });
        if (!source)
            source = static_cast<const sObjDef*>(GetTail());
    }
    const sObjDef shared = *source;
    ForEachRecord<sObjDef>(*this,
                           [&](sObjDef& r)
                           {
                               if (&r != source)
                                   std::memcpy(r.tideSettings, shared.tideSettings, sizeof r.tideSettings);
                           });
    return true;
}

bool CObjDefList::ShareCommonSettings(const sObjDef* source)
{
    if (IsEmpty())
        return false;
    if (!source)
        source = FindRecord<sObjDef>(*this, [](const sObjDef& r) { return !HoldsCommonDefaults(r); });
    if (!source)
        return false;
    const sObjDef shared = *source;
    ForEachRecord<sObjDef>(*this,
                           [&](sObjDef& r)
                           {
                               if (&r == source)
                                   return;
                               r.sharedSetting316 = shared.sharedSetting316;
                               r.sharedSetting320 = shared.sharedSetting320;
                               r.sharedSetting324 = shared.sharedSetting324;
                               r.sharedSetting328 = shared.sharedSetting328;
                           });
    return true;
}
