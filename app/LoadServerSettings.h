#pragma once

#include "ServerSettings.h"

#include <wx/string.h>

// Reads host and port from the settings file at `path` (the bare name
// "notice.ini" at start-up, so the working directory is searched), through
// the toolkit's file stream. A file that cannot be opened reads as empty and
// so fails; the toolkit's file stream logs why it could not open it, and that
// report is left for the toolkit to show. Anything that is not a regular file
// fails at once, unopened.
bool LoadServerSettings(ServerSettings& settings, const wxString& path);
