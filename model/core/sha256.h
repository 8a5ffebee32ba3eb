#pragma once

// SHA-256 (FIPS 180-4) of a byte string, for naming the exact settings file a
// report was made from. Small and self-contained: the program links no
// cryptographic library, and this is no security boundary.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace modal {

std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

// The digest as 64 lowercase hex digits, as sha256sum prints it.
std::string Sha256Hex(std::string_view bytes);

} // namespace modal
