#pragma once
// Arithmetic on floats as a seven-digit decimal calculator would do it, so
// that sums of values like 0.1 land where a person expects: 1.0 plus 0.1 ten
// times gives exactly 2.0 (plain float addition drifts off it).
//
// Rounding, in order:
//  1. each float operand is rounded to 7 significant decimal digits, to
//     nearest with ties to even on its exact binary value (what "%.7g" prints);
//  2. the operation is exact in decimal;
//  3. the exact decimal result is rounded to the nearest float, ties to even.
// Infinite and NaN operands skip the decimal steps and follow float rules.

namespace engine {

// The 7-significant-digit decimal of v, as the nearest double.
double ToDecimal7(float v);

float AddAsDecimal7(float a, float b);
float SubtractAsDecimal7(float a, float b);

}  // namespace engine
