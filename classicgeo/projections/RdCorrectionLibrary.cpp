#include "classicgeo/projections/RdCorrectionLibrary.h"

#include <mutex>

namespace Vek::classicgeo
{
namespace
{
std::mutex& InstalledLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<const RdCorrectionLibrary>& Installed()
{
    static std::shared_ptr<const RdCorrectionLibrary> library;
    return library;
}
} // namespace

std::shared_ptr<const RdCorrectionLibrary> LoadRdCorrectionLibrary()
{
    std::lock_guard guard(InstalledLock());
    return Installed();
}

void InstallRdCorrectionLibrary(std::shared_ptr<const RdCorrectionLibrary> library)
{
    std::lock_guard guard(InstalledLock());
    Installed() = std::move(library);
}
} // namespace Vek::classicgeo
