// The walk of sentences made of value-and-letter pairs, such as VHW, VTG, MWD and DBT.
#pragma once

#include "nmea/FieldWalk.h"

namespace Vek::nmea
{
// Scans count pairs into values, each pair's letter checked against letters[i]; returns the bits of the
// pairs read, bit i for pair i. The walk stands on the last letter field afterwards.
unsigned ScanLetteredValues(FieldWalk& walk, double* values, const char* letters, int count);
} // namespace Vek::nmea
