// The command line's input surface: argument words or standard input bytes,
// through the option parser and the message rules, into the packet. Checks
// what a server relies on, in the C and the C.UTF-8 locales.
//
// Input: one byte of mode (bit 0: standard input rather than arguments,
// bit 1: --truncate), then the bytes; as arguments they are split at zero
// bytes (no argument can hold one).

#include "CommandLine.h"
#include "NoticeMessage.h"
#include "NoticePacket.h"
#include "FuzzLocales.h"
#include "Require.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> SplitAtZeroBytes(const std::string& bytes)
{
    std::vector<std::string> words(1);
    for (const char c : bytes)
    {
        if (c == '\0')
            words.emplace_back();
        else
            words.back() += c;
    }
    return words;
}

void CheckMessage(const std::string& input, bool truncate)
{
    const NoticeMessage message = MakeNoticeMessage(input, truncate);
    if (message.tooLong)
    {
        Require(!truncate);
        Require(message.fullLength > MaxNoticeLength);
        return;
    }
    Require(message.bytes.size() <= MaxNoticeLength);
    Require(message.bytes.size() + message.dropped == message.fullLength);
    Require(truncate || message.dropped == 0);
    // The cut keeps the beginning of what the whole message would have been.
    const NoticeMessage whole = MakeNoticeMessage(input, false);
    Require(whole.bytes.compare(0, message.bytes.size(), message.bytes) == 0);

    const std::string packet = BuildNoticePacket(message.bytes).value();
    Require(packet.size() == NoticePacketLength(message.bytes.size()));
    Require(static_cast<unsigned char>(packet[0]) == packet.size());
    Require(packet[1] == '\0' && packet[2] == '\x0B' && packet[3] == '\0');
    Require(packet.find('\0', NoticeHeaderLength) == packet.size() - 1); // zero only at the end
    Require(message.bytes.find('\r') == std::string::npos);
}

void CheckInput(const std::uint8_t* data, std::size_t size)
{
    const bool fromStandardInput = (data[0] & 1) != 0;
    const bool truncate = (data[0] & 2) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    if (fromStandardInput)
    {
        CheckMessage(std::string(WithoutFinalLineBreak(bytes)), truncate);
        return;
    }
    std::vector<std::string> arguments = SplitAtZeroBytes(bytes);
    if (truncate)
        arguments.insert(arguments.begin(), "--truncate");
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (parsed.action == ParsedCommandLine::Action::UsageError)
    {
        Require(!parsed.error.empty() && parsed.error.find('\n') == std::string::npos);
        return;
    }
    if (parsed.action != ParsedCommandLine::Action::Send)
        return;
    const SendOptions& options = parsed.options;
    Require(options.timeoutSeconds > 0 && options.timeoutSeconds <= 86400);
    if (!options.MessageFromStandardInput())
        CheckMessage(JoinWords(options.words), options.truncate);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzLocales& locales = TestLocales();
    if (size < 1)
        return 0;
    const locale_t previous = uselocale(locales.c);
    CheckInput(data, size);
    uselocale(locales.utf8);
    CheckInput(data, size);
    uselocale(previous);
    return 0;
}
