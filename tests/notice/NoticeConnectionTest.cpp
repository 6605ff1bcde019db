#include "NoticeConnection.h"
#include "NoticePacket.h"

#include "../support/LogRecorder.h"
#include "../support/LoopbackListener.h"

#include <gtest/gtest.h>

namespace
{
TEST(NoticeConnection, DeliversThePacketAndEndsTheStreamOnlyOnClose)
{
    LoopbackListener listener;
    NoticeConnection connection(10);
    ASSERT_TRUE(connection.Connect("127.0.0.1", listener.Port()));
    ASSERT_TRUE(connection.WriteAll(BuildNoticePacket("Hello")));

    ASSERT_TRUE(listener.WaitFor(1, false));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(listener.Connections()[0].ended);

    connection.Close();
    ASSERT_TRUE(listener.WaitFor(1, true));
    EXPECT_EQ(listener.Connections()[0].bytes, std::string("\x0A\0\x0B\0Hello\0", 10));
}

TEST(NoticeConnection, PortKeepsItsLow16Bits)
{
    LoopbackListener listener;
    NoticeConnection connection(10);
    ASSERT_TRUE(connection.Connect("127.0.0.1", 0x50000u + listener.Port()));
    connection.Close();
    EXPECT_TRUE(listener.WaitFor(1, true));
}

TEST(NoticeConnection, NothingListeningMeansNoConnection)
{
    NoticeConnection connection(10);
    EXPECT_FALSE(connection.Connect("127.0.0.1", UnusedLoopbackPort()));
}

struct UnreachableHostCase
{
    const char* name;
    std::string host;
    bool warns;
};

TEST(NoticeConnection, HostsThatCannotBeReachedConnectNowhere)
{
    // A listener on the any-address would catch a connection that fell back
    // to it (the toolkit's address starts out as 0.0.0.0).
    LoopbackListener::Options options;
    options.address = "0.0.0.0";
    LoopbackListener anyAddress(options);

    const UnreachableHostCase cases[] = {
        {"empty", "", true},
        {"unresolvable", "nonexistent.invalid", false},
        {"not_a_name", "bad host name", false},
    };
    for (const UnreachableHostCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        NoticeConnection connection(10);
        EXPECT_FALSE(connection.Connect(c.host, anyAddress.Port()));
        ASSERT_EQ(log.entries.size(), c.warns ? 1u : 0u);
        if (c.warns)
        {
            EXPECT_EQ(log.entries[0].level, wxLOG_Warning);
            EXPECT_EQ(log.entries[0].text, "Trying to solve a NULL hostname: giving up");
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(anyAddress.Connections().empty());
}

TEST(NoticeConnection, KeepsWritingAfterPartialSendsUntilAllIsTaken)
{
    // Far more than the socket buffers hold, to a peer that reads slowly:
    // a single send can only hand over part of it.
    LoopbackListener::Options options;
    options.readDelay = std::chrono::milliseconds(2);
    LoopbackListener slowReader(options);

    std::string big(16 * 1024 * 1024, 'n');
    NoticeConnection connection(30);
    ASSERT_TRUE(connection.Connect("127.0.0.1", slowReader.Port()));
    EXPECT_TRUE(connection.WriteAll(big));
    connection.Close();
    ASSERT_TRUE(slowReader.WaitFor(1, true, std::chrono::seconds(30)));
    EXPECT_EQ(slowReader.Connections()[0].bytes.size(), big.size());
}

TEST(NoticeConnection, PeerThatHangsUpBeforeTheWriteIsAFailureAndNoSignal)
{
    // Writing to a connection the peer has reset raises SIGPIPE unless the
    // socket layer suppresses it; the process must live and report failure.
    for (auto hangup : {LoopbackListener::Options::Hangup::Reset, LoopbackListener::Options::Hangup::Close})
    {
        LoopbackListener::Options options;
        options.hangup = hangup;
        options.hangupDelay = std::chrono::milliseconds(300); // after the connect is seen through
        LoopbackListener peer(options);

        NoticeConnection connection(5);
        ASSERT_TRUE(connection.Connect("127.0.0.1", peer.Port()));
        ASSERT_TRUE(peer.WaitFor(1, false));
        std::this_thread::sleep_for(std::chrono::milliseconds(600)); // the hang-up arrives

        // After an orderly close the first write may still be taken by the
        // system; a second one meets the reset it caused.
        const std::string packet = BuildNoticePacket("Hello");
        const bool first = connection.WriteAll(packet);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const bool second = connection.WriteAll(packet);
        if (hangup == LoopbackListener::Options::Hangup::Reset)
        {
            EXPECT_FALSE(first);
        }
        EXPECT_FALSE(second);
    }
}

TEST(NoticeConnection, PeerThatNeverReadsIsAFailureNotASuccess)
{
    LoopbackListener::Options options;
    options.read = false;
    LoopbackListener stuck(options);

    NoticeConnection connection(1);
    ASSERT_TRUE(connection.Connect("127.0.0.1", stuck.Port()));
    EXPECT_FALSE(connection.WriteAll(std::string(64 * 1024 * 1024, 's')));
}
} // namespace
