// What the connection makes of faults that only a scripted socket layer can
// put in its way: see ScriptedSockets.h.

#include "NoticeConnection.h"

#include "ScriptedSockets.h"

#include <gtest/gtest.h>

namespace
{
using namespace std::chrono_literals;
using Connect = SocketScript::Connect;
using Ack = SocketScript::Ack;

// 130 bytes that differ by position: a part sent twice or skipped shows.
std::string PositionalBytes()
{
    std::string bytes(130, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i + 1);
    return bytes;
}

struct DeliveryCase
{
    const char* name;
    SocketScript script;
    SendOutcome outcome;
    bool acknowledged; // when Sent
    bool wholePacketWritten;
};

TEST(DeliveryFault, EachFaultEndsTheSendAsItShould)
{
    const DeliveryCase cases[] = {
        {"connected_at_once", {Connect::AtOnce, 1000, Ack::Arrives}, SendOutcome::Sent, true, true},
        {"connected_after_a_wait", {Connect::AfterAWait, 1000, Ack::Arrives}, SendOutcome::Sent,
         true, true},
        {"seven_bytes_a_send", {Connect::AfterAWait, 7, Ack::Arrives}, SendOutcome::Sent, true,
         true},
        {"at_once_then_one_byte_a_send", {Connect::AtOnce, 1, Ack::Arrives}, SendOutcome::Sent,
         true, true},
        {"acknowledgement_never_comes", {Connect::AfterAWait, 1000, Ack::Never},
         SendOutcome::Unacknowledged, false, true},
        {"system_gives_up_first", {Connect::AfterAWait, 1000, Ack::SystemGivesUp},
         SendOutcome::Unacknowledged, false, true},
        {"reset_after_the_write", {Connect::AfterAWait, 1000, Ack::Reset},
         SendOutcome::WriteFailed, false, true},
        {"system_cannot_tell", {Connect::AtOnce, 1000, Ack::Unknown}, SendOutcome::Sent, false,
         true},
        {"refused", {Connect::Refused, 1000, Ack::Arrives}, SendOutcome::Refused, false, false},
    };
    const std::string packet = PositionalBytes();
    for (const DeliveryCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto record = std::make_shared<SocketRecord>();
        NoticeConnection connection("192.0.2.1", 9000, packet, SendLimits::Each(2s, 300ms),
                                    std::make_unique<ScriptedSockets>(c.script, record));
        const SendResult result = connection.Send();
        EXPECT_EQ(result.outcome, c.outcome) << result.reason;
        if (result.Succeeded())
        {
            EXPECT_EQ(result.acknowledged, c.acknowledged);
            EXPECT_EQ(result.address, "192.0.2.1");
        }
        std::lock_guard<std::mutex> lock(record->mutex);
        EXPECT_EQ(record->sockets, 1);
        if (c.wholePacketWritten)
        {
            EXPECT_TRUE(record->bytes == packet)
                << "written: " << record->bytes.size() << " bytes, not the packet as it is";
        }
        else
        {
            EXPECT_TRUE(record->bytes.empty());
        }
    }
}
TEST(DeliveryFault, ASendStoppedShortGoesOnOnTheSameConnection)
{
    // Stopped before the acknowledgement, then carried on: one socket, and
    // the packet written once.
    const std::string packet = PositionalBytes();
    for (const Ack ack : {Ack::Never, Ack::Arrives})
    {
        auto record = std::make_shared<SocketRecord>();
        NoticeConnection connection(
            "192.0.2.1", 9000, packet, SendLimits::Each(2s, 300ms),
            std::make_unique<ScriptedSockets>(SocketScript{Connect::AfterAWait, 7, ack}, record));
        const std::optional<SendResult> atOnce = connection.SendWithoutWaiting();
        const SendResult result = connection.Send();
        EXPECT_EQ(result.outcome, ack == Ack::Never ? SendOutcome::Unacknowledged : SendOutcome::Sent);
        if (ack == Ack::Never)
        {
            EXPECT_FALSE(atOnce.has_value());
        }
        std::lock_guard<std::mutex> lock(record->mutex);
        EXPECT_EQ(record->sockets, 1);
        EXPECT_TRUE(record->bytes == packet);
    }
}
} // namespace
