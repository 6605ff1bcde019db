#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The command line's message: the argument words or standard input's bytes,
// taken in the local encoding and made into the bytes the window would send.

struct NoticeMessage
{
    std::string bytes;          // what goes into the packet
    std::size_t fullLength = 0; // bytes of the whole message before any cut
    bool tooLong = false;       // over the limit and not cut: refuse
    std::size_t dropped = 0;    // bytes cut off by truncation
};

std::string JoinWords(const std::vector<std::string>& words);

// Drops one line break (LF, CR LF or CR) at the very end, as a file or a
// here-document ends with one that is not part of the notice.
std::string_view WithoutFinalLineBreak(std::string_view input);

// Encodes `text` as the window does. Over MaxNoticeLength bytes it is
// either refused (tooLong) or, with `truncate`, cut as the window cuts.
NoticeMessage MakeNoticeMessage(std::wstring_view text, bool truncate);

// The same for bytes in the local encoding (an undecodable byte becomes '?').
NoticeMessage MakeNoticeMessage(std::string_view input, bool truncate);
