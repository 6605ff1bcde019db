#pragma once

#include <cstdint>
#include <string>

// Where notices go. Read once from notice.ini at start-up and never reloaded.
struct ServerSettings
{
    // A host name, an IPv4 address or an IPv6 address (with or without
    // brackets), byte for byte as written in the file.
    std::string serverHost;
    // Only ever holds 0..65535 (the reader keeps the low 16 bits), but stays
    // 32 bits wide because the port label prints the whole field.
    std::uint32_t serverPort = 0;
};
