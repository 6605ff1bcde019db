#pragma once

#include <cstddef>
#include <string>

// Path of a notice.ini of about `bytes` bytes: the "[Server]" line, then
// host/port pairs repeated to fill it. Written once per size into a private
// temporary directory that is removed when the benchmark program ends.
const std::string& RepeatedPairsFile(std::size_t bytes);
