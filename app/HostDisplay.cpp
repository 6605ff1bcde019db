#include "HostDisplay.h"

#include "LocalText.h"

wxString HostForDisplay(const std::string& host)
{
    if (host.size() <= MaxShownHostBytes)
        return FromLocalBytes(host);

    std::size_t cut = MaxShownHostBytes;
    // Back off to the start of a UTF-8 character (at most three bytes).
    for (int i = 0; i < 3 && (static_cast<unsigned char>(host[cut]) & 0xC0) == 0x80; ++i)
        --cut;
    return FromLocalBytes(host.substr(0, cut)) + wxString::FromUTF8("\xE2\x80\xA6");
}
