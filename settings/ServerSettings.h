#pragma once

#include <cstdint>
#include <string>

// Where notices go. Read once from notice.ini at start-up and never reloaded.
struct ServerSettings
{
    // A host name, an IPv4 address or an IPv6 address (with or without
    // brackets), byte for byte as written in the file.
    std::string serverHost;
    // The TCP port, always 0..65535: the reader keeps the low 16 bits of the
    // number written, and --port takes nothing larger. The field is 32 bits
    // wide because that is the width the window has always shown (its port
    // label prints the whole field) and the send narrows to 16 bits; no value
    // needs the upper half.
    std::uint32_t serverPort = 0;
};
