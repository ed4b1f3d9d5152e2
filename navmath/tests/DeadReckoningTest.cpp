#include "navmath/DeadReckoning.h"
#include "navmath/Fresnel.h"
#include "navmath/GreatCircle.h"
#include "navmath/NavConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// data/fresnel_reference.txt, made by data/make_fresnel_reference.py with scipy.special.fresnel.
TEST(Fresnel, AgreesWithScipy)
{
    std::ifstream in(std::string(VEK_TEST_DATA_DIR) + "/fresnel_reference.txt");
    std::string line;
    int count = 0;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        double x = 0, c = 0, s = 0;
        fields >> x >> c >> s;
        double C = 1, S = 1;
        FresnelIntegrals(x, C, S);
        EXPECT_NEAR(C, c, 2e-8) << "x " << x;
        EXPECT_NEAR(S, s, 2e-8) << "x " << x;
        ++count;
    }
    EXPECT_EQ(count, 687);

    double C = 1, S = 1;
    FresnelIntegrals(0.0, C, S);
    EXPECT_EQ(C, 0.0);
    EXPECT_EQ(S, 0.0);
}

// The displacement (metres east and north) of a step, read back from the moved position.
void Displacement(double lat0, double lon0, double lat, double lon, double& east, double& north)
{
    double distance = 0, bearing = 0;
    GreatCircleInverse(lat0, lon0, lat, lon, distance, bearing);
    east = distance * NAV_METRES_PER_NM * std::sin(bearing * NAV_RAD_PER_DEG);
    north = distance * NAV_METRES_PER_NM * std::cos(bearing * NAV_RAD_PER_DEG);
}

// Composite Simpson integration of the motion model's east and north rates.
void Integrate(double dt, double psi0, double u0, double v0, double w, double a, double b, double c,
               double& east, double& north)
{
    const int n = 20000;
    const double h = dt / n;
    east = north = 0;
    for (int i = 0; i <= n; ++i)
    {
        const double t = i * h;
        const double psi = psi0 + w * t + 0.5 * c * t * t, u = u0 + a * t, v = v0 + b * t;
        const double weight = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
        east += weight * (u * std::sin(psi) + v * std::cos(psi));
        north += weight * (u * std::cos(psi) - v * std::sin(psi));
    }
    east *= h / 3;
    north *= h / 3;
}

TEST(DeadReckoning, StepsMatchNumericalIntegration)
{
    struct Row
    {
        const char* label;
        double psi, u, v, w, a, b, c;
    } rows[] = {
        {"clothoid, turning up to starboard", 0.3, 5, 0.5, 0.02, 0.1, -0.05, 0.004},
        {"clothoid, turn rate reversing", 2.0, 8, -1, 0.05, -0.2, 0.03, -0.01},
        {"clothoid from a straight course", -1.0, 3, 0, 0, 0, 0, 0.002},
        {"circle, turn acceleration below the clothoid bound", 1.0, 6, 0.3, 0.03, 0.05, 0.01, 0},
        {"nearly straight (first order in the turn rate)", 0.7, 4, 0.2, 1e-5, 0.02, -0.01, 0},
        {"straight", 4.0, 2, 1, 0, 0, 0, 0},
    };
    for (const auto& r : rows)
    {
        const double lat0 = 52.0, lon0 = 4.0, dt = 10.0;
        double lat = lat0, lon = lon0, psi = r.psi, u = r.u, v = r.v, w = r.w;
        DeadReckonStep(dt, lat, lon, psi, u, v, w, r.a, r.b, r.c);
        double east = 0, north = 0, wantEast = 0, wantNorth = 0;
        Displacement(lat0, lon0, lat, lon, east, north);
        Integrate(dt, r.psi, r.u, r.v, r.w, r.a, r.b, r.c, wantEast, wantNorth);
        EXPECT_NEAR(east, wantEast, 1e-6) << r.label;
        EXPECT_NEAR(north, wantNorth, 1e-6) << r.label;
        EXPECT_DOUBLE_EQ(u, r.u + r.a * dt) << r.label;
        EXPECT_DOUBLE_EQ(v, r.v + r.b * dt) << r.label;
        EXPECT_DOUBLE_EQ(w, r.w + r.c * dt) << r.label;
        EXPECT_DOUBLE_EQ(psi, r.psi + r.w * dt + 0.5 * r.c * dt * dt) << r.label;
    }

    double lat = 10, lon = 20, psi = 0, u = 0, v = 0, w = 0;
    DeadReckonStep(5, lat, lon, psi, u, v, w, 0, 0, 0);
    EXPECT_EQ(lat, 10);
    EXPECT_EQ(lon, 20);
}

TEST(DeadReckoning, PlaneSteps)
{
    double e = 0, n = 0;
    EXPECT_TRUE(MoveAlongBearing(e, n, 10, 90, 1));
    EXPECT_NEAR(e, 10, 1e-12);
    EXPECT_NEAR(n, 0, 1e-12);
    EXPECT_FALSE(MoveAlongBearing(e, n, 10, 90, 0));
    EXPECT_NEAR(e, 10, 1e-12);

    e = n = 0;
    EXPECT_TRUE(MoveAlongBearingScaled(e, n, 100, 45, 2, 4, 1));
    EXPECT_NEAR(e, 100 * std::sqrt(0.5) / 2, 1e-12);
    EXPECT_NEAR(n, 100 * std::sqrt(0.5) / 4, 1e-12);
    EXPECT_FALSE(MoveAlongBearingScaled(e, n, 100, 45, 0.0005, 4, 1));

    struct Arc
    {
        const char* label;
        double speed, heading, rate, time, east, north;
    } arcs[] = {
        {"no turn", 2, 30, 0, 5, 10 * std::sin(30 * NAV_RAD_PER_DEG), 10 * std::cos(30 * NAV_RAD_PER_DEG)},
        {"quarter turn to starboard", 1, 0, 9, 10, 20 / NAV_PI, 20 / NAV_PI},
        {"three quarters to starboard", 1, 0, 27, 10, 20 / (3 * NAV_PI), -20 / (3 * NAV_PI)},
        {"three quarters to port", 1, 0, -27, 10, -20 / (3 * NAV_PI), -20 / (3 * NAV_PI)},
        {"a full circle and a quarter", 1, 0, 45, 10, 4 / NAV_PI, 4 / NAV_PI},
    };
    for (const auto& a : arcs)
    {
        e = n = 0;
        EXPECT_TRUE(MoveAlongArc(e, n, a.speed, a.heading, a.rate, a.time)) << a.label;
        EXPECT_NEAR(e, a.east, 1e-12) << a.label;
        EXPECT_NEAR(n, a.north, 1e-12) << a.label;
    }
    e = n = 0;
    EXPECT_TRUE(MoveAlongArcScaled(e, n, 1, 0, 9, 2, 0.5, 10));
    EXPECT_NEAR(e, 10 / NAV_PI, 1e-12);
    EXPECT_NEAR(n, 40 / NAV_PI, 1e-12);
    EXPECT_FALSE(MoveAlongArc(e, n, 0, 0, 9, 10));
    EXPECT_FALSE(MoveAlongArcScaled(e, n, 1, 0, 9, 2, 0.5, 0));
}

TEST(DeadReckoning, SphericalSteps)
{
    double lat = 0, lon = 0, heading = 0, centreLat = 0, centreLon = 0;
    TurnStep(3600, 0, 0, 0, 0, 10, 0.005, lat, lon, heading, centreLat, centreLon);
    EXPECT_NEAR(lat, 10.0 / 60, 1e-12);
    EXPECT_NEAR(lon, 0, 1e-12);
    EXPECT_EQ(heading, 0);
    EXPECT_NEAR(centreLon, 1000.0 / 60, 1e-9);

    // A quarter of a starboard turn from north at the equator: radius 10 knots / (1 degree per
    // second) = 10 / (2 pi) nautical miles per 6 minutes.
    const double speed = 10, rate = 60; // degrees per minute
    TurnStep(90, 0, 0, 0, 0, speed, rate, lat, lon, heading, centreLat, centreLon);
    const double radius = speed * 360 / (1.0 * NAV_TWO_PI * 3600) / 60; // degrees of arc
    EXPECT_NEAR(centreLat, 0, 1e-12);
    EXPECT_NEAR(centreLon, radius, 1e-12);
    EXPECT_NEAR(heading, 90, 1e-12);
    EXPECT_NEAR(lat, radius, 1e-9);
    EXPECT_NEAR(lon, radius, 1e-9);

    TurnStep(90, 0, 0, 0, 0, speed, -rate, lat, lon, heading, centreLat, centreLon);
    EXPECT_NEAR(centreLon, -radius, 1e-12);
    EXPECT_NEAR(heading, 270, 1e-12);
    EXPECT_NEAR(lat, radius, 1e-9);
    EXPECT_NEAR(lon, -radius, 1e-9);

    double q = 1, h = 90, v = 10;
    lat = 0, lon = 0;
    EXPECT_TRUE(ConstantRateStep(2, lat, lon, q, h, v, 0.5, 1, 3));
    EXPECT_NEAR(lon, 22.0 / NAV_METRES_PER_NM / 60, 1e-14);
    EXPECT_DOUBLE_EQ(q, 2);
    EXPECT_DOUBLE_EQ(v, 12);
    EXPECT_DOUBLE_EQ(h, 96);
    EXPECT_FALSE(ConstantRateStep(2, lat, lon, q, h, v, 0.5, -20, 3));
    EXPECT_DOUBLE_EQ(q, 2);
}
} // namespace
