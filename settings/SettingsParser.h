#pragma once

#include "ByteSource.h"
#include "ServerSettings.h"

#include <string_view>

// Reads the notice.ini format from raw bytes: a "[Server]" header line, then
// words separated by space, tab, '=' and line ends, taken as key/value pairs
// with the keys "host" and "port". Returns false on any departure from the
// format. Values read before a failure are left in `settings`.
//
// Bytes are never translated. A zero byte anywhere makes the load fail: the
// file is not text then, and a host cut short at that byte would send
// notices to some other machine.
bool ParseServerSettings(ByteSource& source, ServerSettings& settings);

bool ParseServerSettings(std::string_view bytes, ServerSettings& settings);
