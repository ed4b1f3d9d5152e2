#include "database/lists/ObsDef.h"

#include "database/lists/DefinitionListOps.h"

#include <cmath>

CString GetObsDefName(const sObsDef* record)
{
    return record ? Vek::database::FieldText(record->name, sizeof record->name) : CString();
}

CString GetObsDefNameOr(const sObsDef* record, const char* fallback)
{
    return record ? GetObsDefName(record) : CString(fallback);
}

bool IsInterpolatableObsType(int type, int bearingFlag)
{
    switch (type)
    {
    case 1:
    case 8:
    case 9:
    case 46:
    case 47:
    case 48:
    case 51:
    case 56:
    case 61:
    case 77:
    case 81:
    case 82:
    case 83:
    case 85:
    case 86:
    case 87:
    case 88:
    case 91:
    case 92:
    case 93:
    case 94:
    case 97:
        return true;
    case 10:
    case 11:
    case 12:
    case 13:
        return bearingFlag == 0;
    default:
        return type >= 99 && type <= 109;
    }
}

double ApplyCalibrationTerms(double x, double offset, double scale, double square)
{
    double r = offset + x;
    if (scale == 0)
        return r;
    r *= scale;
    return square == 0 ? r : square * x * x + r;
}

double ApplyObsCalibration(double x, const sObsDef* record)
{
    if (!record)
        return x;
    return ApplyCalibrationTerms(x, record->offset2 + record->offset1, record->scale, record->squareTerm);
}

double RemoveCalibrationTerms(double y, double offset, double scale, double square)
{
    if (scale == 0)
        return y - offset;
    if (square == 0)
        return y / scale - offset;
    const double d = std::sqrt((y - offset * scale) * 4 * square + scale * scale);
    const double r1 = (scale + d) * -0.5 / square;
    const double r2 = (scale - d) * -0.5 / square;
    return std::fabs(r2 - y) < std::fabs(r1 - y) ? r2 : r1;
}

double RemoveObsCalibration(double y, const sObsDef* record)
{
    if (!record)
        return y;
    return RemoveCalibrationTerms(y, record->offset2 + record->offset1, record->scale, record->squareTerm);
}

double ApplyScaleFactor(double x, double factor)
{
    return factor == 0 ? x : x * factor;
}

double ApplyObsScale(double x, const sObsDef* record)
{
    return record ? ApplyScaleFactor(x, record->scale) : x;
}

double ApplyObsRatio(double x, const sObsDef* record)
{
    if (!record || record->ratioNumerator == 0 || record->ratioDenominator == 0)
        return x;
    return x * record->ratioNumerator / record->ratioDenominator;
}

double RemoveObsRatio(double x, const sObsDef* record)
{
    if (!record || record->ratioNumerator == 0 || record->ratioDenominator == 0)
        return x;
    return x * record->ratioDenominator / record->ratioNumerator;
}
