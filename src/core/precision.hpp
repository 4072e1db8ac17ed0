#pragma once

#include <cmath>
#include <limits>

// Statistics are computed in double precision and stored in single precision
// at the points where the method rounds them. Every such rounding goes
// through to_single, so that the rounding points stand out in the code.
//
// A not-a-number result (0/0 at a locus where nobody is typed, the square
// root of a negative variance) is stored with its sign set, which is what
// x86 processors produce at run time and what the report shows as "-nan".
// Fixing the sign here keeps the report the same on processors whose
// default not-a-number value is positive, and on compilers that fold a
// constant 0/0 to a positive one.
inline double nan_with_sign_set(double x)
{
    return std::isnan(x) ? std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0) : x;
}

inline float to_single(double x) { return static_cast<float>(nan_with_sign_set(x)); }
