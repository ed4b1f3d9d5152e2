// The sinc function and its derivative, exact for small arguments through their series.
#pragma once

// sin t / t with t = |x pi| when scaled, else |x|.
double Sinc(double x, bool scaled);
// d/dy (sin y / y) with y = x pi when scaled, else x.
double SincDerivative(double x, bool scaled);
