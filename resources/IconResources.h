#pragma once

#include <wx/iconbndl.h>
#include <wx/string.h>

// Linux counterpart of the Windows icon resource in vokra-notice.rc: the PNGs in
// resources/icons are compiled into the program, so no icon file has to be installed.
// Names compare case-insensitively, as Windows resource names do.
//
// Returns every image stored under `name` ("APPICON"), or an empty bundle if none.
wxIconBundle LoadIconResource(const wxString& name);
