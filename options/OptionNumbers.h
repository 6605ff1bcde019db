#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The number rules of every program's command line and of the installer's
// values, so that a value means the same to each (NumberRules.def says them
// in words, for --help and the manual pages). A person typed the value, so
// anything outside the rule is a mistake worth telling them about.

// Decimal digits only (no sign, space or base prefix), at most `max`. Leading
// zeros count for nothing, as in notice.ini: "080" is 80.
std::optional<unsigned long> ParseWholeNumber(std::string_view text, unsigned long max);

// A TCP port: a whole number from 0 to 65535.
std::optional<std::uint16_t> ParsePortNumber(std::string_view text);

// Seconds above 0 and at most `maxSeconds`: digits, then optionally '.' and
// more digits ("30", "2.5", "030.250"). No exponent, sign or base prefix, and
// a digit on each side of the point. The value is counted in whole
// milliseconds, a part of one rounded up, so that whatever is above 0 stays
// above 0 on every clock the programs wait on.
std::optional<double> ParseSeconds(std::string_view text, unsigned long maxSeconds);

// What a usage error says a value must be: "a whole number from 0 to 65535".
extern const char* const PortRule;
// "a number of seconds above 0 (at most 86400)".
std::string SecondsRule(unsigned long maxSeconds);

// The rules above in words, wrapped for a --help text (NumberRules.def).
std::string NumberRulesHelp();
