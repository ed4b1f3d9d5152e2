/*
 * Computes sums, products and quotients of complex numbers held as pairs, building each result
 * whole before assigning it, so an out that aliases p or q is not overwritten midway.
 */
#include "classicgeo/core/ComplexArithmetic.h"

using Vek::classicgeo::ComplexPair;

ComplexPair& ComplexAdd(ComplexPair& out, const ComplexPair& p, const ComplexPair& q)
{
    out = {p.x + q.x, p.y + q.y};
    return out;
}

ComplexPair& ComplexSubtract(ComplexPair& out, const ComplexPair& p, const ComplexPair& q)
{
    out = {p.x - q.x, p.y - q.y};
    return out;
}

ComplexPair& ComplexMultiply(ComplexPair& out, const ComplexPair& p, const ComplexPair& q)
{
    out = {p.x * q.x - p.y * q.y, p.y * q.x + p.x * q.y};
    return out;
}

// Multiplies by the conjugate of q and divides by its squared length: (1, 2) / (3, 4) has e = 25
// and gives (0.44, 0.08).
ComplexPair& ComplexDivide(ComplexPair& out, const ComplexPair& p, const ComplexPair& q)
{
    const double e = q.x * q.x + q.y * q.y;
    out = {(p.x * q.x + p.y * q.y) / e, (p.y * q.x - p.x * q.y) / e};
    return out;
}

ComplexPair& ComplexScale(ComplexPair& out, const ComplexPair& p, double k)
{
    out = {k * p.x, k * p.y};
    return out;
}
