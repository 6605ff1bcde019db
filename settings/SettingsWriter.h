#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// notice.ini written for the reader (SettingsParser): what an installer puts
// in place from the values an administrator gave it.

// Why `host` and `port` cannot go into notice.ini as given, in one line for
// the person who gave them; empty when they can. The port follows the command
// line's --port rule (ParsePortNumber). The host must be one word the reader reads back whole:
// not empty, no space, tab or '=' (they end a word), no line break or other
// control character (which would change what the file says).
std::string ServerSettingsProblem(std::string_view host, std::string_view port);

// The file's text for values ServerSettingsProblem accepts, with CR LF line
// ends, as Windows editors keep them.
std::string ServerSettingsText(std::string_view host, std::uint16_t port);
