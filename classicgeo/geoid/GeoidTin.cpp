#include "classicgeo/geoid/GeoidTin.h"

#include "classicgeo/core/InterpolationKernels.h"
#include "core/log/VLog.h"

#include <filesystem>
#include <string>

IMPLEMENT_DYNAMIC(CGeoidTIN, CGeoidFile)

CGeoidTIN::CGeoidTIN(const char* name) : CGeoidFile(name)
{
    FileOption = TinOptionFromName(name);
}

CGeoidTIN::~CGeoidTIN() = default;

int CGeoidTIN::TinOptionFromName(const char* name)
{
    const std::string extension = LowerExtension(name);
    if (extension == "tin")
        return 40;
    if (extension == "pro")
        return 41;
    if (extension == "vgf" || extension == "vgfvom")
        return 42;
    return -1;
}

bool CGeoidTIN::Load()
{
    // Closing clears the option: the name gives it again, so that a closed TIN can be opened once more.
    const int option = FileOption >= 0 ? FileOption : TinOptionFromName(Name);
    if (option == 42)
        return LoadVgf(Name, false);
    if (option == 41)
        return LoadProject(Name, false);
    return false;
}

bool CGeoidTIN::LoadVgf(const char* path, bool report)
{
    return LoadFormat(path, report, "vgf");
}

bool CGeoidTIN::LoadProject(const char* path, bool report)
{
    return LoadFormat(path, report, "pro");
}

bool CGeoidTIN::LoadFormat(const char* path, bool report, const char* format)
{
    if (TriangleCount > 0)
        Release();
    if (!path || !*path)
        return false;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
    {
        if (report)
            VLog::LogWithFlags(1, VLog::Error, "Could not read file %s", path);
        return false;
    }
    const Vek::classicgeo::TinSurfaceLoader* loader = Vek::classicgeo::GetTinSurfaceLoader();
    Surface = loader ? loader->Load(path, format) : nullptr;
    TriangleCount = Surface ? Surface->TriangleCount() : 0;
    if (TriangleCount > 0)
        return true;
    if (report)
        VLog::LogWithFlags(1, VLog::Error, "TIN link error in file %s", path);
    Release();
    return false;
}

bool CGeoidTIN::Release()
{
    Surface.reset();
    TriangleCount = 0;
    FileOption = TinOptionFromName("");
    return true;
}

double CGeoidTIN::GetValue(double x, double y, double z) const
{
    if (!IsOpen())
        return Vek::classicgeo::kNoValue;
    const std::optional<double> height = Surface->HeightAt(x, y);
    return height ? Finish(*height, z) : Vek::classicgeo::kNoValue;
}

int CGeoidTIN::TriangleAt(double x, double y) const
{
    return IsOpen() ? Surface->TriangleAt(x, y) : -1;
}
