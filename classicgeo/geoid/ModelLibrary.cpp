#include "classicgeo/geoid/ModelLibrary.h"

#include "classicgeo/files/GeodeticFileLookup.h"
#include "core/system/SystemInformation.h"

#include <atomic>
#include <dlfcn.h>

namespace
{
std::atomic<bool> librariesEnabled{false};

bool IsPlainFileName(const CString& name)
{
    return !name.IsEmpty() && name.FindOneOf("/\\") < 0 && name != "." && name != "..";
}
} // namespace

void Vek::classicgeo::EnableModelLibraries(bool enable)
{
    librariesEnabled = enable;
}

bool Vek::classicgeo::ModelLibrariesEnabled()
{
    return librariesEnabled;
}

CString Vek::classicgeo::ModelLibraryPath(const CString& name)
{
    if (!librariesEnabled || !IsPlainFileName(name))
        return CString();
    return GetProgramPath(true) + "geoid-libraries/" + name;
}

Vek::classicgeo::ModelLibrary::~ModelLibrary()
{
    Close();
}

bool Vek::classicgeo::ModelLibrary::Open(const CString& name)
{
    Close();
    const CString path = ModelLibraryPath(name);
    if (path.IsEmpty() || !IsExistingFile(path))
        return false;
    m_handle = dlopen(path.GetString(), RTLD_NOW | RTLD_LOCAL);
    return m_handle != nullptr;
}

void Vek::classicgeo::ModelLibrary::Close()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
}

void* Vek::classicgeo::ModelLibrary::Find(const CString& exportName) const
{
    return m_handle && !exportName.IsEmpty() ? dlsym(m_handle, exportName.GetString()) : nullptr;
}

Vek::classicgeo::ModelLibrary::HeightFunction
Vek::classicgeo::ModelLibrary::FindHeightFunction(const CString& exportName) const
{
    return reinterpret_cast<HeightFunction>(Find(exportName));
}

Vek::classicgeo::ModelLibrary::ExtentFunction
Vek::classicgeo::ModelLibrary::FindExtentFunction(const CString& exportName) const
{
    return reinterpret_cast<ExtentFunction>(Find(exportName));
}
