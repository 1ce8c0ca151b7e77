#pragma once
// Conversions between doubles and text with exactly the results of the standard library's
// std::to_chars and std::from_chars, for standard libraries that lack their floating-point forms
// (the web build's). Both are locale-independent and exact.

#include <charconv>

// std::to_chars(first, last, value, std::chars_format::fixed, 0): the value rounded to a whole
// number, ties to even, with every digit of it ("-" for a negative value, negative zero
// included; "inf", "nan" with their signs). value_too_large and `last` when it does not fit.
std::to_chars_result WholeNumberToChars(char* first, char* last, double value);

// std::from_chars(first, last, value) in the general format: an optional "-", then digits with an
// optional point and an optional exponent, or "inf", "infinity", "nan", "nan(...)" in any case.
// Correctly rounded. invalid_argument when no number starts at `first`; result_out_of_range,
// with the value unchanged, when it overflows or underflows to zero.
std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value);
