#include "classicgeo/shifts/SpheroidList.h"

#include "platform/mfc/CFileException.h"
#include "platform/mfc/CStdioFile.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CSpheroidInfo, CObject)

namespace
{
constexpr double kSphereLimit = 1000.0;
constexpr double kAxisTolerance = 1e-10;
constexpr double kFlatteningTolerance = 3e-9;

std::mutex fileNameLock;
CString& SpheroidFileName()
{
    static CString name("SPHEROID.DAT");
    return name;
}
std::atomic<int> fileVersion{0};

std::vector<CString> Fields(const CString& line)
{
    std::vector<CString> fields;
    const std::string text = line.GetString();
    std::size_t start = 0;
    for (std::size_t star = text.find('*'); star != std::string::npos; star = text.find('*', start))
    {
        fields.emplace_back(text.substr(start, star - start).c_str());
        start = star + 1;
    }
    fields.emplace_back(text.substr(start).c_str());
    return fields;
}

CString Trimmed(const CString& text)
{
    CString copy = text;
    copy.Trim(' ');
    return copy;
}
} // namespace

bool CSpheroidInfo::Matches(double axis, double flattening) const
{
    if (semiMajorAxis == 0.0 || std::fabs(axis / axisScale - semiMajorAxis) / semiMajorAxis > kAxisTolerance)
        return false;
    if (inverseFlattening == 0.0)
        return flattening == 0.0;
    return std::fabs(flattening - inverseFlattening) / inverseFlattening <= kFlatteningTolerance;
}

CSpheroidList::~CSpheroidList()
{
    DeleteAll();
}

void CSpheroidList::DeleteAll()
{
    while (!IsEmpty())
        delete RemoveHead();
}

int CSpheroidList::Load()
{
    return ReadFile(GetSpheroidFileName());
}

int CSpheroidList::ReadFile(const CString& fileName)
{
    DeleteAll();
    CStdioFile file;
    if (!file.Open(fileName, CFile::modeRead | CFile::typeText | CFile::shareDenyWrite))
        return 0;
    try
    {
        CString line;
        int version = 0;
        if (file.ReadString(line) && line.Left(1) == "V")
            version = std::atoi(line.Mid(1));
        fileVersion = version;
        int32_t position = 0;
        while (file.ReadString(line))
        {
            if (line.IsEmpty() || line[0] == '#')
                continue;
            const std::vector<CString> fields = Fields(line);
            const std::size_t first = version >= 1 ? 1 : 0;
            if (fields.size() < first + 3)
                continue;
            auto* spheroid = new CSpheroidInfo;
            spheroid->id = version >= 1 ? std::atoi(fields[0]) : ++position;
            spheroid->name = fields[first];
            spheroid->semiMajorAxis = std::atof(fields[first + 1]);
            const double inverse = std::atof(fields[first + 2]);
            spheroid->inverseFlattening = inverse > kSphereLimit ? 0.0 : inverse;
            spheroid->semiMinorAxis =
                SemiMinorAxisFromInverseFlattening(spheroid->semiMajorAxis, spheroid->inverseFlattening);
            if (fields.size() > first + 3)
                spheroid->code = std::atoi(fields[first + 3]);
            AddTail(spheroid);
        }
    }
    catch (const CFileException& error)
    {
        error.ReportError();
        return 0;
    }
    return 1;
}

CSpheroidInfo* CSpheroidList::FindById(int key) const
{
    for (POSITION p = GetHeadPosition(); p;)
    {
        CSpheroidInfo* spheroid = GetNext(p);
        if (spheroid->id == key || (spheroid->code > 0 && spheroid->code == key))
            return spheroid;
    }
    return nullptr;
}

CSpheroidInfo* CSpheroidList::FindByName(const CString& name) const
{
    const CString wanted = Trimmed(name);
    for (POSITION p = GetHeadPosition(); p;)
    {
        CSpheroidInfo* spheroid = GetNext(p);
        if (Trimmed(spheroid->name).CompareNoCase(wanted) == 0)
            return spheroid;
    }
    return nullptr;
}

CSpheroidInfo* CSpheroidList::FindByAxes(double semiMajorAxis, double inverseFlattening) const
{
    for (POSITION p = GetHeadPosition(); p;)
    {
        CSpheroidInfo* spheroid = GetNext(p);
        if (spheroid->Matches(semiMajorAxis, inverseFlattening))
            return spheroid;
    }
    return nullptr;
}

CString GetSpheroidFileName()
{
    std::lock_guard lock(fileNameLock);
    return SpheroidFileName();
}

void SetSpheroidFileName(const CString& fileName)
{
    std::lock_guard lock(fileNameLock);
    SpheroidFileName() = fileName;
}

int GetSpheroidFileVersion()
{
    return fileVersion;
}

CString GetSpheroidName(int key)
{
    CSpheroidList list;
    list.Load();
    const CSpheroidInfo* spheroid = list.FindById(key);
    return spheroid ? spheroid->name : CString();
}

double InverseFlatteningFromAxes(double semiMajorAxis, double semiMinorAxis)
{
    return semiMajorAxis == semiMinorAxis ? 0.0 : semiMajorAxis / (semiMajorAxis - semiMinorAxis);
}

double SemiMinorAxisFromInverseFlattening(double semiMajorAxis, double inverseFlattening)
{
    return inverseFlattening == 0.0 ? semiMajorAxis : (1.0 - 1.0 / inverseFlattening) * semiMajorAxis;
}
