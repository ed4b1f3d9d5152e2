// One current system record from one old record: the GNSS position and USBL forms that the upgrade
// converts and that callers may also build one at a time.
#pragma once

#include "database/upgrade/RecordConversion.h"

namespace Vek::database::upgrade
{
// Record 73 to 205.
void FillGnssPosition205FromOld(NewRecord& r);
// Records 73 and 205 to 258.
void FillGnssPositionFromOld(NewRecord& r);
void FillGnssPositionFrom205(NewRecord& r);
// Record 128 to 260.
void FillUsblFromOld(NewRecord& r);
} // namespace Vek::database::upgrade
