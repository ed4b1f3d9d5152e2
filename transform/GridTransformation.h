// The EPSG dataset's transformation with grid files between two systems, run on the grid files installed
// here (under the dataset's names or under those of PROJ's grid package), and which of its files no data
// folder holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vek::geo2
{
class EpsgDatabase;
}

namespace Vek::transform
{
struct GridTransformation
{
    // 0 when the dataset has no transformation with grid files between the systems.
    int64_t code = 0;
    std::string name;
    // The transformation's area of use.
    int64_t areaCode = 0;
    // Whether the installed grid shifts from the target to the source, and is run backwards.
    bool reversed = false;
    // The TRANSFORM of the installed files, between the two systems in the way the files shift; empty when
    // files are missing.
    std::string installedText;
    // The files the dataset names that no data folder holds under any name, each by the name of PROJ's grid
    // package where it has one (the file to install).
    std::vector<std::string> missing;
};

// The dataset's best transformation with grid files from the source to the target system whose area
// covers most of the area; where there is none or its grids are not installed, the best the other way whose
// grids are installed. Missing files are those of the first one found.
GridTransformation FindGridTransformation(Vek::geo2::EpsgDatabase& dataset, int64_t sourceCode,
                                          int64_t targetCode, int64_t areaCode);

// The transformation of the dataset by its code when it has grid files and some are installed under no name;
// code 0 when it has none or every one is installed.
GridTransformation MissingGridsOf(Vek::geo2::EpsgDatabase& dataset, int64_t code);

// Said after the missing grid files where nothing else of the dataset holds the point, as PROJ takes its
// ballpark there.
inline constexpr const char* kBallparkForMissingGrid =
    "PROJ's ballpark stands in for it: the points are converted as if the datums were one, latitude and "
    "longitude kept as they are";

// The first of the dataset's grid transformations between the two systems, either way, whose area meets the
// area given and some of whose files are missing; code 0 where there is none.
GridTransformation MissingGridBetween(Vek::geo2::EpsgDatabase& dataset, int64_t sourceCode,
                                      int64_t targetCode, int64_t areaCode);

// The grid transformation of the dataset from either system to a third that the dataset joins to the other
// system, some of whose files are missing, that covers most of the area given: the route PROJ would chain
// through the third system (HS2-IRF through HS2TN15_NTv2.gsb to ETRS89, then to WGS 84); code 0 where there
// is none.
GridTransformation MissingGridThroughThird(Vek::geo2::EpsgDatabase& dataset, int64_t sourceCode,
                                           int64_t targetCode, int64_t areaCode);

// "EPSG:code name, accuracy N m" of a transformation of the dataset, as a user is told which one is used.
std::string DescribeForUser(Vek::geo2::EpsgDatabase& dataset, int64_t code);

// "the grid file A, which is in none of: " the folders, or for several "the grid files A, B and C, which are
// in none of: " them.
std::string MissingGridsText(const std::vector<std::string>& files);
} // namespace Vek::transform
