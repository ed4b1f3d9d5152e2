// An NMEA 0183 log read sentence by sentence through the nmea library: the values of the sentences a
// survey logs for position, course, heading and time, one line each, and a count of everything else.
#pragma once

#include "tools/replay/ObservationPrinter.h"

#include <istream>
#include <map>
#include <ostream>
#include <string>

namespace Vek::tools
{
struct NmeaSummary
{
    int sentences = 0;
    int decoded = 0;
    int checksumFailures = 0;
    // Sentences of other kinds, and decoded ones that the nmea library refused.
    int other = 0;
    // The others by address: of a kind not printed, and of a printed kind that the library refused.
    std::map<std::string, int> notPrinted;
    std::map<std::string, int> refused;
    // Sentences holding a control byte, which none of any kind holds, by address; not decoded.
    std::map<std::string, int> garbled;
};

// "GPGSV 3 and GPGSA 2 of kinds not printed; GPGGA 1 refused by the decoder": the others by address and
// why they were not printed; empty without any.
std::string OtherSentencesText(const NmeaSummary& summary);

// Each line of the log holding a '$' sentence (a logger's time stamp before it is passed over); lines end
// at CR LF, LF or CR, and a sentence holding a control byte is counted, not read. A
// sentence with a checksum must pass it; one without is taken as it is. GGA, GLL, RMC, VTG, HDT, ZDA,
// GST, DPT and DBT print "<line> <address> key=value..." with the values the sentence held (angles in
// degrees, positive north and east; times of day UTC), or with options.json one JSON object with "units"; a
// checksum failure prints "<line> <address> checksum=failed".
NmeaSummary ReplayNmea(std::istream& in, std::ostream& out, const PrintOptions& options);
} // namespace Vek::tools
