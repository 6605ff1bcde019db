#include "../support/FrameFixture.h"
#include "../support/LoopbackListener.h"
#include "../support/ProgramLog.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <filesystem>

namespace
{
const std::string helloPacket("\x0A\0\x0B\0Hello\0", 10);

class SendCommandTest : public FrameFixture
{
protected:
    VokraNoticeFrame* MakeFrameFor(const std::string& host, unsigned port)
    {
        // The host goes last: an empty value there reads as an empty host.
        return MakeFrame("[Server]\nport=" + std::to_string(port) + "\nhost=" + host);
    }

    void Type(const wxString& text) { Control<wxTextCtrl>("ID_TXTMESSAGE")->ChangeValue(text); }

    DialogRecorder dialogs;
};

TEST_F(SendCommandTest, HelloArrivesAsOnePacketAndTheStreamEndsAfterTheBox)
{
    LoopbackListener listener;
    MakeFrameFor("127.0.0.1", listener.Port());
    Type("Hello");

    bool endedWhileBoxShown = true;
    dialogs.whileShown = [&](const DialogRecorder::Box&) {
        listener.WaitFor(1, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        endedWhileBoxShown = listener.Connections().at(0).ended;
    };
    PressSend();

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].message, "Message successfully sent!");
    EXPECT_EQ(dialogs.boxes[0].caption, "Info");
    EXPECT_TRUE(dialogs.boxes[0].style & wxICON_INFORMATION);
    EXPECT_FALSE(endedWhileBoxShown);

    ASSERT_TRUE(listener.WaitFor(1, true));
    EXPECT_EQ(listener.Connections()[0].bytes, helloPacket);
    EXPECT_EQ(Control<wxTextCtrl>("ID_TXTMESSAGE")->GetValue(), "Hello");
    EXPECT_TRUE(Control<wxButton>("ID_BTNSEND")->IsEnabled());
}

TEST_F(SendCommandTest, EachPressIsItsOwnConnection)
{
    LoopbackListener listener;
    MakeFrameFor("127.0.0.1", listener.Port());
    Type("a\nb");
    PressSend();
    Type("");
    PressSend();

    ASSERT_TRUE(listener.WaitFor(2, true));
    const auto connections = listener.Connections();
    EXPECT_EQ(connections[0].bytes, std::string("\x08\0\x0B\0"
                                                "a\nb\0",
                                                8));
    EXPECT_EQ(connections[1].bytes, std::string("\x05\0\x0B\0\0", 5));
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].message, "Message successfully sent!");
}

struct FailureCase
{
    const char* name;
    std::string host; // "" is an empty host
    std::vector<std::string> boxes;
};

TEST_F(SendCommandTest, FailuresShowTheErrorBoxAndReachNoOne)
{
    // Listening on every address of this machine: a send that fell back to
    // the any-address would land here.
    LoopbackListener::Options options;
    options.address = "0.0.0.0";
    LoopbackListener anyAddress(options);
    // The empty host's warning is the toolkit's own box, before the program's.
    ProgramLog log;

    const FailureCase cases[] = {
        {"unresolvable", "nonexistent.invalid", {"Failed to connect server."}},
        {"empty_host",
         "",
         {"Trying to solve a NULL hostname: giving up", "Failed to connect server."}},
    };
    for (const FailureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        dialogs.boxes.clear();
        MakeFrameFor(c.host, anyAddress.Port());
        Type("Hello");
        PressSend();

        ASSERT_EQ(dialogs.boxes.size(), c.boxes.size());
        for (std::size_t i = 0; i < c.boxes.size(); ++i)
            EXPECT_EQ(dialogs.boxes[i].message, c.boxes[i]);
        EXPECT_EQ(dialogs.boxes.back().caption, "Error");
        EXPECT_TRUE(dialogs.boxes.back().style & wxICON_ERROR);
        EXPECT_EQ(Control<wxTextCtrl>("ID_TXTMESSAGE")->GetValue(), "Hello");
        frame->Destroy();
        frame = nullptr;
        RunPendingEvents();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(anyAddress.Connections().empty());
}

TEST_F(SendCommandTest, AnAboutBoxOpenedDuringTheSendDoesNotHoldTheWrite)
{
    // The connection waits in a full accept queue until the About box is up.
    LoopbackListener listener(LoopbackListener::Options::Queueing());
    ASSERT_TRUE(listener.FillAcceptQueue());
    MakeFrameFor("127.0.0.1", listener.Port());
    Type("Hello");

    // F1 while the send waits. Its box is modal; while it is up the server
    // starts accepting, and the packet must arrive without the box going.
    const auto helloArrived = [&] {
        for (const auto& connection : listener.Connections())
            if (connection.bytes == helloPacket)
                return true;
        return false;
    };
    bool arrivedWhileAboutShown = false;
    wxTheApp->CallAfter([&] {
        wxCommandEvent about(wxEVT_MENU, VokraNoticeFrame::ID_MNUABOUT);
        frame->GetEventHandler()->ProcessEvent(about);
    });
    dialogs.whileShown = [&](const DialogRecorder::Box& box) {
        if (box.caption != "About")
            return;
        listener.StartAccepting();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!helloArrived() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        arrivedWhileAboutShown = helloArrived();
    };
    PressSend();

    EXPECT_TRUE(arrivedWhileAboutShown);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].caption, "About");
    EXPECT_EQ(dialogs.boxes[1].message, "Message successfully sent!");
}

TEST_F(SendCommandTest, IPv6HostsAreShownAsConfiguredAndReached)
{
    if (!HasIPv6Loopback())
        GTEST_SKIP() << "this machine cannot listen on ::1";
    LoopbackListener::Options options;
    options.address = "::1";
    LoopbackListener listener(options);
    for (const char* host : {"::1", "[::1]"})
    {
        SCOPED_TRACE(host);
        dialogs.boxes.clear();
        MakeFrameFor(host, listener.Port());
        EXPECT_EQ(Control<wxStaticText>("ID_LBLSERVER")->GetLabel(), wxString("Server: ") + host);
        Type("Hello");
        PressSend();
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].message, "Message successfully sent!");
        frame->Destroy();
        frame = nullptr;
        RunPendingEvents();
    }
    ASSERT_TRUE(listener.WaitFor(2, true));
    for (const auto& connection : listener.Connections())
        EXPECT_EQ(connection.bytes, helloPacket);
}

TEST_F(SendCommandTest, TheAnyAddressIsNoServer)
{
    // On :: where it can, the listener takes IPv4 connections too.
    LoopbackListener::Options options;
    options.address = HasIPv6Loopback() ? "::" : "0.0.0.0";
    LoopbackListener anyAddress(options);
    for (const char* host : {"0", "0.0.0.0", "::", "[::]"})
    {
        SCOPED_TRACE(host);
        dialogs.boxes.clear();
        MakeFrameFor(host, anyAddress.Port());
        PressSend();
        ASSERT_EQ(dialogs.boxes.size(), 1u); // no warning: the host was given
        EXPECT_EQ(dialogs.boxes[0].message, "Failed to connect server.");
        frame->Destroy();
        frame = nullptr;
        RunPendingEvents();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(anyAddress.Connections().empty());
}

std::size_t EntriesIn(const char* directory)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory))
        ++count;
    return count;
}

TEST_F(SendCommandTest, ManySendsLeaveNoDescriptorOrThreadBehind)
{
    LoopbackListener listener;
    MakeFrameFor("127.0.0.1", listener.Port());
    Type("Hello");
    PressSend(); // the first send sets up what lasts (the toolkit's wake-up pipe and such)
    ASSERT_TRUE(listener.WaitFor(1, true));
    const std::size_t descriptors = EntriesIn("/proc/self/fd");
    const std::size_t threads = EntriesIn("/proc/self/task");

    constexpr std::size_t sends = 200;
    for (std::size_t i = 0; i < sends; ++i)
        PressSend();
    ASSERT_TRUE(listener.WaitFor(1 + sends, true, std::chrono::seconds(30)));
    EXPECT_EQ(dialogs.boxes.size(), 1 + sends);
    EXPECT_EQ(dialogs.boxes.back().message, "Message successfully sent!");
    EXPECT_EQ(EntriesIn("/proc/self/fd"), descriptors);
    // A thread of an earlier test (a detached lookup, the toolkit's own) may
    // still have been ending when counted first; none may have been added.
    EXPECT_LE(EntriesIn("/proc/self/task"), threads);
}

TEST_F(SendCommandTest, NothingListeningShowsTheErrorBox)
{
    MakeFrameFor("127.0.0.1", UnusedLoopbackPort());
    Type("Hello");
    PressSend();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].message, "Failed to connect server.");
    EXPECT_EQ(dialogs.boxes[0].caption, "Error");
}

TEST_F(SendCommandTest, WhileAConnectionHangsASecondPressDoesNothingAndCloseEndsAtOnce)
{
    LoopbackListener full(LoopbackListener::Options::Queueing());
    ASSERT_TRUE(full.FillAcceptQueue());

    MakeFrameFor("127.0.0.1", full.Port()); // the product's own wait: 600 seconds
    Type("Hello");
    wxWeakRef<VokraNoticeFrame> watched(frame);

    ClickSend(); // returns at once: the send waits on its own
    EXPECT_TRUE(frame->IsSending());
    EXPECT_FALSE(Control<wxButton>("ID_BTNSEND")->IsEnabled());
    RunPendingEvents();
    ClickSend(); // must not start a second send beside the first
    EXPECT_TRUE(frame->IsSending());

    frame->Close(false);
    RunPendingEvents();
    EXPECT_FALSE(watched) << "the window is gone at once, without waiting for the send";
    frame = nullptr;
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].message;
}

// A connection the system is still making when Send is pressed (a full
// accept queue holds it, as a distant server would): Send is disabled while
// it waits, which takes the keyboard from it, and the keyboard comes back
// once the result has been shown.
TEST_F(SendCommandTest, TheFocusComesBackAfterASendThatWaited)
{
    LoopbackListener listener(LoopbackListener::Options::Queueing());
    ASSERT_TRUE(listener.FillAcceptQueue());
    MakeFrameFor("127.0.0.1", listener.Port());
    Type("Hello");
    auto* button = Control<wxButton>("ID_BTNSEND");
    button->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return wxWindow::FindFocus() == button; }));

    ClickSend();
    ASSERT_TRUE(frame->IsSending()) << "the send did not wait";
    RunPendingEvents();
    ASSERT_NE(wxWindow::FindFocus(), button) << "a disabled Send kept the focus";

    listener.StartAccepting();
    ASSERT_TRUE(RunEventsUntil([&] { return !frame->IsSending(); }, std::chrono::seconds(15)));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].message, "Message successfully sent!");
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_TRUE(RunEventsUntil([&] { return wxWindow::FindFocus() == button; }))
        << "the focus stayed on "
        << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : "nothing");
}
} // namespace
