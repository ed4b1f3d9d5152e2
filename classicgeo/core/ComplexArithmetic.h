// Complex arithmetic on (x, y) pairs for the complex-polynomial projection. Each function writes the
// result into out and returns it; out may be one of the operands.
#pragma once

namespace Vek::classicgeo
{
struct ComplexPair
{
    double x;
    double y;
};
} // namespace Vek::classicgeo

Vek::classicgeo::ComplexPair& ComplexAdd(Vek::classicgeo::ComplexPair& out,
                                         const Vek::classicgeo::ComplexPair& p,
                                         const Vek::classicgeo::ComplexPair& q);
Vek::classicgeo::ComplexPair& ComplexSubtract(Vek::classicgeo::ComplexPair& out,
                                              const Vek::classicgeo::ComplexPair& p,
                                              const Vek::classicgeo::ComplexPair& q);
Vek::classicgeo::ComplexPair& ComplexMultiply(Vek::classicgeo::ComplexPair& out,
                                              const Vek::classicgeo::ComplexPair& p,
                                              const Vek::classicgeo::ComplexPair& q);
// Division by zero gives the IEEE results of 0/0 and x/0.
Vek::classicgeo::ComplexPair& ComplexDivide(Vek::classicgeo::ComplexPair& out,
                                            const Vek::classicgeo::ComplexPair& p,
                                            const Vek::classicgeo::ComplexPair& q);
Vek::classicgeo::ComplexPair& ComplexScale(Vek::classicgeo::ComplexPair& out,
                                           const Vek::classicgeo::ComplexPair& p, double k);
