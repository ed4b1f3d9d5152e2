/*
 * Hands the classic geodesy pointers to three function-local statics, which outlive the call, so a
 * repeated call installs the same objects again.
 */
#include "transform/classic/ClassicGeodesyLink.h"

#include "transform/classic/Geo2GeoidModelCatalogue.h"
#include "transform/classic/Geo2LibraryControl.h"
#include "transform/classic/Geo2ShiftModelCatalogue.h"

void Vek::transform::InstallClassicGeodesyLink()
{
    static Geo2LibraryControl library;
    static Geo2ShiftModelCatalogue shiftModels;
    static Geo2GeoidModelCatalogue geoidModels;
    Vek::database::SetGeo2Library(&library);
    Vek::classicgeo::SetShiftModelCatalogue(&shiftModels);
    Vek::classicgeo::SetGeoidModelCatalogue(&geoidModels);
}
