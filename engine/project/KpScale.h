// The KP scale of a survey line: whether a factor changes anything, and the ratio of two KP lengths.
#pragma once

// True when x is not 0 and differs from +1 and -1 by more than 1e-6.
bool IsScaleFactor(double x);
// a / b; 0 when either is 0, and +1 or -1 (by their signs) when their sizes agree within 5e-6.
double KpScaleRatio(double a, double b);
