#pragma once

#include "LocalText.h"

#include <wx/string.h>

#include <string>

// Where the window's text meets the core's wide-character conversion: every
// crossing between wxString and local bytes goes through here.

// The message as local bytes, cut to `maxBytes` as the core cuts; the count
// of characters used is in the string's own units, ready for Left().
LocalBytes MessageToLocalBytes(const wxString& text, std::size_t maxBytes = std::string::npos);

// Local bytes (a host read from notice.ini) for display.
wxString LocalBytesForDisplay(const std::string& bytes);
