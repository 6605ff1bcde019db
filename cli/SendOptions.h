#pragma once

#include "OptionHelp.h"

// vokra-notice-send's options as --help and the README list them, in order.
inline constexpr OptionHelp sendOptions[] = {
#define VOKRA_OPTION(name, shortName, longName, value, help, manual) {shortName, longName, value, help},
#include "SendOptions.def"
#undef VOKRA_OPTION
};

// The same options for the parser, in the same order.
enum class SendOption
{
#define VOKRA_OPTION(name, shortName, longName, value, help, manual) name,
#include "SendOptions.def"
#undef VOKRA_OPTION
};
