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

Clock::time_point In(std::chrono::milliseconds wait) { return Clock::now() + wait; }

TEST(NoticeConnection, DeliversThePacketAndEndsTheStreamOnlyOnClose)
{
    LoopbackListener listener;
    NoticeConnection connection;
    ASSERT_TRUE(connection.Connect("127.0.0.1", listener.Port(), In(10s)).Succeeded());
    ASSERT_TRUE(connection.WriteAll(BuildNoticePacket("Hello"), In(10s)).Succeeded());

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
    NoticeConnection byNumber;
    ASSERT_TRUE(byNumber.Connect("127.0.0.1", 0x50000u + listener.Port(), In(10s)).Succeeded());
    byNumber.Close();
    NoticeConnection byName; // through the resolver, on its own thread
    ASSERT_TRUE(byName.Connect("localhost", listener.Port(), In(10s)).Succeeded());
    byName.Close();
    EXPECT_TRUE(listener.WaitFor(2, true));
}

struct WithoutWaitingCase
{
    const char* host;
    bool listening;
    std::optional<SendOutcome> outcome; // none: the send has to wait, and Connect() carries on
};

TEST(NoticeConnection, SendsWithoutWaitingWhatNeedsNoWait)
{
    const WithoutWaitingCase cases[] = {
        {"127.0.0.1", true, SendOutcome::Sent}, {"127.0.0.1", false, SendOutcome::Refused},
        {"", true, SendOutcome::NoServer},      {"0.0.0.0", true, SendOutcome::NoServer},
        {"localhost", true, std::nullopt}, // a name is never looked up here
    };
    const std::string packet = BuildNoticePacket("Hello");
    for (const WithoutWaitingCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.host) + (c.listening ? ", listening" : ", nothing listening"));
        LoopbackListener listener;
        const std::uint16_t port = c.listening ? listener.Port() : UnusedLoopbackPort();
        NoticeConnection connection;
        std::size_t written = 99;
        const std::optional<SendResult> ended
            = connection.SendWithoutWaiting(c.host, port, packet, written);
        ASSERT_EQ(ended.has_value(), c.outcome.has_value());
        if (!ended)
        {
            EXPECT_EQ(written, 0u);
            ASSERT_TRUE(connection.Connect(c.host, port, In(10s)).Succeeded());
            ASSERT_TRUE(connection.WriteAll(packet, In(10s)).Succeeded());
        }
        else
        {
            EXPECT_EQ(ended->outcome, *c.outcome);
            if (!ended->Succeeded())
                continue;
            EXPECT_EQ(written, packet.size());
        }
        // Delivered, and the stream stays open until Close().
        ASSERT_TRUE(listener.WaitFor(1, false));
        std::this_thread::sleep_for(200ms);
        EXPECT_FALSE(listener.Connections()[0].ended);
        connection.Close();
        ASSERT_TRUE(listener.WaitFor(1, true));
        EXPECT_EQ(listener.Connections()[0].bytes, packet);
    }
}

TEST(NoticeConnection, ConnectCarriesOnAConnectionStillBeingMade)
{
    LoopbackListener full(LoopbackListener::Options::Queueing());
    ASSERT_TRUE(full.FillAcceptQueue());

    const std::string packet = BuildNoticePacket("Hello");
    NoticeConnection connection;
    std::size_t written = 99;
    ASSERT_FALSE(
        connection.SendWithoutWaiting("127.0.0.1", full.Port(), packet, written).has_value());
    EXPECT_EQ(written, 0u);

    // The connection gets through on the client's next try, once there is room.
    full.StartAccepting();
    ASSERT_TRUE(connection.Connect("127.0.0.1", full.Port(), In(10s)).Succeeded());
    ASSERT_TRUE(connection.WriteAll(packet, In(10s)).Succeeded());
    connection.Close();
    // The queue's fillers are accepted too, closed and empty.
    std::vector<std::string> received;
    for (int i = 0; i < 100 && received.empty(); ++i)
    {
        std::this_thread::sleep_for(50ms);
        for (const auto& c : full.Connections())
            if (c.ended && !c.bytes.empty())
                received.push_back(c.bytes);
    }
    EXPECT_EQ(received, std::vector<std::string>{packet});
}

TEST(NoticeConnection, NothingListeningIsRefusedWithTheSystemsReason)
{
    NoticeConnection connection;
    const SendResult result = connection.Connect("127.0.0.1", UnusedLoopbackPort(), In(10s));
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
        NoticeConnection connection;
        const SendResult result = connection.Connect(c.host, anyAddress.Port(), In(10s));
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
        NoticeConnection connection;
        const SendResult connected = connection.Connect(c.host, c.listener.Port(), In(10s));
        ASSERT_TRUE(connected.Succeeded()) << connected.reason;
        EXPECT_TRUE(connection.WriteAll(BuildNoticePacket(c.host), In(10s)).Succeeded());
        connection.Close();
        expected[&c.listener].push_back(BuildNoticePacket(c.host));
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

    std::string big(16 * 1024 * 1024, 'n');
    NoticeConnection connection;
    ASSERT_TRUE(connection.Connect("127.0.0.1", slowReader.Port(), In(30s)).Succeeded());
    EXPECT_TRUE(connection.WriteAll(big, In(30s)).Succeeded());
    connection.Close();
    ASSERT_TRUE(slowReader.WaitFor(1, true, std::chrono::seconds(30)));
    EXPECT_EQ(slowReader.Connections()[0].bytes.size(), big.size());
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
        LoopbackListener::Options options;
        options.hangup = hangup;
        options.hangupDelay = 300ms; // after the connect is seen through
        LoopbackListener peer(options);

        NoticeConnection connection;
        ASSERT_TRUE(connection.Connect("127.0.0.1", peer.Port(), In(5s)).Succeeded());
        ASSERT_TRUE(peer.WaitFor(1, false));
        std::this_thread::sleep_for(600ms); // the hang-up arrives

        // After an orderly close the first write may still be taken by the
        // system; a second one meets the reset it caused.
        const std::string packet = BuildNoticePacket("Hello");
        const SendResult first = connection.WriteAll(packet, In(5s));
        std::this_thread::sleep_for(200ms);
        const SendResult second = connection.WriteAll(packet, In(5s));
        if (hangup == LoopbackListener::Options::Hangup::Reset)
        {
            EXPECT_EQ(first.outcome, SendOutcome::WriteFailed);
        }
        EXPECT_EQ(second.outcome, SendOutcome::WriteFailed);
        EXPECT_FALSE(second.reason.empty());
    }
}

TEST(NoticeConnection, PeerThatNeverReadsTimesOut)
{
    LoopbackListener::Options options;
    options.read = false;
    LoopbackListener stuck(options);

    NoticeConnection connection;
    ASSERT_TRUE(connection.Connect("127.0.0.1", stuck.Port(), In(5s)).Succeeded());
    const auto start = Clock::now();
    EXPECT_EQ(connection.WriteAll(std::string(64 * 1024 * 1024, 's'), In(1s)).outcome,
              SendOutcome::TimedOut);
    EXPECT_LT(Clock::now() - start, 3s);
}

TEST(NoticeConnection, FullAcceptQueueTimesOutAtTheDeadline)
{
    LoopbackListener full(LoopbackListener::Options::Queueing());
    ASSERT_TRUE(full.FillAcceptQueue());

    NoticeConnection connection;
    const auto start = Clock::now();
    EXPECT_EQ(connection.Connect("127.0.0.1", full.Port(), In(1s)).outcome, SendOutcome::TimedOut);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 3s);
}

TEST(NoticeConnection, CancelFromAnotherThreadEndsAConnectAtOnce)
{
    LoopbackListener full(LoopbackListener::Options::Queueing());
    ASSERT_TRUE(full.FillAcceptQueue());

    NoticeConnection connection;
    auto pending = std::async(
        std::launch::async, [&] { return connection.Connect("127.0.0.1", full.Port(), In(60s)); });
    std::this_thread::sleep_for(300ms);
    const auto cancelledAt = Clock::now();
    connection.Cancel();
    ASSERT_EQ(pending.wait_for(5s), std::future_status::ready);
    EXPECT_LT(Clock::now() - cancelledAt, 500ms);
    EXPECT_EQ(pending.get().outcome, SendOutcome::Cancelled);
}
} // namespace
