// Geoid model libraries: shared objects with a height function and an extent function, loaded only from
// the program's own folder "geoid-libraries" and only after the program has switched them on.
//
// Catalogue entries name a library by file name; a name with a folder part (or "." and "..") is refused,
// so data never chooses which code runs beyond the libraries installed beside the program.
#pragma once

#include "platform/mfc/CString.h"

namespace Vek::classicgeo
{
// Off until a program switches them on.
void EnableModelLibraries(bool enable);
bool ModelLibrariesEnabled();
// The full path of a library in the program's library folder; empty when libraries are off or the name
// is not a plain file name.
CString ModelLibraryPath(const CString& name);

class ModelLibrary
{
public:
    // The height at (x, y) less z; -999 for no value.
    using HeightFunction = double (*)(double x, double y, double z);
    // Fills the first-axis minimum, maximum and spacing, then those of the second axis.
    using ExtentFunction = void (*)(double*, double*, double*, double*, double*, double*);

    ModelLibrary() = default;
    ModelLibrary(const ModelLibrary&) = delete;
    ModelLibrary& operator=(const ModelLibrary&) = delete;
    ~ModelLibrary();

    bool Open(const CString& name);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }
    // Null when the library is closed or does not export the name.
    HeightFunction FindHeightFunction(const CString& exportName) const;
    ExtentFunction FindExtentFunction(const CString& exportName) const;

private:
    void* Find(const CString& exportName) const;
    void* m_handle = nullptr;
};
} // namespace Vek::classicgeo
