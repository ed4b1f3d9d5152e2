/*
 * Propagates packed covariance matrices through axis rotations, from geocentric axes to local axes
 * and on to grid axes. The builders fill a full n by n matrix, row by row, and the covariance
 * methods hand it to CongruencePacked together with the packed input. Going to the grid takes two
 * steps, with the local covariance held in a temporary. Dimensions too small for a rotation return
 * early and leave the output untouched.
 */
#include "classicgeo/core/Covariance.h"
#include "classicgeo/engine/DatumTrafo.h"
#include "classicgeo/projections/Projection.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
constexpr double kDegree = std::numbers::pi / 180.0;

void SetIdentity(double* matrix, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            matrix[i * n + j] = i == j ? 1.0 : 0.0;
}

// Swapping rows exchanges the first two output axes, swapping columns the first two input axes.
// Needs n of at least 2.
void SwapLeadingRowsAndColumns(double* matrix, int n, bool swapColumns, bool swapRows)
{
    if (swapRows)
        for (int j = 0; j < n; ++j)
            std::swap(matrix[j], matrix[n + j]);
    if (swapColumns)
        for (int i = 0; i < n; ++i)
            std::swap(matrix[i * n], matrix[i * n + 1]);
}

void Congruence(int n, const std::vector<double>& rotation, const double* s, double* out)
{
    CDatumTrafo::CongruencePacked(n, rotation.data(), s, out);
}
} // namespace

void CDatumTrafo::CongruencePacked(int n, const double* a, const double* s, double* out)
{
    // Checked before the cast, because a negative n would turn into a huge unsigned size.
    if (n < 1)
        return;
    TransformPackedCovariance(static_cast<std::size_t>(n), a, s, out);
}

void CDatumTrafo::BuildLocalRotation(double lat, double lon, double* matrix, int n, bool swapColumns,
                                     bool swapRows, bool radians)
{
    if (n < 3)
        return;
    if (!radians)
    {
        lat *= kDegree;
        lon *= kDegree;
    }
    const double sinLat = std::sin(lat), cosLat = std::cos(lat);
    const double sinLon = std::sin(lon), cosLon = std::cos(lon);
    // Parameters beyond the third keep their own variance, while their covariances with the first
    // three are still rotated.
    SetIdentity(matrix, n);
    // The rows are the east, north and up directions in geocentric axes; swapping rows therefore
    // gives north, east, up.
    const double rows[3][3] = {{-sinLon, cosLon, 0.0},
                               {-sinLat * cosLon, -sinLat * sinLon, cosLat},
                               {cosLat * cosLon, cosLat * sinLon, sinLat}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            matrix[i * n + j] = rows[i][j];
    SwapLeadingRowsAndColumns(matrix, n, swapColumns, swapRows);
}

void CDatumTrafo::BuildRotation2D(double angle, double* matrix, int n, bool swapColumns, bool swapRows,
                                  bool radians)
{
    if (n < 2)
        return;
    if (!radians)
        angle *= kDegree;
    SetIdentity(matrix, n);
    // For 90 degrees the leading block is (0, -1), (1, 0); with swapped rows it becomes (1, 0),
    // (0, -1).
    matrix[0] = std::cos(angle);
    matrix[1] = -std::sin(angle);
    matrix[n] = std::sin(angle);
    matrix[n + 1] = std::cos(angle);
    SwapLeadingRowsAndColumns(matrix, n, swapColumns, swapRows);
}

void CDatumTrafo::RotateCovariance2D(double angle, const double* s, double* out, int n, bool swapColumns,
                                     bool swapRows, bool radians)
{
    if (n < 2)
        return;
    std::vector<double> rotation(static_cast<std::size_t>(n * n));
    BuildRotation2D(angle, rotation.data(), n, swapColumns, swapRows, radians);
    Congruence(n, rotation, s, out);
}

void CDatumTrafo::CovarianceToLocalAxes(double lat, double lon, const double* s, double* out, int n,
                                        bool swapColumns, bool swapRows, bool radians)
{
    if (n < 3)
        return;
    std::vector<double> rotation(static_cast<std::size_t>(n * n));
    BuildLocalRotation(lat, lon, rotation.data(), n, swapColumns, swapRows, radians);
    Congruence(n, rotation, s, out);
}

void CDatumTrafo::CartesianCovarianceToGrid(double lat, double lon, double convergence, const double* s,
                                            double* out, int n, bool swapColumns, bool radians)
{
    if (n < 3)
        return;
    // A packed symmetric matrix holds n(n + 1) / 2 values, so 6 for n = 3.
    std::vector<double> local(static_cast<std::size_t>(n * (n + 1) / 2));
    // Rows are swapped here, so the intermediate covariance is ordered north, east, up. The
    // convergence is then applied with the sign the caller gives, unlike CovarianceToGrid, which
    // negates it.
    CovarianceToLocalAxes(lat, lon, s, local.data(), n, false, true, radians);
    RotateCovariance2D(convergence, local.data(), out, n, swapColumns, false, radians);
}

void CDatumTrafo::CovarianceToLocal(const CGeographicPoint& point, const double* s, double* out, int n)
{
    if (n < 3)
        return;
    std::vector<double> rotation(static_cast<std::size_t>(n * n));
    // The point's latitude and longitude are taken as radians, and the result is ordered north,
    // east, up.
    BuildLocalRotation(point.latitude, point.longitude, rotation.data(), n, false, true, true);
    Congruence(n, rotation, s, out);
}

void CDatumTrafo::CovarianceToGrid(const CGeographicPoint& point, CProjection& projection, const double* s,
                                   double* out, int n)
{
    if (n < 3)
        return;
    std::vector<double> local(static_cast<std::size_t>(n * (n + 1) / 2));
    CovarianceToLocal(point, s, local.data(), n);
    // Turning north and east back by the convergence and swapping them gives grid east, grid north.
    RotateCovariance2D(-projection.GetConvergence(point), local.data(), out, n, false, true, true);
}

double CDatumTrafo::DotProductN(int n, const double* a, const double* b)
{
    // An empty or negative length gives 0.0 and never reaches the unsigned cast.
    return n < 1 ? 0.0 : DotProduct(static_cast<std::size_t>(n), a, b);
}

void CDatumTrafo::ScaleVector(double factor, int n, double* values)
{
    // Scales in place; with n of zero or less nothing is touched.
    for (int i = 0; i < n; ++i)
        values[i] *= factor;
}
