#include "SettingsWriter.h"

#include "PortNumber.h"

#include <cstdio>

namespace
{
bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Text as a person reads it back in a log, quoted: printable ASCII as it is,
// any other byte as \xNN, so that the message stays on one line.
std::string Quoted(std::string_view text)
{
    std::string shown = "'";
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F)
        {
            shown += c;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        shown += escaped;
    }
    return shown + "'";
}
} // namespace

std::string ServerSettingsProblem(std::string_view host, std::string_view port)
{
    if (host.empty())
        return "the host is empty";
    for (const char c : host)
    {
        if (IsControl(static_cast<unsigned char>(c)))
            return "the host " + Quoted(host) + " holds a line break or other control character";
        if (c == ' ' || c == '=')
            return "the host " + Quoted(host) + " holds '" + c
                   + "', which would end it in notice.ini";
    }
    if (!ParsePortArgument(port))
        return "the port must be a whole number from 0 to 65535, not " + Quoted(port);
    return {};
}

std::string ServerSettingsText(std::string_view host, std::uint16_t port)
{
    return "[Server]\r\nhost=" + std::string(host) + "\r\nport=" + std::to_string(port) + "\r\n";
}
