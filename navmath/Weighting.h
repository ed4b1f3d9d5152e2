// Simple, weighted and inverse-variance means, vector normalisation, test noise and error-ellipse sigma.
#pragma once

double Mean(int n, const double* values);
// Sum of w v over the sum of w; a negative or NaN weight counts as 1, null weights are all 1.
double WeightedMean(int n, const double* values, const double* weights);
// Mean weighted by 1/sigma^2 (weight 1 where sigma is 0 or less, or too small to square) and the
// standard deviation of that mean; either output may be null. Returns the mean.
double InverseVarianceMean(int n, const double* values, const double* sigmas, double* mean,
                           double* sigmaOfMean);
// Divides the vector by its Euclidean norm and returns the norm; 0 and untouched below 1e-6.
double NormalizeVector(double* values, int n);
// Approximately normal deviate of standard deviation sigma from the C library's generator.
double GaussianNoise(double sigma);
// Standard deviation in direction theta (degrees) of an error ellipse with semi-axis c along
// theta = 0 and b across; 1 when either is 0.
double DirectionalSigma(double theta, double b, double c);
