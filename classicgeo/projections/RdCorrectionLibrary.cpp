#include "classicgeo/projections/RdCorrectionLibrary.h"

#include "core/system/InstallSlot.h"

namespace Vek::classicgeo
{
namespace
{
constinit Vek::InstallSlot<std::shared_ptr<const RdCorrectionLibrary>> installed("RD correction library");
} // namespace

std::shared_ptr<const RdCorrectionLibrary> LoadRdCorrectionLibrary()
{
    return installed.Use();
}

std::shared_ptr<const RdCorrectionLibrary>
InstallRdCorrectionLibrary(std::shared_ptr<const RdCorrectionLibrary> library)
{
    return installed.Install(std::move(library));
}
} // namespace Vek::classicgeo
