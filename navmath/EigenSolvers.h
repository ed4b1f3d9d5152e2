// Eigenvalues and eigenvectors of small real symmetric matrices in packed storage.
#pragma once

// Largest order the solvers take; they work in fixed storage and allocate nothing.
inline constexpr int EIGEN_MAX_ORDER = 8;
inline constexpr int EIGEN_MAX_PACKED = EIGEN_MAX_ORDER * (EIGEN_MAX_ORDER + 1) / 2;

namespace Vek::navmath
{
// Packed storage holds the lower triangle row by row: element (i, j), j <= i, at i(i+1)/2 + j.
inline int PackedIndex(int i, int j)
{
    return i > j ? i * (i + 1) / 2 + j : j * (j + 1) / 2 + i;
}
} // namespace Vek::navmath

// Cyclic threshold Jacobi method. values receives n eigenvalues in descending order, vectors
// n x n doubles whose row k is the unit eigenvector of value k. False for an order outside 1 to
// EIGEN_MAX_ORDER, a matrix without off-diagonal elements, or no convergence within the sweep
// limit. The input matrix is not changed.
bool JacobiEigen(int n, const double* packed, double* values, double* vectors);
// Power iteration with deflation, for positive semi-definite matrices: each eigenpair starts from
// the uniform vector with the pairs already found projected out. False for n <= 1, a missing
// argument, a zero eigenvalue or an eigenvalue that does not converge within the iteration limit.
bool PowerIterationEigen(int n, const double* packed, double* values, double* vectors);
