#pragma once

#include <wx/log.h>

#include <string>
#include <vector>

// Captures what the toolkit logs while it is alive, instead of showing it.
class LogRecorder : public wxLog
{
public:
    LogRecorder() : previous(wxLog::SetActiveTarget(this)) {}
    ~LogRecorder() override { wxLog::SetActiveTarget(previous); }

    struct Entry
    {
        wxLogLevel level;
        std::string text;
    };
    std::vector<Entry> entries;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        entries.push_back({level, msg.ToStdString()});
    }

private:
    wxLog* previous;
};
