// vokra-notice-listener: a tiny loopback listener that prints every notice it
// receives, so a newcomer can watch notices arrive and tests and scripts have
// a real receiver to send to. POSIX sockets only, one connection at a time.

#include "LocalText.h"
#include "NoticePacketDecoder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr const char* ProgramName = "vokra-notice-listener";
constexpr int ExitRuntimeError = 1;
constexpr int ExitUsage = 2;

constexpr double DefaultIdleSeconds = 10.0;
// Keeps deadlines far from the clock's range limits.
constexpr double MaxSeconds = 1e8;

struct Options
{
    std::string host = "127.0.0.1";
    unsigned port = 0;
    std::string portFile;
    std::optional<unsigned long> maxConnections;
    std::optional<double> timeoutSeconds;
    double idleSeconds = DefaultIdleSeconds;
    bool help = false;
};

void PrintUsage(std::FILE* out)
{
    std::fprintf(out,
                 "Usage: %s [options]\n"
                 "\n"
                 "Demo listener for Vokra notices: accepts TCP connections on a loopback\n"
                 "address and prints one line per connection, describing the notice packet\n"
                 "it carried or what was wrong with it. Nothing is sent back.\n"
                 "\n"
                 "Options:\n"
                 "  --host ADDRESS         loopback IPv4 address to listen on, in 127.0.0.0/8,\n"
                 "                         or \"localhost\" (default 127.0.0.1)\n"
                 "  --port N               TCP port; 0 lets the system choose (default 0)\n"
                 "  --port-file PATH       once listening, write the port number to PATH\n"
                 "                         (replaced atomically, for scripts to wait on)\n"
                 "  --max-connections N    exit after N connections (default: no limit)\n"
                 "  --timeout SECONDS      exit after SECONDS in total (default: no limit)\n"
                 "  --idle-timeout SECONDS drop a connection that stays silent this long\n"
                 "                         before its packet is complete (default 10)\n"
                 "  --help                 show this help and exit\n"
                 "\n"
                 "Output: \"listening on HOST:PORT\", then one line per connection, as soon\n"
                 "as its packet is complete (the length in its header says when) or its\n"
                 "stream ends; text is shown in the locale's encoding, with control\n"
                 "characters and bytes that do not decode as \\xHH. For example:\n"
                 "  #1 from 127.0.0.1:50412: notice (10 bytes, code 11): \"Hello\"\n"
                 "  #2 from 127.0.0.1:50413: malformed packet (missing terminator): 7 bytes: 07 00 "
                 "0B 00 41 42 43\n"
                 "  #3 from 127.0.0.1:50414: dropped (idle for 10 s with the packet incomplete): 0 "
                 "bytes so far\n"
                 "\n"
                 "Exit status: 0 when stopped by --max-connections, --timeout, SIGINT or\n"
                 "SIGTERM; 1 on a runtime error; 2 on bad options.\n",
                 ProgramName);
}

[[noreturn]] void UsageError(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", ProgramName,
                 message.c_str(), ProgramName);
    std::exit(ExitUsage);
}

bool ParseUnsigned(const std::string& text, unsigned long max, unsigned long& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    unsigned long result = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        const unsigned long digit = static_cast<unsigned long>(c - '0');
        if (result > (max - digit) / 10)
            return false;
        result = result * 10 + digit;
    }
    value = result;
    return true;
}

// Plain decimals only: strtod alone would also take "inf", "nan" and hex.
bool ParsePositiveSeconds(const std::string& text, double& value)
{
    if (text.empty() || text.size() > 32)
        return false;
    bool sawDigit = false;
    bool sawPoint = false;
    for (char c : text)
    {
        if (c >= '0' && c <= '9')
            sawDigit = true;
        else if (c == '.' && !sawPoint)
            sawPoint = true;
        else
            return false;
    }
    if (!sawDigit)
        return false;
    value = std::strtod(text.c_str(), nullptr);
    return value > 0.0 && value <= MaxSeconds;
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        std::string value;
        bool hasInlineValue = false;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos)
        {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasInlineValue = true;
        }
        auto takeValue = [&]() -> std::string {
            if (hasInlineValue)
                return value;
            if (i + 1 >= argc)
                UsageError("option " + arg + " needs a value");
            return argv[++i];
        };

        if (arg == "--help" || arg == "-h")
        {
            if (hasInlineValue)
                UsageError("option --help takes no value");
            options.help = true;
        }
        else if (arg == "--host")
        {
            options.host = takeValue();
        }
        else if (arg == "--port")
        {
            const std::string text = takeValue();
            unsigned long port = 0;
            if (!ParseUnsigned(text, 65535, port))
                UsageError("--port must be a number from 0 to 65535, not '" + text + "'");
            options.port = static_cast<unsigned>(port);
        }
        else if (arg == "--port-file")
        {
            options.portFile = takeValue();
            if (options.portFile.empty())
                UsageError("--port-file needs a non-empty path");
        }
        else if (arg == "--max-connections")
        {
            const std::string text = takeValue();
            unsigned long count = 0;
            if (!ParseUnsigned(text, ULONG_MAX, count) || count == 0)
                UsageError("--max-connections must be a whole number of at least 1, not '" + text
                           + "'");
            options.maxConnections = count;
        }
        else if (arg == "--timeout" || arg == "--idle-timeout")
        {
            const std::string text = takeValue();
            double seconds = 0;
            if (!ParsePositiveSeconds(text, seconds))
                UsageError(arg + " must be a number of seconds above 0 (at most 100000000), not '"
                           + text + "'");
            if (arg == "--timeout")
                options.timeoutSeconds = seconds;
            else
                options.idleSeconds = seconds;
        }
        else
        {
            UsageError("unknown argument '" + std::string(argv[i]) + "'");
        }
    }
    return options;
}

// This is a demo: it must never be reachable from another machine.
in_addr ResolveLoopbackHost(const std::string& host)
{
    const std::string numeric = host == "localhost" ? "127.0.0.1" : host;
    in_addr address{};
    if (inet_pton(AF_INET, numeric.c_str(), &address) != 1)
    {
        if (host.find(':') != std::string::npos)
            UsageError("--host '" + host
                       + "': only IPv4 loopback addresses (127.0.0.0/8) are supported");
        UsageError("--host '" + host
                   + "' is not an IPv4 address; use a loopback address such as 127.0.0.1");
    }
    if ((ntohl(address.s_addr) >> 24) != 127)
        UsageError("refusing to listen on " + host
                   + ": this demo listens on loopback addresses (127.0.0.0/8) only");
    return address;
}

// --- signals --------------------------------------------------------------

// Self-pipe: the handler makes this readable, and every poll() watches it,
// so a signal can never slip in between a check and a wait.
int g_stopPipe[2] = {-1, -1};
volatile sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int signal)
{
    const int savedErrno = errno;
    g_stopSignal = signal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = write(g_stopPipe[1], &byte, 1);
    errno = savedErrno;
}

bool SetFlags(int fd, int fdFlags, int statusFlags)
{
    const int fdOld = fcntl(fd, F_GETFD);
    const int statusOld = fcntl(fd, F_GETFL);
    return fdOld >= 0 && statusOld >= 0 && fcntl(fd, F_SETFD, fdOld | fdFlags) == 0
           && fcntl(fd, F_SETFL, statusOld | statusFlags) == 0;
}

bool InstallStopHandlers()
{
    if (pipe(g_stopPipe) != 0)
        return false;
    if (!SetFlags(g_stopPipe[0], FD_CLOEXEC, O_NONBLOCK)
        || !SetFlags(g_stopPipe[1], FD_CLOEXEC, O_NONBLOCK))
        return false;
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

// --- output ---------------------------------------------------------------

// Readers sit at the other end of a pipe, so every line goes out at once.
void EmitLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string FormatSeconds(double seconds)
{
    char buffer[32];
    if (seconds == std::floor(seconds))
        std::snprintf(buffer, sizeof buffer, "%.0f", seconds);
    else
        std::snprintf(buffer, sizeof buffer, "%g", seconds);
    return buffer;
}

std::string FormatEndpoint(const sockaddr_in& address)
{
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

bool WritePortFile(const std::string& path, unsigned port)
{
    // Write beside the target and rename, so a script polling for the file
    // never reads a half-written number.
    const std::string temp = path + ".tmp." + std::to_string(getpid());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", ProgramName, temp.c_str(),
                     std::strerror(errno));
        return false;
    }
    const std::string content = std::to_string(port) + "\n";
    const bool written
        = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    const int writeErrno = errno;
    if (close(fd) != 0 || !written)
    {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", ProgramName, temp.c_str(),
                     std::strerror(written ? errno : writeErrno));
        unlink(temp.c_str());
        return false;
    }
    if (rename(temp.c_str(), path.c_str()) != 0)
    {
        std::fprintf(stderr, "%s: cannot rename %s to %s: %s\n", ProgramName, temp.c_str(),
                     path.c_str(), std::strerror(errno));
        unlink(temp.c_str());
        return false;
    }
    return true;
}

// --- connections ------------------------------------------------------------

// Milliseconds for poll(), rounded up so a wait never ends just short of
// its deadline and spins.
int PollMillisUntil(Clock::time_point until)
{
    const auto left = until - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    const auto millis = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return millis > INT_MAX ? INT_MAX : static_cast<int>(millis);
}

Clock::duration ToDuration(double seconds)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

enum class ReadEnd
{
    PacketComplete,
    EndOfStream,
    Idle,
    ListenerTimeout,
    Stopping,
    Error
};

struct ConnectionRead
{
    ReadEnd end = ReadEnd::EndOfStream;
    std::string bytes;
    int error = 0;
};

ConnectionRead ReadConnection(int fd, Clock::duration idle,
                              std::optional<Clock::time_point> deadline)
{
    ConnectionRead result;
    char buffer[4096];
    auto idleUntil = Clock::now() + idle;
    for (;;)
    {
        const bool deadlineFirst = deadline && *deadline <= idleUntil;
        const auto waitUntil = deadlineFirst ? *deadline : idleUntil;
        if (Clock::now() >= waitUntil)
        {
            result.end = deadlineFirst ? ReadEnd::ListenerTimeout : ReadEnd::Idle;
            return result;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {g_stopPipe[0], POLLIN, 0}};
        const int ready = poll(fds, 2, PollMillisUntil(waitUntil));
        if (ready < 0)
        {
            if (errno == EINTR)
                continue;
            result.end = ReadEnd::Error;
            result.error = errno;
            return result;
        }
        if (fds[1].revents != 0)
        {
            result.end = ReadEnd::Stopping;
            return result;
        }
        if (fds[0].revents == 0)
            continue; // woke for the time check at the top

        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got < 0)
        {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            result.end = ReadEnd::Error;
            result.error = errno;
            return result;
        }
        if (got == 0)
        {
            result.end = ReadEnd::EndOfStream;
            return result;
        }
        // Reading stops once the packet is complete, so the header's 16-bit
        // length bounds what a runaway client can make this hold.
        result.bytes.append(buffer, static_cast<std::size_t>(got));
        // The window keeps its connection open while its result box is up:
        // a notice is reported once its bytes are all there.
        if (vokra::demo::IsPacketComplete(result.bytes))
        {
            result.end = ReadEnd::PacketComplete;
            return result;
        }
        idleUntil = Clock::now() + idle;
    }
}

std::string DroppedReport(const std::string& reason, const std::string& bytes)
{
    std::string out = "dropped (" + reason + "): " + std::to_string(bytes.size()) + " bytes so far";
    if (!bytes.empty())
        out += ": " + vokra::demo::HexDump(bytes, vokra::demo::ReportHexBytes);
    return out;
}

std::string ReportConnection(const ConnectionRead& read, const Options& options)
{
    switch (read.end)
    {
    case ReadEnd::PacketComplete:
    case ReadEnd::EndOfStream:
        return vokra::demo::FormatPacketReport(vokra::demo::DecodeNoticePacket(read.bytes),
                                               read.bytes);
    case ReadEnd::Idle:
        return DroppedReport("idle for " + FormatSeconds(options.idleSeconds)
                                 + " s with the packet incomplete",
                             read.bytes);
    case ReadEnd::ListenerTimeout:
        return DroppedReport("listener timeout reached", read.bytes);
    case ReadEnd::Stopping:
        return DroppedReport("listener stopping", read.bytes);
    case ReadEnd::Error:
        return DroppedReport(std::string("read error: ") + std::strerror(read.error), read.bytes);
    }
    return DroppedReport("unknown", read.bytes);
}

int OpenListener(const in_addr& host, unsigned port, sockaddr_in& bound)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
    {
        std::fprintf(stderr, "%s: socket: %s\n", ProgramName, std::strerror(errno));
        return -1;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Non-blocking, so a client that vanishes between poll() and accept()
    // cannot leave accept() waiting past --timeout.
    if (!SetFlags(fd, FD_CLOEXEC, O_NONBLOCK))
    {
        std::fprintf(stderr, "%s: fcntl: %s\n", ProgramName, std::strerror(errno));
        close(fd);
        return -1;
    }

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr = host;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        std::fprintf(stderr, "%s: cannot listen on %s: %s\n", ProgramName,
                     FormatEndpoint(address).c_str(), std::strerror(errno));
        close(fd);
        return -1;
    }
    if (listen(fd, 16) != 0)
    {
        std::fprintf(stderr, "%s: listen: %s\n", ProgramName, std::strerror(errno));
        close(fd);
        return -1;
    }
    socklen_t length = sizeof bound;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
    {
        std::fprintf(stderr, "%s: getsockname: %s\n", ProgramName, std::strerror(errno));
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int main(int argc, char** argv)
{
    // Notices are shown in the terminal's encoding, as the sender wrote them.
    UseLocalEncoding();
    const Options options = ParseOptions(argc, argv);
    if (options.help)
    {
        PrintUsage(stdout);
        return 0;
    }
    const in_addr host = ResolveLoopbackHost(options.host);

    if (!InstallStopHandlers())
    {
        std::fprintf(stderr, "%s: cannot set up signal handling: %s\n", ProgramName,
                     std::strerror(errno));
        return ExitRuntimeError;
    }
    // --timeout counts from start, before any connection.
    std::optional<Clock::time_point> deadline;
    if (options.timeoutSeconds)
        deadline = Clock::now() + ToDuration(*options.timeoutSeconds);
    const Clock::duration idle = ToDuration(options.idleSeconds);

    sockaddr_in bound{};
    const int listenFd = OpenListener(host, options.port, bound);
    if (listenFd < 0)
        return ExitRuntimeError;
    if (!options.portFile.empty() && !WritePortFile(options.portFile, ntohs(bound.sin_port)))
    {
        close(listenFd);
        return ExitRuntimeError;
    }
    EmitLine("listening on " + FormatEndpoint(bound));

    unsigned long handled = 0;
    const char* stopReason = nullptr;
    int exitCode = 0;
    while (stopReason == nullptr)
    {
        if (options.maxConnections && handled >= *options.maxConnections)
        {
            stopReason = "--max-connections reached";
            break;
        }
        if (deadline && Clock::now() >= *deadline)
        {
            stopReason = "--timeout reached";
            break;
        }
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {g_stopPipe[0], POLLIN, 0}};
        const int ready = poll(fds, 2, deadline ? PollMillisUntil(*deadline) : -1);
        if (ready < 0)
        {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "%s: poll: %s\n", ProgramName, std::strerror(errno));
            exitCode = ExitRuntimeError;
            break;
        }
        if (fds[1].revents != 0)
            break;
        if (fds[0].revents == 0)
            continue;

        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        const int fd = accept(listenFd, reinterpret_cast<sockaddr*>(&peer), &peerLength);
        if (fd < 0)
        {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED
                || errno == EPROTO)
                continue;
            std::fprintf(stderr, "%s: accept: %s\n", ProgramName, std::strerror(errno));
            exitCode = ExitRuntimeError;
            break;
        }
        ++handled;
        const ConnectionRead read = ReadConnection(fd, idle, deadline);
        close(fd);
        EmitLine("#" + std::to_string(handled) + " from " + FormatEndpoint(peer) + ": "
                 + ReportConnection(read, options));
    }
    close(listenFd);

    if (g_stopSignal != 0)
        stopReason = g_stopSignal == SIGINT ? "interrupted" : "terminated";
    if (stopReason != nullptr)
        std::fprintf(stderr, "%s: stopping after %lu connection%s (%s)\n", ProgramName, handled,
                     handled == 1 ? "" : "s", stopReason);
    return exitCode;
}
