#pragma once

// Text-to-number conversion in the system's number format, without the C
// library's locale-bound and over-permissive parsers (strtod accepts hex,
// "inf" and "nan" and follows LC_NUMERIC, which a Qt application changes).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace modal {

// The decimal separator of the locale the environment selects (LC_ALL,
// LC_NUMERIC, LANG), independent of the process's current C locale.
std::string SystemDecimalSeparator();

// A real number: [spaces] [sign] digits with at most one separator (a lone
// separator reads as 0) [E|e [sign] digits] [spaces], and nothing else.
// Spaces are accepted only when allowSpaces is set. Fails on anything else
// and on magnitudes beyond the extended range.
std::optional<long double> ParseReal(std::string_view text, std::string_view decimalSeparator, bool allowSpaces);

// A 32-bit integer: [sign] decimal digits, or [sign] hexadecimal digits after
// "$" or "0x" (up to 32 bits, taken as two's complement; a sign negates them
// with wrap, so -$80000000 is -2147483648). Fails on anything else, including
// decimal values outside the 32-bit range.
std::optional<std::int32_t> ParseInteger(std::string_view text);

} // namespace modal
