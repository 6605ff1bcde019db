#pragma once

#include "ServerSettings.h"

#include <string>

// Loading notice.ini from a plain file, for front ends without a toolkit.

enum class SettingsFileStatus
{
    Loaded,
    CannotOpen,     // missing, no permission...: `reason` has the system's words
    NotRegularFile, // a directory, FIFO or device: refused before reading
    Malformed,      // opened and read, but not in the notice.ini format
};

struct SettingsFileResult
{
    SettingsFileStatus status = SettingsFileStatus::Loaded;
    std::string reason; // the system's text for CannotOpen, empty otherwise
};

SettingsFileResult LoadSettingsFile(const std::string& path, ServerSettings& settings);
