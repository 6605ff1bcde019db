#pragma once

#include "MessageBoxDescription.h"
#include "ServerSettings.h"

#include <wx/frame.h>

class BackgroundSend;
class LayoutScale;
class wxButton;
class wxTextCtrl;

class VokraNoticeFrame : public wxFrame
{
public:
    VokraNoticeFrame(wxWindow* parent, wxWindowID id);

    // False when the settings failed to load: then no native window was made
    // and the frame is good for nothing but deletion.
    bool HasWindow() const { return GetHandle() != nullptr; }

    const ServerSettings& GetServerSettings() const { return settings; }

    // Ends the program as a close does, but without asking or telling
    // anything: a send under way is cut short. `boxWasOpen` says a box was
    // just dismissed whose handler has yet to return.
    void EndQuietly(bool boxWasOpen);

    // Bounds the connection and write waits of a send; tests shorten it.
    void SetSendWaitSeconds(long seconds) { sendWaitSeconds = seconds; }

    static const long ID_TXTMESSAGE;
    static const long ID_LBLMESSAGE;
    static const long ID_BTNSEND;
    static const long ID_LBLSERVER;
    static const long ID_LBLPORT;
    static const long ID_PNLMAIN;
    static const long ID_MNUQUIT;
    static const long ID_MNUABOUT;

private:
    LayoutScale ChooseLayoutScale() const;
    void CreateControls(const LayoutScale& scale);
    void CreateMenuBar();
    void BindHandlers();
    void ShowServerSettings(wxWindow* serverLabel, wxWindow* portLabel);

    void OnMessageTextChanged(wxCommandEvent& event);
    void CutMessageToLimit();
    void OnSendClicked(wxCommandEvent& event);
    void OnSendButtonKeyDown(wxKeyEvent& event);
    void OnQuitCommand(wxCommandEvent& event);
    void OnAboutCommand(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    wxTextCtrl* messageText = nullptr;
    wxButton* sendButton = nullptr;
    bool messageCutPending = false;
    MessageBoxDescription messageDescription;
    ServerSettings settings;

    // A send keeps the event loop turning while it waits, so the window must
    // know one is under way: no second send, and a close has to wait for it.
    static constexpr long DefaultSendWaitSeconds = 600;
    long sendWaitSeconds = DefaultSendWaitSeconds;
    BackgroundSend* activeSend = nullptr;
    bool sending = false;
    bool closeRequested = false;

    wxDECLARE_EVENT_TABLE();
};
