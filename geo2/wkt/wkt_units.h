// The one way a WKT "UNIT" or "AUTHORITY" element becomes a unit of measure or an authority: units with a
// known EPSG code or a common name become the system's own definition of that unit.
#pragma once

#include "geo2/items/units/unit_of_measure.h"
#include "geo2/wkt/const_wkt_object_interface.h"

namespace Vek::geo2::wkt
{
// False, leaving the unit as it is, for a node that is not a usable "UNIT" element. A unit known by
// its EPSG code or by its name replaces the unit entirely; any other takes the node's name, its factor
// when usable and its authority, and keeps the kind and alias the caller gave it.
bool read_wkt_unit(const const_wkt_object_interface& node, unit_of_measure& unit);
// An "AUTHORITY" element of exactly a name and a code; false, leaving the authority, otherwise.
bool read_wkt_authority(const const_wkt_object_interface& node, authority& value);
} // namespace Vek::geo2::wkt
