/*
 * Checks CSymmetricEigen and the JacobiEigen and PowerIterationEigen solvers against a reference
 * file, tables worked out by hand and each other. Matrices are passed as the packed lower
 * triangle, row by row, and vector k of a flat result starts at k * n. Eigenvalues are expected in
 * descending order. Since the sign of an eigenvector is arbitrary, comparisons with the solvers go
 * through a dot product first.
 */
#include "navmath/CSymmetricEigen.h"
#include "navmath/EigenSolvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// One matrix with its solution. For n = 3 it holds 6 packed elements, 3 values and 9 vector
// components, one vector after the other.
struct Reference
{
    std::string kind;
    int n = 0;
    std::vector<double> packed, values, vectors;
};

// data/eigen_reference.txt, made by data/make_eigen_reference.py with numpy.linalg.eigh.
std::vector<Reference> LoadReferences()
{
    std::vector<Reference> rows;
    // If the file cannot be opened the loop does not run and the result is empty; the row count in
    // the test turns that into a failure.
    std::ifstream in(std::string(VEK_TEST_DATA_DIR) + "/eigen_reference.txt");
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Reference r;
        fields >> r.kind >> r.n;
        // The sizes must be set before the loops below, which read as many numbers as each vector
        // has elements.
        r.packed.resize(r.n * (r.n + 1) / 2);
        r.values.resize(r.n);
        r.vectors.resize(r.n * r.n);
        for (double& x : r.packed)
            fields >> x;
        for (double& x : r.values)
            fields >> x;
        for (double& x : r.vectors)
            fields >> x;
        rows.push_back(r);
    }
    return rows;
}

// Eigenvectors agree up to their sign.
void ExpectVectorNear(const double* got, const double* want, int n, const std::string& label)
{
    double dot = 0;
    for (int i = 0; i < n; ++i)
        dot += got[i] * want[i];
    // For example (0, -1) against (0, 1) has the dot product -1, and flipping the sign makes them
    // match.
    const double sign = dot < 0 ? -1.0 : 1.0;
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(sign * got[i], want[i], 1e-10) << label << " component " << i;
}

TEST(SymmetricEigen, AgreesWithNumpyEigh)
{
    const std::vector<Reference> rows = LoadReferences();
    ASSERT_EQ(rows.size(), 400u);
    int index = 0;
    for (const Reference& r : rows)
    {
        const std::string label =
            r.kind + " " + std::to_string(r.n) + "x" + std::to_string(r.n) + " #" + std::to_string(index++);
        // Only these rows go through the class as well; the others are checked with Jacobi alone.
        if (r.kind == "cov")
        {
            CSymmetricEigen eigen(r.n, r.packed.data(), 0);
            // Stops here if the matrix was refused, before values of an unsolved object are
            // compared.
            ASSERT_EQ(eigen.Order(), r.n) << label;
            for (int k = 0; k < r.n; ++k)
            {
                EXPECT_NEAR(eigen.Value(k), r.values[k], 1e-10) << label;
                double v[3];
                for (int i = 0; i < r.n; ++i)
                    v[i] = eigen.Vector(k, i);
                ExpectVectorNear(v, &r.vectors[k * r.n], r.n, label);
            }
        }
        // The buffers have room for order 3, so the reference file must not contain a larger
        // matrix.
        double values[3], vectors[9];
        ASSERT_TRUE(JacobiEigen(r.n, r.packed.data(), values, vectors)) << label;
        for (int k = 0; k < r.n; ++k)
        {
            EXPECT_NEAR(values[k], r.values[k], 1e-10) << label << " Jacobi";
            ExpectVectorNear(&vectors[k * r.n], &r.vectors[k * r.n], r.n, label + " Jacobi");
        }
    }
}

TEST(SymmetricEigen, ClassificationAndEllipseFigures)
{
    // State is 0 for a multiple of the unit matrix, 1 for a diagonal one and 2 for the general
    // case. With convention 1 the first coordinate points north, otherwise east, so the same
    // matrix 4, 0, 1 has its major axis at 0 or at 90 degrees. The general row has the eigenvalues
    // 2 + 1 and 2 - 1.
    struct Row
    {
        const char* label;
        double xx, xy, yy;
        int convention;
        int state;
        double v0, v1, principal;
    } rows[] = {
        {"diagonal, north first", 4, 0, 1, 1, 1, 4, 1, 0},
        {"diagonal, east first", 4, 0, 1, 0, 1, 4, 1, 90},
        {"major axis second", 1, 0, 4, 1, 1, 4, 1, 90},
        {"scalar", 2, 0, 2, 1, 0, 2, 2, 0},
        {"scalar with a tiny covariance", 2, 1e-11, 2, 1, 0, 2, 2, 0},
        {"bad diagonal becomes circular", 0, 0.5, 3, 1, 0, 3, 3, 0},
        {"general, 45 degrees", 2, 1, 2, 1, 2, 3, 1, 45},
        {"unknown convention stored as 0", 4, 0, 1, 7, 1, 4, 1, 90},
    };
    for (const auto& r : rows)
    {
        CSymmetricEigen e(r.xx, r.xy, r.yy, r.convention);
        EXPECT_EQ(e.State(), r.state) << r.label;
        EXPECT_NEAR(e.Value(0), r.v0, 1e-12) << r.label;
        EXPECT_NEAR(e.Value(1), r.v1, 1e-12) << r.label;
        EXPECT_NEAR(e.PrincipalAngle(true), r.principal, 1e-9) << r.label;
    }

    // The larger variance belongs to the second coordinate, so the first vector is (0, 1). The
    // axis ratio is that of the lengths, sqrt(4 / 1) = 2, and the root trace is sqrt(1 + 4).
    CSymmetricEigen e(1, 0, 4, 1);
    EXPECT_NEAR(e.Vector(0, 0), 0, 1e-15);
    EXPECT_NEAR(e.Vector(0, 1), 1, 1e-15);
    EXPECT_DOUBLE_EQ(e.AxisRatio(), 2);
    EXPECT_DOUBLE_EQ(e.RootTrace(), std::sqrt(5.0));
    EXPECT_NEAR(e.AxisAngle(1, true), 90, 1e-12);

    // The diagonal is 1, 3, 2. Sorting the values to 3, 2, 1 must move the unit vectors with them:
    // second, third, then first axis.
    CSymmetricEigen d3(1, 0, 3, 0, 0, 2, 1);
    EXPECT_EQ(d3.State(), 1);
    const double values[3] = {3, 2, 1};
    const double vectors[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(d3.Value(k), values[k]);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d3.Vector(k, i), vectors[k][i]);
    }

    // A general covariance: orthonormal vectors that rebuild the matrix.
    CSymmetricEigen g(4, 1, 3, 0.5, -0.7, 2, 0);
    EXPECT_EQ(g.State(), 2);
    EXPECT_GT(g.Value(0), g.Value(1));
    EXPECT_GT(g.Value(1), g.Value(2));
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
        {
            double dot = 0;
            for (int i = 0; i < 3; ++i)
                dot += g.Vector(a, i) * g.Vector(b, i);
            EXPECT_NEAR(dot, a == b ? 1 : 0, 1e-13);
        }
    // The input once more, because Packed is read back from the object after Reconstruct.
    const double before[6] = {4, 1, 3, 0.5, -0.7, 2};
    ASSERT_TRUE(g.Reconstruct(3));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j <= i; ++j)
            EXPECT_NEAR(g.Packed(i, j), before[Vek::navmath::PackedIndex(i, j)], 1e-12);
    EXPECT_NE(g.MajorAxisElevation(true), 0);
    EXPECT_NEAR(g.MajorAxisElevation(true), g.AxisAngle(2, true), 1e-12);

    // Dropping the last row and column solves the leading 2 x 2 block.
    ASSERT_TRUE(g.Resolve(2, nullptr));
    CSymmetricEigen lead(4, 1, 3, 0);
    EXPECT_EQ(g.Order(), 2);
    EXPECT_NEAR(g.Value(0), lead.Value(0), 1e-12);
    // The value beyond the reduced order reads as 0 and does not keep the old third eigenvalue.
    EXPECT_EQ(g.Value(2), 0);
    EXPECT_TRUE(g.Resolve(2, nullptr));
    // Without a new matrix the order may stay or shrink, but not grow back to 3.
    EXPECT_FALSE(g.Resolve(3, nullptr));
}

TEST(SymmetricEigen, EmptyObjectsAndBadOrders)
{
    CSymmetricEigen e;
    EXPECT_EQ(e.RootTrace(), 0);
    EXPECT_EQ(e.AxisRatio(), 0);
    // An empty object has convention 0, under which an unturned axis points east, hence 90 and not
    // 0.
    EXPECT_EQ(e.PrincipalAngle(true), 90);
    const double m[1] = {1};
    // Order 1 is too small. The failed call also leaves the convention at 0 although 1 was passed.
    EXPECT_FALSE(e.Set(1, m, 1));
    EXPECT_EQ(e.Order(), 0);
    EXPECT_EQ(e.Convention(), 0);
    EXPECT_FALSE(e.Set(3, nullptr, 1));
    // A real array, unlike the null pointer above, so that this call tests the order limit.
    const double big[EIGEN_MAX_PACKED + 10] = {};
    EXPECT_FALSE(e.Set(EIGEN_MAX_ORDER + 1, big, 0));
    EXPECT_FALSE(e.Reconstruct(2));
}

TEST(EigenSolvers, PowerIterationAndJacobiLimits)
{
    const double packed[6] = {4, 1, 3, 0.5, -0.7, 2};
    CSymmetricEigen reference(3, packed, 0);
    double values[3], vectors[9];
    ASSERT_TRUE(PowerIterationEigen(3, packed, values, vectors));
    for (int k = 0; k < 3; ++k)
    {
        // The tolerance is wider here than in the Jacobi comparison, as power iteration only
        // approaches the values step by step.
        EXPECT_NEAR(values[k], reference.Value(k), 1e-9);
        double ref[3] = {reference.Vector(k, 0), reference.Vector(k, 1), reference.Vector(k, 2)};
        double dot = 0;
        for (int i = 0; i < 3; ++i)
            dot += ref[i] * vectors[k * 3 + i];
        // Unit vectors along the same line have a dot product of 1 or -1, so the absolute value
        // ignores the sign.
        EXPECT_NEAR(std::fabs(dot), 1, 1e-9);
    }
    // Multiplying by a zero matrix leaves no direction to iterate on, so the solver reports
    // failure.
    const double zero[3] = {0, 0, 0};
    EXPECT_FALSE(PowerIterationEigen(2, zero, values, vectors));
    EXPECT_FALSE(PowerIterationEigen(1, packed, values, vectors));
    // JacobiEigen returns false for a matrix that is already diagonal, so a caller has to handle
    // that case itself.
    const double diagonal[3] = {1, 0, 2};
    EXPECT_FALSE(JacobiEigen(2, diagonal, values, vectors));
    EXPECT_FALSE(JacobiEigen(EIGEN_MAX_ORDER + 1, packed, values, vectors));
}
} // namespace
