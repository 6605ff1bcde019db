/*
 * Hands argument bytes on unchanged and decodes them only when wide text is asked for.
 */
#include "ProgramArguments.h"

#include "LocalText.h"

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    // Skips argv[0], so argc must be at least 1.
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::wstring ArgumentText(std::string_view argument) { return FromLocalBytes(argument, L'?'); }

std::string ArgumentInLocalEncoding(const std::string& argument) { return argument; }
