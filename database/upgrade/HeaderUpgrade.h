// The load-time upgrade of header records: old record kinds of older project files converted into their
// current kinds, missing companion records created and a few values normalised, in one fixed order.
#pragma once

#include "database/header/HdrList.h"

namespace Vek::database
{
// full also restructures records that recorded data may point to (objects, USBL and GNSS positions).
void UpgradeHeaderRecords(CHdrList& list, bool full);
} // namespace Vek::database
