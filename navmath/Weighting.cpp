#include "navmath/Weighting.h"

#include "navmath/NavConstants.h"

#include <cmath>
#include <cstdlib>

double Mean(int n, const double* values)
{
    if (n < 1)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += values[i];
    return sum / n;
}

double WeightedMean(int n, const double* values, const double* weights)
{
    double sum = 0.0, weightSum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double w = (weights == nullptr || !(weights[i] >= 0.0)) ? 1.0 : weights[i];
        sum += w * values[i];
        weightSum += w;
    }
    if (sum == 0.0)
        return 0.0;
    if (weightSum <= 0.0)
        weightSum = n < 2 ? 1.0 : n;
    return sum / weightSum;
}

double InverseVarianceMean(int n, const double* values, const double* sigmas, double* mean,
                           double* sigmaOfMean)
{
    double sum = 0.0, weightSum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        double w = 1.0;
        if (sigmas != nullptr && sigmas[i] > 0.0 && std::isfinite(1.0 / (sigmas[i] * sigmas[i])))
            w = 1.0 / (sigmas[i] * sigmas[i]);
        sum += w * values[i];
        weightSum += w;
    }
    if (weightSum <= 0.0 || n <= 0)
        weightSum = n < 2 ? 1.0 : n;
    const double m = sum / weightSum;
    if (mean != nullptr)
        *mean = m;
    if (sigmaOfMean != nullptr)
        *sigmaOfMean = 1.0 / std::sqrt(weightSum);
    return m;
}

double NormalizeVector(double* values, int n)
{
    if (n <= 0)
        return 0.0;
    if (n == 1)
    {
        const double v = values[0];
        values[0] = 1.0;
        return v;
    }
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += values[i] * values[i];
    const double norm = std::sqrt(sum);
    if (norm < 1e-6)
        return 0.0;
    for (int i = 0; i < n; ++i)
        values[i] /= norm;
    return norm;
}

double GaussianNoise(double sigma)
{
    // Twelve uniform deviates in [0, 1] sum to a deviate of mean 6 and variance 1.
    double sum = 0.0;
    for (int i = 0; i < 12; ++i)
        sum += static_cast<double>(std::rand()) / RAND_MAX;
    return sigma * (sum - 6.0);
}

double DirectionalSigma(double theta, double b, double c)
{
    if (b == 0.0 || c == 0.0)
        return 1.0;
    const double t = 2.0 * theta * NAV_RAD_PER_DEG;
    return std::sqrt((std::cos(t) * (c * c - b * b) + (c * c + b * b)) / 2.0);
}
