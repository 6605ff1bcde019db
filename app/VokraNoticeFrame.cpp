#include "VokraNoticeFrame.h"

#include "AccessibleNames.h"
#include "BackgroundSend.h"
#include "HostDisplay.h"
#include "LabelFit.h"
#include "LayoutScale.h"
#include "LoadServerSettings.h"
#include "WindowLayout.h"

#ifndef __WXMSW__
#include "IconResources.h"
#endif

#include <wx/button.h>
#include <wx/icon.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

// Taken in this order when static data is initialised.
const long VokraNoticeFrame::ID_TXTMESSAGE = wxNewId();
const long VokraNoticeFrame::ID_LBLMESSAGE = wxNewId();
const long VokraNoticeFrame::ID_BTNSEND = wxNewId();
const long VokraNoticeFrame::ID_LBLSERVER = wxNewId();
const long VokraNoticeFrame::ID_LBLPORT = wxNewId();
const long VokraNoticeFrame::ID_PNLMAIN = wxNewId();
const long VokraNoticeFrame::ID_MNUQUIT = wxNewId();
const long VokraNoticeFrame::ID_MNUABOUT = wxNewId();
const long VokraNoticeFrame::ID_SENDFINISHED = wxNewId();

namespace
{
// The row the server and port labels share, in pixels of the default
// desktop: from the server label's left edge to the port label's right edge.
constexpr int ServerRowWidth
    = WindowLayout::portLabel.x + WindowLayout::portLabel.width - WindowLayout::serverLabel.x;
constexpr int GapBeforePort = 6;
} // namespace

wxBEGIN_EVENT_TABLE(VokraNoticeFrame, wxFrame)
wxEND_EVENT_TABLE()

VokraNoticeFrame::VokraNoticeFrame(wxWindow* parent, wxWindowID /*id*/)
{
    settings.serverHost.clear();
    if (!LoadServerSettings(settings, "notice.ini"))
    {
        {
            // Hold the toolkit's own report of the failed open until this box
            // is gone; its modal loop would otherwise flush it on top.
            wxLog::Suspend();
            wxMessageBox("Error when loading \"notice.ini\" file", "Error", wxICON_ERROR);
            wxLog::Resume();
        }
        // No native window is made; the application sees that and ends.
        // (Closing here would free this object inside its own constructor.)
        return;
    }

    Create(parent, wxID_ANY, _("Vokra Notice Tool"), wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX, "wxID_ANY");
    // The menu bar first: its height counts against the screen's.
    CreateMenuBar();
    const LayoutScale scale = ChooseLayoutScale();
    const wxSize clientSize = scale(WindowLayout::client.Size());
    SetClientSize(clientSize);
    CreateControls(scale);
    // The menu bar takes its height from the client area on some platforms:
    // ask again so the frame is centred at its final size.
    SetClientSize(clientSize);
    Centre(wxBOTH);
    BindHandlers();

#ifdef __WXMSW__
    SetIcon(wxIcon("APPICON", wxBITMAP_TYPE_ICO_RESOURCE));
#else
    SetIcons(LoadIconResource("APPICON"));
#endif
}

LayoutScale VokraNoticeFrame::ChooseLayoutScale() const
{
    // The server row holds any dotted IPv4 address and any port whole, at
    // every text size: the texts are measured in the font they are drawn in,
    // since they grow faster than the font's size.
    int digitWidth = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        digitWidth = std::max(digitWidth, GetTextExtent(wxString(digit)).x);
    const int serverWidth = GetTextExtent("Server: ...").x + 12 * digitWidth;
    const int portWidth = GetTextExtent("Port: ").x + 5 * digitWidth;
    // A pixel for each label's rounding and one for the row's.
    const int rowTextWidth = serverWidth + 1 + portWidth + 1 + 1;

    LayoutScale scale(this);
    scale.GrowToFit(rowTextWidth, ServerRowWidth, GapBeforePort);
    // But the whole window stays on the screen; the labels then end in "…".
    scale.Limit(WindowLayout::client.Size(), ClientRoomOnScreen(this));
    return scale;
}

void VokraNoticeFrame::CreateControls(const LayoutScale& scale)
{
    // Creation order is the tab order. Positions and sizes are in pixels of
    // the default desktop; `scale` fits them to this one.
    auto* panel = new wxPanel(this, ID_PNLMAIN, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                              "ID_PNLMAIN");
    messageText = new wxTextCtrl(
        panel, ID_TXTMESSAGE, wxEmptyString, scale(WindowLayout::messageText.Position()),
        scale(WindowLayout::messageText.Size()),
        wxTE_MULTILINE | wxTE_NO_VSCROLL | wxTE_WORDWRAP | wxFULL_REPAINT_ON_RESIZE,
        wxDefaultValidator, "ID_TXTMESSAGE");
    auto* messageCaption = new wxStaticText(
        panel, ID_LBLMESSAGE, _("Message"), scale(WindowLayout::messageCaption.Position()),
        scale(WindowLayout::messageCaption.Size()), wxALIGN_CENTRE, "ID_LBLMESSAGE");
    sendButton
        = new wxButton(panel, ID_BTNSEND, _("&Send"), scale(WindowLayout::sendButton.Position()),
                       scale(WindowLayout::sendButton.Size()), 0, wxDefaultValidator, "ID_BTNSEND");
    // One line each: a host too wide for its label ends in an ellipsis.
    auto* serverLabel = new wxStaticText(panel, ID_LBLSERVER, _("Server Information"),
                                         scale(WindowLayout::serverLabel.Position()),
                                         scale(WindowLayout::serverLabel.Size()),
                                         wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END, "ID_LBLSERVER");
    auto* portLabel = new wxStaticText(
        panel, ID_LBLPORT, _("Port Information"), scale(WindowLayout::portLabel.Position()),
        scale(WindowLayout::portLabel.Size()),
        wxALIGN_RIGHT | wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END, "ID_LBLPORT");
    ShowServerSettings(serverLabel, portLabel);
    // The port needs far less than half the row; the host gets the rest.
    ShareLabelRow(serverLabel, portLabel, scale(GapBeforePort));

    // A larger font needs taller labels: let each use the free space below it.
    FitLabelHeight(messageCaption, messageText->GetPosition().y);
    FitLabelHeight(serverLabel, sendButton->GetPosition().y);
    FitLabelHeight(portLabel, sendButton->GetPosition().y);

    LabelControlByCaption(messageText, messageCaption);
    messageDescription.Attach(messageText, HostForDisplay(settings.serverHost),
                              static_cast<unsigned long>(settings.serverPort));
}

void VokraNoticeFrame::CreateMenuBar()
{
    auto* menuBar = new wxMenuBar();
    auto* fileMenu = new wxMenu();
    fileMenu->Append(
        new wxMenuItem(fileMenu, ID_MNUQUIT, _("Quit\tAlt-F4"), wxEmptyString, wxITEM_NORMAL));
    menuBar->Append(fileMenu, _("&File"));
    auto* helpMenu = new wxMenu();
    helpMenu->Append(
        new wxMenuItem(helpMenu, ID_MNUABOUT, _("About\tF1"), wxEmptyString, wxITEM_NORMAL));
    menuBar->Append(helpMenu, _("&Help"));
    SetMenuBar(menuBar);
}

void VokraNoticeFrame::BindHandlers()
{
    Bind(wxEVT_COMMAND_TEXT_UPDATED, &VokraNoticeFrame::OnMessageTextChanged, this, ID_TXTMESSAGE);
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &VokraNoticeFrame::OnSendClicked, this, ID_BTNSEND);
    Bind(wxEVT_COMMAND_MENU_SELECTED, &VokraNoticeFrame::OnQuitCommand, this, ID_MNUQUIT);
    Bind(wxEVT_COMMAND_MENU_SELECTED, &VokraNoticeFrame::OnAboutCommand, this, ID_MNUABOUT);
    Bind(wxEVT_THREAD, &VokraNoticeFrame::OnSendFinished, this, ID_SENDFINISHED);
    Bind(wxEVT_CLOSE_WINDOW, &VokraNoticeFrame::OnCloseWindow, this);
#ifdef __WXGTK__
    sendButton->Bind(wxEVT_KEY_DOWN, &VokraNoticeFrame::OnSendButtonKeyDown, this);
#endif
}

void VokraNoticeFrame::ShowServerSettings(wxWindow* serverLabel, wxWindow* portLabel)
{
    // Not translated: these are data, not captions. The label may cut a long
    // host short, so the tooltip (and the label's accessible name, which GTK
    // takes from its whole text) carries it in full.
    const wxString host = HostForDisplay(settings.serverHost);
    serverLabel->SetLabel("Server: " + host);
    serverLabel->SetToolTip(host);
    portLabel->SetLabel(
        wxString::Format("Port: %lu", static_cast<unsigned long>(settings.serverPort)));
}

void VokraNoticeFrame::EndQuietly(bool boxWasOpen)
{
    // A send under way ends here, with no box; one whose box was just
    // dismissed has already been taken off the frame.
    send.reset();
    if (!boxWasOpen)
    {
        Close(false);
        return;
    }
    // The dismissed box's handler is still on the stack: close once it is done.
    CallAfter([this] { Close(false); });
}
