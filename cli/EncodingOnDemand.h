#pragma once

#include <string_view>

// Loading the locale's character set (its files, the locale alias list, the
// converters' cache) is most of what a send does beyond connecting. ASCII is
// the same bytes in every encoding a locale can name, so the character set is
// loaded only when text beyond ASCII is about to be converted.

// Loads it (once) if `bytes` hold anything beyond ASCII.
void UseLocalEncodingFor(std::string_view bytes);
