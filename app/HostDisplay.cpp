#include "HostDisplay.h"

#include "WindowText.h"

wxString HostForDisplay(const std::string& host)
{
    if (host.size() <= MaxShownHostBytes)
        return LocalBytesForDisplay(host);

    std::size_t cut = MaxShownHostBytes;
    // Back off to the start of a UTF-8 character (at most three bytes).
    for (int i = 0; i < 3 && (static_cast<unsigned char>(host[cut]) & 0xC0) == 0x80; ++i)
        --cut;
    return LocalBytesForDisplay(host.substr(0, cut)) + wxString::FromUTF8("\xE2\x80\xA6");
}
