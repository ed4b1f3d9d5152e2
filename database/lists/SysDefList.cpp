#include "database/lists/SysDefList.h"

#include "database/blockfile/ByteReader.h"
#include "database/header/HdrList.h"
#include "database/lists/DefinitionListOps.h"
#include "database/maintenance/DefinitionMaintenance.h"

#include <cstring>

namespace
{
using namespace Vek::database;

constexpr int kSysBlock = 43;
constexpr int kLongSysBlock = 27;
constexpr int kShortSysBlock = 2;

enum SystemType
{
    kSinglebeam = 1,
    kUsbl = 2,
    kPitchRollHeave = 3,
    kSatelliteNavigation = 11,
    kPositionNavigation = 12,
    kOutput = 15,
    kOffset = 16,
    kMultibeam = 20,
    kGunController = 21,
    kOldSidescan = 25,
    kMultiTransducer = 26,
    kSidescan = 27,
    kDredging = 29,
    kAis = 32,
    kArpa = 33,
    kSvp = 34,
    kMagnetometer = 35,
    kComputedAttitude = 41,
    kAdcp = 45,
    kComputedHeight = 46,
};

int32_t FieldAt(const BYTE* data, size_t offset)
{
    int32_t value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

void FromLong(const uint8_t* stored, sSysDef& record)
{
    SysDefLongRecord old;
    std::memcpy(&old, stored, sizeof old);
    SysDefFromLongRecord(old, record);
}

void FromShort(const uint8_t* stored, sSysDef& record)
{
    SysDefShortRecord old;
    std::memcpy(&old, stored, sizeof old);
    SysDefFromShortRecord(old, record);
}

void MarkWritten(sSysDef& record)
{
    record.recordSize = sizeof(sSysDef);
    record.format = 2;
}

template <class Types>
int KeyedSystemId(const CSysDefList& list, Types isType, int32_t k1, int32_t k2, const int32_t* k3)
{
    const sSysDef* found = FindRecord<sSysDef>(
        list, [&](const sSysDef& r)
        { return isType(r.systemType) && r.key1 == k1 && r.key2 == k2 && (!k3 || r.key3 == *k3); });
    return found ? found->systemId : -1;
}

int ThreeKeys(const CSysDefList& list, const BYTE* data, size_t offset)
{
    const int32_t k3 = FieldAt(data, offset + 8);
    return KeyedSystemId(
        list, [](int t) { return t == kPositionNavigation; }, FieldAt(data, offset),
        FieldAt(data, offset + 4), &k3);
}

int TwoKeys(const CSysDefList& list, const BYTE* data, size_t offset, int type, int otherType = -1)
{
    return KeyedSystemId(
        list, [&](int t) { return t == type || t == otherType; }, FieldAt(data, offset),
        FieldAt(data, offset + 4), nullptr);
}

int CheckedId(const CSysDefList& list, int id, int type, int otherType = -1)
{
    const sSysDef* found = FindRecord<sSysDef>(
        list, [&](const sSysDef& r)
        { return (type < 0 || r.systemType == type || r.systemType == otherType) && r.systemId == id; });
    return found ? id : -1;
}

sSysDef* FirstOfTypeWithKey(const CSysDefList& list, int type, int value)
{
    if (value <= 0)
        return nullptr;
    return FindRecord<sSysDef>(list,
                               [&](const sSysDef& r) { return r.systemType == type && r.key1 == value; });
}

// Where the system id of a header record lies: a direct offset, or the keys of a system to look up.
enum class Source
{
    None,
    Direct,
    PositionKeys,
    UsblKeys,
    SensorKeys,
    SinglebeamKeys,
    PrhKeys,
    AdcpId,
};

struct HeaderSource
{
    Source source;
    size_t offset;
};

HeaderSource SourceOf(int recordId)
{
    switch (recordId)
    {
    case 65:
        return {Source::Direct, 44};
    case 69:
    case 77:
    case 126:
    case 138:
    case 140:
    case 141:
    case 143:
    case 147:
    case 155:
    case 157:
    case 171:
    case 173:
    case 177:
    case 185:
    case 187:
    case 189:
    case 200:
    case 207:
    case 248:
    case 253:
    case 256:
        return {Source::Direct, 0};
    case 174:
    case 208:
    case 209:
    case 210:
    case 212:
    case 220:
    case 221:
    case 225:
    case 231:
    case 238:
    case 240:
    case 241:
    case 243:
    case 249:
    case 251:
    case 254:
    case 257:
    case 265:
    case 266:
        return {Source::Direct, 4};
    case 70:
    case 217:
    case 244:
    case 245:
        return {Source::Direct, 8};
    case 78:
        return {Source::Direct, 12};
    case 73:
    case 205:
        return {Source::PositionKeys, 0};
    case 258:
        return {Source::PositionKeys, 8};
    case 128:
    case 195:
    case 202:
        return {Source::UsblKeys, 0};
    case 260:
        return {Source::UsblKeys, 4};
    case 219:
        return {Source::SensorKeys, 4};
    case 234:
        return {Source::SinglebeamKeys, 4};
    case 226:
        return {Source::PrhKeys, 4};
    case 262:
        return {Source::AdcpId, 4};
    default:
        return {Source::None, 0};
    }
}
} // namespace

CSysDefList::CSysDefList(const CSysDefList& source) : CPtrList(10)
{
    Copy(&source);
}

void CSysDefList::Copy(const CSysDefList* source)
{
    if (!source || source == this)
        return;
    DeleteAll();
    AppendCopies<sSysDef>(*this, *source);
}

void CSysDefList::DeleteAll()
{
    DeleteRecords<sSysDef>(*this);
}

int CSysDefList::Compare(const CSysDefList& other) const
{
    return CompareRecords<sSysDef>(*this, other, [](const sSysDef& r) { return r.systemId; });
}

bool CSysDefList::Assign(const CSysDefList& source)
{
    while (GetCount() > source.GetCount())
        delete static_cast<sSysDef*>(RemoveHead());
    while (GetCount() < source.GetCount())
        AppendCopy(*this, sSysDef{});
    POSITION mine = GetHeadPosition();
    ForEachRecord<sSysDef>(source, [&](const sSysDef& r) { *static_cast<sSysDef*>(GetNext(mine)) = r; });
    return true;
}

bool CSysDefList::WriteBlock(CFile& file)
{
    return WriteRecordsBlock<sSysDef>(file, *this, kSysBlock, MarkWritten);
}

bool CSysDefList::ReadBlock(CFile& file)
{
    CSysDefList read;
    bool ok = true;
    const auto upgrade = [](sSysDef& r) { UpgradeSystemTypeCode(&r); };
    if (SeekDatabaseBlock(file, kSysBlock))
        ok = ReadRecordsBlock<sSysDef>(file, read, {{kSysBlock, sizeof(sSysDef), nullptr}}, upgrade);
    else if (SeekDatabaseBlock(file, kLongSysBlock))
        ok = ReadRecordsBlock<sSysDef>(file, read, {{kLongSysBlock, sizeof(SysDefLongRecord), FromLong}},
                                       upgrade);
    else if (SeekDatabaseBlock(file, kShortSysBlock))
        ok = ReadRecordsBlock<sSysDef>(file, read, {{kShortSysBlock, sizeof(SysDefShortRecord), FromShort}},
                                       upgrade);
    if (!ok)
    {
        read.DeleteAll();
        return false;
    }
    while (!read.IsEmpty())
        AddTail(read.RemoveHead());
    RemapSystemTypeCodes(*this);
    return true;
}

bool CSysDefList::WriteToIpcBuffer(CIpcBufferClient& buffer, int block)
{
    return WriteRecordsToIpc<sSysDef>(buffer, block, *this, [](sSysDef&) {});
}

bool CSysDefList::ReadFromIpcBuffer(CIpcBufferClient& buffer, int block)
{
    return ReadRecordsFromIpc<sSysDef>(buffer, block, *this);
}

sSysDef* CSysDefList::FindSystem(int id) const
{
    return id > 0 ? FindRecord<sSysDef>(*this, [&](const sSysDef& r) { return r.systemId == id; }) : nullptr;
}

int CSysDefList::GetSystemType(int id) const
{
    const sSysDef* system = FindSystem(id);
    return system ? system->systemType : 0;
}

sSysDef* CSysDefList::FindSystemOfType(int type) const
{
    return type > 0 ? FindRecord<sSysDef>(*this, [&](const sSysDef& r) { return r.systemType == type; })
                    : nullptr;
}

bool CSysDefList::HasSystemType(int type) const
{
    return FindRecord<sSysDef>(*this, [&](const sSysDef& r) { return r.systemType == type; }) != nullptr;
}

bool CSysDefList::HasSatelliteNavigationSystem() const
{
    return HasSystemType(kSatelliteNavigation);
}

int CSysDefList::GetFirstSystemIdOfType(int type) const
{
    const sSysDef* found = FindRecord<sSysDef>(*this, [&](const sSysDef& r) { return r.systemType == type; });
    return found ? found->systemId : -1;
}

int CSysDefList::FindSystemIdByName(const char* text) const
{
    if (!text)
        return -1;
    const sSysDef* found = FindRecord<sSysDef>(*this, [&](const sSysDef& r)
                                               { return FieldText(r.name, sizeof r.name) == text; });
    return found ? found->systemId : -1;
}

sSysDef* CSysDefList::FindOffsetSystem(int value) const
{
    return FirstOfTypeWithKey(*this, kOffset, value);
}

sSysDef* CSysDefList::FindComputedAttitudeSystem(int value) const
{
    return FirstOfTypeWithKey(*this, kComputedAttitude, value);
}

sSysDef* CSysDefList::FindComputedHeightSystem(int value) const
{
    return FirstOfTypeWithKey(*this, kComputedHeight, value);
}

void CSysDefList::RelinkPositionSystems(int oldValue, int newValue)
{
    ForEachRecord<sSysDef>(*this,
                           [&](sSysDef& r)
                           {
                               if (r.systemType == kPositionNavigation && r.key1 == oldValue)
                                   r.key1 = newValue;
                           });
}

int CSysDefList::GetHeaderSystemId(const sHdrEntry* entry) const
{
    if (!entry || !entry->data)
        return -1;
    const HeaderSource where = SourceOf(entry->recordId);
    const size_t needed =
        where.offset + (where.source == Source::PositionKeys                               ? 12
                        : where.source == Source::Direct || where.source == Source::AdcpId ? 4
                                                                                           : 8);
    if (where.source == Source::None || entry->size < 0 || static_cast<size_t>(entry->size) < needed)
        return -1;
    const BYTE* data = entry->data;
    switch (where.source)
    {
    case Source::Direct:
        return FieldAt(data, where.offset);
    case Source::PositionKeys:
        return ThreeKeys(*this, data, where.offset);
    case Source::UsblKeys:
        return TwoKeys(*this, data, where.offset, kUsbl);
    case Source::SensorKeys:
        return TwoKeys(*this, data, where.offset, kSinglebeam, kMagnetometer);
    case Source::SinglebeamKeys:
        return TwoKeys(*this, data, where.offset, kSinglebeam);
    case Source::PrhKeys:
        return TwoKeys(*this, data, where.offset, kPitchRollHeave);
    case Source::AdcpId:
        return CheckedId(*this, FieldAt(data, where.offset), kAdcp);
    case Source::None:
        break;
    }
    return -1;
}

int CSysDefList::FindPositionSystemId(const BYTE* data) const
{
    return ThreeKeys(*this, data, 0);
}

int CSysDefList::FindGnssPositionSystemId(const BYTE* data) const
{
    return ThreeKeys(*this, data, 8);
}

int CSysDefList::FindUsblSystemId(const BYTE* data) const
{
    return TwoKeys(*this, data, 0, kUsbl);
}

int CSysDefList::FindUsblSystemIdAt4(const BYTE* data) const
{
    return TwoKeys(*this, data, 4, kUsbl);
}

int CSysDefList::FindPrhSystemId(const BYTE* data) const
{
    return TwoKeys(*this, data, 4, kPitchRollHeave);
}

int CSysDefList::FindSensorSystemId(const BYTE* data) const
{
    return TwoKeys(*this, data, 4, kSinglebeam, kMagnetometer);
}

int CSysDefList::FindSinglebeamSystemId(const BYTE* data) const
{
    return TwoKeys(*this, data, 4, kSinglebeam);
}

int CSysDefList::FindOutputSystemId(int id) const
{
    return CheckedId(*this, id, kOutput);
}

int CSysDefList::FindMultibeamSystemId(const BYTE* data) const
{
    return CheckedId(*this, FieldAt(data, 4), kMultibeam);
}

int CSysDefList::FindMultibeamSystemIdOf(int id) const
{
    return CheckedId(*this, id, kMultibeam);
}

int CSysDefList::FindGunControllerSystemId(int id) const
{
    return CheckedId(*this, id, kGunController);
}

int CSysDefList::FindOldSidescanSystemId(int id) const
{
    return CheckedId(*this, id, kOldSidescan);
}

int CSysDefList::FindSystemId(const BYTE* data) const
{
    return CheckedId(*this, FieldAt(data, 4), -1);
}

int CSysDefList::FindMultiTransducerSystemId(const BYTE* data) const
{
    return CheckedId(*this, FieldAt(data, 4), kMultiTransducer);
}

int CSysDefList::FindSidescanSystemId(int id) const
{
    return CheckedId(*this, id, kSidescan);
}

int CSysDefList::FindTargetSystemId(int id) const
{
    return CheckedId(*this, id, kAis, kArpa);
}

int CSysDefList::FindSvpSystemId(int id) const
{
    return CheckedId(*this, id, kSvp);
}

int CSysDefList::FindDredgingSystemId(int id) const
{
    return CheckedId(*this, id, kDredging);
}

int CSysDefList::FindAdcpSystemId(const BYTE* data) const
{
    return CheckedId(*this, FieldAt(data, 4), kAdcp);
}

int DiffSysDefs(const sSysDef& a, const sSysDef& b)
{
    int bits = 0;
    if (a.systemType != b.systemType || a.systemId != b.systemId || a.key1 != b.key1 || a.key2 != b.key2 ||
        a.key3 != b.key3)
        bits |= 0x1;
    if (a.driverCode != b.driverCode)
        bits |= 0x2;
    if (a.parameter24 != b.parameter24)
        bits |= 0x4;
    if (a.parameter24 != b.parameter24 || a.parameter8 != b.parameter8 || a.parameter12 != b.parameter12 ||
        a.parameter16 != b.parameter16 ||
        (a.parameter20 != b.parameter20 && a.parameter20 != -1 && b.parameter20 != -1))
        bits |= 0x8;
    if (a.timeStampingMode != b.timeStampingMode || a.timeMessageKind != b.timeMessageKind)
        bits |= 0x10;
    if (!(a.latency == b.latency))
        bits |= 0x20;
    if (!(a.factor == b.factor))
        bits |= 0x40;
    if (std::strncmp(a.name, b.name, sizeof a.name) != 0)
        bits |= 0x80;
    if (a.flag != b.flag)
        bits |= 0x100;
    if (a.sourceFilter != b.sourceFilter)
        bits |= 0x200;
    return bits;
}

void CopySysDefFields(sSysDef& destination, const sSysDef& source, int bits)
{
    if (bits & 0x1)
    {
        destination.systemId = source.systemId;
        destination.key1 = source.key1;
        destination.key2 = source.key2;
        destination.key3 = source.key3;
        destination.systemType = source.systemType;
    }
    if (bits & 0x2)
        destination.driverCode = source.driverCode;
    if (bits & 0x4)
        destination.parameter24 = source.parameter24;
    if (bits & 0x8)
    {
        destination.parameter8 = source.parameter8;
        destination.parameter12 = source.parameter12;
        destination.parameter16 = source.parameter16;
        destination.parameter20 = source.parameter20;
        destination.parameter24 = source.parameter24;
    }
    if (bits & 0x10)
    {
        destination.timeStampingMode = source.timeStampingMode;
        destination.timeMessageKind = source.timeMessageKind;
    }
    if (bits & 0x20)
        destination.latency = source.latency;
    if (bits & 0x40)
        destination.factor = source.factor;
    if (bits & 0x80)
        CopyFieldText(destination.name, source.name, sizeof source.name, sizeof destination.name - 1);
    if (bits & 0x100)
        destination.flag = source.flag;
    if (bits & 0x200)
        destination.sourceFilter = source.sourceFilter;
}
