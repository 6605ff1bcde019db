#pragma once

// The system's socket and resolver declarations on Windows (Winsock).
#include <winsock2.h>
#include <ws2tcpip.h>
