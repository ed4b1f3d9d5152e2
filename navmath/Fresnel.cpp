#include "navmath/Fresnel.h"

#include "navmath/NavConstants.h"

#include <array>
#include <cmath>

namespace
{
// The series runs to |x| = 2.5, where 26 terms reach rounding and its largest term (about 2e3)
// costs no more than 1e-12; the asymptotic fit below 2.5 misses by up to 2.5e-8.
constexpr int kTerms = 26;
constexpr double kSeriesBound = 2.5;

// Maclaurin coefficients in powers of x^4: C = x sum c_k x^4k, S = x^3 sum s_k x^4k.
struct SeriesCoefficients
{
    std::array<double, kTerms> c{};
    std::array<double, kTerms> s{};
};

constexpr SeriesCoefficients MakeSeries()
{
    SeriesCoefficients k;
    const double halfPi = NAV_HALF_PI;
    double power = 1.0;     // (pi/2)^(2k) with the sign (-1)^k
    double factorial = 1.0; // (2k)!
    for (int i = 0; i < kTerms; ++i)
    {
        k.c[i] = power / (factorial * (4 * i + 1));
        k.s[i] = power * halfPi / (factorial * (2 * i + 1) * (4 * i + 3));
        power *= -halfPi * halfPi;
        factorial *= (2 * i + 1) * (2 * i + 2);
    }
    return k;
}

constexpr SeriesCoefficients kSeries = MakeSeries();

// Auxiliary functions f = F(y)/x and g = G(y)/x with y = 1/x^2, coefficients from the power 11 down.
constexpr double kF[12] = {39.06207702, -102.4339798, 118.5343352, -78.8035274, 32.20380908, -7.450551455,
                           0.325206461, 0.325539361,  0.000606222, -0.09676631, 9.34636e-08, 0.318309844};
constexpr double kG[12] = {-10.89968491, 22.28401942,  -15.10996796, -0.695291507, 7.477942354, -5.199186089,
                           1.622793598,  -0.046292605, -0.152068115, -4.07292e-05, 0.101321519, 0.0};

double Horner(const double* coefficients, int count, double y)
{
    double sum = coefficients[0];
    for (int i = 1; i < count; ++i)
        sum = sum * y + coefficients[i];
    return sum;
}
} // namespace

void FresnelIntegrals(double x, double& C, double& S)
{
    const double m = std::fabs(x);
    if (m < kSeriesBound)
    {
        const double m4 = m * m * m * m;
        double c = 0.0, s = 0.0;
        for (int i = kTerms - 1; i >= 0; --i)
        {
            c = c * m4 + kSeries.c[i];
            s = s * m4 + kSeries.s[i];
        }
        C = m * c;
        S = m * m * m * s;
    }
    else
    {
        const double y = 1.0 / (m * m);
        const double f = Horner(kF, 12, y) / m, g = Horner(kG, 12, y) / m;
        const double alpha = NAV_HALF_PI * m * m;
        const double sa = std::sin(alpha), ca = std::cos(alpha);
        C = 0.5 + f * sa - g * ca;
        S = 0.5 - f * ca - g * sa;
    }
    if (x < 0.0)
    {
        C = -C;
        S = -S;
    }
}
