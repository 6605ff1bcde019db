// vokra-notice-send: sends one notice from a script, with the same reader,
// text conversion, packet and connection as the window.

#include "CommandLine.h"
#include "ExitStatus.h"
#include "HostAndPort.h"
#include "NoticeMessage.h"

#include "LocalEncoding.h"
#include "NoticeConnection.h"
#include "NoticePacket.h"
#include "SettingsFile.h"
#include "VokraVersion.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace
{
constexpr const char* programName = "vokra-notice-send";
// Standard input past this is not read: no notice could use it.
constexpr std::size_t standardInputLimit = 16 * 1024 * 1024;

int Fail(int status, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", programName, what.c_str());
    return status;
}

struct Input
{
    std::string bytes;
    bool overflow = false; // more than standardInputLimit bytes
    bool failed = false;
};

Input ReadStandardInput()
{
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY); // CR LF reaches the conversion as it is
#endif
    Input input;
    char buffer[64 * 1024];
    for (;;)
    {
        const std::size_t count = std::fread(buffer, 1, sizeof buffer, stdin);
        const std::size_t room = standardInputLimit - input.bytes.size();
        input.bytes.append(buffer, count < room ? count : room);
        if (count > room)
        {
            input.overflow = true;
            break;
        }
        if (count < sizeof buffer)
        {
            input.failed = std::ferror(stdin) != 0;
            break;
        }
    }
    return input;
}

std::string ServerName(const ServerSettings& server)
{
    return HostAndPort(server.serverHost, server.serverPort);
}

std::string SecondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

// Settings from notice.ini (or --config), then --host and --port over them.
int ReadServer(const SendOptions& options, ServerSettings& server)
{
    if (options.NeedsSettingsFile())
    {
        const SettingsFileResult loaded = LoadSettingsFile(options.configPath, server);
        switch (loaded.status)
        {
        case SettingsFileStatus::Loaded:
            break;
        case SettingsFileStatus::CannotOpen:
            return Fail(ExitStatus::CannotOpenSettings,
                        "cannot open " + options.configPath + ": " + loaded.reason);
        case SettingsFileStatus::NotRegularFile:
            return Fail(ExitStatus::CannotOpenSettings,
                        "cannot open " + options.configPath + ": not a regular file");
        case SettingsFileStatus::Malformed:
            return Fail(ExitStatus::MalformedSettings,
                        options.configPath + " is malformed: it must start with the line [Server]"
                        " followed by host and port values");
        }
        if (options.verbose)
            std::fprintf(stderr, "%s: server %s from %s\n", programName, ServerName(server).c_str(),
                         options.configPath.c_str());
    }
    if (options.host)
        server.serverHost = *options.host;
    if (options.port)
        server.serverPort = *options.port;
    return ExitStatus::Sent;
}

int Deliver(const SendOptions& options, const ServerSettings& server, const std::string& packet)
{
    using Clock = NoticeConnection::Clock;
    const auto started = Clock::now();
    const auto deadline = started + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(options.timeoutSeconds));
    NoticeConnection connection;
    SendResult result = connection.Connect(server.serverHost, server.serverPort, deadline);
    if (result.Succeeded())
        result = connection.WriteAll(packet, deadline);
    connection.Close();

    const std::string name = ServerName(server);
    const std::string because = result.reason.empty() ? "" : ": " + result.reason;
    switch (result.outcome)
    {
    case SendOutcome::Sent:
        if (options.verbose)
        {
            const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            std::fprintf(stderr, "%s: sent %zu bytes to %s in %.1f ms\n", programName, packet.size(),
                         name.c_str(), milliseconds);
        }
        return ExitStatus::Sent;
    case SendOutcome::NoServer:
        return Fail(ExitStatus::NoSuchHost, "no server to send to at " + name + because);
    case SendOutcome::LookupFailed:
        return Fail(ExitStatus::NoSuchHost, "host '" + server.serverHost + "' does not resolve (server " + name + ")" + because);
    case SendOutcome::Refused:
        return Fail(ExitStatus::Unavailable, "connection refused by " + name + because);
    case SendOutcome::Unreachable:
        return Fail(ExitStatus::Unavailable, "cannot reach " + name + because);
    case SendOutcome::TimedOut:
    case SendOutcome::Cancelled: // nothing cancels here; counted as the time running out
        return Fail(ExitStatus::TimedOut, "timed out after " + SecondsText(options.timeoutSeconds)
                                              + " s sending to " + name);
    case SendOutcome::WriteFailed:
        return Fail(ExitStatus::WriteFailed, "connection to " + name + " failed while writing" + because);
    }
    return ExitStatus::WriteFailed;
}

int Run(const std::vector<std::string>& arguments)
{
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    switch (parsed.action)
    {
    case ParsedCommandLine::Action::Help:
        std::fputs(UsageText(), stdout);
        return ExitStatus::Sent;
    case ParsedCommandLine::Action::Version:
        std::printf("%s %s\n", programName, VOKRA_VERSION_STRING);
        return ExitStatus::Sent;
    case ParsedCommandLine::Action::UsageError:
        return Fail(ExitStatus::Usage, parsed.error + " (see " + programName + " --help)");
    case ParsedCommandLine::Action::Send:
        break;
    }
    const SendOptions& options = parsed.options;

    std::string text;
    bool overflow = false;
    if (options.MessageFromStandardInput())
    {
        Input input = ReadStandardInput();
        if (input.failed)
            return Fail(ExitStatus::WriteFailed, "cannot read the message from standard input");
        overflow = input.overflow;
        text = overflow ? std::move(input.bytes) : std::string(WithoutFinalLineBreak(input.bytes));
    }
    else
        text = JoinWords(options.words);

    const NoticeMessage message = MakeNoticeMessage(text, options.truncate);
    const std::string more = overflow ? "more than " : "";
    if (message.tooLong || (overflow && !options.truncate))
        return Fail(ExitStatus::MessageTooLong,
                    "message is " + more + std::to_string(message.fullLength) + " bytes, over the "
                        + std::to_string(MaxNoticeLength) + " a notice carries; nothing sent (--truncate cuts it)");
    if (message.dropped > 0 || overflow)
        std::fprintf(stderr, "%s: message cut to %zu bytes: dropped %s%zu of %s%zu\n", programName,
                     message.bytes.size(), more.c_str(), message.dropped, more.c_str(), message.fullLength);

    const std::string packet = BuildNoticePacket(message.bytes);
    if (options.dryRun)
    {
        std::printf("%s\n", HexLine(packet).c_str());
        return ExitStatus::Sent;
    }

    ServerSettings server;
    if (const int status = ReadServer(options, server); status != ExitStatus::Sent)
        return status;
    return Deliver(options, server, packet);
}
} // namespace

int main(int argc, char** argv)
{
    // The message is in the user's encoding, as the window's text is (and,
    // like the window, UTF-8 when a UTF-8 locale is named but not installed).
    // Only the character set: the rest of the locale is not used, and not loaded.
    UseLocalEncoding();
    return Run(std::vector<std::string>(argv + 1, argv + argc));
}
