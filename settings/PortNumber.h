#pragma once

#include <cstdint>
#include <string_view>

// Converts a port word the way a 32-bit strtoul in base 10 does (optional
// leading white space and sign, digits up to the first non-digit, saturation
// at 4294967295, '-' negating modulo 2^32), then keeps the low 16 bits.
// Done by hand because unsigned long is 64 bits here and would saturate later.
std::uint32_t ParsePortWord(std::string_view word);
