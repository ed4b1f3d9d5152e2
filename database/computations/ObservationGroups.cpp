#include "database/computations/ObservationGroups.h"

#include "database/lists/TypePredicates.h"

#include <initializer_list>

namespace Vek::database
{
namespace
{
bool InTypeRange(int type, int low, int high)
{
    return type >= low && type <= high;
}

bool IsOneOf(int type, std::initializer_list<int> types)
{
    for (int t : types)
        if (t == type)
            return true;
    return false;
}
} // namespace

bool IsNodeConnectingObs(const sObsDef& o)
{
    const int t = o.type;
    if (t == 1 || t == 20 || InTypeRange(t, 30, 33) || InTypeRange(t, 37, 40) || IsUsblObs(&o) || t == 60 ||
        t == 68 || t == 69 || t == 97)
        return true;
    return o.toNode > 0 && (t == 8 || InTypeRange(t, 10, 13) || t == 49);
}

bool IsAttitudeLikeObs(const sObsDef& o)
{
    const int t = o.type;
    if (InTypeRange(t, 46, 48) || t == 51 || InTypeRange(t, 92, 94))
        return true;
    return o.toNode <= 0 && (InTypeRange(t, 10, 13) || t == 57);
}

bool IsStandAloneObs(const sObsDef& o)
{
    if (o.type == 59 || o.type == 88)
        return true;
    return o.toNode <= 0 && o.linkNumber > 0 && IsOneOf(o.type, {8, 11, 13, 56, 67, 77});
}

bool IsUsableObs(const sObsDef& o)
{
    const int t = o.type;
    if (t == 8 || t == 49)
        return o.toNode > 0;
    if (t == 57)
        return o.toNode <= 0;
    return t == 1 || InTypeRange(t, 10, 13) || t == 20 || InTypeRange(t, 30, 33) || InTypeRange(t, 37, 40) ||
           InTypeRange(t, 43, 48) || t == 50 || t == 51 || t == 54 || t == 60 || t == 62 || t == 68 ||
           t == 69 || t == 73 || t == 74 || t == 76 || t == 80 || InTypeRange(t, 92, 94) || t == 97 ||
           t == 113;
}

int ComponentCount(int type)
{
    if (type == 30 || type == 68)
        return 2;
    if (type == 37 || type == 43 || type == 46)
        return 3;
    return 0;
}
} // namespace Vek::database
