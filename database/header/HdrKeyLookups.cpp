// Header records found from a system definition or by the keys stored in them.
#include "core/survey/GeoidModelSelection.h"
#include "database/header/HdrList.h"
#include "database/header/HdrRecordSearch.h"
#include "database/header/HdrSubList.h"
#include "database/lists/ObjDef.h"
#include "database/lists/SysDef.h"

#include <cstring>

using Vek::database::ByteReader;
using Vek::database::DataOf;
using Vek::database::FindHeaderEntry;
using Vek::database::FirstHeaderEntry;
using Vek::database::HeaderKey;

namespace
{
// System types.
constexpr int kSinglebeam = 1;
constexpr int kUsbl = 2;
constexpr int kPitchRollHeave = 3;
constexpr int kPositionNavigation = 12;
constexpr int kMultibeam = 20;
constexpr int kMultiTransducer = 26;
constexpr int kSidescan = 27;
constexpr int kMagnetometer = 35;

bool IsType(const sSysDef* system, int type, int otherType = -1)
{
    return system && (system->systemType == type || system->systemType == otherType);
}

void SetOut(int* out, int value)
{
    if (out)
        *out = value;
}

void SetOut(BYTE** out, BYTE* value)
{
    if (out)
        *out = value;
}

// Sets the link output from the entry and returns its data.
BYTE* Found(const sHdrEntry* entry, int* linkId)
{
    if (entry)
        SetOut(linkId, entry->linkId);
    return DataOf(entry);
}

sHdrEntry* WithIntAt(const CHdrList& list, int recordId, size_t offset, int value)
{
    return FindHeaderEntry(list, recordId,
                           [&](const sHdrEntry&, const ByteReader& r) { return r.i32(offset) == value; });
}

sHdrEntry* WithTwoKeys(const CHdrList& list, int recordId, size_t offset, int a, int b)
{
    return FindHeaderEntry(list, recordId,
                           [&](const sHdrEntry&, const ByteReader& r)
                           { return r.i32(offset) == a && r.i32(offset + 4) == b; });
}

sHdrEntry* WithThreeKeys(const CHdrList& list, int recordId, size_t offset, int a, int b, int c)
{
    return FindHeaderEntry(list, recordId,
                           [&](const sHdrEntry&, const ByteReader& r) {
                               return r.i32(offset) == a && r.i32(offset + 4) == b && r.i32(offset + 8) == c;
                           });
}

// Key and sub-key at two offsets; a sub-key of -1 matches any.
sHdrEntry* WithKeyAndSubKey(const CHdrList& list, int recordId, size_t keyAt, int key, size_t subKeyAt,
                            int subKey)
{
    return FindHeaderEntry(list, recordId,
                           [&](const sHdrEntry&, const ByteReader& r)
                           { return r.i32(keyAt) == key && (subKey == -1 || r.i32(subKeyAt) == subKey); });
}

// A negative id takes the first record of the kind.
sHdrEntry* ByIdOrFirst(const CHdrList& list, int recordId, size_t offset, int id)
{
    return FindHeaderEntry(
        list, recordId, [&](const sHdrEntry&, const ByteReader& r) { return id < 0 || r.i32(offset) == id; });
}

int KindOf(const sHdrEntry* entry)
{
    return Vek::database::Fields(*entry).i32(0);
}

int GnssDataId(int kind)
{
    return kind >= 1 ? 259 : kind == 0 ? 165 : 98;
}

// The data record of a USBL system: 261 or 86 by the first record 260 with the system's two keys.
int UsblDataId(const CHdrList& list, int a, int b)
{
    const sHdrEntry* usbl = WithTwoKeys(list, 260, 4, a, b);
    return usbl && KindOf(usbl) >= 1 ? 261 : 86;
}

sHdrEntry* GnssPositionOfSystem(const CHdrList& list, const sSysDef& s)
{
    return WithThreeKeys(list, 258, 8, s.key1, s.key2, s.key3);
}

void CopySelection(sGeoidModelSelection& selection, const sHdrEntry* entry)
{
    if (!entry)
    {
        std::memset(&selection, 0, sizeof selection);
        return;
    }
    std::memcpy(&selection, entry->data + (entry->recordId == 258 ? 32 : 16), sizeof selection);
}

bool StoreByKeys(CHdrList& list, int recordId, size_t offset, const BYTE* record)
{
    if (!record)
        return false;
    int keys[3];
    std::memcpy(keys, record + offset, sizeof keys);
    sHdrEntry* entry = WithThreeKeys(list, recordId, offset, keys[0], keys[1], keys[2]);
    if (!entry)
        return false;
    std::memcpy(entry->data, record, static_cast<size_t>(FixedRecordSize(recordId)));
    return true;
}

// The nth link record that holds the node at either end (the first for -1).
sHdrEntry* NthLink(const CHdrList& list, int node, int n)
{
    node = HeaderKey(node);
    int seen = 0;
    return FindHeaderEntry(list, 230,
                           [&](const sHdrEntry&, const ByteReader& r)
                           { return (r.i32(0) == node || r.i32(4) == node) && (n == -1 || ++seen == n); });
}

std::string DriverSettingName(const BYTE* data)
{
    return Vek::database::TextField(data, 8, 60);
}

std::string DriverSettingValue(const BYTE* data)
{
    return Vek::database::TextField(data, 68, 152 - 68);
}
} // namespace

int CHdrList::FindGnssPositionForSystem(const sSysDef* system, BYTE** record258, BYTE** record205,
                                        int* linkId, int* dataId) const
{
    SetOut(record258, nullptr);
    SetOut(record205, nullptr);
    if (!IsType(system, kPositionNavigation))
        return 0;
    if (sHdrEntry* current = GnssPositionOfSystem(*this, *system))
    {
        Vek::database::PutBytes(current->data + 4, system->systemId);
        SetOut(record258, Found(current, linkId));
        SetOut(dataId, GnssDataId(KindOf(current)));
        return 258;
    }
    if (const sHdrEntry* older = WithThreeKeys(*this, 205, 0, system->key1, system->key2, system->key3))
    {
        SetOut(record205, Found(older, linkId));
        SetOut(dataId, 165);
        return 205;
    }
    return 0;
}

BYTE* CHdrList::FindGnssPositionExtForSystem(const sSysDef* system, int* linkId, int* dataId) const
{
    BYTE* record = nullptr;
    return FindGnssPositionForSystem(system, &record, nullptr, linkId, dataId) == 258 ? record : nullptr;
}

int CHdrList::FindUsblForSystem(const sSysDef* system, BYTE** record260, BYTE** record128, int* linkId,
                                int* dataId) const
{
    SetOut(record260, nullptr);
    SetOut(record128, nullptr);
    if (!IsType(system, kUsbl))
        return 0;
    if (const sHdrEntry* current = WithTwoKeys(*this, 260, 4, system->key1, system->key2))
    {
        SetOut(record260, Found(current, linkId));
        SetOut(dataId, KindOf(current) >= 1 ? 261 : 86);
        return 260;
    }
    if (const sHdrEntry* older = WithTwoKeys(*this, 128, 0, system->key1, system->key2))
    {
        SetOut(record128, Found(older, linkId));
        SetOut(dataId, 86);
        return 128;
    }
    return 0;
}

int CHdrList::FindUsblSystemForSystem(const sSysDef* system, BYTE** record202, BYTE** record195, int* linkId,
                                      int* dataId) const
{
    SetOut(record202, nullptr);
    SetOut(record195, nullptr);
    if (!IsType(system, kUsbl))
        return 0;
    const sHdrEntry* current = nullptr;
    const sHdrEntry* older = nullptr;
    for (POSITION at = GetHeadPosition(); at && !(current && older);)
    {
        const auto* entry = static_cast<const sHdrEntry*>(const_cast<CHdrList*>(this)->GetNext(at));
        const bool wanted = (entry->recordId == 202 && !current) || (entry->recordId == 195 && !older);
        if (!wanted || !Vek::database::IsFullRecord(*entry))
            continue;
        const ByteReader r = Vek::database::Fields(*entry);
        if (r.i32(0) != system->key1 || r.i32(4) != system->key2)
            continue;
        (entry->recordId == 202 ? current : older) = entry;
        if (current && older)
            SetOut(linkId, entry->linkId);
    }
    if (!current || !older)
        return 0;
    SetOut(record202, current->data);
    SetOut(record195, older->data);
    const ByteReader keys = Vek::database::Fields(*current);
    const sHdrEntry* usbl = WithTwoKeys(*this, 260, 4, keys.i32(0), keys.i32(4));
    if (usbl)
    {
        SetOut(dataId, KindOf(usbl) >= 1 ? 261 : 86);
        return 260;
    }
    SetOut(dataId, 86);
    return 128;
}

BYTE* CHdrList::FindUsblSystemExtForSystem(const sSysDef* system, int* linkId, int* dataId) const
{
    if (!IsType(system, kUsbl))
        return nullptr;
    const sHdrEntry* entry = WithTwoKeys(*this, 202, 0, system->key1, system->key2);
    if (entry)
        SetOut(dataId, UsblDataId(*this, system->key1, system->key2));
    return Found(entry, linkId);
}

BYTE* CHdrList::FindUsblSystemOldForSystem(const sSysDef* system, int* linkId, int* dataId) const
{
    if (!IsType(system, kUsbl))
        return nullptr;
    const sHdrEntry* entry = WithTwoKeys(*this, 195, 0, system->key1, system->key2);
    if (entry)
        SetOut(dataId, UsblDataId(*this, system->key1, system->key2));
    return Found(entry, linkId);
}

BYTE* CHdrList::FindPrhSensorForSystem(const sSysDef* system, int* linkId, int* dataId) const
{
    if (!IsType(system, kPitchRollHeave))
        return nullptr;
    const sHdrEntry* entry = WithTwoKeys(*this, 226, 4, system->key1, system->key2);
    if (entry)
        SetOut(dataId, KindOf(entry) >= 1 ? 227 : 87);
    return Found(entry, linkId);
}

BYTE* CHdrList::FindSinglebeamForSystem(const sSysDef* system, int* linkId, int* dataId) const
{
    if (!IsType(system, kSinglebeam, kMagnetometer))
        return nullptr;
    const sHdrEntry* entry = WithTwoKeys(*this, 219, 4, system->key1, system->key2);
    if (entry)
        SetOut(dataId, KindOf(entry) >= 1 ? 222 : 85);
    return Found(entry, linkId);
}

BYTE* CHdrList::FindMultibeamForSystem(const sSysDef* system, int* linkId, int* dataId) const
{
    if (!IsType(system, kMultibeam))
        return nullptr;
    const sHdrEntry* entry = WithIntAt(*this, 220, 4, system->systemId);
    if (entry)
        SetOut(dataId, KindOf(entry) != 0 ? 223 : 145);
    return Found(entry, linkId);
}

BYTE* CHdrList::FindMultitransducerForSystem(const sSysDef* system, int* linkId, int* dataId) const
{
    if (!IsType(system, kMultiTransducer))
        return nullptr;
    const sHdrEntry* entry = WithIntAt(*this, 221, 4, system->systemId);
    if (entry)
        SetOut(dataId, KindOf(entry) != 0 ? 224 : 172);
    return Found(entry, linkId);
}

BYTE* CHdrList::FindSideScanForSystem(const sSysDef* system, int* linkId, int* dataId) const
{
    if (!IsType(system, kSidescan))
        return nullptr;
    const sHdrEntry* entry = WithIntAt(*this, 173, 0, system->systemId);
    if (entry)
        SetOut(dataId, 175);
    return Found(entry, linkId);
}

bool CHdrList::GetSystemHeightSelection(sGeoidModelSelection& selection, const sSysDef* system) const
{
    const sHdrEntry* entry = nullptr;
    if (IsType(system, kPositionNavigation))
    {
        entry = GnssPositionOfSystem(*this, *system);
        if (!entry)
            entry = WithThreeKeys(*this, 205, 0, system->key1, system->key2, system->key3);
    }
    CopySelection(selection, entry);
    return entry != nullptr;
}

bool CHdrList::StoreUsblRecord(const BYTE* record128)
{
    return StoreByKeys(*this, 128, 0, record128);
}

bool CHdrList::StoreUsblRecordExt(const BYTE* record260)
{
    return StoreByKeys(*this, 260, 4, record260);
}

bool CHdrList::GetPositionHeightSelection(sGeoidModelSelection& selection, int key, int subKey) const
{
    key = HeaderKey(key);
    const sHdrEntry* entry = FirstHeaderEntry(*this, 258) ? WithKeyAndSubKey(*this, 258, 12, key, 16, subKey)
                                                          : WithKeyAndSubKey(*this, 205, 4, key, 8, subKey);
    CopySelection(selection, entry);
    return entry != nullptr;
}

double CHdrList::GetSonarSystemValue(int systemId, double defaultValue) const
{
    if (const sHdrEntry* e = WithIntAt(*this, 220, 4, systemId))
    {
        const ByteReader r = Vek::database::Fields(*e);
        return r.i32(76) != 0 ? r.get<float>(80) : defaultValue;
    }
    if (const sHdrEntry* e = WithIntAt(*this, 221, 4, systemId))
    {
        const ByteReader r = Vek::database::Fields(*e);
        return r.i32(68) != 0 ? r.get<double>(72) : defaultValue;
    }
    if (const sHdrEntry* e = WithIntAt(*this, 173, 0, systemId))
    {
        const ByteReader r = Vek::database::Fields(*e);
        return r.i32(8) != 0 ? r.get<float>(12) : defaultValue;
    }
    return defaultValue;
}

BYTE* CHdrList::FindObject(int objectId) const
{
    return DataOf(ByIdOrFirst(*this, 166, 40, objectId));
}

BYTE* CHdrList::FindStreamer(int objectId) const
{
    return DataOf(ByIdOrFirst(*this, 167, 40, objectId));
}

BYTE* CHdrList::FindGunArray(int objectId) const
{
    return DataOf(ByIdOrFirst(*this, 168, 40, objectId));
}

BYTE* CHdrList::FindTowedBuoy(int objectId) const
{
    return DataOf(ByIdOrFirst(*this, 169, 40, objectId));
}

BYTE* CHdrList::FindObjectExt(int objectId) const
{
    return DataOf(ByIdOrFirst(*this, 267, 40, objectId));
}

BYTE* CHdrList::FindShape(int objectId, int kind) const
{
    return DataOf(FindHeaderEntry(*this, 268,
                                  [&](const sHdrEntry&, const ByteReader& r)
                                  { return objectId < 0 || (r.i32(0) == objectId && r.i32(4) == kind); }));
}

BYTE* CHdrList::FindPipeBundle(int id) const
{
    return DataOf(ByIdOrFirst(*this, 229, 0, id));
}

BYTE* CHdrList::FindVariableNode(int nodeId) const
{
    return DataOf(WithIntAt(*this, 201, 4, HeaderKey(nodeId)));
}

BYTE* CHdrList::FindVariableNodeAt(int objectId, float x, float y, float z) const
{
    return DataOf(FindHeaderEntry(*this, 201,
                                  [&](const sHdrEntry&, const ByteReader& r)
                                  {
                                      return r.i32(28) == objectId && r.get<float>(32) == x &&
                                             r.get<float>(36) == y && r.get<float>(40) == z;
                                  }));
}

BYTE* CHdrList::FindReferencePoint(int id) const
{
    return DataOf(WithIntAt(*this, 197, 0, id));
}

BYTE* CHdrList::FindReferencePointForObject(const sObjDef* object) const
{
    return object ? FindReferencePoint(object->objectId) : nullptr;
}

BYTE* CHdrList::FindSquatModelForObject(const sObjDef* object) const
{
    return object ? DataOf(WithIntAt(*this, 213, 0, object->objectId)) : nullptr;
}

BYTE* CHdrList::FindPpsRecord(int systemId) const
{
    return DataOf(WithIntAt(*this, 241, 4, systemId));
}

void CHdrList::GetPpsRecords(int systemId, BYTE* pps, BYTE* timetag, BYTE* pulse, bool* hasPps,
                             bool* hasTimetag, bool* hasPulse) const
{
    const struct
    {
        int recordId;
        size_t systemAt;
        BYTE* buffer;
        bool* found;
    } kinds[] = {{241, 4, pps, hasPps}, {249, 4, timetag, hasTimetag}, {251, 8, pulse, hasPulse}};
    for (const auto& kind : kinds)
    {
        const auto size = static_cast<size_t>(FixedRecordSize(kind.recordId));
        if (kind.buffer)
            std::memset(kind.buffer, 0, size);
        if (kind.found)
            *kind.found = false;
        // The last record of the system wins.
        FindHeaderEntry(*this, kind.recordId,
                        [&](const sHdrEntry& e, const ByteReader& r)
                        {
                            if (r.i32(kind.systemAt) != systemId || (kind.recordId == 241 && !kind.buffer))
                                return false;
                            if (kind.buffer)
                                std::memcpy(kind.buffer, e.data, size);
                            if (kind.found)
                                *kind.found = true;
                            return false;
                        });
    }
}

BYTE* CHdrList::FindObservation(int key) const
{
    return DataOf(WithIntAt(*this, 65, 4, key));
}

BYTE* CHdrList::FindObservationExt(int key) const
{
    return DataOf(WithIntAt(*this, 68, 4, key));
}

BYTE* CHdrList::FindSimplifiedAtt(int key, int subKey) const
{
    return DataOf(WithKeyAndSubKey(*this, 244, 12, key, 8, subKey));
}

BYTE* CHdrList::FindHarmonicsAtt(int key, int subKey) const
{
    return DataOf(WithKeyAndSubKey(*this, 245, 12, key, 8, subKey));
}

BYTE* CHdrList::FindGnssPositionOld(int key, int subKey) const
{
    return DataOf(WithKeyAndSubKey(*this, 73, 4, HeaderKey(key), 8, subKey));
}

BYTE* CHdrList::FindGnssPosition(int key, int subKey) const
{
    return DataOf(WithKeyAndSubKey(*this, 205, 4, HeaderKey(key), 8, subKey));
}

BYTE* CHdrList::FindGnssPositionExt(int key, int subKey) const
{
    return DataOf(WithKeyAndSubKey(*this, 258, 12, HeaderKey(key), 16, subKey));
}

BYTE* CHdrList::FindGnssSystemForDatum(int datumNumber) const
{
    return DataOf(WithIntAt(*this, 71, 16, datumNumber));
}

BYTE* CHdrList::FindDredging(int id) const
{
    return id == -1 ? GetFirstDredging() : DataOf(WithIntAt(*this, 207, 0, id));
}

BYTE* CHdrList::GetFirstDredging() const
{
    return DataOf(FirstHeaderEntry(*this, 207));
}

BYTE* CHdrList::GetLatestDredging() const
{
    const sHdrEntry* latest = nullptr;
    int32_t greatest = 0;
    FindHeaderEntry(*this, 207,
                    [&](const sHdrEntry& e, const ByteReader& r)
                    {
                        if (!latest || r.i32(44) > greatest)
                        {
                            latest = &e;
                            greatest = r.i32(44);
                        }
                        return false;
                    });
    return DataOf(latest);
}

BYTE* CHdrList::FindWaterColumn(int key, int* linkId) const
{
    return Found(WithIntAt(*this, 240, 4, key), linkId);
}

BYTE* CHdrList::FindSnippetsRecord(int key, int* linkId) const
{
    return Found(WithIntAt(*this, 243, 4, key), linkId);
}

BYTE* CHdrList::FindMultibeamRecord(int key, int* linkId) const
{
    return Found(WithIntAt(*this, 220, 4, key), linkId);
}

BYTE* CHdrList::FindAdcp(int key, int* linkId) const
{
    return Found(WithIntAt(*this, 262, 4, key), linkId);
}

BYTE* CHdrList::FindDredging208(int key) const
{
    return DataOf(WithIntAt(*this, 208, 4, key));
}

BYTE* CHdrList::FindDredging209(int key) const
{
    return DataOf(WithIntAt(*this, 209, 4, key));
}

BYTE* CHdrList::FindDredging225(int key) const
{
    return DataOf(WithIntAt(*this, 225, 4, key));
}

BYTE* CHdrList::FindDumping(int key) const
{
    return DataOf(WithIntAt(*this, 264, 4, key));
}

BYTE* CHdrList::FindControl(int key) const
{
    return DataOf(WithIntAt(*this, 231, 4, key));
}

void CHdrList::GetDredging210List(int key, CHdrSubList& records) const
{
    records.Fill(210, *this, FixedRecordSize(210));
    for (POSITION at = records.GetHeadPosition(); at;)
    {
        const POSITION here = at;
        BYTE* item = records.GetItem(at);
        if (ByteReader(item, static_cast<size_t>(records.GetRecordSize())).i32(4) != key)
        {
            records.RemoveAt(here);
            delete[] item;
        }
    }
}

BYTE* CHdrList::FindDredging217(int keyAt8, int keyAt4) const
{
    return DataOf(WithTwoKeys(*this, 217, 4, keyAt4, keyAt8));
}

BYTE* CHdrList::FindRawDataForSystem(const sSysDef* system) const
{
    return system ? DataOf(WithTwoKeys(*this, 234, 4, system->key1, system->key2)) : nullptr;
}

BYTE* CHdrList::FindRawDataLike(const BYTE* record234) const
{
    if (!record234)
        return nullptr;
    const ByteReader keys(record234, static_cast<size_t>(FixedRecordSize(234)));
    return DataOf(WithTwoKeys(*this, 234, 4, keys.i32(4), keys.i32(8)));
}

BYTE* CHdrList::FindSinglebeamLike(const BYTE* record219) const
{
    if (!record219)
        return nullptr;
    const ByteReader keys(record219, static_cast<size_t>(FixedRecordSize(219)));
    return DataOf(WithTwoKeys(*this, 219, 4, keys.i32(4), keys.i32(8)));
}

bool CHdrList::IsNodeLinked(int node, int ends, const CHdrSubList* links) const
{
    node = HeaderKey(node);
    const CHdrSubList all(230, *this, FixedRecordSize(230));
    const CHdrSubList& records = links ? *links : all;
    if (records.GetRecordSize() < 8)
        return false;
    for (POSITION at = records.GetHeadPosition(); at;)
    {
        const ByteReader r(records.GetItem(at), static_cast<size_t>(records.GetRecordSize()));
        if (((ends & 1) && r.i32(0) == node) || ((ends & 2) && r.i32(4) == node))
            return true;
    }
    return false;
}

int CHdrList::GetLinkedNode(int node, int n) const
{
    const sHdrEntry* link = NthLink(*this, node, n);
    if (!link)
        return -1;
    const ByteReader r = Vek::database::Fields(*link);
    return r.i32(0) == HeaderKey(node) ? r.i32(4) : r.i32(0);
}

BYTE* CHdrList::FindNodeLink(int node, int n) const
{
    return DataOf(NthLink(*this, node, n));
}

std::map<CString, CString>& CHdrList::GetDriverSettings(std::map<CString, CString>& settings,
                                                        int systemId) const
{
    FindHeaderEntry(*this, 256,
                    [&](const sHdrEntry& e, const ByteReader& r)
                    {
                        if (r.i32(0) == systemId)
                            settings[CString(DriverSettingName(e.data).c_str())] =
                                DriverSettingValue(e.data).c_str();
                        return false;
                    });
    return settings;
}

CString CHdrList::GetDriverSetting(int systemId, const char* name) const
{
    const sHdrEntry* entry =
        FindHeaderEntry(*this, 256,
                        [&](const sHdrEntry& e, const ByteReader& r)
                        { return r.i32(0) == systemId && DriverSettingName(e.data) == name; });
    return entry ? CString(DriverSettingValue(entry->data).c_str()) : CString();
}
