#pragma once

#include <wx/iconbndl.h>
#include <wx/string.h>

// Linux counterpart of the Windows icon resource in vokra-notice.rc: the images in
// resources/icons are compiled into the program, so the window needs no icon file.
// They are stored as raw RGBA pixels (the .rgba twins of the PNGs), so nothing is
// decoded at start-up.
// Names compare case-insensitively, as Windows resource names do.
//
// Returns every image stored under `name` ("APPICON"), or an empty bundle if none.
wxIconBundle LoadIconResource(const wxString& name);
