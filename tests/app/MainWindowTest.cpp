/*
 * Builds the main window from short settings texts and checks what a user meets: frame style and
 * position, control geometry, tab order, labels, menus and icon. Apart from the identifier check,
 * each test hands its ini text to MakeFrame and then inspects the frame, finding child controls by
 * window name. Tests that loop over several settings texts must take one frame down before making
 * the next, as they share the fixture's frame pointer. Expected positions come from WindowLayout,
 * except where a test spells out the pixels of the label row.
 */
#include "../support/FrameFixture.h"

#include "WindowLayout.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace
{
class MainWindowTest : public FrameFixture
{};

TEST_F(MainWindowTest, FrameIsFixedSizeCentredAndTitled)
{
    MakeFrame("[Server]\nhost=10.1.2.3\nport=7000\n");
    ASSERT_TRUE(frame->HasWindow());

    EXPECT_EQ(frame->GetTitle(), "Vokra Notice Tool");
    EXPECT_EQ(frame->GetName(), "wxID_ANY");
    const long style = frame->GetWindowStyleFlag();
    // Masking first means that only these four bits are compared; other style bits may be set
    // freely.
    EXPECT_EQ(style & (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX),
              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX);
    EXPECT_EQ(style & (wxRESIZE_BORDER | wxMAXIMIZE_BOX), 0);
    EXPECT_EQ(frame->GetClientSize(), WindowLayout::client.Size());

    // The client area leaves out task bars and panels, so the frame is expected in the middle of
    // the usable space, not of the whole screen.
    const wxRect work = wxDisplay(frame).GetClientArea();
    const wxRect rect = frame->GetRect();
    // Halving an odd width or height rounds down, so the centres are compared with 2 px of slack.
    EXPECT_NEAR(rect.x + rect.width / 2, work.x + work.width / 2, 2);
    EXPECT_NEAR(rect.y + rect.height / 2, work.y + work.height / 2, 2) << "menu bar included";
}

// What is expected of one child of the panel. The last two fields loosen the geometry checks for
// labels, whose size depends partly on the font and the text.
struct ControlCase
{
    const char* name;
    wxPoint position;
    wxSize size;
    long style;
    const char* label; // nullptr: not checked here
    int maxHeight;     // 0: exactly size; else a label that may grow to the next control
    bool sharesRow;    // x and width by need (LabelsShareTheirRowByNeed); the rest as given
};

TEST_F(MainWindowTest, ControlsSitWhereTheyBelongInTabOrder)
{
    MakeFrame("[Server]\nhost=10.1.2.3\nport=7000\n");

    // The rows must stand in the order the controls are created, because the loop below pairs them
    // with the panel's children by position. A label's maxHeight is the distance from its own top
    // to the top of the control beneath it, so it may fill that gap but not overlap.
    const ControlCase cases[] = {
        {"ID_TXTMESSAGE", WindowLayout::messageText.Position(), WindowLayout::messageText.Size(),
         wxTE_MULTILINE | wxTE_NO_VSCROLL | wxTE_WORDWRAP | wxFULL_REPAINT_ON_RESIZE, nullptr, 0,
         false},
        {"ID_LBLMESSAGE", WindowLayout::messageCaption.Position(),
         WindowLayout::messageCaption.Size(), wxALIGN_CENTRE, "Message",
         WindowLayout::messageText.y - WindowLayout::messageCaption.y, false},
        {"ID_BTNSEND", WindowLayout::sendButton.Position(), WindowLayout::sendButton.Size(), 0,
         "&Send", 0, false},
        {"ID_LBLSERVER", WindowLayout::serverLabel.Position(), WindowLayout::serverLabel.Size(),
         wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END, "Server: 10.1.2.3",
         WindowLayout::sendButton.y - WindowLayout::serverLabel.y, true},
        {"ID_LBLPORT", WindowLayout::portLabel.Position(), WindowLayout::portLabel.Size(),
         wxALIGN_RIGHT | wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END, "Port: 7000",
         WindowLayout::sendButton.y - WindowLayout::portLabel.y, true},
    };

    auto* panel = Control<wxPanel>("ID_PNLMAIN");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetId(), VokraNoticeFrame::ID_PNLMAIN);
    EXPECT_TRUE(panel->HasFlag(wxTAB_TRAVERSAL));
    EXPECT_EQ(panel->GetSize(), frame->GetClientSize());

    const wxWindowList& children = panel->GetChildren();
    // The loop advances the child iterator once per case, so the counts must agree before it
    // starts; with fewer children it would run past the end of the list.
    ASSERT_EQ(children.size(), std::size(cases));
    auto child = children.begin();
    for (const ControlCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        wxWindow* window = *child++;
        EXPECT_EQ(window->GetName(), c.name); // creation order is the tab order
        EXPECT_EQ(window->GetPosition().y, c.position.y);
        if (!c.sharesRow)
        {
            EXPECT_EQ(window->GetPosition().x, c.position.x);
        }
        if (c.maxHeight == 0)
        {
            EXPECT_EQ(window->GetSize(), c.size);
        }
        else
        {
            // Taller only as far as the font needs, never into the next control.
            if (!c.sharesRow)
            {
                EXPECT_EQ(window->GetSize().x, c.size.x);
            }
            EXPECT_GE(window->GetSize().y, c.size.y);
            EXPECT_LE(window->GetSize().y, c.maxHeight);
            // The best size is what the text needs in the current font; a label lower than that
            // would clip it.
            EXPECT_GE(window->GetSize().y, window->GetBestSize().y);
        }
        // Asks only that the listed bits are present. A style of 0, as for the button, asks for
        // nothing.
        EXPECT_EQ(window->GetWindowStyleFlag() & c.style, c.style);
        if (c.label)
        {
            EXPECT_EQ(window->GetLabel(), c.label);
        }
    }

    EXPECT_EQ(Control<wxTextCtrl>("ID_TXTMESSAGE")->GetValue(), "");
    EXPECT_EQ(Control<wxTextCtrl>("ID_TXTMESSAGE")->GetId(), VokraNoticeFrame::ID_TXTMESSAGE);
    EXPECT_EQ(Control<wxButton>("ID_BTNSEND")->GetId(), VokraNoticeFrame::ID_BTNSEND);
    EXPECT_FALSE(Control<wxStaticText>("ID_LBLSERVER")->AcceptsFocus());
    EXPECT_FALSE(Control<wxStaticText>("ID_LBLPORT")->AcceptsFocus());
}

TEST_F(MainWindowTest, IdentifiersAreFreshAndDistinct)
{
    // The array repeats the order in which the identifiers are taken, so a new one has to be put
    // in at the same place here.
    const long ids[] = {VokraNoticeFrame::ID_TXTMESSAGE, VokraNoticeFrame::ID_LBLMESSAGE,
                        VokraNoticeFrame::ID_BTNSEND,    VokraNoticeFrame::ID_LBLSERVER,
                        VokraNoticeFrame::ID_LBLPORT,    VokraNoticeFrame::ID_PNLMAIN,
                        VokraNoticeFrame::ID_MNUQUIT,    VokraNoticeFrame::ID_MNUABOUT};
    for (std::size_t i = 1; i < std::size(ids); ++i)
        EXPECT_EQ(ids[i], ids[i - 1] + 1) << "taken one after another, in this order";
    // Each id is one above the last, so a positive first id makes them all positive, apart from
    // the negative ids wxWidgets gives to wxID_ANY windows.
    EXPECT_GT(ids[0], 0);
}

TEST_F(MainWindowTest, TabMovesFromTheMessageToSend)
{
    MakeFrame("[Server]\nhost=h\nport=1\n");
    auto* text = Control<wxTextCtrl>("ID_TXTMESSAGE");
    frame->Raise();
    text->SetFocus();
    // Focus may arrive only after events have been handled. Simulated keys go to whatever has the
    // focus, so Tab must not be sent before the text control has it.
    ASSERT_TRUE(RunEventsUntil([&] { return wxWindow::FindFocus() == text; }));

    wxUIActionSimulator sim;
    sim.Char(WXK_TAB);
    EXPECT_TRUE(
        RunEventsUntil([&] { return wxWindow::FindFocus() == Control<wxButton>("ID_BTNSEND"); }));
    EXPECT_EQ(text->GetValue(), ""); // Tab moved focus instead of typing
}

struct LabelCase
{
    const char* ini;
    const char* server;
    const char* port;
};

TEST_F(MainWindowTest, LabelsShowTheSettingsOnOneLine)
{
    // The port keeps its low 16 bits: 70000 - 65536 = 4464, and -1 wraps to 65535. The last row
    // puts the port first, as the keys may come in either order.
    const LabelCase cases[] = {
        {"[Server]\nhost=10.1.2.3\nport=7000", "Server: 10.1.2.3", "Port: 7000"},
        {"[Server]\nhost=h\nport=70000", "Server: h", "Port: 4464"},
        {"[Server]\nhost=h\nport=-1", "Server: h", "Port: 65535"},
        {"[Server]\nport=0\nhost=a-very-long-host-name.that-does-not-fit.in-the-label.example",
         "Server: a-very-long-host-name.that-does-not-fit.in-the-label.example", "Port: 0"},
    };
    for (const LabelCase& c : cases)
    {
        SCOPED_TRACE(c.ini);
        MakeFrame(c.ini);
        auto* server = Control<wxStaticText>("ID_LBLSERVER");
        EXPECT_EQ(server->GetLabel(), c.server);
        // The tooltip holds the host alone, so the prefix is put back before comparing.
        EXPECT_EQ("Server: " + server->GetToolTipText(), c.server);
        EXPECT_EQ(Control<wxStaticText>("ID_LBLPORT")->GetLabel(), c.port);
        // One line of the label's font fits its height.
        EXPECT_GE(server->GetSize().y, server->GetTextExtent(c.server).y);
        // Destroy on a top-level window only queues it for deletion. The pointer is cleared at
        // once and the pending events are run, so that the old frame is gone before the next one
        // is made.
        frame->Destroy();
        frame = nullptr;
        RunPendingEvents();
    }
}

TEST_F(MainWindowTest, LabelsShareTheirRowByNeed)
{
    // The row runs from x 15 to 265. The port label is as wide as its text and
    // ends the row; the server label takes the rest but a gap, never less
    // than its own 125 px.
    const struct
    {
        const char* host;
        const char* port;
        // Whether the whole server text must fit in its label; false means it has to be too long
        // for it.
        bool hostWhole;
    } cases[] = {
        {"192.168.100.200", "65535", true},
        {"notice.example.lan", "9000", true},
        {"10.1.2.3", "0", true},
        {"a-very-long-host-name.that-does-not-fit.in-the-label.example", "65535", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.host);
        MakeFrame(std::string("[Server]\nhost=") + c.host + "\nport=" + c.port + "\n");
        ASSERT_TRUE(frame);
        auto* server = Control<wxStaticText>("ID_LBLSERVER");
        auto* port = Control<wxStaticText>("ID_LBLPORT");
        const wxRect serverRect = server->GetRect();
        const wxRect portRect = port->GetRect();
        EXPECT_EQ(serverRect.x, 15);
        // GetRight is the last pixel inside the rectangle, so a label whose edge is at 265 reports
        // 264.
        EXPECT_EQ(portRect.GetRight() + 1, 265);
        EXPECT_EQ(portRect.y, serverRect.y);
        EXPECT_GE(serverRect.width, 125);
        EXPECT_LT(serverRect.GetRight() + 1, portRect.x) << "no gap";

        const int portText = port->GetTextExtent(port->GetLabelText()).x;
        EXPECT_GE(portRect.width, portText);
        EXPECT_LE(portRect.width, portText + 2) << "the port label takes more than its text";
        // The label keeps its full text even when it is drawn with an ellipsis, so this is the
        // width the whole text would need.
        const int serverText = server->GetTextExtent(server->GetLabelText()).x;
        // Compares two truth values, so it fails when a host that should fit is cut and also when
        // the long one fits after all.
        EXPECT_EQ(serverText <= serverRect.width, c.hostWhole) << serverText << " px of text";
        frame->Destroy();
        frame = nullptr;
        RunPendingEvents();
    }
}

TEST_F(MainWindowTest, HostLongerThanAnyHostNameIsShownCut)
{
    // 253 bytes is the longest host name: shown whole. Past it, the label and
    // tooltip show a prefix and an ellipsis; the settings keep the whole host.
    const std::string longest(253, 'a');
    // 10 MiB is 160 times the settings reader's 64 KiB buffer, so the host has to come through
    // many refills unharmed.
    const std::string huge(10 * 1024 * 1024, 'b');
    // The first umlaut takes bytes 253 and 254. A cut after 253 bytes would split it, so the whole
    // letter is dropped and 252 bytes remain before the ellipsis.
    const std::string umlauts
        = std::string(252, 'c') + "\xC3\xBC\xC3\xBC"; // UTF-8 letter across the cut
    struct
    {
        std::string host;
        wxString shown;
    } cases[] = {
        {longest, wxString(longest)},
        {huge, wxString(std::string(253, 'b')) + wxString::FromUTF8("\xE2\x80\xA6")},
        {umlauts, wxString(std::string(252, 'c')) + wxString::FromUTF8("\xE2\x80\xA6")},
    };
    for (const auto& c : cases)
    {
        // The size tells the cases apart without copying a 10 MiB host into the trace.
        SCOPED_TRACE(c.host.size());
        MakeFrame("[Server]\nhost=" + c.host + "\nport=1\n");
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->GetServerSettings().serverHost, c.host);
        EXPECT_EQ(Control<wxStaticText>("ID_LBLSERVER")->GetLabel(), "Server: " + c.shown);
        EXPECT_EQ(Control<wxStaticText>("ID_LBLSERVER")->GetToolTipText(), c.shown);
        frame->Destroy();
        frame = nullptr;
        RunPendingEvents();
    }
}

TEST_F(MainWindowTest, MenusCarryCommandsAndAccelerators)
{
    MakeFrame("[Server]\nhost=h\nport=1\n");
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 2u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Help");

    struct ItemCase
    {
        int menu;
        long id;
        const char* label;
        int flags;
        int key;
    };
    const ItemCase items[] = {
        {0, VokraNoticeFrame::ID_MNUQUIT, "Quit\tAlt-F4", wxACCEL_ALT, WXK_F4},
        {1, VokraNoticeFrame::ID_MNUABOUT, "About\tF1", wxACCEL_NORMAL, WXK_F1},
    };
    for (const ItemCase& c : items)
    {
        wxMenu* menu = bar->GetMenu(c.menu);
        ASSERT_EQ(menu->GetMenuItemCount(), 1u);
        wxMenuItem* item = menu->FindItemByPosition(0);
        EXPECT_EQ(item->GetId(), c.id);
        EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
        EXPECT_EQ(item->GetItemLabel(), c.label);
        EXPECT_EQ(item->GetHelp(), "");
        // GetAccel builds a new entry from the label's text after the tab and leaves it to the
        // caller to delete. It gives null when that text is no accelerator, so the pointer is
        // checked before use.
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        ASSERT_NE(accel, nullptr) << c.label;
        EXPECT_EQ(accel->GetFlags(), c.flags);
        EXPECT_EQ(accel->GetKeyCode(), c.key);
    }
}

TEST_F(MainWindowTest, WindowCarriesTheApplicationIcon)
{
    MakeFrame("[Server]\nhost=h\nport=1\n");
    const wxIconBundle& icons = frame->GetIcons();
    // Five is a floor, so further sizes can be added. A bundle that loaded nothing would count 0
    // and give icons that are not OK.
    EXPECT_GE(icons.GetIconCount(), 5u);
    EXPECT_TRUE(icons.GetIcon(wxSize(16, 16)).IsOk());
    EXPECT_TRUE(icons.GetIcon(wxSize(128, 128)).IsOk());
}
} // namespace
