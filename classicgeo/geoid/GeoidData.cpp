/*
 * Keeps the grid limits, node counts and value scaling shared by model data, with a library and a
 * file as the two kinds of source. FileOption must be set before the limits: it selects their
 * order in the file, their rounding and whether the second axis is a longitude. Node counts are
 * derived from the limits and go stale until ComputeNodeCounts runs again. Library heights pass
 * through Finish, which applies factor, offset and the height to subtract.
 */
#include "classicgeo/geoid/GeoidData.h"

#include "classicgeo/core/InterpolationKernels.h"
#include "classicgeo/geoid/GeoidOptions.h"
#include "navmath/Rounding.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

IMPLEMENT_DYNAMIC(CGeoidData, CObject)
IMPLEMENT_DYNAMIC(CGeoidDLL, CGeoidData)
IMPLEMENT_DYNAMIC(CGeoidFile, CGeoidData)

namespace
{
// File index (0 to 5) to the internal order Min1, Max1, Step1, Min2, Max2, Step2; null for options
// whose files hold no limits.
const int* FileOrder(int fileOption)
{
    static constexpr int kIdentity[6] = {0, 1, 2, 3, 4, 5};
    // Read by file index: entry 2 is 3, so the third number in the file is Min2, giving Min1,
    // Max1, Min2, Max2, Step1, Step2. The table below gives Min2, Max2, Min1, Max1, Step2, Step1.
    static constexpr int kStepsLast[6] = {0, 1, 3, 4, 2, 5};
    static constexpr int kSecondAxisFirst[6] = {3, 4, 0, 1, 5, 2};
    switch (fileOption)
    {
    case 10:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 19:
    case 20:
    case 22:
    case 23:
    case 24:
    case 25:
    case 27:
    case 28:
        return kIdentity;
    case 11:
    case 12:
    case 21:
    case 26:
        return kStepsLast;
    case 18:
        return kSecondAxisFirst;
    default:
        return nullptr;
    }
}

// Node counts below one (limits in the wrong order) or beyond 32 bits count as no nodes.
long long AxisCount(double min, double max, double step)
{
    // Both ends are nodes: 40 to 50 by 0.25 is 40 steps and 41 nodes. Rounding absorbs a quotient
    // that falls just short of a whole number.
    const long long count = step > 0 ? static_cast<long long>(RoundNearest((max - min) / step)) + 1 : 0;
    return count > 0 && count <= INT32_MAX ? count : 0;
}
} // namespace

CGeoidData::CGeoidData(const char* name) : Name(name) {}

CGeoidData::CGeoidData(const CGeoidData& source, const char* name)
    : CObject(source), Name(name), Factor(source.Factor), Offset(source.Offset), NullValue(source.NullValue),
      FileOption(source.FileOption), ColumnMajor(source.ColumnMajor), NodeOrder(source.NodeOrder),
      ValueEncoding(source.ValueEncoding), ByteOrder(source.ByteOrder), NodeCount(source.NodeCount),
      Rows(source.Rows), Columns(source.Columns), Min1(source.Min1), Max1(source.Max1), Step1(source.Step1),
      Min2(source.Min2), Max2(source.Max2), Step2(source.Step2)
{
}

CGeoidData::~CGeoidData() = default;

// The base has nothing to open, so this and the two variants below fail unless overridden.
bool CGeoidData::Open(CFileException*, UINT)
{
    return false;
}

bool CGeoidData::Create(CFileException*, UINT)
{
    return false;
}

bool CGeoidData::OpenShared(CFileException*, UINT)
{
    return false;
}

int CGeoidData::ComputeNodeCounts()
{
    const long long rows = AxisCount(Min1, Max1, Step1);
    const long long columns = AxisCount(Min2, Max2, Step2);
    // Each count fits 32 bits, so the 64-bit product cannot overflow. 50000 by 50000 nodes exceed
    // the limit and set all three counts to 0.
    const bool fits = rows * columns <= INT32_MAX;
    Rows = fits ? static_cast<int>(rows) : 0;
    Columns = fits ? static_cast<int>(columns) : 0;
    NodeCount = Rows * Columns;
    return NodeCount;
}

void CGeoidData::RoundLimits()
{
    double scale = 0;
    // 3600000 parts per degree is a thousandth of an arc-second; grid limits use a thousandth of
    // their unit.
    if (IsGeographicOption(FileOption))
        scale = 3600000.0;
    else if (IsGridOption(FileOption))
        scale = 1000.0;
    else
        return;
    for (double* limit : {&Min1, &Max1, &Step1, &Min2, &Max2, &Step2})
        *limit = RoundToResolution(*limit, scale);
}

double CGeoidData::NormalizeLongitude(double v) const
{
    if (!IsGeographicOption(FileOption))
        return v;
    // With limits 0 to 359, -10 becomes 350; with -180 to 179, 190 becomes -170 below. Otherwise
    // fmod keeps the sign, so 370 gives 10 and -10 stays.
    if (v < 0 && v < Min2 && Max2 >= 180)
        return v + 360;
    if (v >= 180 && v > Max2 && Min2 < 0)
        return v - 360;
    return std::fmod(v, 360.0);
}

bool CGeoidData::WrapsLongitude() const
{
    // 1440 columns of 0.25 wrap; a grid repeating its first meridian has 1441, reaches 360.25 and
    // does not.
    return IsGeographicOption(FileOption) && Columns > 1 && Step2 > 0 &&
           std::fabs(Columns * Step2 - 360.0) < 1e-9 * Step2;
}

double* CGeoidData::LimitAt(int fileIndex)
{
    // Null for a bad index or an option without limits; callers then skip the assignment.
    const int* order = FileOrder(FileOption);
    if (!order || fileIndex < 0 || fileIndex > 5)
        return nullptr;
    double* const limits[6] = {&Min1, &Max1, &Step1, &Min2, &Max2, &Step2};
    return limits[order[fileIndex]];
}

void CGeoidData::SetLimitsInFileOrder(const double values[6], const CGeoidData* steps)
{
    for (int i = 0; i < 6; ++i)
        if (double* limit = LimitAt(i))
            *limit = values[i];
    if (steps)
    {
        Step1 = steps->Step1;
        Step2 = steps->Step2;
    }
    // Rounding comes before the hook so that an override sees the final limits.
    RoundLimits();
    LimitsChanged();
}

void CGeoidData::SetLimit(int fileIndex, double value, bool seconds)
{
    // Neither rounds nor calls LimitsChanged; 1800 arc-seconds are stored as 0.5.
    if (double* limit = LimitAt(fileIndex))
        *limit = seconds ? value / 3600.0 : value;
}

double CGeoidData::Finish(double v, double z) const
{
    if (v == Vek::classicgeo::kNoValue)
        return v;
    // With factor 0.5, offset 2 and z 10, a value of 100 gives 42.
    return Offset + (Factor == 0 ? v : v * Factor) - z;
}

CGeoidDLL::CGeoidDLL(const char* name, const char* heightFunctionName)
    : CGeoidData(name), HeightFunctionName(heightFunctionName)
{
}

CGeoidDLL::~CGeoidDLL() = default;

bool CGeoidDLL::Open(CFileException*, UINT)
{
    Abort();
    // Without a height function name this returns false but leaves the library open, so ReadLimits
    // can still use it, while IsOpen() stays false.
    if (Name.IsEmpty() || !Library.Open(Name) || HeightFunctionName.IsEmpty())
        return false;
    HeightFunction = Library.FindHeightFunction(HeightFunctionName);
    return HeightFunction != nullptr;
}

void CGeoidDLL::Abort()
{
    Library.Close();
    // The pointer leads into the library's code and must not outlive it.
    HeightFunction = nullptr;
}

double CGeoidDLL::GetValue(double x, double y, double z) const
{
    if (!HeightFunction)
        return Vek::classicgeo::kNoValue;
    // The library gets 0 as its third argument; z is subtracted in Finish instead.
    return Finish(HeightFunction(x, y, 0.0), z);
}

bool CGeoidDLL::ReadLimits(const CString& functionName)
{
    const auto extent = Library.FindExtentFunction(functionName);
    if (!extent)
        return false;
    extent(&Min1, &Max1, &Step1, &Min2, &Max2, &Step2);
    // Rounded first, so that the node counts come from the final limits.
    RoundLimits();
    ComputeNodeCounts();
    return true;
}

CGeoidFile::~CGeoidFile() = default;

bool CGeoidFile::OpenWith(CFileException* error, UINT openFlags)
{
    // An empty name returns before the Abort, leaving a file that is already open untouched.
    if (Name.IsEmpty())
        return false;
    File.Abort();
    return File.Open(Name, openFlags, error) != FALSE;
}

bool CGeoidFile::Open(CFileException* error, UINT openFlags)
{
    return OpenWith(error, openFlags | CFile::shareExclusive);
}

bool CGeoidFile::Create(CFileException* error, UINT openFlags)
{
    return OpenWith(error, openFlags | CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
}

bool CGeoidFile::OpenShared(CFileException* error, UINT openFlags)
{
    return OpenWith(error, openFlags | CFile::shareDenyWrite);
}

void CGeoidFile::Close()
{
    if (IsOpen())
        File.Close();
}

std::string CGeoidData::LowerExtension(const char* name)
{
    const std::string text = name ? name : "";
    const std::size_t dot = text.rfind('.');
    const std::size_t separator = text.find_last_of("\\/");
    // A dot before the last separator belongs to a folder: "a.b/model" gives an empty result,
    // "a/model.BIN" gives "bin".
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return {};
    std::string extension = text.substr(dot + 1);
    // The unsigned parameter matters because tolower is undefined for negative char values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}
