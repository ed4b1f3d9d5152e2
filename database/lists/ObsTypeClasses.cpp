#include "database/lists/ObsTypeClasses.h"

#include "database/lists/ObsDef.h"

namespace
{
bool InRange(int type, int low, int high)
{
    return type >= low && type <= high;
}
} // namespace

bool IsPositionObs(const sObsDef* definition)
{
    return definition && (InRange(definition->type, 30, 32) || InRange(definition->type, 68, 69));
}

bool IsNavObs(const sObsDef* definition)
{
    if (!definition)
        return false;
    switch (const int type = definition->type)
    {
    case 49:
    case 51:
    case 52:
    case 56:
    case 59:
    case 61:
    case 70:
    case 77:
    case 97:
        return true;
    default:
        return InRange(type, 1, 13) || InRange(type, 81, 88) || InRange(type, 91, 95) ||
               InRange(type, 99, 109);
    }
}

bool IsUsblObs(const sObsDef* definition)
{
    return definition && InRange(definition->type, 43, 45);
}

bool IsPitchRollHeaveObs(const sObsDef* definition)
{
    return definition && InRange(definition->type, 46, 48);
}

bool IsAzimuthObs(const sObsDef* definition)
{
    return definition && (InRange(definition->type, 8, 13) || definition->type == 57);
}

bool IsSignedAngleObs(const sObsDef* definition)
{
    return definition && (definition->type == 49 || InRange(definition->type, 92, 94));
}

int GetHeightObsSign(const sObsDef* definition)
{
    if (!definition)
        return 0;
    switch (definition->type)
    {
    case 32:
    case 40:
    case 46:
    case 47:
    case 48:
    case 52:
    case 59:
        return 1;
    case 50:
    case 51:
    case 73:
        return -1;
    default:
        return 0;
    }
}
