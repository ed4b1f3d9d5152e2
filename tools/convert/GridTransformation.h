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

namespace Vek::tools
{
struct GridTransformation
{
    // 0 when the dataset has no transformation with grid files between the systems.
    int64_t code = 0;
    std::string name;
    // Whether the dataset's transformation runs from the target to the source, its grid installed as one
    // that shifts from the source to the target.
    bool reversed = false;
    // The TRANSFORM from the source to the target on the installed files; empty when the dataset's
    // transformation serves as it is.
    std::string installedText;
    // The files the dataset names that no data folder holds, under any name.
    std::vector<std::string> missing;
};

// The dataset's best transformation with grid files from the source to the target system whose area
// covers most of the area; where that one's grids are not installed, a transformation the other way whose
// grids are installed as shifting this way.
GridTransformation FindGridTransformation(Vek::geo2::EpsgDatabase& dataset, int64_t sourceCode,
                                          int64_t targetCode, int64_t areaCode);

// The folders grid files are looked up in, separated by ", "; "no folder" when there is none.
std::string GridFolderList();
} // namespace Vek::tools
