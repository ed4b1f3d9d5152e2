// Eigen-decomposition of a small symmetric matrix (a position covariance) and its error-ellipse figures.
#pragma once

#include "navmath/EigenSolvers.h"

// Holds the matrix in packed storage (lower triangle row by row: xx, xy, yy, xz, yz, zz, ...), its
// eigenvalues in descending order and the unit eigenvectors as rows. Orders 2 to EIGEN_MAX_ORDER,
// in fixed storage. The convention names the axis order for PrincipalAngle: 0 first axis east,
// second north; 1 first axis north, second east.
class CSymmetricEigen
{
public:
    CSymmetricEigen() = default;
    CSymmetricEigen(int n, const double* packed, int convention);
    CSymmetricEigen(double xx, double xy, double yy, int convention);
    CSymmetricEigen(double xx, double xy, double yy, double xz, double yz, double zz, int convention);

    // Stores, classifies and solves; false (and an empty object) for an order outside 2 to
    // EIGEN_MAX_ORDER or a missing matrix.
    bool Set(int n, const double* packed, int convention);
    bool Set2x2(double xx, double xy, double yy, int convention);
    bool Set3x3(double xx, double xy, double yy, double xz, double yz, double zz, int convention);
    // Classifies the stored matrix as scalar (0), diagonal (1) or general (2), zeroing off-diagonal
    // elements below 1e-10; a matrix with a diagonal element below 1e-10 becomes the largest valid
    // diagonal element (or 1) times the identity.
    int Classify(int n);
    bool Solve(int n, const double* packed);
    // Re-solves: another matrix of the stored order (not stored), nothing (no matrix), or the
    // stored matrix without its last row and column (order one less, no matrix).
    bool Resolve(int n, const double* packed);
    // Rebuilds the stored matrix from the eigenvalues and eigenvectors.
    bool Reconstruct(int n);
    void ClearResults(int n);

    // Direction of the major axis clockwise from north, [0, 2pi) or [0, 360).
    double PrincipalAngle(bool degrees) const;
    // 1: azimuth of the major axis from the first axis; 2: its elevation; 3: the angle of the second
    // axis from the normal of the first in the horizontal plane, tilted by its own elevation.
    double AxisAngle(int kind, bool degrees) const;
    double MajorAxisElevation(bool degrees) const;
    double AxisRatio() const;
    double RootTrace() const;

    int Order() const { return n_; }
    int State() const { return state_; }
    int Convention() const { return convention_; }
    double Value(int k) const { return values_[k]; }
    // Component i of the unit eigenvector of value k.
    double Vector(int k, int i) const { return vectors_[k * EIGEN_MAX_ORDER + i]; }
    double Packed(int i, int j) const { return packed_[Vek::navmath::PackedIndex(i, j)]; }

private:
    void Clear();
    double& V(int k, int i) { return vectors_[k * EIGEN_MAX_ORDER + i]; }

    int n_ = 0;
    int stored_ = 0;
    int convention_ = 0;
    int state_ = 0;
    double packed_[EIGEN_MAX_PACKED] = {};
    double vectors_[EIGEN_MAX_ORDER * EIGEN_MAX_ORDER] = {};
    double values_[EIGEN_MAX_ORDER] = {};
};
