/*
 * Rotates covariances from geocentric axes into the local frame at a position. The full form
 * builds a 4 x 4 rotation and hands it to the general packed product R C R^T, while the variance
 * form writes out the diagonal of that product directly for inputs without correlations.
 */
#include "classicgeo/core/Covariance.h"

#include <cmath>
#include <vector>

namespace
{
double Packed(const double* c, std::size_t i, std::size_t j)
{
    // Symmetry lets an element above the diagonal be read from its mirror: (1, 3) becomes (3, 1),
    // at 3 * 4 / 2 + 1 = 7.
    return i >= j ? c[i * (i + 1) / 2 + j] : c[j * (j + 1) / 2 + i];
}
} // namespace

double DotProduct(std::size_t n, const double* u, const double* v)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        sum += u[i] * v[i];
    return sum;
}

// The input c is read again for each output row, so out must not overlap it. Only the lower
// triangle is computed, by multiplying one row of R C with the rows of R up to i.
void TransformPackedCovariance(std::size_t n, const double* r, const double* c, double* out)
{
    std::vector<double> row(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        // row = (R C) of row i.
        for (std::size_t k = 0; k < n; ++k)
        {
            double sum = 0.0;
            for (std::size_t j = 0; j < n; ++j)
                sum += r[i * n + j] * Packed(c, j, k);
            row[k] = sum;
        }
        for (std::size_t l = 0; l <= i; ++l)
            out[i * (i + 1) / 2 + l] = DotProduct(n, row.data(), r + l * n);
    }
}

void CartesianCovarianceToLocal(const double position[2], const double c[10], double out[10])
{
    const double sinLon = std::sin(position[0]), cosLon = std::cos(position[0]);
    const double sinLat = std::sin(position[1]), cosLat = std::cos(position[1]);
    const double rotation[16] = {
        -sinLat * cosLon,
        -sinLat * sinLon,
        cosLat,
        0.0, //
        -sinLon,
        cosLon,
        0.0,
        0.0, //
        cosLat * cosLon,
        cosLat * sinLon,
        sinLat,
        0.0, //
        0.0,
        0.0,
        0.0,
        1.0,
    };
    TransformPackedCovariance(4, rotation, c, out);
}

void CartesianVariancesToLocal(const double position[2], const double variances[3], double out[3])
{
    const double sinLon = std::sin(position[0]), cosLon = std::cos(position[0]);
    const double sinLat = std::sin(position[1]), cosLat = std::cos(position[1]);
    const double vx = variances[0], vy = variances[1], vz = variances[2];
    // Each weight is a squared element of the rotation, so the three variances keep their sum. At
    // longitude 0 and latitude 0 the result is vz, vy, vx.
    out[0] = vy * sinLat * sinLat * sinLon * sinLon + vx * sinLat * sinLat * cosLon * cosLon +
             vz * cosLat * cosLat;
    out[1] = vy * cosLon * cosLon + vx * sinLon * sinLon;
    out[2] = vy * cosLat * cosLat * sinLon * sinLon + vx * cosLat * cosLat * cosLon * cosLon +
             vz * sinLat * sinLat;
}
