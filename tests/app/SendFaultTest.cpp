#include "../support/FrameFixture.h"
#include "../support/LoopbackListener.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <set>

namespace
{
using Hangup = LoopbackListener::Options::Hangup;

struct PeerFault
{
    const char* name;
    LoopbackListener::Options peer;
    bool fillQueue;
    // Boxes the user may see: one of these, exactly once. Two where the
    // outcome races the peer (the packet may reach the system first).
    std::set<std::string> allowed;
};

LoopbackListener::Options Peer(Hangup hangup, bool read = true, bool accept = true)
{
    LoopbackListener::Options options;
    options.hangup = hangup;
    options.read = read;
    options.accept = accept;
    options.backlog = accept ? 8 : 0;
    return options;
}

const std::string sent = "Message successfully sent!";
const std::string failed = "Failed to connect server.";

class SendFaultTest : public FrameFixture
{};

TEST_F(SendFaultTest, EveryPeerFaultEndsInOneBoxAndALiveWindow)
{
    const PeerFault faults[] = {
        {"resets_at_once", Peer(Hangup::Reset), false, {sent, failed}},
        {"closes_before_the_write", Peer(Hangup::Close), false, {sent, failed}},
        {"never_reads", Peer(Hangup::None, false), false, {sent}}, // the system takes 130 bytes
        {"accept_queue_full", Peer(Hangup::None, true, false), true, {failed}},
    };
    for (const PeerFault& fault : faults)
    {
        SCOPED_TRACE(fault.name);
        LoopbackListener peer(fault.peer);
        if (fault.fillQueue)
        {
            ASSERT_TRUE(peer.FillAcceptQueue());
        }

        MakeFrame("[Server]\nhost=127.0.0.1\nport=" + std::to_string(peer.Port()));
        frame->SetSendWaitSeconds(2);
        Control<wxTextCtrl>("ID_TXTMESSAGE")->ChangeValue(std::string(125, 'x'));
        DialogRecorder dialogs;

        PressSend();

        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_TRUE(fault.allowed.count(dialogs.boxes[0].message)) << dialogs.boxes[0].message;
        EXPECT_TRUE(frame->IsShown());
        EXPECT_TRUE(Control<wxButton>("ID_BTNSEND")->IsEnabled());

        frame->Destroy();
        frame = nullptr;
        RunPendingEvents();
    }
}

TEST_F(SendFaultTest, NoSuccessBoxForANoticeNeverAcknowledged)
{
    // Connected, written, and never acknowledged: only on a loopback that
    // drops the data (tests/support/private-network.sh --drop-data).
    if (!std::getenv("VOKRA_LOOPBACK_DATA_DROPPED"))
        GTEST_SKIP() << "needs tests/support/private-network.sh --drop-data";
    LoopbackListener peer;
    MakeFrame("[Server]\nhost=127.0.0.1\nport=" + std::to_string(peer.Port()));
    frame->SetSendWaitSeconds(1);
    Control<wxTextCtrl>("ID_TXTMESSAGE")->ChangeValue("Hello");
    DialogRecorder dialogs;

    PressSend();

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].message, failed);
    ASSERT_TRUE(peer.WaitFor(1, false));
    EXPECT_TRUE(peer.Connections()[0].bytes.empty()) << "the notice did arrive";
}

TEST_F(SendFaultTest, SettingsFileOfSeveralHundredMegabytesLoads)
{
    // Read in one pass: the last pair wins.
    {
        std::ofstream file(dir.path / "notice.ini", std::ios::binary);
        file << "[Server]\r\n";
        const std::string pairs = [] {
            std::string block;
            for (int i = 0; i < 4096; ++i)
                block += "host=10.0.0.1 port=7000\r\n";
            return block;
        }();
        // A block is 4096 lines of 25 bytes, 102400 bytes in all, so 3072 writes reach the 300 MB.
        for (std::size_t written = 0; written < 300u * 1024 * 1024; written += pairs.size())
            file << pairs;
        file << "host=10.9.8.7\r\nport=9000\r\n";
    }
    cwd = std::make_unique<WorkingDirectory>(dir.path);
    frame = new VokraNoticeFrame(nullptr, wxID_ANY);
    ASSERT_TRUE(frame->HasWindow());
    EXPECT_EQ(frame->GetServerSettings().serverHost, "10.9.8.7");
    EXPECT_EQ(frame->GetServerSettings().serverPort, 9000u);
}
} // namespace
