// Sexagesimal text of an angle given in radians, rounded to 0.0001 arc-second.
#pragma once

#include <cstddef>

// Style 0 plain, 1 suffix N/S, 2 suffix E/W, 3 prefix +/-, 4 prefix blank/-, others prefix '?'.
// Degrees "%2.0f" (N/S), "%3.0f" (E/W) or "%.0f", then ":%02.0f:%07.4f". 24 characters always suffice
// for latitudes and longitudes; a shorter buffer truncates. Returns the buffer.
char* FormatAngleDms(int style, double angle, char* buffer, std::size_t bufferSize);
