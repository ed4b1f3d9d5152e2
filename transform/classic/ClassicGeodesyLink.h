// The classic geodesy's link to geo2: its library start and stop, its shift models and its geoid models.
#pragma once

namespace Vek::transform
{
// Installs one process-wide Geo2LibraryControl, Geo2ShiftModelCatalogue and Geo2GeoidModelCatalogue in the
// classic geodesy's slots.
void InstallClassicGeodesyLink();
} // namespace Vek::transform
