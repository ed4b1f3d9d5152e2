#include "core/survey/SurveyUnits.h"
#include "core/text/FormatString.h"
#include "database/DefinitionTypeCatalogue.h"
#include "database/header/ByteStrings.h"
#include "database/lists/DefinitionListOps.h"
#include "database/upgrade/RecordConversion.h"
#include "database/upgrade/UpgradeSteps.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Vek::database::upgrade
{
namespace
{
// An object with a list of 28-byte points after a header of headerSize bytes, the count at headerSize - 4.
struct PointListKind
{
    int oldId;
    int newId;
    size_t headerSize;
};

constexpr size_t kPointSize = 28;
constexpr int32_t kOldPointCapacity = 100;
constexpr int32_t kPointCapacity = 1000;

int32_t PointCount(const ByteReader& fields, size_t countOffset, int32_t capacity)
{
    return std::clamp(fields.i32(countOffset), 0, capacity);
}

void ConvertPointList(CHdrList& list, const PointListKind& kind)
{
    ConvertKind(list, kind.oldId, kind.newId, Link::Cleared,
                [&](NewRecord& r, const sHdrEntry& old)
                {
                    r.Copy(0, 0);
                    r.Text(4, 36, 4, 35);
                    r.Copy(40, 40, kind.headerSize - 40);
                    const int32_t count = PointCount(Fields(old), kind.headerSize - 4, kOldPointCapacity);
                    r.Copy(kind.headerSize, kind.headerSize, static_cast<size_t>(count) * kPointSize);
                });
}

BYTE* FirstRecord(const CHdrList& list, int recordId)
{
    return DataOf(FirstHeaderEntry(list, recordId));
}

int32_t IntAt(const BYTE* data, size_t offset)
{
    int32_t value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

void SetIntAt(BYTE* data, size_t offset, int32_t value)
{
    PutBytes(data + offset, value);
}

// Degrees, minutes and float seconds at o, negated for a hemisphere 's' or 'S' at o + 12.
double Dms(const NewRecord& r, size_t o)
{
    const double angle = r.OldInt(o) + r.OldInt(o + 4) / 60.0 + r.OldFloat(o + 8) / 3600.0;
    const auto hemisphere = r.Old<char>(o + 12);
    return hemisphere == 's' || hemisphere == 'S' ? -angle : angle;
}

bool HoldsPair(const CHdrList& list, int recordId, int32_t a, int32_t b)
{
    return FindHeaderEntry(list, recordId,
                           [&](const sHdrEntry&, const ByteReader& r) {
                               return (r.i32(0) == a && r.i32(4) == b) || (r.i32(0) == b && r.i32(4) == a);
                           }) != nullptr;
}

void AddPair(CHdrList& list, int recordId, int32_t a, int32_t b)
{
    BYTE* record = list.AddRecord(recordId, FixedRecordSize(recordId), nullptr, -1);
    SetIntAt(record, 0, a);
    SetIntAt(record, 4, b);
}
} // namespace

void SetUpSurveyUnit(const CHdrList& list)
{
    SetupSurveyUnitFrom(FirstRecord(list, 153), 1);
}

void ConvertObjects(CHdrList& list)
{
    ConvertPointList(list, {25, 166, 80});
}

void ConvertObjectsToExtended(CHdrList& list)
{
    std::vector<std::vector<BYTE>> copies;
    for (const sHdrEntry* entry : EntriesOf(list, 166))
        copies.emplace_back(entry->data, entry->data + entry->size);
    RemoveKind(list, 166);
    for (std::vector<BYTE>& copy : copies)
    {
        const sHdrEntry entry{copy.data(), 166, static_cast<int32_t>(copy.size()), -1, -1, -1, 0};
        NewRecord r(267, entry);
        r.Copy(0, 0);
        r.Text(4, 36, 4, 35);
        r.Copy(40, 40, 36);
        Append(list, 267, r, -1);
        const int32_t count = PointCount(Fields(entry), 76, kPointCapacity);
        std::vector<sShapePoint> points(static_cast<size_t>(count));
        if (count > 0)
            std::memcpy(points.data(), copy.data() + 80, points.size() * sizeof(sShapePoint));
        list.SetObjectShape(r.OldInt(0), points);
    }
}

void ConvertTowedObjects(CHdrList& list)
{
    for (const PointListKind& kind : {PointListKind{26, 167, 72}, {27, 168, 68}, {28, 169, 64}})
        ConvertPointList(list, kind);
}

void ConvertDatumShifts(CHdrList& list)
{
    ConvertKind(list, 14, 206, Link::Cleared,
                [](NewRecord& r, const sHdrEntry&)
                {
                    const int32_t flags = r.OldInt(8);
                    r.Copy(0, 0);
                    r.Copy(4, 4);
                    r.Set<int32_t>(8, flags & 1);
                    r.Set<int32_t>(16, (flags >> 1) & 0x7F);
                    r.Set<int32_t>(20, (flags >> 8) & 0xFF);
                    r.Copy(32, 16, 56);
                });
}

void ConvertChartDatums(CHdrList& list)
{
    ConvertKind(list, 160, 228, Link::Cleared,
                [](NewRecord& r, const sHdrEntry&)
                {
                    r.Set<int32_t>(8, -999);
                    r.Selection(16, 0, r.OldInt(0), r.OldDouble(8), 0.0);
                    r.Selection(592, 0, r.OldInt(0), r.OldDouble(8), 0.0);
                });
    ConvertKind(list, 179, 228, Link::Cleared,
                [](NewRecord& r, const sHdrEntry&)
                {
                    r.Copy(4, 0);
                    r.Copy(8, 4);
                    r.Selection(16, 0, r.OldInt(8), r.OldDouble(16), 0.0);
                    r.Selection(592, 0, r.OldInt(24), r.OldDouble(16), 0.0);
                    r.Copy(1168, 28);
                });
    ConvertKind(list, 184, 228, Link::Cleared,
                [](NewRecord& r, const sHdrEntry&)
                {
                    r.Copy(4, 0);
                    r.Copy(8, 4);
                    r.Selection(16, 0, r.OldInt(8), r.OldDouble(16), 0.0);
                    r.Selection(592, 0, r.OldInt(24), r.OldDouble(32), 0.0);
                    r.Copy(1168, 40);
                });
    ConvertKind(list, 198, 228, Link::Cleared,
                [](NewRecord& r, const sHdrEntry&)
                {
                    r.Copy(4, 0);
                    r.Copy(8, 4);
                    r.Selection(16, 0, r.OldInt(8), r.OldDouble(16), 0.0);
                    r.Selection(592, 0, r.OldInt(28), r.OldDouble(32), r.OldDouble(40));
                    r.Copy(1168, 48);
                });
    ConvertKind(list, 203, 228, Link::Cleared,
                [](NewRecord& r, const sHdrEntry&)
                {
                    r.Copy(4, 0);
                    r.Copy(8, 4);
                    r.Copy(16, 8, 576);
                    r.Copy(592, 584, 576);
                    r.Copy(1168, 1160);
                });
}

void ConvertReferencePoints(CHdrList& list)
{
    ConvertKind(list, 29, 197, Link::Cleared,
                [](NewRecord& r, const sHdrEntry&)
                {
                    r.Copy(0, 0);
                    r.Copy(12, 4);
                    r.Text(32, 70, 8, 69);
                });
    ConvertKind(list, 182, 197, Link::Cleared,
                [](NewRecord& r, const sHdrEntry&)
                {
                    r.Copy(0, 0);
                    r.Copy(4, 4);
                    r.Copy(12, 12);
                    r.Text(32, 70, 16, 69);
                });
}

void ConvertSquatModels(CHdrList& list)
{
    ConvertKind(list, 162, 213, Link::Cleared,
                [](NewRecord& r, const sHdrEntry&)
                {
                    r.Copy(0, 0, 32);
                    static constexpr int32_t kModels[] = {1, 101, 2, 102, 3};
                    const int32_t model = r.OldInt(28);
                    r.Set<int32_t>(28, model >= 0 && model < 5 ? kModels[model] : 0);
                });
    ConvertKind(list, 163, 214, Link::Cleared,
                [](NewRecord& r, const sHdrEntry&)
                {
                    r.Copy(0, 0);
                    r.Copy(8, 8, 16);
                    r.Set<int32_t>(40, 1);
                });
}

void ConvertSoundVelocities(CHdrList& list)
{
    ConvertKind(list, 35, 193, Link::Cleared,
                [](NewRecord& r, const sHdrEntry&)
                {
                    r.Copy(0, 0, 76);
                    const int32_t probe = r.OldInt(76);
                    r.Set<int32_t>(76, probe <= 0 ? probe : -1);
                    r.Set<int32_t>(80, probe >= 1 ? probe : -1);
                    r.Set<int32_t>(84, -1);
                    r.Set<int32_t>(88, -1);
                    r.Text(100, 29, 80, 28);
                });
    ConvertKind(list, 36, 194, Link::Cleared,
                [](NewRecord& r, const sHdrEntry&)
                {
                    r.Copy(0, 0, 20);
                    r.Copy(20, 16);
                });
}

void ConvertFixedNodes(CHdrList& list)
{
    const std::vector<sHdrEntry*> heights = EntriesOf(list, 142);
    ConvertKind(list, 63, 204, Link::Cleared,
                [&](NewRecord& r, const sHdrEntry&)
                {
                    r.Copy(0, 0);
                    r.Text(4, 17, 4, 16);
                    r.Copy(24, 24);
                    r.Selection(32, 0, 0, 0.0, 0.0);
                    r.Copy(608, 28, 32);
                    r.Copy(640, 64, 16);
                    const double height = r.OldFloat(80);
                    r.Set<double>(656, height);
                    r.Copy(680, 84);
                    const auto match = std::find_if(heights.begin(), heights.end(),
                                                    [&](const sHdrEntry* entry)
                                                    { return Fields(*entry).i32(0) == r.OldInt(0); });
                    if (match != heights.end())
                    {
                        const double offset = Fields(**match).get<float>(4);
                        r.Set<double>(672, offset);
                        r.Set<double>(664, height - offset);
                    }
                    else
                        r.Set<double>(664, height);
                });
    RemoveKind(list, 142);
    ConvertKind(list, 180, 204, Link::Cleared,
                [](NewRecord& r, const sHdrEntry&)
                {
                    r.Copy(0, 0);
                    r.Text(4, 17, 4, 16);
                    r.Copy(24, 24);
                    r.Selection(32, r.OldInt(28), r.OldInt(88), r.OldDouble(112), 0.0);
                    r.Copy(608, 32, 32);
                    r.Copy(640, 64, 24);
                    r.Copy(664, 96, 16);
                    r.Copy(680, 120);
                });
}

void ConvertVariableNodes(CHdrList& list)
{
    const BYTE* summary = FirstRecord(list, 24);
    const bool metricSummary = summary && IntAt(summary, 16) == 0;
    ConvertKind(list, 64, 201, Link::Cleared,
                [&](NewRecord& r, const sHdrEntry&)
                {
                    r.Copy(0, 0, 8);
                    r.Text(8, 17, 8, 16);
                    r.Copy(28, 28, 16);
                    r.Set<float>(44, GetDefaultObsStdDevInUnit(37, 25, 0));
                    r.Set<float>(48, metricSummary ? GetDefaultObsStdDevInUnit(8, 3, 0)
                                                   : GetDefaultObsStdDevInUnit(38, 25, 0));
                    r.Set<float>(52, GetDefaultObsStdDevInUnit(39, 25, 0));
                });
}

void ConvertUsblSystems(CHdrList& list)
{
    ConvertKind(list, 37, 202, Link::Kept,
                [&](NewRecord& r, const sHdrEntry&)
                {
                    r.Copy(0, 0, 16);
                    r.Set<int32_t>(16, 1);
                    r.Copy(28, 16, 20);
                    const BYTE* node =
                        r.OldInt(36) == 1 ? list.FindVariableNodeAt(r.OldInt(0), 0.0f, 0.0f, 0.0f) : nullptr;
                    r.Set<int32_t>(48, node ? IntAt(node, 4) : 0);
                });
    ConvertKind(list, 38, 195, Link::Kept,
                [&](NewRecord& r, const sHdrEntry&)
                {
                    r.Copy(0, 0, 8);
                    const BYTE* node =
                        list.FindVariableNodeAt(r.OldInt(0), r.OldFloat(12), r.OldFloat(16), r.OldFloat(20));
                    r.Set<int32_t>(8, node ? IntAt(node, 4) : 0);
                    r.Copy(28, 24, 12);
                    float ratio = 1.0f;
                    if (r.OldInt(44) != 0)
                    {
                        const float factor =
                            NarrowToFloat(GetUnitTypeFactor(r.OldInt(44)) / GetUnitTypeFactor(0));
                        if (factor != 0.0f)
                            ratio = factor;
                    }
                    r.Set<float>(52, r.OldFloat(36) * ratio);
                    r.Set<float>(56, r.OldFloat(40) * ratio);
                    r.Set<float>(64, NarrowToFloat(r.OldDouble(48)));
                });
}

void UpgradeDredging(CHdrList& list)
{
    for (sHdrEntry* dredging : EntriesOf(list, 207))
    {
        BYTE* d = dredging->data;
        if (IntAt(d, 4) != 0)
            continue;
        SetIntAt(d, 4, 1);
        const BYTE* node1 = list.FindVariableNode(IntAt(d, 8));
        if (!node1)
            continue;
        const auto pointOf = [&](const BYTE* node)
        {
            BYTE* point = node ? list.FindReferencePoint(IntAt(node, 0)) : nullptr;
            if (point && IntAt(point, 4) != 12)
                SetIntAt(point, 4, 12);
            return point;
        };
        const BYTE* point1 = pointOf(node1);
        const BYTE* point2 = pointOf(list.FindVariableNode(IntAt(d, 12)));
        const int32_t system = IntAt(d, 0);
        const std::string name = FormatString("Upgraded System %d", system);
        if (!point1)
            continue;
        std::vector<const sHdrEntry*> noted;
        for (POSITION at = list.GetHeadPosition(); at;)
        {
            auto* entry = static_cast<sHdrEntry*>(list.GetNext(at));
            if ((entry->recordId != 208 && entry->recordId != 210) || !IsFullRecord(*entry) ||
                IntAt(entry->data, 4) != system)
                continue;
            SetIntAt(entry->data, 4, IntAt(point1, 0));
            if (entry->recordId == 208)
                CopyFieldText(reinterpret_cast<char*>(entry->data) + 28, name.c_str(), name.size(), 31);
            if (point2)
                noted.push_back(entry);
        }
        for (const sHdrEntry* entry : noted)
        {
            BYTE* copy = list.AddRecord(entry->recordId, entry->size, entry->data, -1);
            SetIntAt(copy, 4, IntAt(point2, 0));
            if (entry->recordId == 208)
            {
                const std::string second = name + "(2)";
                CopyFieldText(reinterpret_cast<char*>(copy) + 28, second.c_str(), second.size(), 31);
            }
        }
    }
}

void ConvertGnssHeights(CHdrList& list)
{
    const std::vector<sHdrEntry*> observations = EntriesOf(list, 65);
    std::vector<sHdrEntry*> gnss;
    for (sHdrEntry* entry : observations)
    {
        if (IntAt(entry->data, 0) != 60)
            continue;
        if (entry->linkId != -1)
            return;
        gnss.push_back(entry);
    }
    for (sHdrEntry* observation : gnss)
    {
        BYTE* o = observation->data;
        if (const BYTE* node = list.FindVariableNode(IntAt(o, 32)))
        {
            BYTE* height = list.AddRecord(78, FixedRecordSize(78), nullptr, -1);
            SetIntAt(height, 4, IntAt(node, 0));
            SetIntAt(height, 8, IntAt(node, 4));
            SetIntAt(height, 12, IntAt(o, 44));
            const std::string name = TextField(node, 8, 16);
            CopyFieldText(reinterpret_cast<char*>(height) + 24, name.c_str(), name.size(), 57);
        }
        SetIntAt(o, 0, 97);
        const int32_t key = IntAt(o, 4);
        if (sHdrEntry* link = FindHeaderEntry(
                list, 68, [&](const sHdrEntry&, const ByteReader& r) { return r.i32(4) == key; }))
            SetIntAt(link->data, 0, 97);
    }
}

void AddDatumShiftDefaults(CHdrList& list)
{
    const std::vector<sHdrEntry*> shifts = EntriesOf(list, 206);
    const std::vector<sHdrEntry*> datums = EntriesOf(list, 13);
    if (shifts.empty() && datums.size() >= 2)
    {
        const int32_t p = IntAt(datums[0]->data, 0);
        const int32_t q = IntAt(datums[1]->data, 0);
        for (int recordId : {206, 188, 246, 247})
            AddPair(list, recordId, p, q);
        return;
    }
    if (shifts.size() != 1 || IntAt(shifts[0]->data, 20) != 0)
        return;
    BYTE* shift = shifts[0]->data;
    BYTE* epochShift = list.FindDatumEpoch(IntAt(shift, 0), IntAt(shift, 4));
    const BYTE* epoch = list.FindDatumEpochExt(IntAt(shift, 0), IntAt(shift, 4));
    if (!epochShift || !epoch)
        return;
    const int32_t kind = IntAt(epoch, 8);
    double reference, first, second;
    std::memcpy(&reference, epoch + 16, sizeof reference);
    std::memcpy(&first, epoch + 24, sizeof first);
    std::memcpy(&second, epoch + 32, sizeof second);
    if ((kind == 1 || kind == 2) && reference >= 1900.0 && (first >= 1900.0 || second >= 1900.0))
        for (BYTE* record : {shift, epochShift})
        {
            SetIntAt(record, 16, 60);
            SetIntAt(record, 20, 20);
        }
}

void CompleteDatumCompanions(CHdrList& list)
{
    const std::vector<sHdrEntry*> shifts = EntriesOf(list, 206);
    if (shifts.empty())
    {
        for (int recordId : {188, 246, 247})
            RemoveKind(list, recordId);
        return;
    }
    std::vector<std::pair<int, const BYTE*>> additions;
    for (int recordId : {188, 246, 247})
        for (const sHdrEntry* shift : shifts)
        {
            const int32_t a = IntAt(shift->data, 0);
            const int32_t b = IntAt(shift->data, 4);
            const bool added =
                std::any_of(additions.begin(), additions.end(),
                            [&](const std::pair<int, const BYTE*>& p)
                            {
                                const int32_t x = IntAt(p.second, 0), y = IntAt(p.second, 4);
                                return p.first == recordId && ((x == a && y == b) || (x == b && y == a));
                            });
            if (!added && !HoldsPair(list, recordId, a, b))
                additions.emplace_back(recordId, shift->data);
        }
    for (const auto& [recordId, shift] : additions)
    {
        AddPair(list, recordId, IntAt(shift, 0), IntAt(shift, 4));
        if (recordId == 246)
            std::memcpy(list.GetRecord(246, list.GetRecordCount(246)), shift, 32);
    }
}

void ConvertLambertProjection(CHdrList& list)
{
    const BYTE* projection = FirstRecord(list, 16);
    if (!projection || !FirstHeaderEntry(list, 19))
        return;
    const int type = list.GetProjectionType();
    if (type != 12 && type != 13)
        return;
    sHdrEntry* lambert = FirstHeaderEntry(list, 19);
    const int newId = type == 13 ? 20 : 21;
    NewRecord r(newId, *lambert);
    r.Copy(0, 32, 32);
    if (type == 13)
    {
        r.Set<double>(64, Dms(r, 0));
        r.Set<double>(72, Dms(r, 16));
        r.Copy(80, 64, 16);
        r.Copy(96, 80, 8);
    }
    else
    {
        r.Set<double>(32, 1000.0 * Dms(r, 0));
        r.Set<double>(40, Dms(r, 16));
        r.Copy(48, 64, 16);
        r.Copy(64, 80, 8);
    }
    list.RemoveRecord(19, 1);
    Append(list, newId, r, -1);
}
} // namespace Vek::database::upgrade
