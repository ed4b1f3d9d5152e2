#include "database/geodetic/DatumShiftReversal.h"

#include "platform/unit/AngleFactors.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace
{

struct Rotations
{
    double x;
    double y;
    double z;
};

Rotations RadianRotations(const sDatumShiftParams& p)
{
    const double factor = p.rotationUnit == 1 ? 1e-6 : Vek::platform::kRadiansPerDegree / 3600.0;
    const double sign = p.rotationConvention == 1 ? -1.0 : 1.0;
    return {sign * p.rX * factor, sign * p.rY * factor, sign * p.rZ * factor};
}

double InverseScaleFactor(const sDatumShiftParams& p)
{
    return 1.0 / (1.0 + p.scale * 1e-6);
}

bool IsTranslationOnly(int method)
{
    return method == 1 || method == 2;
}

void NegateTranslationsAndScale(sDatumShiftParams& p)
{
    p.dX = -p.dX;
    p.dY = -p.dY;
    p.dZ = -p.dZ;
    p.scale = -p.scale;
}

void ReverseSmallAngle(sDatumShiftParams& p)
{
    const auto [rx, ry, rz] = RadianRotations(p);
    const double s = InverseScaleFactor(p);
    const double x = p.dX, y = p.dY, z = p.dZ;
    p.dX = z * ry - x * s - y * rz;
    p.dY = x * rz - y * s - z * rx;
    p.dZ = y * rx - x * ry - z * s;
    p.scale = p.scale * p.scale * 1e-6 - p.scale;
}

void ReverseExact(sDatumShiftParams& p)
{
    const auto [rx, ry, rz] = RadianRotations(p);
    const double s = InverseScaleFactor(p);
    const double cx = std::cos(rx), sx = std::sin(rx);
    const double cy = std::cos(ry), sy = std::sin(ry);
    const double cz = std::cos(rz), sz = std::sin(rz);
    const double r[3][3] = {
        {cz * cy, sz * cy, -sy},
        {cz * sy * sx - sz * cx, cz * cx + sz * sy * sx, cy * sx},
        {cz * sy * cx + sz * sx, sz * sy * cx - cz * sx, cy * cx},
    };
    const double t[3] = {p.dX, p.dY, p.dZ};
    double reversed[3];
    for (int i = 0; i < 3; ++i)
        reversed[i] = -s * (r[i][0] * t[0] + r[i][1] * t[1] + r[i][2] * t[2]);
    p.dX = reversed[0];
    p.dY = reversed[1];
    p.dZ = reversed[2];
    p.scale = (s - 1.0) * 1e6;
}

void ReverseByOwnMethod(sDatumShiftParams& p)
{
    if (IsTranslationOnly(p.method))
        NegateTranslationsAndScale(p);
    else if (p.method == -1)
        ReverseSmallAngle(p);
    else
        ReverseExact(p);
}

void ExchangeAndNegateRotations(sDatumShiftParams& p)
{
    std::swap(p.fromDatum, p.toDatum);
    p.rX = -p.rX;
    p.rY = -p.rY;
    p.rZ = -p.rZ;
}

void ZeroBelow(double& value, double limit)
{
    if (std::fabs(value) < limit)
        value = 0.0;
}

void CleanUp(sDatumShiftParams& p)
{
    for (double* v : {&p.dX, &p.dY, &p.dZ})
        ZeroBelow(*v, 1e-6);
    for (double* v : {&p.rX, &p.rY, &p.rZ, &p.scale})
        ZeroBelow(*v, 1e-9);
}
} // namespace

void ReverseDatumShift(sDatumShiftParams* shift, sDatumShiftAccumulator* accumulator,
                       sDatumShiftParams* companion, sDatumShiftAccumulator* result)
{
    const int mode = accumulator ? accumulator->mode : 0;
    const int shiftMethod = shift ? shift->method : 0;
    if (mode == 0)
    {
        if (shift)
            ReverseByOwnMethod(*shift);
        if (companion)
        {
            if (IsTranslationOnly(shiftMethod))
                NegateTranslationsAndScale(*companion);
            else
                ReverseByOwnMethod(*companion);
        }
        if (accumulator)
            accumulator->totalX = accumulator->totalY = accumulator->totalZ = 0.0;
    }
    else if (mode == 1)
    {
        if (shift && accumulator)
        {
            accumulator->totalX += shift->dX;
            accumulator->totalY += shift->dY;
            accumulator->totalZ += shift->dZ;
        }
        for (sDatumShiftParams* p : {shift, companion})
            if (p)
                NegateTranslationsAndScale(*p);
    }

    const sDatumShiftParams* pair = shift ? shift : companion;
    if (pair)
    {
        for (sDatumShiftAccumulator* a : {accumulator, result})
            if (a)
            {
                a->fromDatum = pair->toDatum;
                a->toDatum = pair->fromDatum;
            }
    }
    for (sDatumShiftParams* p : {shift, companion})
        if (p)
        {
            ExchangeAndNegateRotations(*p);
            CleanUp(*p);
        }
    if (accumulator)
        for (double* v : {&accumulator->totalX, &accumulator->totalY, &accumulator->totalZ})
            ZeroBelow(*v, 1e-6);
}

void ReverseDatumShiftRecord(sDatumShiftParams* record, sDatumShiftAccumulator* result)
{
    if (!record)
        return;
    sDatumShiftParams shift{};
    std::memcpy(&shift, record, offsetof(sDatumShiftParams, dX));
    sDatumShiftAccumulator accumulator{};
    accumulator.fromDatum = record->fromDatum;
    accumulator.toDatum = record->toDatum;
    ReverseDatumShift(&shift, &accumulator, record, result);
}
