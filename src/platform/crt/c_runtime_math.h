#pragma once
// The C run time's double-precision cosine and sine, as the stand-in provides them.
//
// They are computed with IEEE double addition, subtraction, multiplication and division alone,
// plus exact operations (scaling by powers of two, bit manipulation, integer arithmetic): no call
// to the system's maths library, no extended precision and no fused multiply-add. So the result is
// the same bit for bit on every IEEE-754 machine, which the worm's motion relies on. Both are
// within one unit in the last place of the true value for every finite argument; NaN and
// infinities give NaN.

namespace platform {

double Cosine(double x);
double Sine(double x);

// Both at once, from one argument reduction: bit for bit what Sine and Cosine give.
void SineCosine(double x, double* sine, double* cosine);

}  // namespace platform
