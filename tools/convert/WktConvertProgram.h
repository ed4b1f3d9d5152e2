// RunWktConvert: the whole of vek_wkt_convert, points read from one file descriptor and answered on another.
#pragma once

#include "transform/TransformationChoice.h"

namespace Vek::geo2
{
class EpsgDatabase;
}

namespace Vek::tools
{
// The program's exit code for its command line; messages go to standard error. The sweeps of the EPSG
// dataset run it once a system pair inside one process, as the program itself would run. kept, where it is
// the dataset file the command line names, is taken as it is instead of reading that file again, with memo,
// what the runs before read from it that no pair of systems changes.
int RunWktConvert(int argc, char** argv, int input, int output, Vek::geo2::EpsgDatabase* kept = nullptr,
                  Vek::transform::TransformationChoice::Memo* memo = nullptr);
} // namespace Vek::tools
