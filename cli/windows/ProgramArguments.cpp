#include "ProgramArguments.h"

#include "LocalText.h"

#include <windows.h>

#include <shellapi.h>

std::vector<std::string> ProgramArguments(int /*argc*/, char** /*argv*/)
{
    // argv has been through the ANSI code page, with best-fit look-alikes
    // for what it lacks: the wide command line is what the user typed.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i)
        arguments.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

std::wstring ArgumentText(std::string_view argument) { return WideFromUtf8(argument); }

std::string ArgumentInLocalEncoding(const std::string& argument)
{
    return ToLocalBytes(WideFromUtf8(argument)).bytes;
}
