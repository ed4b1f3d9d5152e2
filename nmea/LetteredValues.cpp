/*
 * Steps from value to value, passing over the letters; a pair that fails does not stop the later
 * ones, so pairs 0 and 2 alone give 5.
 */
#include "nmea/LetteredValues.h"

namespace Vek::nmea
{
unsigned ScanLetteredValues(FieldWalk& walk, double* values, const char* letters, int count)
{
    unsigned bits = 0;
    for (int i = 0; i < count; ++i)
    {
        const int length = i == 0 ? walk.First() : walk.Skip();
        if (length > 0 && ScanValueWithLetter(walk.Field(), values[i], letters[i]))
            bits |= 1u << i;
    }
    return bits;
}
} // namespace Vek::nmea
