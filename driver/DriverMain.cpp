#include "driver/DriverMain.h"

#include "driver/CDrvVEKCounted.h"
#include "driver/DrvOptions.h"

#include "classicgeo/shifts/ShiftGridFiles.h"
#include "decoders/C3RdPartyTimeTagDecoder.h"
#include "driverfw/base/TimeMessage.h"
#include "driverfw/project/GeodeticFolders.h"

#include <memory>

namespace Vek::driver
{
void InstallGeodesy()
{
    Vek::project::InstallGeodeticFolders();
    Vek::classicgeo::InstallShiftGridFiles();
}

int RunDriverProcess(int argc, const char* const* argv)
{
    const sDrvOptions options = ParseCommandLine(argc, argv);
    InstallGeodesy();
    Vek::driverfw::SetTimeMessageDecoderFactory(C3RdPartyTimeTagDecoder::Make);
    auto driver = std::make_unique<CDrvVEKCounted>(options);
    driver->Run();
    driver.reset();
    return 0;
}
} // namespace Vek::driver
