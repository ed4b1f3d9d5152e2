#include "driver/DriverMain.h"

#include "driver/CDrvPlain.h"
#include "driver/DrvOptions.h"

#include <memory>

namespace Vek::driver
{
int RunDriverProcess(int argc, const char* const* argv)
{
    const sDrvOptions options = ParseCommandLine(argc, argv);
    auto driver = std::make_unique<CDrvPlain>(options);
    driver->Run();
    driver.reset();
    return 0;
}
} // namespace Vek::driver
