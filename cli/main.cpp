// vokra-notice-send: sends one notice from a script, with the same reader,
// text conversion, packet and connection as the window.

#include "CommandLine.h"
#include "EncodingOnDemand.h"
#include "ExitStatus.h"
#include "HostAndPort.h"
#include "MessageOutput.h"
#include "NoticeMessage.h"
#include "OneLine.h"
#include "ProgramArguments.h"

#include "HexBytes.h"
#include "LocalText.h"
#include "NoticeConnection.h"
#include "NoticePacket.h"
#include "SettingsFile.h"
#include "VokraVersion.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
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

// One line on standard error, in message text (MessageOutput.h).
void Say(const std::string& what)
{
    WriteMessage(stderr, std::string(programName) + ": " + what + "\n");
}

int Fail(int status, const std::string& what)
{
    Say(what);
    return status;
}

struct Input
{
    std::string bytes;
    bool overflow = false; // more than standardInputLimit bytes
    bool failed = false;
    int error = 0; // why it failed
};

Input ReadStandardInput()
{
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY); // CR LF reaches the conversion as it is
#endif
    Input input;
    char buffer[64 * 1024];
    errno = 0;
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
            input.error = errno;
            break;
        }
    }
    return input;
}

// The host as the user wrote it: --host's argument (on Windows whole, though
// the lookup gets it in the code page) or the settings file's bytes.
std::string HostInMessage(const SendOptions& options, const ServerSettings& server)
{
    return OneLine(options.host ? ArgumentInMessage(*options.host)
                                : LocalBytesInMessage(server.serverHost));
}

std::string ServerName(const SendOptions& options, const ServerSettings& server)
{
    return HostAndPort(HostInMessage(options, server), server.serverPort);
}

// The system's reason, for the end of a message; empty when it gave none.
std::string Because(int error)
{
    return error == 0 ? "" : ": " + LocalBytesInMessage(std::strerror(error));
}

// What went to standard output must have reached it, as coreutils'
// close_stdout has it: a full disk or a closed descriptor shows only when the
// buffer is flushed, at the close.
int FinishStandardOutput()
{
    const bool failedBefore = std::ferror(stdout) != 0;
    errno = 0;
    if (std::fclose(stdout) == 0 && !failedBefore)
        return EXIT_SUCCESS;
    return Fail(ExitStatus::OutputFailed, "cannot write to standard output" + Because(errno));
}

std::string SecondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

// A path from the command line as its user gave it, on one line.
std::string PathForMessage(const std::string& path) { return OneLine(ArgumentInMessage(path)); }

// Where the host and the port each came from, for -v.
std::string ServerSources(const SendOptions& options, const ServerSettings& server)
{
    const std::string file = PathForMessage(options.configPath);
    if (options.host && options.port)
        return "server " + ServerName(options, server) + " from --host and --port"
               + (options.NeedsSettingsFile() ? " (" + file + " read, not used)"
                                              : ", no settings file read");
    if (!options.host && !options.port)
        return "server " + ServerName(options, server) + " from " + file;
    const std::string host
        = "host " + HostInMessage(options, server) + " from " + (options.host ? "--host" : file);
    const std::string port
        = "port " + std::to_string(server.serverPort) + " from " + (options.port ? "--port" : file);
    return host + ", " + port;
}

// Settings from notice.ini (or --config), then --host and --port over them.
// The exit status of a failure, said on standard error; nothing once read.
std::optional<int> ReadServer(const SendOptions& options, ServerSettings& server)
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
                        "cannot open " + PathForMessage(options.configPath) + ": "
                            + LocalBytesInMessage(loaded.reason));
        case SettingsFileStatus::NotRegularFile:
            return Fail(ExitStatus::CannotOpenSettings, "cannot open "
                                                            + PathForMessage(options.configPath)
                                                            + ": not a regular file");
        case SettingsFileStatus::Malformed:
            return Fail(ExitStatus::MalformedSettings,
                        PathForMessage(options.configPath)
                            + " is malformed: it must start with the line [Server]"
                              " followed by host and port values");
        }
    }
    if (options.host)
        server.serverHost = ArgumentInLocalEncoding(*options.host);
    if (options.port)
        server.serverPort = *options.port;
    if (options.verbose)
        Say(ServerSources(options, server));
    return std::nullopt;
}

int Deliver(const SendOptions& options, const ServerSettings& server, const std::string& packet)
{
    using Clock = NoticeConnection::Clock;
    const auto started = Clock::now();
    const auto timeout = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(options.timeoutSeconds));
    // One total for the whole send: a script knows the longest it is held.
    NoticeConnection connection(server.serverHost, server.serverPort, packet,
                                SendLimits::Total(timeout));
    const SendResult result = connection.Send();
    connection.Close();

    const std::string name = ServerName(options, server);
    const std::string because
        = result.reason.empty() ? "" : ": " + LocalBytesInMessage(result.reason);
    switch (result.outcome)
    {
    case SendOutcome::Sent:
        if (options.verbose)
        {
            const double milliseconds
                = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            char took[32];
            std::snprintf(took, sizeof took, "%.1f", milliseconds);
            Say("sent " + std::to_string(packet.size()) + " bytes to " + name + " in " + took
                + " ms, " + (result.acknowledged ? "acknowledged by " : "handed to the system for ")
                + result.address);
        }
        return ExitStatus::Sent;
    case SendOutcome::NoServer:
        return Fail(ExitStatus::NoSuchHost, "no server to send to at " + name + because);
    case SendOutcome::LookupFailed:
        return Fail(ExitStatus::NoSuchHost, "host '" + HostInMessage(options, server)
                                                + "' does not resolve (server " + name + ")"
                                                + because);
    case SendOutcome::Refused:
        return Fail(ExitStatus::Unavailable, "connection refused by " + name + because);
    case SendOutcome::Unreachable:
        return Fail(ExitStatus::Unavailable, "cannot reach " + name + because);
    case SendOutcome::TimedOut:
    case SendOutcome::Cancelled: // nothing cancels here; counted as the time running out
        return Fail(ExitStatus::TimedOut, "timed out after " + SecondsText(options.timeoutSeconds)
                                              + " s sending to " + name);
    case SendOutcome::Unacknowledged:
        return Fail(ExitStatus::TimedOut, "timed out after " + SecondsText(options.timeoutSeconds)
                                              + " s: " + name
                                              + " never acknowledged the notice");
    case SendOutcome::WriteFailed:
        return Fail(ExitStatus::WriteFailed,
                    "connection to " + name + " failed while writing" + because);
    }
    return ExitStatus::WriteFailed;
}

int Run(const std::vector<std::string>& arguments)
{
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    switch (parsed.action)
    {
    case ParsedCommandLine::Action::Help:
        WriteMessage(stdout, UsageText());
        return FinishStandardOutput();
    case ParsedCommandLine::Action::Version:
        WriteMessage(stdout, std::string(programName) + " " + VOKRA_VERSION_STRING + "\n");
        return FinishStandardOutput();
    case ParsedCommandLine::Action::UsageError:
        return Fail(ExitStatus::Usage,
                    ArgumentInMessage(parsed.error) + " (see " + programName + " --help)");
    case ParsedCommandLine::Action::Send:
        break;
    }
    const SendOptions& options = parsed.options;

    std::wstring text;
    bool overflow = false;
    if (options.MessageFromStandardInput())
    {
        Input input = ReadStandardInput();
        if (input.failed)
            return Fail(ExitStatus::WriteFailed,
                        "cannot read the message from standard input" + Because(input.error));
        overflow = input.overflow;
        UseLocalEncodingFor(input.bytes);
        text = FromLocalBytes(overflow ? input.bytes : WithoutFinalLineBreak(input.bytes), L'?');
    }
    else
        text = ArgumentText(JoinWords(options.words));

    const NoticeMessage message = MakeNoticeMessage(text, options.truncate);
    const std::string more = overflow ? "more than " : "";
    if (message.tooLong || (overflow && !options.truncate))
        return Fail(ExitStatus::MessageTooLong,
                    "message is " + more + std::to_string(message.fullLength) + " bytes, over the "
                        + std::to_string(MaxNoticeLength)
                        + " a notice carries; nothing sent (--truncate cuts it)");
    if (message.dropped > 0 || overflow)
        Say("message cut to " + std::to_string(message.bytes.size()) + " bytes: dropped " + more
            + std::to_string(message.dropped) + " of " + more + std::to_string(message.fullLength));

    // Held to the limit above; the packet itself refuses no less.
    const std::optional<std::string> packet = BuildNoticePacket(message.bytes);
    if (!packet)
        return Fail(ExitStatus::MessageTooLong, "message does not fit in a notice; nothing sent");
    if (options.dryRun)
    {
        WriteMessage(stdout, HexBytes(*packet) + "\n");
        return FinishStandardOutput();
    }

    ServerSettings server;
    if (const std::optional<int> failed = ReadServer(options, server))
        return *failed;
    return Deliver(options, server, *packet);
}
} // namespace

int main(int argc, char** argv)
{
    // The message is in the user's encoding, as the window's text is (and,
    // like the window, UTF-8 when a UTF-8 locale is named but not installed).
    // Only the character set: the rest of the locale is not used, and not loaded.
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    for (const std::string& argument : arguments)
        UseLocalEncodingFor(argument);
    return Run(arguments);
}
