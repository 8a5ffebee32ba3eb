/*
 * Parses numbers from text by hand. ParseReal checks the text against a strict grammar using the
 * caller's separator, rewrites it in the C locale's form, and only then hands it to strtold_l
 * under a cached "C" locale, so the process locale never matters. ParseInteger builds the value
 * from its digits itself, with a bound checked at every digit. SystemDecimalSeparator reads the
 * environment's radix character, for callers to pass as the separator.
 */
#include "model/core/number_text.h"

#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace modal {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The "C" locale, for handing a normalised number to strtold_l.
locale_t CLocale()
{
    // Created once on first use and then reused for every parse; it is never freed.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

} // namespace

std::string SystemDecimalSeparator()
{
    // newlocale with "" takes the category from the environment, the same
    // way setlocale(LC_NUMERIC, "") would, without touching the process.
    locale_t env = newlocale(LC_NUMERIC_MASK, "", nullptr);
    // When the environment's locale cannot be made, or its radix is empty, '.' is used.
    if (env == nullptr) return ".";
    // The text is copied into a std::string before freelocale, because the returned pointer
    // belongs to the locale object.
    std::string separator = nl_langinfo_l(RADIXCHAR, env);
    freelocale(env);
    return separator.empty() ? std::string(".") : separator;
}

std::optional<long double> ParseReal(std::string_view text, std::string_view decimalSeparator, bool allowSpaces)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (allowSpaces) {
        while (i < n && text[i] == ' ')
            ++i;
    }
    // Rebuilt in the C locale's format: sign, digits, '.', digits, exponent.
    std::string normal;
    // A sign is accepted only in front of the mantissa.
    if (i < n && (text[i] == '+' || text[i] == '-')) normal += text[i++];
    bool anyDigit = false;
    bool separator = false;
    // Digits and at most one separator, in any order, and a separator longer than one char is
    // matched whole. With ",", "12,5" becomes "12.5". "1,2,3" stops at the second comma and then
    // fails the end check.
    while (i < n) {
        if (IsDigit(text[i])) {
            normal += text[i++];
            anyDigit = true;
        } else if (!separator && !decimalSeparator.empty() &&
            text.substr(i, decimalSeparator.size()) == decimalSeparator) {
            normal += '.';
            i += decimalSeparator.size();
            separator = true;
        } else {
            break;
        }
    }
    if (!anyDigit && !separator) return std::nullopt;
    // A lone "," becomes ".0", which reads as 0. "-," gives -0.
    if (!anyDigit) normal += '0'; // a lone separator reads as 0
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        normal += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) normal += text[i++];
        bool expDigit = false;
        while (i < n && IsDigit(text[i])) {
            normal += text[i++];
            expDigit = true;
        }
        // "1e" and "1e+" are rejected: an exponent needs at least one digit.
        if (!expDigit) return std::nullopt;
    }
    if (allowSpaces) {
        while (i < n && text[i] == ' ')
            ++i;
    }
    // Any leftover text fails, so "1.5x", "inf", "nan" and "0x1" never reach strtold_l.
    if (i != n) return std::nullopt;

    errno = 0;
    char* end = nullptr;
    const long double value = strtold_l(normal.c_str(), &end, CLocale());
    // Checks that strtold_l consumed the whole rebuilt text.
    if (end != normal.c_str() + normal.size()) return std::nullopt;
    // Overflow gives an infinity, which is refused.
    if (std::isinf(value)) return std::nullopt; // beyond the extended range
    return value;
}

std::optional<std::int32_t> ParseInteger(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    bool negative = false;
    // Only the sign is recorded here; it is applied after the digits are read.
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    bool hex = false;
    if (i < n && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Rejects text with no digits, such as "", "-", "$" or "0x".
    if (i == n) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const int digit = hex ? HexValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        // Because the bound is checked after every digit, the 64-bit value never overflows.
        // Decimal "4294967296" fails here, while "3000000000" passes here and fails the range
        // check below.
        if (magnitude > 0xFFFFFFFFull) return std::nullopt;
    }
    if (hex) {
        // Hexadecimal covers all 32 bits and a sign negates them with
        // two's-complement wrap: $FFFFFFFF is -1, -$FFFFFFFF is 1 and
        // -$80000000 is -2147483648.
        auto bits = static_cast<std::uint32_t>(magnitude);
        // Unsigned negation wraps modulo 2^32, which gives the two's-complement result.
        if (negative) bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }
    std::int64_t value = static_cast<std::int64_t>(magnitude);
    if (negative) value = -value;
    // "-2147483648" is accepted, and "2147483648" is not.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace modal
