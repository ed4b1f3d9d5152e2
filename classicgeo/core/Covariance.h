// Propagation of geocentric covariances into the local north, east, up frame.
//
// Symmetric matrices are packed as their lower triangle row by row: element (i, j), j <= i, at
// i (i + 1) / 2 + j. Positions are given as longitude first, then latitude (radians).
#pragma once

#include <cstddef>

double DotProduct(std::size_t n, const double* u, const double* v);
// out = R C R^T for the n x n matrix R (row by row) and the packed symmetric C; out packed likewise.
void TransformPackedCovariance(std::size_t n, const double* r, const double* c, double* out);
// The packed 4 x 4 covariance of X, Y, Z and a fourth component turned into north, east, up and the
// fourth component.
void CartesianCovarianceToLocal(const double position[2], const double c[10], double out[10]);
// Variances of X, Y, Z into those of north, east and up, ignoring correlations.
void CartesianVariancesToLocal(const double position[2], const double variances[3], double out[3]);
