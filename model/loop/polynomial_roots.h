#pragma once

// The roots of a real polynomial whose roots lie many decades apart.
//
// The loop's characteristic polynomials have roots from 1e-5 to 1e6 and
// more; an eigen-solver on a matrix of such a loop errs by about
// eps * |largest| on every eigenvalue, which swamps the small ones, and a
// near-multiple root errs by the cube root of that. Here each root is found
// on the polynomial itself: Aberth-Ehrlich iteration from starting points on
// the circles of the coefficients' Newton polygon, each iterate evaluated by
// Horner's rule, whose error near a root is a few units of rounding of the
// terms there, not of the largest coefficient. A root is taken when the
// polynomial's value at it is within that error: no better point exists in
// double precision. Conjugate roots come out as exact conjugates, real roots
// with a zero imaginary part.

#include <complex>
#include <vector>

namespace modal {

// The roots of c[0] + c[1] x + ... + c[n] x^n, largest real part first (of a
// conjugate pair, the positive imaginary part first); leading zero
// coefficients lower the degree. Empty when a coefficient is not finite or
// the polynomial is constant.
std::vector<std::complex<double>> PolynomialRoots(const std::vector<double>& c);

} // namespace modal
