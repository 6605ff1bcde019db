#pragma once

// The command line's exit statuses, after sysexits(3). Spelled out here so
// the program builds where <sysexits.h> does not exist (Windows).
namespace ExitStatus
{
constexpr int Sent = 0;
constexpr int Usage = 64;          // EX_USAGE: the command line is wrong
constexpr int MessageTooLong = 65; // EX_DATAERR: over 125 bytes, without --truncate
constexpr int CannotOpenSettings = 66; // EX_NOINPUT: notice.ini missing, unreadable, no regular file
constexpr int NoSuchHost = 68;     // EX_NOHOST: the host does not resolve (or is no server)
constexpr int Unavailable = 69;    // EX_UNAVAILABLE: refused or unreachable
constexpr int WriteFailed = 74;    // EX_IOERR: failed while writing (or reading the message)
constexpr int TimedOut = 75;       // EX_TEMPFAIL: the --timeout passed first
constexpr int MalformedSettings = 78; // EX_CONFIG: notice.ini is not in its format
} // namespace ExitStatus
