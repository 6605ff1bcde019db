#pragma once

#include "DroppableLog.h"

#include <wx/log.h>

// While alive, the toolkit logs as in the running program: into its windowed
// log, which shows what it holds as the toolkit's own boxes when flushed, in
// order among the program's boxes (a DialogRecorder answers and records them).
// What it still holds at the end goes to the test's own log, unshown.
class ProgramLog : public DroppableLog
{
public:
    ProgramLog() : previous(wxLog::SetActiveTarget(this)) {}
    ~ProgramLog() override
    {
        wxLog::SetActiveTarget(previous);
        for (std::size_t i = 0; previous && i < m_aMessages.size(); ++i)
            previous->LogRecord(static_cast<wxLogLevel>(m_aSeverity[i]), m_aMessages[i],
                                wxLogRecordInfo());
        DropPending();
    }
    ProgramLog(const ProgramLog&) = delete;
    ProgramLog& operator=(const ProgramLog&) = delete;

private:
    wxLog* previous;
};
