// The installer's values (NOTICE_HOST and NOTICE_PORT, as the setup actions
// pass them on): whatever the check accepts is written to notice.ini and
// must read back through the notice.ini reader exactly as given; whatever it
// refuses is said on one line a log can show. In the C and C.UTF-8 locales.
//
// Input: one byte giving the host's length, the host, then the port.

#include "OptionNumbers.h"
#include "PortNumber.h"
#include "SettingsParser.h"
#include "SettingsWriter.h"
#include "FuzzLocales.h"
#include "Require.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace
{
void CheckValues(std::string_view host, std::string_view port)
{
    const std::string problem = ServerSettingsProblem(host, port);
    if (!problem.empty())
    {
        for (const char c : problem)
            Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        return;
    }
    // As the setup actions write it.
    const std::optional<std::uint16_t> number = ParsePortNumber(port);
    Require(number);
    const std::string file = ServerSettingsText(host, *number);

    ServerSettings read;
    read.serverPort = 0xFFFFFFFFu; // so that a port the reader never set shows
    Require(ParseServerSettings(file, read));
    Require(read.serverHost == host);
    Require(read.serverPort == *number);
    // The port as typed means to the file's reader what it means to the check.
    Require(ParsePortWord(port) == *number);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t hostLength = std::min<std::size_t>(data[0], rest.size());
    const std::string_view host = rest.substr(0, hostLength);
    const std::string_view port = rest.substr(hostLength);

    InEachLocale([&] { CheckValues(host, port); });
    return 0;
}
