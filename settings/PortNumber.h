#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Converts a port word the way a 32-bit strtoul in base 10 does (optional
// leading white space and sign, digits up to the first non-digit, saturation
// at 4294967295, '-' negating modulo 2^32), then keeps the low 16 bits.
// Done by hand because unsigned long is 64 bits here and would saturate later.
std::uint32_t ParsePortWord(std::string_view word);

// A port a person typed (the command line's --port, an installer's property):
// 0..65535 exactly, digits only, no sign, no spaces, no wrapping. Anything else
// is a mistake worth telling them about, so it gives nothing.
std::optional<std::uint16_t> ParsePortArgument(std::string_view text);
