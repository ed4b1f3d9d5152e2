// The field forms the AIS sentence classes share: the message id check and the tenths of a 16-bit value.
#pragma once

#include "nmea/FieldWalk.h"

namespace Vek::nmea
{
// Steps the walk onto field 1 and returns false when it holds a hexadecimal id other than the holder's
// AIS message id; an empty or unreadable field 1 is not compared.
bool AisIdAgrees(FieldWalk& walk, const CNmea0183& sentence);
// The low 16 bits of value, unsigned, in tenths.
double LowWordTenths(int value);
} // namespace Vek::nmea
