#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>

// No host name is longer than this (the DNS limit), so nothing longer needs to
// be shown whole; laying out megabytes of label text would freeze the window.
constexpr std::size_t MaxShownHostBytes = 253;

// The host as the window shows it: whole when it is no longer than a host
// name can be, else its first MaxShownHostBytes bytes (never splitting a
// UTF-8 character) followed by an ellipsis.
wxString HostForDisplay(const std::string& host);
