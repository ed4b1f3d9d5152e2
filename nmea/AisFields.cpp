/*
 * Matches the id in a sentence with its holder's and turns 16-bit words into tenths.
 */
#include "nmea/AisFields.h"

namespace Vek::nmea
{
bool AisIdAgrees(FieldWalk& walk, const CNmea0183& sentence)
{
    int id = 0;
    return !(walk.First() > 0 && ScanHexInt(walk.Field(), id)) || id == sentence.GetAisMessageId();
}

double LowWordTenths(int value)
{
    // -1 becomes 0xFFFF and gives 6553.5.
    return (static_cast<unsigned>(value) & 0xFFFFu) / 10.0;
}
} // namespace Vek::nmea
