// What a conversion between two systems tells its user once about the pair: PROJ's ballpark where no known
// shift joins the two datums.
#pragma once

#include "epsg/EpsgDatabase.h"
#include "transform/WktCrs.h"
#include "transform/WktTransformer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vek::transform
{
// The transformer's code for the zero shift it stands in with between datums it knows no shift between.
inline constexpr int64_t kZeroShiftCode = 100;

// The name of the system's geodetic datum; empty without one.
std::string DatumName(const WktCrs& crs);

// Between two datums that no shift joins (neither text gives one, and the dataset, where there is one, knows
// none either: the transformer's zero shift stands in) the points are converted as if the datums were one:
// off by the whole shift between them, often hundreds of metres. The user is told so once, and not told to
// give the dataset that was given. joined says whether the dataset has a way between the two systems. Empty
// where a shift is known.
std::string UnknownShiftNote(const WktCrs& source, const WktCrs& target, Vek::geo2::EpsgDatabase* dataset,
                             const WktTransformer& transformer, bool joined);

// A definition whose AUTHORITY names an EPSG code is identified by that code, whatever its parameters say;
// where they are not the dataset's for the code (an ED50 text labelled EPSG:4326), the points may land far
// from where the text puts them, and the user is told so. side names the argument ("SOURCE").
// Empty where the text names no code, or agrees with the dataset's definition of it in ellipsoid, prime
// meridian and, for a projected system, where its projection puts the middle of the code's area of use.
std::string DefinitionDiffersNote(Vek::geo2::EpsgDatabase& dataset, const std::string& side,
                                  const std::string& text);

// That none of the dataset's transformations between the two systems (by their names) meets both systems'
// areas of use, so that the points are met as PROJ meets them there, as one datum.
std::string OwnOutsideTheAreaNote(const WktCrs& source, const WktCrs& target,
                                  const std::vector<std::string>& names);
} // namespace Vek::transform
