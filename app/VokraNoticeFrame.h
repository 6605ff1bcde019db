#pragma once

#include "MessageBoxDescription.h"
#include "ServerSettings.h"

#include <wx/frame.h>
#include <wx/weakref.h>

#include <memory>

class BackgroundSend;
class LayoutScale;
class wxButton;
class wxTextCtrl;

class VokraNoticeFrame : public wxFrame
{
public:
    VokraNoticeFrame(wxWindow* parent, wxWindowID id);
    ~VokraNoticeFrame() override;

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
    // From the press of Send until its result box comes up.
    bool IsSending() const { return send != nullptr; }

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

    // VokraNoticeFrameMessageGuard.cpp
    void OnMessageTextChanged(wxCommandEvent& event);
    void CutMessageToLimit();
    // VokraNoticeFrameSend.cpp
    void OnSendClicked(wxCommandEvent& event);
    void OnSendButtonKeyDown(wxKeyEvent& event);
    void OnSendFinished(wxThreadEvent& event);
    void ShowSendResult();
    void ShowSendBox(bool sent);
    void OnCloseWindow(wxCloseEvent& event);
    // VokraNoticeFrameMenu.cpp
    void OnQuitCommand(wxCommandEvent& event);
    void OnAboutCommand(wxCommandEvent& event);

    wxTextCtrl* messageText = nullptr;
    wxButton* sendButton = nullptr;
    bool messageCutPending = false;
    MessageBoxDescription messageDescription;
    ServerSettings settings;

    // The send the last press started, until its result box comes up. The
    // event loop turns meanwhile: F1, About and a close all work.
    static constexpr long DefaultSendWaitSeconds = 600;
    long sendWaitSeconds = DefaultSendWaitSeconds;
    std::unique_ptr<BackgroundSend> send;
    // Where the keyboard was at the press: disabling Send may take it away.
    wxWeakRef<wxWindow> focusBeforeSend;
    // The event a send's worker posts once its result is in.
    static const long ID_SENDFINISHED;
    // A result that comes in while About is up waits for it to close.
    bool aboutShown = false;

    wxDECLARE_EVENT_TABLE();
};
