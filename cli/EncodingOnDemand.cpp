/*
 * Looks for a byte of 0x80 or above; once one has triggered loading, later calls return
 * immediately.
 */
#include "EncodingOnDemand.h"

#include "LocalText.h"

void UseLocalEncodingFor(std::string_view bytes)
{
    static bool loaded = false;
    if (loaded)
        return;
    for (const char c : bytes)
    {
        if (static_cast<unsigned char>(c) >= 0x80)
        {
            UseLocalEncoding();
            loaded = true;
            return;
        }
    }
}
