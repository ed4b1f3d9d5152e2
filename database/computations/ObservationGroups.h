// The groups of observation types by which a computation definition selects and cascades its observations.
#pragma once

#include "database/lists/ObsDef.h"

namespace Vek::database
{
constexpr bool InTypeRange(int type, int low, int high)
{
    return type >= low && type <= high;
}

constexpr bool IsGpsObsType(int type)
{
    return InTypeRange(type, 20, 23);
}
constexpr bool IsPositionObsType(int type)
{
    return InTypeRange(type, 30, 32) || type == 68 || type == 69;
}
constexpr bool IsOffsetObsType(int type)
{
    return InTypeRange(type, 37, 39);
}
constexpr bool IsUsblObsType(int type)
{
    return InTypeRange(type, 43, 45);
}
constexpr bool IsHeightSourceObsType(int type)
{
    return type == 20 || type == 32 || type == 40;
}
constexpr bool IsHeightAidingObsType(int type)
{
    return type == 40 || type == 71 || type == 72;
}
constexpr bool IsVerticalLinkObsType(int type)
{
    return type == 45 || type == 49 || type == 60;
}

// By type and to-node alone; object and system types can make more observations connecting.
bool IsNodeConnectingObs(const sObsDef& o);
bool IsAttitudeLikeObs(const sObsDef& o);
bool IsStandAloneObs(const sObsDef& o);
// The types a system switched on takes part with.
bool IsUsableObs(const sObsDef& o);
// 2 or 3 for an observation whose components are the definitions of the following ids; else 0.
int ComponentCount(int type);
} // namespace Vek::database
