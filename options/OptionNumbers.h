#pragma once

#include <optional>
#include <string>
#include <string_view>

// The number rules of every program's command line. A person typed the
// value, so anything outside the rule is a mistake worth telling them about.

// Digits only (no sign, space or base prefix), at most `max`.
std::optional<unsigned long> ParseWholeNumber(std::string_view text, unsigned long max);

// Seconds above 0 and at most `max`: "30", "2.5", "1e3". It must start with a
// digit, so "inf", "nan", "-1", ".5" and " 5" are refused.
std::optional<double> ParseSeconds(const std::string& text, double max);
