// Rounding to integers, resolutions, steps and decimals (halves away from zero), and axis step choice.
#pragma once

#include <cstdint>

// Nearest integer, halves away from zero; saturates at the int32 range and gives 0 for NaN.
int32_t RoundNearest(double x);
// Rounds to multiples of 1/scale; returns value unchanged when the scaled value leaves the int32
// range or scale is 0.
double RoundToResolution(double value, double scale);
// Rounds to multiples of step; 0 when step is 0; value unchanged beyond the int32 range.
double RoundToStep(double value, double step);
// Rounds to n decimals, halves away from zero; never gives -0.0.
double RoundToDecimals(double x, int n);
// Chart-axis step: 2, 5 or 10 times a power of ten with the sign of x, and its subdivisions
// (2 for a step of 2, else 5). x = 0 gives step 0 with 0 subdivisions; a non-finite x is passed
// through as the step.
void NiceStep(double x, double& step, int& subdivisions);
