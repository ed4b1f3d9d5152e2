// The groups of observation types by which a computation definition selects and cascades its observations.
#pragma once

#include "database/lists/ObsDef.h"

namespace Vek::database
{
// By type and to-node alone; object and system types can make more observations connecting.
bool IsNodeConnectingObs(const sObsDef& o);
bool IsAttitudeLikeObs(const sObsDef& o);
bool IsStandAloneObs(const sObsDef& o);
// The types a system switched on takes part with.
bool IsUsableObs(const sObsDef& o);
// 2 or 3 for an observation whose components are the definitions of the following ids; else 0.
int ComponentCount(int type);
} // namespace Vek::database
