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
    // number written, and --port takes nothing larger. It is 32 bits wide
    // only because the window's port label prints the whole field and the
    // send passes on its low 16 bits, as they always have; no value stored
    // here needs the upper half.
    std::uint32_t serverPort = 0;
};
