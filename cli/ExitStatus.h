#pragma once

// The command line's exit statuses, from ExitStatuses.def. Spelled out there
// so the program builds where <sysexits.h> does not exist (Windows).
namespace ExitStatus
{
#define VOKRA_EXIT_STATUS(status, name, meaning) constexpr int name = status;
#include "ExitStatuses.def"
#undef VOKRA_EXIT_STATUS

struct Row
{
    int status;
    const char* meaning;
};

// Every status with its meaning, in the order the help and the manual list them.
constexpr Row rows[] = {
#define VOKRA_EXIT_STATUS(status, name, meaning) {status, meaning},
#include "ExitStatuses.def"
#undef VOKRA_EXIT_STATUS
};
} // namespace ExitStatus
