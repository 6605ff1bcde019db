#include "NoticeConnection.h"
#include "NoticePacket.h"

#include "../support/LoopbackListener.h"

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <map>
#include <optional>
#include <vector>

namespace
{
using Clock = NoticeConnection::Clock;
using namespace std::chrono_literals;

const std::string hello = BuildNoticePacket("Hello").value();

// A send that may wait `limit` for the connection and again for the write.
NoticeConnection Within(std::chrono::milliseconds limit, const std::string& host,
                        std::uint32_t port, const std::string& packet = hello)
{
    return NoticeConnection(host, port, packet, SendLimits::Each(limit, limit));
}

SendResult SendAll(NoticeConnection& connection) { return connection.Send(); }

TEST(NoticeConnection, DeliversThePacketAndEndsTheStreamOnlyOnClose)
{
    LoopbackListener listener;
    NoticeConnection connection = Within(10s, "127.0.0.1", listener.Port());
    const SendResult sent = SendAll(connection);
    ASSERT_TRUE(sent.Succeeded()) << sent.reason;
    EXPECT_EQ(sent.address, "127.0.0.1");
#ifdef __linux__
    EXPECT_TRUE(sent.acknowledged) << "Linux tells what the peer's TCP acknowledged";
#endif
    // Asked again, the send has ended: the same result, and nothing sent twice.
    ASSERT_TRUE(connection.SendWithoutWaiting().value().Succeeded());

    ASSERT_TRUE(listener.WaitFor(1, false));
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(listener.Connections()[0].ended);

    connection.Close();
    ASSERT_TRUE(listener.WaitFor(1, true));
    EXPECT_EQ(listener.Connections()[0].bytes, std::string("\x0A\0\x0B\0Hello\0", 10));
}

TEST(NoticeConnection, PortKeepsItsLow16BitsAndNamesResolve)
{
    LoopbackListener listener;
    NoticeConnection byNumber = Within(10s, "127.0.0.1", 0x50000u + listener.Port());
    ASSERT_TRUE(SendAll(byNumber).Succeeded());
    byNumber.Close();
    // Through the resolver, on its own thread.
    NoticeConnection byName = Within(10s, "localhost", listener.Port());
    ASSERT_TRUE(SendAll(byName).Succeeded());
    byName.Close();
    EXPECT_TRUE(listener.WaitFor(2, true));
}

struct WithoutWaitingCase
{
    const char* host;
    bool listening;
    SendOutcome outcome;
    // A name waits for the resolver's thread, unless that was quicker.
    bool mayStopShort;
};

TEST(NoticeConnection, SendsWithoutWaitingWhatNeedsNoWait)
{
    const WithoutWaitingCase cases[] = {
        {"127.0.0.1", true, SendOutcome::Sent, false},
        {"127.0.0.1", false, SendOutcome::Refused, false},
        {"", true, SendOutcome::NoServer, false},
        {"0.0.0.0", true, SendOutcome::NoServer, false},
        {"localhost", true, SendOutcome::Sent, true},
    };
    const std::string& packet = hello;
    for (const WithoutWaitingCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.host) + (c.listening ? ", listening" : ", nothing listening"));
        LoopbackListener listener;
        const std::uint16_t port = c.listening ? listener.Port() : UnusedLoopbackPort();
        NoticeConnection connection = Within(10s, c.host, port);
        std::optional<SendResult> ended = connection.SendWithoutWaiting();
        if (!ended)
        {
            ASSERT_TRUE(c.mayStopShort) << "stopped short where nothing had to wait";
            ended = SendAll(connection); // carried on from there
        }
        ASSERT_EQ(ended->outcome, c.outcome) << ended->reason;
        if (!ended->Succeeded())
            continue;
        // Delivered, and the stream stays open until Close().
        ASSERT_TRUE(listener.WaitFor(1, false));
        std::this_thread::sleep_for(200ms);
        EXPECT_FALSE(listener.Connections()[0].ended);
        connection.Close();
        ASSERT_TRUE(listener.WaitFor(1, true));
        EXPECT_EQ(listener.Connections()[0].bytes, packet);
    }
}

#ifndef _WIN32
// The local port of each of this process's IPv4 sockets, by descriptor.
std::map<int, std::uint16_t> OwnSocketPorts()
{
    std::map<int, std::uint16_t> ports;
    for (int fd = 0; fd < 1024; ++fd)
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0
            && address.sin_family == AF_INET)
            ports[fd] = ntohs(address.sin_port);
    }
    return ports;
}
#endif

// The path of every server that is not on this machine: the connection is
// still being made when the first step must not wait any longer. A full
// accept queue holds it so on loopback, until the queue is drained and the
// system's next try gets through. The packet must go on the connection begun
// then, and no other may be opened.
TEST(NoticeConnection, AConnectionStillBeingMadeIsCarriedOn)
{
    LoopbackListener full(LoopbackListener::Options::Queueing());
    ASSERT_TRUE(full.FillAcceptQueue());

    NoticeConnection connection = Within(10s, "127.0.0.1", full.Port());
#ifndef _WIN32
    const std::map<int, std::uint16_t> before = OwnSocketPorts();
#endif
    ASSERT_FALSE(connection.SendWithoutWaiting().has_value()) << "the connection did not wait";
    ASSERT_FALSE(connection.SendWithoutWaiting().has_value()) << "a second look did not wait";
#ifndef _WIN32
    std::vector<std::uint16_t> begun;
    for (const auto& [fd, port] : OwnSocketPorts())
        if (before.count(fd) == 0 || before.at(fd) != port)
            begun.push_back(port);
    ASSERT_EQ(begun.size(), 1u) << "one connection is being made";
#endif

    // The connection gets through on the client's next try, once there is room.
    full.StartAccepting();
    ASSERT_TRUE(SendAll(connection).Succeeded());
    connection.Close();
    // The queue's fillers are accepted too, closed and empty; nothing else.
    std::vector<LoopbackListener::Connection> carrying;
    for (int i = 0; i < 100 && carrying.empty(); ++i)
    {
        std::this_thread::sleep_for(50ms);
        for (const auto& c : full.Connections())
            if (c.ended && !c.bytes.empty())
                carrying.push_back(c);
    }
    ASSERT_EQ(carrying.size(), 1u);
    EXPECT_EQ(carrying[0].bytes, hello);
#ifndef _WIN32
    EXPECT_EQ(carrying[0].peerPort, begun[0]) << "the packet went on a connection made afresh";
    std::this_thread::sleep_for(300ms); // a second connection would be accepted by now
    for (const auto& c : full.Connections())
    {
        if (c.peerPort != carrying[0].peerPort)
        {
            EXPECT_TRUE(c.bytes.empty() && c.ended) << "a connection from port " << c.peerPort;
        }
    }
    for (const auto& [fd, port] : OwnSocketPorts())
    {
        EXPECT_TRUE(before.count(fd) && before.at(fd) == port)
            << "a socket of the send is left open, on port " << port;
    }
#endif
}

TEST(NoticeConnection, NothingListeningIsRefusedWithTheSystemsReason)
{
    NoticeConnection connection = Within(10s, "127.0.0.1", UnusedLoopbackPort());
    const SendResult result = SendAll(connection);
    EXPECT_EQ(result.outcome, SendOutcome::Refused);
    EXPECT_EQ(result.reason, "Connection refused");
}

struct UnreachableHostCase
{
    const char* host;
    SendOutcome outcome;
};

TEST(NoticeConnection, HostsThatAreNoServerConnectNowhere)
{
    // A listener on the any-address would catch a connection that went to
    // this machine by way of 0.0.0.0 (or ::, where it listens on both).
    LoopbackListener::Options options;
    options.address = HasIPv6Loopback() ? "::" : "0.0.0.0";
    LoopbackListener anyAddress(options);

    const UnreachableHostCase cases[] = {
        {"", SendOutcome::NoServer},
        {"0", SendOutcome::NoServer},
        {"0.0.0.0", SendOutcome::NoServer},
        {"0x0", SendOutcome::NoServer},
        {"::", SendOutcome::NoServer},
        {"[::]", SendOutcome::NoServer},
        {"0:0:0:0:0:0:0:0", SendOutcome::NoServer},
        {"::0.0.0.0", SendOutcome::NoServer},
        {"::ffff:0.0.0.0", SendOutcome::NoServer},
        {"[::ffff:0.0.0.0]", SendOutcome::NoServer},
        {"bad host name", SendOutcome::LookupFailed},
    };
    for (const UnreachableHostCase& c : cases)
    {
        SCOPED_TRACE(c.host);
        NoticeConnection connection = Within(10s, c.host, anyAddress.Port());
        const SendResult result = SendAll(connection);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_FALSE(result.reason.empty());
    }
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(anyAddress.Connections().empty());
}

TEST(NoticeConnection, IPv6AddressesWrittenOutConnectOverIPv6)
{
    if (!HasIPv6Loopback())
        GTEST_SKIP() << "this machine cannot listen on ::1";
    LoopbackListener::Options options;
    options.address = "::1";
    LoopbackListener ipv6(options);
    LoopbackListener ipv4;

    struct Case
    {
        const char* host;
        LoopbackListener& listener;
    };
    const Case cases[] = {
        {"::1", ipv6},
        {"[::1]", ipv6},
        {"0:0:0:0:0:0:0:1", ipv6},
        {"[0000::0001]", ipv6},
        // An IPv4 address in IPv6 form is reached over IPv4.
        {"::ffff:127.0.0.1", ipv4},
    };
    std::map<const LoopbackListener*, std::vector<std::string>> expected;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.host);
        NoticeConnection connection
            = Within(10s, c.host, c.listener.Port(), BuildNoticePacket(c.host).value());
        const SendResult sent = SendAll(connection);
        ASSERT_TRUE(sent.Succeeded()) << sent.reason;
        connection.Close();
        expected[&c.listener].push_back(BuildNoticePacket(c.host).value());
        ASSERT_TRUE(c.listener.WaitFor(expected[&c.listener].size(), true));
    }
    for (const auto& [listener, packets] : expected)
    {
        const auto connections = listener->Connections();
        ASSERT_EQ(connections.size(), packets.size());
        for (std::size_t i = 0; i < packets.size(); ++i)
            EXPECT_EQ(connections[i].bytes, packets[i]);
    }
}

TEST(NoticeConnection, KeepsWritingAfterPartialSendsUntilAllIsTaken)
{
    // Far more than the socket buffers hold, to a peer that reads slowly:
    // a single send can only hand over part of it.
    LoopbackListener::Options options;
    options.readDelay = 2ms;
    LoopbackListener slowReader(options);

    // Bytes that differ by position, so a part sent twice or skipped shows.
    std::string big(16 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    NoticeConnection connection = Within(30s, "127.0.0.1", slowReader.Port(), big);
    EXPECT_TRUE(SendAll(connection).Succeeded());
    connection.Close();
    ASSERT_TRUE(slowReader.WaitFor(1, true, std::chrono::seconds(30)));
    const std::string got = slowReader.Connections()[0].bytes;
    ASSERT_EQ(got.size(), big.size());
    EXPECT_TRUE(got == big) << "the bytes arrived out of order";
}

TEST(NoticeConnection, PeerThatResetsIsAWriteFailureAndNoSignal)
{
#ifdef SIGPIPE // Windows has no such signal
    // With the default action, SIGPIPE would end this test program.
    ASSERT_NE(std::signal(SIGPIPE, SIG_DFL), SIG_ERR);
#endif
    for (auto hangup :
         {LoopbackListener::Options::Hangup::Reset, LoopbackListener::Options::Hangup::Close})
    {
        // The peer takes the connection, reads nothing and hangs up a little
        // later, while the send is still waiting to hand over the rest of a
        // packet far larger than the socket buffers.
        LoopbackListener::Options options;
        options.hangup = hangup;
        options.hangupDelay = 300ms;
        LoopbackListener peer(options);

        NoticeConnection connection
            = Within(5s, "127.0.0.1", peer.Port(), std::string(64 * 1024 * 1024, 'r'));
        const SendResult result = SendAll(connection);
        EXPECT_EQ(result.outcome, SendOutcome::WriteFailed);
        EXPECT_FALSE(result.reason.empty());
    }
}

TEST(NoticeConnection, PeerThatNeverReadsTimesOut)
{
    LoopbackListener::Options options;
    options.read = false;
    LoopbackListener stuck(options);

    // The window's limits: the write has its own, counted from the connection.
    NoticeConnection connection("127.0.0.1", stuck.Port(), std::string(64 * 1024 * 1024, 's'),
                                SendLimits::Each(5s, 1s));
    const auto start = Clock::now();
    EXPECT_EQ(SendAll(connection).outcome, SendOutcome::TimedOut);
    EXPECT_LT(Clock::now() - start, 3s);
}

TEST(NoticeConnection, FullAcceptQueueTimesOutAtTheDeadline)
{
    LoopbackListener full(LoopbackListener::Options::Queueing());
    ASSERT_TRUE(full.FillAcceptQueue());

    // The command line's limit: one total for the whole send.
    NoticeConnection connection("127.0.0.1", full.Port(), hello, SendLimits::Total(1s));
    const auto start = Clock::now();
    EXPECT_EQ(SendAll(connection).outcome, SendOutcome::TimedOut);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 3s);
}

TEST(NoticeConnection, CancelFromAnotherThreadEndsAConnectAtOnce)
{
    LoopbackListener full(LoopbackListener::Options::Queueing());
    ASSERT_TRUE(full.FillAcceptQueue());

    NoticeConnection connection = Within(60s, "127.0.0.1", full.Port());
    auto pending = std::async(std::launch::async, [&] { return SendAll(connection); });
    std::this_thread::sleep_for(300ms);
    const auto cancelledAt = Clock::now();
    connection.Cancel();
    ASSERT_EQ(pending.wait_for(5s), std::future_status::ready);
    EXPECT_LT(Clock::now() - cancelledAt, 500ms);
    EXPECT_EQ(pending.get().outcome, SendOutcome::Cancelled);
}
} // namespace
