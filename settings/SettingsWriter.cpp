#include "SettingsWriter.h"

#include "OneLine.h"
#include "OptionNumbers.h"

namespace
{
bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }
} // namespace

std::string ServerSettingsProblem(std::string_view host, std::string_view port)
{
    if (host.empty())
        return "the host is empty";
    for (const char c : host)
    {
        if (IsControl(static_cast<unsigned char>(c)))
            return "the host " + SingleQuoted(host)
                   + " holds a line break or other control character";
        if (c == ' ' || c == '=')
            return "the host " + SingleQuoted(host) + " holds '" + c
                   + "', which would end it in notice.ini";
    }
    if (!ParsePortNumber(port))
        return std::string("the port must be ") + PortRule + ", not " + SingleQuoted(port);
    return {};
}

std::string ServerSettingsText(std::string_view host, std::uint16_t port)
{
    return "[Server]\r\nhost=" + std::string(host) + "\r\nport=" + std::to_string(port) + "\r\n";
}
