// Attitude matrices and recovered angles against scipy.spatial.transform.Rotation
// (data/attitude_reference.txt, made by data/make_attitude_reference.py).
#include "navmath/CAttMat3D.h"
#include "navmath/NavConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Case
{
    int type = 0;
    int lock = 0;
    double angles[3] = {};
    double m[9] = {};
    double recovered[3] = {};
};

std::vector<Case> LoadCases()
{
    std::vector<Case> cases;
    std::ifstream in(std::string(VEK_TEST_DATA_DIR) + "/attitude_reference.txt");
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Case c;
        fields >> c.type >> c.lock;
        for (double& a : c.angles)
            fields >> a;
        for (double& e : c.m)
            fields >> e;
        for (double& a : c.recovered)
            fields >> a;
        cases.push_back(c);
    }
    return cases;
}

// Difference of two angles in degrees, folded into [-180, 180], in radians.
double AngleGapRad(double a, double b)
{
    return std::remainder(a - b, 360.0) * NAV_RAD_PER_DEG;
}

TEST(AttitudeScipy, MatricesAndAnglesAgreeForAllFourOrders)
{
    const std::vector<Case> cases = LoadCases();
    ASSERT_EQ(cases.size(), 840u);
    for (const Case& c : cases)
    {
        const std::string label = "type " + std::to_string(c.type) + " angles " +
                                  std::to_string(c.angles[0]) + " " + std::to_string(c.angles[1]) + " " +
                                  std::to_string(c.angles[2]);
        const CAttMat3D ours(c.angles[0], c.angles[1], c.angles[2], c.type, false);
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(ours.m[k / 3][k % 3], c.m[k], 1e-12) << label;

        CRotMat3D scipyMatrix;
        scipyMatrix.SetFromArray(c.m);
        double r = 0, p = 0, h = c.angles[2];
        ASSERT_TRUE(scipyMatrix.GetAngles(r, p, h, c.type, false));
        if (c.lock == 0)
        {
            // Within a few hundredths of a degree of the lock the angles themselves are conditioned
            // worse than 1e-12 (rounding of the matrix over the cosine of the middle angle): scipy's
            // own recovery misses its input by 1.6e-12 radian at 89.99 degrees.
            const double middle = (c.type == 0 || c.type == 2) ? c.angles[1] : c.angles[0];
            const double tolerance = std::fmax(1e-12, 4e-16 / std::cos(middle * NAV_RAD_PER_DEG));
            EXPECT_NEAR(AngleGapRad(r, c.recovered[0]), 0.0, tolerance) << label;
            EXPECT_NEAR(AngleGapRad(p, c.recovered[1]), 0.0, tolerance) << label;
            EXPECT_NEAR(AngleGapRad(h, c.recovered[2]), 0.0, tolerance) << label;
        }
        else
        {
            // At the lock the heading keeps the hint and the middle angle is exactly a right angle;
            // the triple still rebuilds scipy's matrix.
            EXPECT_EQ(h, c.angles[2]) << label;
            EXPECT_EQ(std::fabs(c.type == 0 || c.type == 2 ? p : r), 90.0) << label;
        }
        const CAttMat3D rebuilt(r, p, h, c.type, false);
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(rebuilt.m[k / 3][k % 3], c.m[k], 1e-12) << label;
    }
}
} // namespace
