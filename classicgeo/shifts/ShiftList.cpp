#include "classicgeo/shifts/ShiftList.h"

#include "classicgeo/files/GeodeticFileLookup.h"
#include "classicgeo/shifts/ClassicShiftCode.h"
#include "classicgeo/shifts/SpheroidList.h"
#include "core/system/InstallSlot.h"
#include "database/geodesy/Geo2Guards.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace
{
constexpr int kHarn = 3;
constexpr int kWgs84Id = 23;
constexpr int kGrs80Id = 24;
constexpr double kAxisTolerance = 1e-4;

constinit Vek::InstallSlot<Vek::classicgeo::ShiftModelCatalogue*> installedCatalogue("shift model catalogue");

bool ContainsNoCase(std::string text, const char* upperPart)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text.find(upperPart) != std::string::npos;
}

// The name words and both semi-axes within the tolerance.
bool IsNamedEllipsoid(const Vek::classicgeo::ShiftModelEllipsoid& e, const char* word, const char* year,
                      double a, double inverseFlattening)
{
    const double b = a * (1.0 - 1.0 / inverseFlattening);
    const double eb = e.semiMajorAxis * (1.0 - e.flattening);
    return ContainsNoCase(e.name, word) && ContainsNoCase(e.name, year) &&
           std::fabs(e.semiMajorAxis - a) <= kAxisTolerance && std::fabs(eb - b) <= kAxisTolerance;
}

bool IsValid(const Vek::classicgeo::ShiftModelEllipsoid& e)
{
    return e.semiMajorAxis > 0 && e.flattening >= 0;
}

int EllipsoidId(const Vek::classicgeo::ShiftModelEllipsoid& e)
{
    if (Vek::classicgeo::IsGrs80ModelEllipsoid(e))
        return kGrs80Id;
    if (Vek::classicgeo::IsWgs84ModelEllipsoid(e))
        return kWgs84Id;
    return GetSpheroidIdOfEllipsoid(e);
}

template <typename Int> int IdAndMethod(CShiftList& list, int key, Int& id, Int& method)
{
    const CShiftInfo* info = list.Find(key);
    id = static_cast<Int>(info ? info->id : -1);
    method = static_cast<Int>(info ? info->method : -1);
    return info ? 1 : 0;
}

template <typename Int> int Codes(CShiftList& list, int key, Int& method, Int& kind, Int& count)
{
    const CShiftInfo* info = list.Find(key);
    method = static_cast<Int>(info ? info->method : -1);
    kind = static_cast<Int>(info ? info->shiftKind : -1);
    count = static_cast<Int>(info ? info->parameterCount : GetShiftMethodParameterCount(-1));
    return info ? 1 : 0;
}
} // namespace

bool Vek::classicgeo::IsWgs84ModelEllipsoid(const ShiftModelEllipsoid& ellipsoid)
{
    return IsNamedEllipsoid(ellipsoid, "WGS", "84", 6378137.0, 298.257223563);
}

bool Vek::classicgeo::IsGrs80ModelEllipsoid(const ShiftModelEllipsoid& ellipsoid)
{
    return IsNamedEllipsoid(ellipsoid, "GRS", "80", 6378137.0, 298.257222101);
}

Vek::classicgeo::ShiftModelCatalogue* Vek::classicgeo::SetShiftModelCatalogue(ShiftModelCatalogue* catalogue)
{
    return installedCatalogue.Install(catalogue);
}

Vek::classicgeo::ShiftModelCatalogue* Vek::classicgeo::GetShiftModelCatalogue()
{
    return installedCatalogue.Use();
}

CShiftList::~CShiftList()
{
    while (!IsEmpty())
        delete RemoveHead();
}

bool CShiftList::Load()
{
    Geo2StartIfNeeded();
    const Vek::classicgeo::ShiftModelCatalogue* catalogue = Vek::classicgeo::GetShiftModelCatalogue();
    return catalogue && catalogue->HasModels();
}

CShiftInfo* CShiftList::Find(int id)
{
    for (POSITION p = GetHeadPosition(); p;)
    {
        CShiftInfo* info = GetNext(p);
        if (info->id == id)
            return info;
    }
    return CreateFromCatalogue(id);
}

CShiftInfo* CShiftList::CreateFromCatalogue(int id)
{
    if (IsPrimeMeridianId(id) || IsBuiltInShiftId(id))
    {
        const CShiftInfo builtIn = GetBuiltInShift(id);
        if (builtIn.id != id)
            return nullptr;
        auto* info = new CShiftInfo(builtIn);
        AddTail(info);
        return info;
    }
    Geo2StartIfNeeded();
    const Vek::classicgeo::ShiftModelCatalogue* catalogue = Vek::classicgeo::GetShiftModelCatalogue();
    if (!catalogue)
        return nullptr;
    const auto model = catalogue->FindById(id);
    if (!model)
        return nullptr;
    auto* info = new CShiftInfo;
    FromShiftModel(*info, *model);
    AddTail(info);
    return info;
}

int CShiftList::GetIdAndMethod(int key, int32_t& id, int32_t& method)
{
    return IdAndMethod(*this, key, id, method);
}

int CShiftList::GetIdAndMethod(int key, int16_t& id, int16_t& method)
{
    return IdAndMethod(*this, key, id, method);
}

int CShiftList::GetCodes(int key, int32_t& method, int32_t& shiftKind, int32_t& parameterCount)
{
    return Codes(*this, key, method, shiftKind, parameterCount);
}

int CShiftList::GetCodes(int key, int16_t& method, int16_t& shiftKind, int16_t& parameterCount)
{
    return Codes(*this, key, method, shiftKind, parameterCount);
}

void FromShiftModel(CShiftInfo& info, const Vek::classicgeo::ShiftModelDescription& model)
{
    const int code = model.code;
    if (IsPrimeMeridianId(code) || IsBuiltInShiftId(code))
    {
        info = GetBuiltInShift(code);
        return;
    }
    const bool hasFile = !model.dataFileName.empty();
    info.id = code;
    info.method = GetClassicShiftCode(model.epsgMethodCode, model.dataFileName, true);
    info.shiftKind = hasFile ? 2 : 1;
    info.parameterCount = GetShiftMethodParameterCount(info.method);
    info.localEllipsoidId = !IsValid(model.source) ? 0
                            : info.method == kHarn ? kGrs80Id
                                                   : EllipsoidId(model.source);
    info.referenceEllipsoidId =
        !IsValid(model.target) || info.method == kHarn ? 0 : EllipsoidId(model.target);
    info.gridProjectionType = 0;
    if (hasFile)
        info.fileName = FindFileInDataFolders(model.dataFileName.c_str(), CString());
    if (!model.name.empty())
        info.name = model.name.c_str();
    else if (hasFile)
    {
        info.name = ExtractFileName(model.dataFileName.c_str(), true);
        if (!model.areaOfUseName.empty())
            info.name += CString(" (") + model.areaOfUseName.c_str() + ")";
    }
    if (model.defaultAccuracy)
        info.parameter = *model.defaultAccuracy;
}

int GetSpheroidIdOfEllipsoid(const Vek::classicgeo::ShiftModelEllipsoid& ellipsoid)
{
    CSpheroidList list;
    list.Load();
    if (ellipsoid.epsgCode > 0)
        if (const CSpheroidInfo* spheroid = list.FindById(ellipsoid.epsgCode))
            return spheroid->id;
    const double inverseFlattening = ellipsoid.flattening == 0.0 ? 0.0 : 1.0 / ellipsoid.flattening;
    if (const CSpheroidInfo* spheroid = list.FindByAxes(ellipsoid.semiMajorAxis, inverseFlattening))
        return spheroid->id;
    return -1;
}
