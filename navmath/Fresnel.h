// The Fresnel integrals C(x) and S(x).
#pragma once

// C(x) = integral from 0 to x of cos(pi t^2 / 2) dt and S(x) likewise with sin; absolute error
// below 2e-8 (the Maclaurin series below |x| = 2.5, the asymptotic auxiliary functions above).
void FresnelIntegrals(double x, double& C, double& S);
