#include "driver/DriverMain.h"

#include "classicgeo/files/GeodeticEnvironment.h"
#include "core/system/InstallSlot.h"
#include "database/maintenance/DefinitionMaintenance.h"
#include "database/maintenance/ShiftGridFiles.h"

#include <gtest/gtest.h>

namespace
{
// Without the geodesy, the datum-shift file check can only say "not verified" (0x200), whatever the shift;
// once the process has installed it, an unknown shift id is named as such (0x20).
TEST(DriverStartUp, InstallsTheGeodesyBehindTheDatumShiftFileCheck)
{
    const Vek::ScopedInstall noGridFiles(Vek::database::SetShiftGridFiles, nullptr);
    const Vek::ScopedInstall noEnvironment(Vek::classicgeo::SetGeodeticEnvironment, nullptr);
    EXPECT_EQ(CheckDatumShiftFiles(9999, nullptr, 0), 0x200);
    Vek::driver::InstallGeodesy();
    EXPECT_EQ(CheckDatumShiftFiles(9999, nullptr, 0), 0x20);
    EXPECT_EQ(CheckDatumShiftFiles(61, nullptr, 0), 0) << "a parametric shift needs no file";
}
} // namespace
