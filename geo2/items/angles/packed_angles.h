// Conversions between decimal degrees and the packed sexagesimal notations of geodetic definitions:
// DD.MMSS (the EPSG unit "sexagesimal dms"), DDDMMSS.s, DD.MM and DDDMM.m. Negative packed values give
// negative degrees. decimals is the number of decimals kept of the last unit.
#pragma once

namespace Vek::geo2
{
// The digits are those of the decimal number x stands for: 17.4 is 17 degrees 40 minutes, never 39
// minutes 59.99... seconds.
double packed_dms_to_degrees(double x);
double packed_dms_integer_to_degrees(double x);
double packed_dm_to_degrees(double x);
double packed_dm_integer_to_degrees(double x);

// The packed value is the double nearest to the rounded decimal, so that a packed definition converted to
// degrees and back comes out as written. Throw std::invalid_argument as dms_angle does.
double degrees_to_packed_dms(double x, int decimals);
double degrees_to_packed_dms_integer(double x, int decimals);
double degrees_to_packed_dm(double x, int decimals);
double degrees_to_packed_dm_integer(double x, int decimals);
} // namespace Vek::geo2
