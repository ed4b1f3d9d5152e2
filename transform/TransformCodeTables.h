// The fixed EPSG code tables that choose a transformer's way to WGS 84, and small helpers over codes,
// position kinds and Helmert parameters.
#pragma once

#include "epsg/EpsgDatabase.h"
#include "geo2/coordmgr/manager/coordinate_manager.h"
#include "geo2/operations/transformations/transformation.h"
#include "geo2/wkt/wkt_object.h"

#include <cstdint>
#include <string>

// A geographic system on a datum that counts as WGS 84: upper half 0 and one of the listed codes.
bool IsWgs84EquivalentCode(int64_t code);
// The EPSG transformation from the source geographic system to a WGS 84 equivalent target in the area,
// and through secondCode the one after it; 0 when the tables hold none for the pair.
int64_t DefaultTransformationCode(Vek::geo2::EpsgDatabase* epsg, int64_t sourceCode, int64_t targetCode,
                                  int64_t areaCode, int64_t& secondCode);
// The geoid model description of a vertical system over a WGS 84 equivalent geographic system; 0 when none.
int64_t DefaultGeoidModelId(Vek::geo2::EpsgDatabase* epsg, int64_t verticalCode, int64_t geographicCode,
                            int64_t areaCode);
bool IsNad83HarnCode(int64_t code);
bool IsBritishGridCode(int64_t code);
uint32_t PositionKindToType(uint32_t mask);
// "WGS_84", else "WG_WGS_84" when the manager registers it, else its reference datum; empty without one.
std::string Wgs84DatumName(const Vek::geo2::coordinate_manager* manager);
void RemoveAuthorities(Vek::geo2::wkt::wkt_object& tree);
// A Helmert transformation's seven parameters as TOWGS84 writes them: translations in metres, rotations in
// arc-seconds in the position-vector sense, scale in parts per million. False for any other transformation.
bool HelmertToWgs84Parameters(const Vek::geo2::transformation& transformation, double (&parameters)[7]);
// The longitude in degrees brought into -180 to 180.
double NormalisedLongitude(double longitude);
