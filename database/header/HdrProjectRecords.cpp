// The records that describe the project as a whole: survey unit, version, meta data, line name,
// projection, datums with their shifts and epochs, and the datum of a position system.
#include "core/log/VLog.h"
#include "core/survey/DatumRecordChecks.h"
#include "core/survey/GeoidModelSelection.h"
#include "core/survey/SurveyUnits.h"
#include "database/DefinitionTypeCatalogue.h"
#include "database/header/HdrList.h"
#include "database/header/HdrRecordSearch.h"
#include "database/header/HdrSubList.h"
#include "database/lists/SysDef.h"
#include "platform/unit/Unit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using Vek::database::ByteReader;
using Vek::database::DataOf;
using Vek::database::FindHeaderEntry;
using Vek::database::FirstHeaderEntry;
using Vek::database::TextField;

namespace
{
constexpr int kSurveyUnit = 153;
constexpr int kVersion = 151;
constexpr int kMetaData = 233;
constexpr int kLineName = 176;
constexpr int kProjection = 16;
constexpr int kLocalGrid = 236;
constexpr int kDatumEllipsoid = 13;
constexpr int kDatumShift = 206;
constexpr int kDatumShiftExt = 188;
constexpr int kDatumEpoch = 246;
constexpr int kDatumEpochExt = 247;
constexpr int kGnssSystem = 71;
constexpr int kChartDatum = 228;
constexpr int kPositionNavigation = 12;

constexpr uint32_t kCurrentVersion = 700;
constexpr uint32_t kCurrentBuild = 18;
constexpr size_t kSurveyUnitNameWidth = 40;
constexpr size_t kMetaDataVersionOffset = 608;
constexpr size_t kMetaDataFlagOffset = 1045;

// Where each kind of projection record goes in the 64-byte parameter set: 32 bytes of parameters at 4
// and three doubles at 40, 48 and 56, from these offsets of the record.
struct ParameterSource
{
    int recordId;
    size_t parameters;
    size_t doubles[3];
};
constexpr ParameterSource kParameterSources[] = {
    {18, 0, {32, 40, 48}}, {19, 32, {64, 72, 80}}, {20, 0, {80, 88, 96}},
    {21, 0, {48, 56, 64}}, {22, 0, {32, 40, 48}},  {237, 0, {32, 40, 48}},
};

sDatumEllipsoid DatumOf(const BYTE* data)
{
    sDatumEllipsoid datum;
    std::memcpy(&datum, data, sizeof datum);
    return datum;
}

// Copies of every datum record in list order.
std::vector<sDatumEllipsoid> Datums(const CHdrList& list)
{
    const CHdrSubList copies(kDatumEllipsoid, list, sizeof(sDatumEllipsoid));
    std::vector<sDatumEllipsoid> datums;
    for (POSITION at = copies.GetHeadPosition(); at;)
        datums.push_back(DatumOf(copies.GetItem(at)));
    return datums;
}

// Keeps the lower of a number and the one kept so far, 0 being none.
void KeepLowest(int& kept, int number)
{
    kept = kept == 0 ? number : std::min(kept, number);
}

BYTE* FindDatumPair(const CHdrList& list, int recordId, int a, int b)
{
    return DataOf(FindHeaderEntry(list, recordId,
                                  [&](const sHdrEntry&, const ByteReader& r)
                                  {
                                      const int from = r.i32(0), to = r.i32(4);
                                      return (from == a && to == b) || (from == b && to == a);
                                  }));
}

struct Version
{
    uint32_t a;
    uint32_t b;
};

bool ReadVersion(const CHdrList& list, Version& version)
{
    const sHdrEntry* entry = FirstHeaderEntry(list, kVersion);
    if (!entry)
        return false;
    const ByteReader r = Vek::database::Fields(*entry);
    version = {r.get<uint32_t>(0), r.get<uint32_t>(4)};
    return true;
}

void WriteVersion(BYTE* data, uint32_t a, uint32_t b)
{
    Vek::database::PutBytes(data, a);
    Vek::database::PutBytes(data + 4, b);
}

// Text to double as the standard conversion reads it, with 0.0 where that conversion would throw.
double LeadingNumber(const std::string& text)
{
    size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string::npos)
        return 0.0;
    if (text[start] == '+')
        ++start;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    return error == std::errc() ? value : 0.0;
}
} // namespace

bool SetupSurveyUnitFrom(const BYTE* surveyUnit, int option)
{
    SetAngUnit(1);
    double metresPerUnit = 0.0;
    std::string name;
    if (surveyUnit)
    {
        name = TextField(surveyUnit, 0, kSurveyUnitNameWidth);
        std::memcpy(&metresPerUnit, surveyUnit + kSurveyUnitNameWidth, sizeof metresPerUnit);
    }
    // The unit library ignores a length it cannot use and would keep the unit of the project set up
    // before, so such a unit is refused here and the project gets the metre, as one without a unit.
    if (!(metresPerUnit > 0.0 && std::isfinite(metresPerUnit)))
    {
        if (surveyUnit)
            VLog::Log(VLog::Warning, "survey unit '%s' has no usable length (%g m): metres are used instead",
                      name.c_str(), metresPerUnit);
        SetUnit(1);
        return false;
    }
    SetUnit(name.c_str(), metresPerUnit, option);
    return true;
}

CString GetUnitTypeText(int unitType, bool longForm)
{
    const int unit = GetUnitTypeConstant(unitType);
    return longForm ? GetUnitName(unit) : GetUnitShort(unit);
}

CString GetCoordinateTypeText(int coordinateType, bool withSuffix)
{
    CString text = GetCoordTypeName(coordinateType, false);
    if (withSuffix)
        text += " Coordinates";
    return text;
}

bool CHdrList::SetupSurveyUnit() const
{
    return SetupSurveyUnitFrom(DataOf(FirstHeaderEntry(*this, kSurveyUnit)), 1);
}

bool CHdrList::GetSurveyUnit(BYTE* buffer) const
{
    const BYTE* record = DataOf(FirstHeaderEntry(*this, kSurveyUnit));
    if (record)
        std::memcpy(buffer, record, static_cast<size_t>(FixedRecordSize(kSurveyUnit)));
    else
        std::memset(buffer, 0, static_cast<size_t>(FixedRecordSize(kSurveyUnit)));
    return record != nullptr;
}

CString CHdrList::GetSurveyUnitName() const
{
    const BYTE* record = DataOf(FirstHeaderEntry(*this, kSurveyUnit));
    return record ? CString(TextField(record, 0, kSurveyUnitNameWidth).c_str()) : CString(GetUnitName(1));
}

int CHdrList::GetVersionNumber() const
{
    Version v{};
    if (!ReadVersion(*this, v))
        return IsEmpty() ? static_cast<int>(kCurrentVersion) : 0;
    return static_cast<int>(v.a >= 100 ? v.a : v.a * 100 + v.b);
}

int CHdrList::GetBuildNumber() const
{
    Version v{};
    if (!ReadVersion(*this, v))
        return IsEmpty() ? static_cast<int>(kCurrentBuild) : 0;
    return v.a >= 100 ? static_cast<int>(v.b) : 2;
}

CString CHdrList::GetVersionText() const
{
    CString text;
    Version v{};
    if (ReadVersion(*this, v))
        text.Format("%.2f.%04d", static_cast<double>(static_cast<float>(GetVersionNumber()) / 100.0f),
                    GetBuildNumber());
    else if (IsEmpty())
        text.Format("%.2f.%04d", 7.0, static_cast<int>(kCurrentBuild));
    else
        text = "< 6.20.0000";
    return text;
}

bool CHdrList::SetCurrentVersion(bool force)
{
    Version v{};
    if (!ReadVersion(*this, v))
        return SetVersion(kCurrentVersion, kCurrentBuild);
    if (!force)
        return false;
    return SetVersion(kCurrentVersion, kCurrentBuild);
}

bool CHdrList::SetVersion(uint32_t a, uint32_t b)
{
    sHdrEntry* entry = FirstHeaderEntry(*this, kVersion);
    if (!entry)
    {
        WriteVersion(AddRecord(kVersion, FixedRecordSize(kVersion), nullptr, -1), a, b);
        return true;
    }
    const ByteReader r = Vek::database::Fields(*entry);
    if (r.get<uint32_t>(0) == a && r.get<uint32_t>(4) == b)
        return false;
    WriteVersion(entry->data, a, b);
    return true;
}

double CHdrList::GetMetaDataVersion() const
{
    const BYTE* record = DataOf(FirstHeaderEntry(*this, kMetaData));
    if (!record)
        return 0.0;
    const std::string text =
        TextField(record, kMetaDataVersionOffset,
                  static_cast<size_t>(FixedRecordSize(kMetaData)) - kMetaDataVersionOffset);
    const size_t point = text.find('.');
    if (point == std::string::npos)
        return 0.0;
    const size_t next = text.find('.', point + 1);
    return LeadingNumber(text.substr(0, next));
}

BYTE CHdrList::GetMetaDataFlag() const
{
    const BYTE* record = DataOf(FirstHeaderEntry(*this, kMetaData));
    return record ? record[kMetaDataFlagOffset] : 0;
}

BYTE* CHdrList::SetMetaDataFlag()
{
    BYTE* record = DataOf(FirstHeaderEntry(*this, kMetaData));
    if (record)
        record[kMetaDataFlagOffset] = 1;
    return record;
}

CString CHdrList::GetLineName() const
{
    const BYTE* record = DataOf(FirstHeaderEntry(*this, kLineName));
    return record ? CString(TextField(record, 0, 81).c_str()) : CString();
}

int CHdrList::GetLineNameNumber() const
{
    const sHdrEntry* entry = FirstHeaderEntry(*this, kLineName);
    return entry ? Vek::database::Fields(*entry).i32(84) : -1;
}

int CHdrList::GetProjectionType() const
{
    const sHdrEntry* entry = FirstHeaderEntry(*this, kProjection);
    return entry ? Vek::database::Fields(*entry).i32(0) : -1;
}

int CHdrList::GetLocalGridType() const
{
    const sHdrEntry* entry = FirstHeaderEntry(*this, kLocalGrid);
    return entry ? Vek::database::Fields(*entry).i32(0) : -1;
}

bool CHdrList::GetProjectionDefinition(BYTE* projection, BYTE* localGrid, BYTE* parameters) const
{
    constexpr size_t kParameterSetSize = 64;
    std::memset(projection, 0, static_cast<size_t>(FixedRecordSize(kProjection)));
    std::memset(localGrid, 0, static_cast<size_t>(FixedRecordSize(kLocalGrid)));
    std::memset(parameters, 0, kParameterSetSize);
    const BYTE* grid = DataOf(FirstHeaderEntry(*this, kLocalGrid));
    if (grid)
        std::memcpy(localGrid, grid, static_cast<size_t>(FixedRecordSize(kLocalGrid)));
    const BYTE* type = DataOf(FirstHeaderEntry(*this, kProjection));
    if (!type)
        return false;
    std::memcpy(projection, type, static_cast<size_t>(FixedRecordSize(kProjection)));

    if (const BYTE* record = DataOf(FirstHeaderEntry(*this, 17)))
    {
        std::memcpy(parameters, record, kParameterSetSize);
        return true;
    }
    for (const ParameterSource& source : kParameterSources)
        if (const BYTE* record = DataOf(FirstHeaderEntry(*this, source.recordId)))
        {
            std::memcpy(parameters + 4, record + source.parameters, 32);
            for (size_t i = 0; i < 3; ++i)
                std::memcpy(parameters + 40 + 8 * i, record + source.doubles[i], sizeof(double));
            return true;
        }
    return false;
}

BYTE* CHdrList::FindDatumEllipsoid(int number) const
{
    return DataOf(FindHeaderEntry(*this, kDatumEllipsoid,
                                  [&](const sHdrEntry&, const ByteReader& r) { return r.i32(0) == number; }));
}

bool CHdrList::HasSurveyDatum() const
{
    return FindDatumEllipsoid(1) != nullptr;
}

int CHdrList::GetSurveyDatumState() const
{
    return HasSurveyDatum() ? 0 : -1;
}

bool CHdrList::FindWgs84Datum(int& number, bool alsoItrf) const
{
    number = 0;
    int second = 0;
    int third = 0;
    for (const sDatumEllipsoid& datum : Datums(*this))
    {
        if (CheckWgs84(&datum) == 2)
            KeepLowest(number, datum.datumNumber);
        else if (alsoItrf && number == 0)
        {
            const int rating = CheckGrs80Itrf(&datum);
            if (rating == 2)
                KeepLowest(second, datum.datumNumber);
            else if (rating == 1)
                KeepLowest(third, datum.datumNumber);
        }
    }
    if (number == 0)
        number = second > 0 ? second : third > 0 ? third : 0;
    return number > 0;
}

int CHdrList::GetWgs84DatumIndex(bool alsoItrf) const
{
    int number = 0;
    return FindWgs84Datum(number, alsoItrf) ? number - 1 : -1;
}

bool CHdrList::FindGrs80Datum(int& number, bool alsoItrf) const
{
    number = 0;
    int second = 0;
    for (const sDatumEllipsoid& datum : Datums(*this))
    {
        if (CheckGrs80(&datum) == 2)
            KeepLowest(number, datum.datumNumber);
        else if (alsoItrf && number == 0 && CheckGrs80Itrf(&datum) == 2)
            KeepLowest(second, datum.datumNumber);
    }
    if (number == 0 && second > 0)
        number = second;
    return number > 0;
}

bool CHdrList::FindItrfDatum(int& number, const char* realization) const
{
    number = 0;
    for (const sDatumEllipsoid& datum : Datums(*this))
        if (CheckItrfRealization(&datum, realization ? realization : "") == 2)
            KeepLowest(number, datum.datumNumber);
    return number > 0;
}

bool CHdrList::HasDatumShift(int a, int b) const
{
    return FindDatumShift(a, b) != nullptr;
}

bool CHdrList::HasDatumShiftExt(int a, int b) const
{
    return FindDatumShiftExt(a, b) != nullptr;
}

BYTE* CHdrList::FindDatumShift(int a, int b) const
{
    return FindDatumPair(*this, kDatumShift, a, b);
}

BYTE* CHdrList::FindDatumShiftExt(int a, int b) const
{
    return FindDatumPair(*this, kDatumShiftExt, a, b);
}

BYTE* CHdrList::FindDatumEpoch(int a, int b) const
{
    return FindDatumPair(*this, kDatumEpoch, a, b);
}

BYTE* CHdrList::FindDatumEpochExt(int a, int b) const
{
    return FindDatumPair(*this, kDatumEpochExt, a, b);
}

CString CHdrList::GetDatumName(int number) const
{
    const BYTE* record = number < 1 ? nullptr : FindDatumEllipsoid(number);
    if (!record)
        return "Survey Datum";
    CString name(
        TextField(record, offsetof(sDatumEllipsoid, datumName), sizeof(sDatumEllipsoid::datumName)).c_str());
    name.TrimRight();
    return name;
}

CString CHdrList::GetDatumNameByIndex(int index) const
{
    return GetDatumName(index >= 0 ? index + 1 : index);
}

bool CHdrList::GetChartDatumSelection(sGeoidModelSelection& selection, bool second) const
{
    const BYTE* record = DataOf(FirstHeaderEntry(*this, kChartDatum));
    if (!record)
    {
        std::memset(&selection, 0, sizeof selection);
        return false;
    }
    std::memcpy(&selection, record + (second ? 592 : 16), sizeof selection);
    return true;
}

int CHdrList::GetSystemPositionId(const sSysDef* system) const
{
    if (!system || system->systemType != kPositionNavigation)
        return -1;
    for (POSITION at = GetHeadPosition(); at;)
    {
        const auto* entry = static_cast<const sHdrEntry*>(const_cast<CHdrList*>(this)->GetNext(at));
        size_t keys = 0;
        if (entry->recordId == 258)
            keys = 8;
        else if (entry->recordId != 73 && entry->recordId != 205)
            continue;
        if (!Vek::database::IsFullRecord(*entry))
            continue;
        const ByteReader r = Vek::database::Fields(*entry);
        if (r.i32(keys) == system->key1 && r.i32(keys + 4) == system->key2 && r.i32(keys + 8) == system->key3)
            return r.i32(keys);
    }
    return -1;
}

int CHdrList::GetSystemDatumNumber(const sSysDef* system) const
{
    const int id = GetSystemPositionId(system);
    if (id < 0)
        return -1;
    const sHdrEntry* gnss = FindHeaderEntry(
        *this, kGnssSystem, [&](const sHdrEntry&, const ByteReader& r) { return r.i32(0) == id; });
    return gnss ? Vek::database::Fields(*gnss).i32(16) : -1;
}

int CHdrList::GetSystemDatumIndex(const sSysDef* system) const
{
    const int number = GetSystemDatumNumber(system);
    return number > 0 ? number - 1 : 0;
}

BYTE* CHdrList::FindSystemDatumEllipsoid(const sSysDef* system) const
{
    const int number = GetSystemDatumNumber(system);
    return number >= 0 ? FindDatumEllipsoid(number) : nullptr;
}
