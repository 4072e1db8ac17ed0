#pragma once

// The upper tail P(X >= x) of the chi-square distribution with df degrees
// of freedom, for df 1 to 4, the only ones a test over five genotype
// classes can have; not-a-number for any other df or an x that is not a
// number. Closed forms:
//   df 1: erfc(sqrt(x / 2))
//   df 2: exp(-x / 2)
//   df 3: erfc(sqrt(x / 2)) + sqrt(2x / pi) exp(-x / 2)
//   df 4: exp(-x / 2) (1 + x / 2)
double chi_square_upper_tail(double x, int df);
