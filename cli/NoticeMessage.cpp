/*
 * Turns command words or input bytes into a notice's encoded bytes and checks their length. Byte
 * input is decoded to wide text first, so both overloads share one path for encoding and cutting.
 */
#include "NoticeMessage.h"

#include "LocalText.h"
#include "NoticePacket.h"

std::string JoinWords(const std::vector<std::string>& words)
{
    std::string joined;
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        if (i != 0)
            joined += ' ';
        joined += words[i];
    }
    return joined;
}

std::string_view WithoutFinalLineBreak(std::string_view input)
{
    // The pair is tested first so that it goes as one break: "a\r\n" gives "a", while "a\n\n"
    // keeps one LF.
    if (input.size() >= 2 && input.compare(input.size() - 2, 2, "\r\n") == 0)
        input.remove_suffix(2);
    else if (!input.empty() && (input.back() == '\n' || input.back() == '\r'))
        input.remove_suffix(1);
    return input;
}

NoticeMessage MakeNoticeMessage(std::string_view input, bool truncate)
{
    return MakeNoticeMessage(FromLocalBytes(input, L'?'), truncate);
}

NoticeMessage MakeNoticeMessage(std::wstring_view text, bool truncate)
{
    NoticeMessage message;
    message.bytes = ToLocalBytes(text).bytes;
    message.fullLength = message.bytes.size();
    if (message.fullLength <= MaxNoticeLength)
        return message;
    if (!truncate)
    {
        // bytes still holds the whole message here, so a caller must test tooLong before using it.
        message.tooLong = true;
        return message;
    }
    message.bytes = ToLocalBytes(text, MaxNoticeLength).bytes;
    message.dropped = message.fullLength - message.bytes.size();
    return message;
}
