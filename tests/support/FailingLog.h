#pragma once

#include <gtest/gtest.h>

#include <wx/log.h>

#include <atomic>
#include <cstdio>

// The log of the in-process window tests. The toolkit's own log would keep a
// message for a box, and show what it still holds when the program ends,
// where no one answers it: the test program would hang instead of failing.
// Here a message the toolkit would show fails the running test at once. A
// test that expects one puts a target of its own in front (LogRecorder,
// ProgramLog).
class FailingLog : public wxLog
{
public:
    // Made the log for the rest of the program (the toolkit deletes it as it
    // ends).
    static void Install() { delete wxLog::SetActiveTarget(new FailingLog); }

    // Messages seen so far, inside tests and outside (at start and end, where
    // no test can fail: the program's status has to say it).
    static int Count() { return count; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        if (level > wxLOG_Message)
            return; // status, information, debugging: never a box
        ++count;
        std::fprintf(stderr, "unexpected log message: %s\n", message.utf8_string().c_str());
        ADD_FAILURE() << "unexpected log message: " << message.utf8_string();
    }

private:
    inline static std::atomic<int> count{0};
};
