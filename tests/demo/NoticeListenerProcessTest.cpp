// Runs the real vokra-notice-listener binary and talks to it over 127.0.0.1.
// Every wait is bounded by a count of short sleeps or a poll() deadline, and a
// listener still alive at the end is killed.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The listener is spawned with this environment, which is how the locale test passes LC_ALL to it.
extern char** environ;

namespace
{

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Line ends are dropped, a last line without one still counts, and empty text gives an empty
// vector.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// What finish() learned about a run. exitCode stays -1 unless the listener exited by itself.
struct Finished
{
    bool exited = false; // false: still running at the bound, or killed by a signal
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Owns one child process and the read ends of the pipes on its output. pid_ is positive only while
// there is a child not yet waited for; once reap() has its status, pid_ is -1 and status_ holds
// the result. Copying is forbidden because two owners would kill the same child and close the same
// descriptors.
class ListenerProcess
{
public:
    explicit ListenerProcess(const std::vector<std::string>& args)
    {
        int outPipe[2];
        int errPipe[2];
        if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, outPipe[0]);
        posix_spawn_file_actions_addclose(&actions, errPipe[0]);

        // argv points into these strings, so the pointers are taken only after the last insertion,
        // which could move them, and the vector must live until the spawn is done.
        std::vector<std::string> argvStrings{VOKRA_LISTENER_PATH};
        argvStrings.insert(argvStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& s : argvStrings)
            argv.push_back(s.data());
        argv.push_back(nullptr);

        // posix_spawn returns an error number and leaves the pid unspecified on failure, so pid_
        // is set back to -1 for started() to report it.
        if (posix_spawn(&pid_, VOKRA_LISTENER_PATH, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its write ends: while it held them, read() would never see the
        // end of the output and finish() would run until its bound.
        close(outPipe[1]);
        close(errPipe[1]);
        outFd_ = outPipe[0];
        errFd_ = errPipe[0];
    }

    ~ListenerProcess()
    {
        // A child already reaped has pid_ -1 and is skipped, so no signal goes to a process that
        // has since been given the same number. Otherwise the wait after SIGKILL blocks until the
        // child is gone, leaving no zombie.
        if (pid_ > 0)
        {
            kill(pid_, SIGKILL);
            reap(true);
        }
        if (outFd_ >= 0)
            close(outFd_);
        if (errFd_ >= 0)
            close(errFd_);
    }

    ListenerProcess(const ListenerProcess&) = delete;
    ListenerProcess& operator=(const ListenerProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // reap() must come first, since it may set pid_ to -1. A status collected here is not lost: it
    // stays in status_ for a later finish().
    bool stillRunning() { return reap(false) && pid_ > 0; }
    // Needs a child that has started and has not been reaped, because kill() gives a pid of -1 a
    // special meaning: every process the caller may signal.
    void sendSignal(int signal) const { kill(pid_, signal); }

    // Collects all output until the listener closes it, then its exit status.
    // Gives up at the bound and kills the listener.
    Finished finish(std::chrono::seconds bound)
    {
        Finished result;
        // One deadline covers both the reading and the wait for the exit status.
        const auto deadline = Clock::now() + bound;
        bool outOpen = true;
        bool errOpen = true;
        while ((outOpen || errOpen) && Clock::now() < deadline)
        {
            // poll() ignores a negative descriptor, so a stream that has closed drops out while
            // the other is still read. Both are watched together because a listener blocked on one
            // full pipe would never close the other.
            pollfd fds[2]
                = {{outOpen ? outFd_ : -1, POLLIN, 0}, {errOpen ? errFd_ : -1, POLLIN, 0}};
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // The cast cuts off fractions of a millisecond; the added 1 keeps a remainder of 0.4
            // ms from becoming a zero timeout and a busy loop. A failed poll goes back to the loop
            // condition, which checks the deadline again.
            if (poll(fds, 2, static_cast<int>(left.count()) + 1) < 0)
                continue;
            outOpen = outOpen && drain(fds[0], outFd_, result.out);
            errOpen = errOpen && drain(fds[1], errFd_, result.err);
        }
        // Output closes as the listener exits; the status follows within moments.
        for (int i = 0; i < 100; ++i)
        {
            // reap() runs before pid_ is looked at, as it is what sets pid_ to -1. The loop sleeps
            // for at most 100 times 20 ms, about two seconds, and less if the deadline comes
            // first.
            if (!reap(false) || pid_ <= 0 || Clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(20ms);
        }
        // The status may have been collected here or by an earlier stillRunning(). Without one the
        // defaults stand, and death by a signal also leaves exited false and exitCode -1.
        if (status_)
        {
            result.exited = WIFEXITED(*status_);
            result.exitCode = WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
        }
        return result;
    }

private:
    // Collects the exit status once the listener has gone; false on a wait error.
    bool reap(bool block)
    {
        // With no child left to wait for there is nothing to do, and a status already collected is
        // kept.
        if (pid_ <= 0)
            return true;
        int status = 0;
        const pid_t got = waitpid(pid_, &status, block ? 0 : WNOHANG);
        if (got == pid_)
        {
            // Forgetting the pid keeps it from being waited for or signalled again, since the
            // system may reuse the number.
            pid_ = -1;
            status_ = status;
        }
        // With WNOHANG, waitpid() returns 0 for a child that is still running. That counts as
        // success, so callers must look at pid_ to tell running from gone.
        return got >= 0;
    }

    // Tells whether the stream is still open after at most one read. Only a descriptor that poll()
    // marked is read, so the call does not block; output longer than the buffer is collected over
    // several rounds of finish(). A hang-up also sets revents, and the read then returns any
    // remaining bytes before the 0 that ends the stream.
    static bool drain(const pollfd& polled, int fd, std::string& into)
    {
        if (polled.revents == 0)
            return true;
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0)
        {
            into.append(buffer, static_cast<std::size_t>(got));
            return true;
        }
        // An interrupted read leaves the stream open for another try; end of stream and other
        // errors close it.
        return got < 0 && errno == EINTR;
    }

    pid_t pid_ = -1;
    std::optional<int> status_;
    int outFd_ = -1;
    int errFd_ = -1;
};

// A connected loopback client; the destructor closes it.
class Client
{
public:
    explicit Client(std::uint16_t port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0)
            return;
        // Limits a blocked send to ten seconds, so a listener that stops reading cannot hang the
        // test. It is set before connecting because Linux applies the same limit to connect().
        timeval sendLimit{10, 0};
        setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        {
            close(fd_);
            // connected() goes by this value, and the destructor then has nothing left to close.
            fd_ = -1;
            return;
        }
        // The system picks the local port while connecting, so it can be asked for only now. The
        // listener prints that port, and the tests use it to match a report line to its client.
        sockaddr_in local{};
        socklen_t length = sizeof local;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length);
        localPort_ = ntohs(local.sin_port);
    }
    ~Client()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return fd_ >= 0; }
    std::uint16_t localPort() const { return localPort_; }

    // Sends as much as the peer takes; a peer that hangs up early is fine.
    void send(const std::string& bytes)
    {
        std::size_t sent = 0;
        for (int attempt = 0; attempt < 1000 && sent < bytes.size(); ++attempt)
        {
            // A send may take only part of the bytes, so the loop goes on from where it stopped.
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
            // SIGPIPE would end the whole test program.
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<std::size_t>(n);
        }
    }
    // Closes only the sending half: the listener sees the end of the stream while the descriptor
    // stays open until the destructor.
    void finishSending() { shutdown(fd_, SHUT_WR); }

    // Sends `bytes` with a pause at each of `cuts`, each part in a segment of its own.
    void sendInParts(const std::string& bytes, const std::vector<std::size_t>& cuts,
                     std::chrono::milliseconds pause = 100ms)
    {
        // Without TCP_NODELAY the system could hold back a small part and join it to the next one,
        // undoing the cut.
        const int on = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::size_t from = 0;
        // Cuts are offsets from the start of the bytes and must rise without passing the end, as
        // cut - from is unsigned. For 7 bytes and cuts {2, 5} the parts are 2, 3 and 2 bytes long
        // with two pauses; with no cuts everything goes out at once.
        for (const std::size_t cut : cuts)
        {
            send(bytes.substr(from, cut - from));
            std::this_thread::sleep_for(pause);
            from = cut;
        }
        send(bytes.substr(from));
    }

    // The "from" part the listener prints for this client.
    std::string endpoint() const { return "127.0.0.1:" + std::to_string(localPort_); }

private:
    int fd_ = -1;
    std::uint16_t localPort_ = 0;
};

// Takes int values so that ones above 0x7F need no cast in the list, and zero bytes are kept,
// where a string built from a literal would stop at the first.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int value : values)
        out += static_cast<char>(value);
    return out;
}

// The first two bytes are the length, low byte first, and it counts the whole packet: 2 for
// itself, 2 for the code, 5 letters and the closing zero make 10. The code 0x0B is 11.
const std::string HelloPacket = bytes({0x0A, 0x00, 0x0B, 0x00, 'H', 'e', 'l', 'l', 'o', 0x00});
// The length is right, 2 + 2 + 3 = 7, but the last byte is 'C' where the closing zero belongs, so
// the missing terminator is the one mistake.
const std::string NoTerminatorPacket = bytes({0x07, 0x00, 0x0B, 0x00, 'A', 'B', 'C'});

// Gives each test a fresh temporary directory, so a port file left by another test cannot be
// mistaken for this listener's. A listener started through startListener() belongs to the fixture
// and is killed with it if still alive.
class ListenerProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the string must be writable and
        // afterwards holds the real directory name.
        std::string pattern
            = (std::filesystem::temp_directory_path() / "vokra-listener-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        portFile_ = (dir_ / "port").string();
    }
    void TearDown() override
    {
        // The overload with an error code does not throw for file system errors, so a failed
        // cleanup does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Waits (bounded) for the listener to publish its port.
    std::optional<std::uint16_t> waitForPort(ListenerProcess& listener)
    {
        // Up to 500 tries 20 ms apart, about ten seconds. The file is opened anew each time
        // because it may not exist yet, and a missing or empty file simply fails the read.
        for (int attempt = 0; attempt < 500; ++attempt)
        {
            std::ifstream in(portFile_);
            unsigned long port = 0;
            if (in >> port && port > 0 && port <= 65535)
                return static_cast<std::uint16_t>(port);
            // A listener that has already ended will publish nothing, so the wait stops early.
            if (!listener.stillRunning())
                return std::nullopt;
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

    // Starts the listener with `args` after its port file, then waits for
    // its port; port_ stays 0 when none comes.
    ListenerProcess& startListener(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--port-file", portFile_});
        listener_.emplace(args);
        port_ = waitForPort(*listener_).value_or(0);
        return *listener_;
    }

    std::filesystem::path dir_;
    std::string portFile_;
    std::optional<ListenerProcess> listener_;
    std::uint16_t port_ = 0;
};

TEST_F(ListenerProcessTest, ReportsGoodAndMalformedPacketThenExitsAfterMaxConnections)
{
    // Port 0 lets the system choose a free port, which the port file then reveals. The listener's
    // own 20 s limit lies below the 30 s given to finish(), so it normally stops by itself first.
    ListenerProcess listener(
        {"--port", "0", "--port-file", portFile_, "--max-connections", "2", "--timeout", "20"});
    ASSERT_TRUE(listener.started());
    const auto port = waitForPort(listener);
    ASSERT_TRUE(port.has_value()) << "no port file from the listener";

    std::string firstFrom;
    std::string secondFrom;
    {
        // Each client lives in its own block and is closed before the next connects. Its endpoint
        // is copied out because the expected lines are built after it is gone.
        Client good(*port);
        ASSERT_TRUE(good.connected());
        good.send(HelloPacket);
        good.finishSending();
        firstFrom = good.endpoint();
    }
    {
        Client bad(*port);
        ASSERT_TRUE(bad.connected());
        bad.send(NoTerminatorPacket);
        bad.finishSending();
        secondFrom = bad.endpoint();
    }

    const Finished done = listener.finish(30s);
    EXPECT_TRUE(done.exited) << "listener did not exit by itself; stderr: " << done.err;
    EXPECT_EQ(done.exitCode, 0) << done.err;
    const std::vector<std::string> expected{
        "listening on 127.0.0.1:" + std::to_string(*port),
        "#1 from " + firstFrom + ": notice (10 bytes, code 11): \"Hello\"",
        "#2 from " + secondFrom
            + ": malformed packet (missing terminator): 7 bytes: 07 00 0B 00 41 42 43",
    };
    EXPECT_EQ(splitLines(done.out), expected);
}

// The line the listener printed about `client`, without its "#N from ...: ".
std::string reportFor(const std::vector<std::string>& lines, const Client& client)
{
    // The ": " after the port keeps port 5000 from matching a line about port 50001.
    const std::string from = " from " + client.endpoint() + ": ";
    for (const std::string& line : lines)
        if (const auto at = line.find(from); line.rfind('#', 0) == 0 && at != std::string::npos)
            return line.substr(at + from.size());
    // Returned in place of a report, so a failed comparison shows which client was not mentioned.
    return "(no line from " + client.endpoint() + ")";
}

// A client that never finishes must not block the ones beside it, and one
// that never stops sending must be cut off once its packet's length is in.
TEST_F(ListenerProcessTest, DropsSilentAndOversizedClientsAndServesTheOthers)
{
    ListenerProcess& listener
        = startListener({"--max-connections", "3", "--idle-timeout", "0.5", "--timeout", "20"});
    ASSERT_NE(port_, 0) << "no port file from the listener";

    Client silent(port_);
    ASSERT_TRUE(silent.connected());
    // Three bytes of a packet that claims seven, and then silence; the client stays in scope, so
    // its connection is still open when the idle limit strikes.
    silent.send(bytes({0x07, 0x00, 0x0B}));
    Client good(port_);
    ASSERT_TRUE(good.connected());
    good.send(HelloPacket);
    good.finishSending();
    Client flood(port_);
    ASSERT_TRUE(flood.connected());
    // More than a two-byte length can claim, whose largest value is 65535. 'A' is 0x41, so the
    // length and the code both read as 0x4141, which is 16705.
    flood.send(std::string(70000, 'A'));
    flood.finishSending();

    const Finished done = listener.finish(30s);
    EXPECT_TRUE(done.exited) << "listener did not exit by itself; stderr: " << done.err;
    EXPECT_EQ(done.exitCode, 0) << done.err;
    const auto lines = splitLines(done.out);
    // The "listening on" line and one for each client. The clients' lines may come in any order,
    // so they are looked up by endpoint.
    ASSERT_EQ(lines.size(), 4u) << done.out;
    EXPECT_EQ(reportFor(lines, silent),
              "dropped (idle for 0.5 s with the packet incomplete): 3 bytes so far: 07 00 0B");
    EXPECT_EQ(reportFor(lines, good), "notice (10 bytes, code 11): \"Hello\"");
    // Its first two bytes ("AA") claim 16705; those are its packet, the rest is not.
    EXPECT_EQ(reportFor(lines, flood)
                  .rfind("malformed packet (wrong command code: 16705, expected "
                         "11): 16705 bytes: 41 41 41 41 ",
                         0),
              0u)
        << reportFor(lines, flood).substr(0, 200);
    // The dump is cut short: 16705 - 16545 leaves 160 bytes shown.
    EXPECT_NE(reportFor(lines, flood).find("... (+16545 more)"), std::string::npos);
}

// TCP keeps no boundaries between writes: the same bytes, cut anywhere,
// make the same report.
struct SplitCase
{
    // Becomes part of the test's name, so it must be a plain identifier without spaces.
    const char* name;
    std::string stream;
    std::vector<std::size_t> cuts; // where a pause falls
    std::string report;
};

// GoogleTest finds this function by the argument's type and uses it to print a parameter;
// otherwise it would dump the raw bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// Cuts between all neighbouring bytes: a count of 4 gives {1, 2, 3}, and a count of 0 or 1 gives
// none.
std::vector<std::size_t> everyByte(std::size_t count)
{
    std::vector<std::size_t> cuts;
    for (std::size_t i = 1; i < count; ++i)
        cuts.push_back(i);
    return cuts;
}

const std::string HelloReport = "notice (10 bytes, code 11): \"Hello\"";
// The minimum of 5 is length, code and closing zero with no text. Only the four header bytes are
// reported, although the cases using this text send two more.
const std::string ShortLengthReport
    = "malformed packet (wrong length: length field says 3, below the minimum 5): 4 bytes: 03 00 "
      "0B 00";

// The fixture is already a GoogleTest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ListenerSplitTest : public ListenerProcessTest,
                          public ::testing::WithParamInterface<SplitCase>
{};

TEST_P(ListenerSplitTest, ReportsTheSameBytesAlikeHoweverTheyArrive)
{
    const SplitCase& c = GetParam();
    ListenerProcess& listener = startListener({"--max-connections", "1", "--timeout", "20"});
    ASSERT_NE(port_, 0) << "no port file from the listener";

    Client client(port_);
    ASSERT_TRUE(client.connected());
    client.sendInParts(c.stream, c.cuts);
    // The case that sends 7 of 10 bytes depends on this: the end of the stream makes the packet
    // truncated rather than merely idle.
    client.finishSending();

    const Finished done = listener.finish(30s);
    EXPECT_TRUE(done.exited) << done.err;
    EXPECT_EQ(reportFor(splitLines(done.out), client), c.report) << done.out;
}

// HelloPacket + "XX" is 12 bytes long: a cut at 10 falls exactly behind the packet and one at 6
// inside its text. The extra bytes must not show up in the report.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListenerSplitTest,
    ::testing::Values(
        SplitCase{"MoreAfterThePacketInOneWrite", HelloPacket + "XX", {}, HelloReport},
        SplitCase{"MoreAfterThePacketAfterAPause", HelloPacket + "XX", {10}, HelloReport},
        SplitCase{"PauseInsideThePacket", HelloPacket + "XX", {6}, HelloReport},
        SplitCase{"ByteByByte", HelloPacket + "XX", everyByte(12), HelloReport},
        SplitCase{"ImpossibleLengthInOneWrite",
                  bytes({0x03, 0x00, 0x0B, 0x00, 'a', 'b'}),
                  {},
                  ShortLengthReport},
        SplitCase{"ImpossibleLengthByteByByte", bytes({0x03, 0x00, 0x0B, 0x00, 'a', 'b'}),
                  everyByte(6), ShortLengthReport},
        SplitCase{"StreamEndsInsideThePacket",
                  HelloPacket.substr(0, 7),
                  {2, 5},
                  "malformed packet (truncated: length field says 10): 7 bytes: 0A 00 0B 00 48 "
                  "65 6C"}),
    [](const auto& info) { return std::string(info.param.name); });

// Connections are read side by side: twenty that sent a byte each and wait
// (more than a queue of 16 holds) neither keep a notice waiting behind them
// nor keep it from being taken.
TEST_F(ListenerProcessTest, ServesANoticeWhileOthersWait)
{
    constexpr int waiting = 20;
    ListenerProcess& listener = startListener({"--max-connections", std::to_string(waiting + 1),
                                               "--idle-timeout", "2", "--timeout", "20"});
    ASSERT_NE(port_, 0) << "no port file from the listener";

    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < waiting; ++i)
    {
        // Client can be neither copied nor moved, so the vector holds pointers.
        idle.push_back(std::make_unique<Client>(port_));
        ASSERT_TRUE(idle.back()->connected());
        idle.back()->send("\x0A");
    }
    Client good(port_);
    ASSERT_TRUE(good.connected());
    // finishSending() is left out: the report must come because the packet is complete, not
    // because the stream ended.
    good.send(HelloPacket);

    const Finished done = listener.finish(30s);
    EXPECT_TRUE(done.exited) << done.err;
    const auto lines = splitLines(done.out);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(waiting + 2)) << done.out;
    // Reported first, while every other connection is still open.
    EXPECT_EQ(lines[1],
              "#" + std::to_string(waiting + 1) + " from " + good.endpoint() + ": " + HelloReport);
    for (const auto& client : idle)
        EXPECT_EQ(reportFor(lines, *client),
                  "dropped (idle for 2 s with the packet incomplete): 1 bytes so far: 0A");
}

// Every byte that arrives restarts the idle time: a slow sender that never
// pauses for the whole limit is heard out, however long it takes. And the
// window keeps its connection open while its result box is up: the notice is
// reported once its bytes are in, with the connection still open.
TEST_F(ListenerProcessTest, HearsOutASlowSender)
{
    ListenerProcess& listener
        = startListener({"--max-connections", "1", "--idle-timeout", "1.5", "--timeout", "20"});
    ASSERT_NE(port_, 0) << "no port file from the listener";

    Client slow(port_);
    ASSERT_TRUE(slow.connected());
    // Nine pauses of a fifth of the limit each: nearly twice the limit in all.
    slow.sendInParts(HelloPacket, everyByte(HelloPacket.size()), 300ms);

    const Finished done = listener.finish(30s);
    EXPECT_TRUE(done.exited) << "listener did not exit by itself; stderr: " << done.err;
    const std::vector<std::string> expected{
        "listening on 127.0.0.1:" + std::to_string(port_),
        "#1 from " + slow.endpoint() + ": " + HelloReport,
    };
    EXPECT_EQ(splitLines(done.out), expected);
}

// Under a UTF-8 locale the text reads as the sender wrote it; only control
// characters and bytes that do not decode are escaped.
TEST_F(ListenerProcessTest, ShowsTextInTheLocalesEncoding)
{
    const char* previous = std::getenv("LC_ALL");
    // Copied before setenv(), which may invalidate the pointer from getenv().
    const std::string saved = previous ? previous : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    ListenerProcess listener(
        {"--port-file", portFile_, "--max-connections", "1", "--timeout", "20"});
    // The child received its copy of the environment when it was spawned, so the old value can be
    // restored at once and later tests are not affected.
    if (previous)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
    ASSERT_TRUE(listener.started());
    const auto port = waitForPort(listener);
    ASSERT_TRUE(port.has_value()) << "no port file from the listener";

    Client client(*port);
    ASSERT_TRUE(client.connected());
    // The length 0x0E is 14: four header bytes, nine of text and the closing zero. C3 BC and C3 9F
    // are valid UTF-8 pairs, 0x01 is a control character, and 0xFF cannot occur in UTF-8.
    client.send(
        bytes({0x0E, 0x00, 0x0B, 0x00, 'G', 'r', 0xC3, 0xBC, 0xC3, 0x9F, 'e', 0x01, 0xFF, 0x00}));

    const Finished done = listener.finish(30s);
    const auto lines = splitLines(done.out);
    ASSERT_EQ(lines.size(), 2u) << done.out << done.err;
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows: \x9Fe would be read as one number.
    EXPECT_EQ(lines[1], "#1 from " + client.endpoint()
                            + ": notice (14 bytes, code 11): \"Gr\xC3\xBC\xC3\x9F"
                              "e\\x01\\xFF\"");
}

// --- stopping -------------------------------------------------------------------

struct StopCase
{
    const char* name;
    std::vector<std::string> args;
    int signal; // 0: none, the listener must stop on its own
    // The address the "listening on" line must show.
    std::string host;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class ListenerStopTest : public ListenerProcessTest, public ::testing::WithParamInterface<StopCase>
{};

TEST_P(ListenerStopTest, ExitsCleanlyWhileIdle)
{
    const StopCase& c = GetParam();
    std::vector<std::string> args{"--port-file", portFile_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ListenerProcess listener(args);
    ASSERT_TRUE(listener.started());
    // The port file shows that the listener is up; a signal sent sooner could reach it before it
    // is ready to stop in an orderly way.
    const auto port = waitForPort(listener);
    ASSERT_TRUE(port.has_value()) << "no port file from the listener";
    if (c.signal != 0)
        listener.sendSignal(c.signal);

    const Finished done = listener.finish(20s);
    EXPECT_TRUE(done.exited) << "listener did not exit cleanly; stderr: " << done.err;
    EXPECT_EQ(done.exitCode, 0) << done.err;
    // Stopping must add nothing to standard output, so the single line is compared as a whole.
    EXPECT_EQ(splitLines(done.out),
              std::vector<std::string>{"listening on " + c.host + ":" + std::to_string(*port)});
}

// The Sigint case sets neither a time limit nor a connection limit, so the signal alone must end
// the listener. The cases with signal 0 rely on their 0.3 s timeout.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListenerStopTest,
    ::testing::Values(StopCase{"Sigint", {}, SIGINT, "127.0.0.1"},
                      StopCase{"Sigterm", {"--max-connections", "5"}, SIGTERM, "127.0.0.1"},
                      // poll() must wake for the total timeout even with no client at all.
                      StopCase{"TimeoutWithNoClient", {"--timeout", "0.3"}, 0, "127.0.0.1"},
                      StopCase{"OtherLoopbackAddress",
                               {"--host", "127.0.0.2", "--timeout", "0.3"},
                               0,
                               "127.0.0.2"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- command line -----------------------------------------------------------------

struct CommandLineCase
{
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    // This and stdoutHas are fragments to be found anywhere in the output, not the whole of it.
    std::string stderrHas;
    std::string stdoutHas;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

// Needs no port file or temporary directory, so it does not build on the listener fixture.
class ListenerCommandLineTest : public ::testing::TestWithParam<CommandLineCase>
{};

TEST_P(ListenerCommandLineTest, ExitsWithStatusAndMessage)
{
    const CommandLineCase& c = GetParam();
    ListenerProcess listener(c.args);
    ASSERT_TRUE(listener.started());
    const Finished done = listener.finish(20s);
    ASSERT_TRUE(done.exited) << "listener kept running";
    EXPECT_EQ(done.exitCode, c.exitCode) << done.err;
    EXPECT_NE(done.err.find(c.stderrHas), std::string::npos) << done.err;
    EXPECT_NE(done.out.find(c.stdoutHas), std::string::npos) << done.out;
    // A refused command line must fail before the listener announces a port.
    if (c.exitCode != 0)
    {
        EXPECT_EQ(done.out.find("listening on"), std::string::npos)
            << "started listening despite the error";
    }
}

// Status 2 goes with arguments that are refused, 1 with a port file that cannot be created, and 0
// with help or a timeout that ran out.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListenerCommandLineTest,
    ::testing::Values(
        CommandLineCase{"Help", {"--help"}, 0, "", "--port-file PATH"},
        CommandLineCase{"NonLoopbackHost",
                        {"--host", "192.0.2.1"},
                        2,
                        "loopback addresses (127.0.0.0/8) only",
                        ""},
        CommandLineCase{
            "AnyAddressHost", {"--host=0.0.0.0"}, 2, "refusing to listen on 0.0.0.0", ""},
        CommandLineCase{"HostName", {"--host", "example.com"}, 2, "not an IPv4 address", ""},
        CommandLineCase{"Ipv6Loopback", {"--host", "::1"}, 2, "only IPv4 loopback", ""},
        CommandLineCase{"PortOutOfRange", {"--port", "65536"}, 2, "--port must be", ""},
        CommandLineCase{"PortNotNumber", {"--port", "-1"}, 2, "--port must be", ""},
        CommandLineCase{"MissingValue", {"--timeout"}, 2, "needs a value", ""},
        CommandLineCase{
            "ZeroConnections", {"--max-connections", "0"}, 2, "--max-connections must be", ""},
        CommandLineCase{"TimeoutNotNumber", {"--timeout", "inf"}, 2, "--timeout must be", ""},
        // The same number rule as the sender's --timeout: a decimal fraction.
        CommandLineCase{"TimeoutWithFraction",
                        {"--timeout", "0.3"},
                        0,
                        "stopping after 0 connections (--timeout reached)",
                        "listening on"},
        CommandLineCase{"UnknownOption", {"--verbose"}, 2, "unknown argument '--verbose'", ""},
        CommandLineCase{"UnwritablePortFile",
                        {"--port-file", "/nonexistent-vokra-dir/port", "--timeout", "5"},
                        1,
                        "cannot create",
                        ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
