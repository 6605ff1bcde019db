#pragma once

#include <cstddef>

// One file compiled into the program. The table is generated at build time from the
// files listed in resources/CMakeLists.txt (see embed-resources.cmake).
struct EmbeddedResource
{
    const char* name;          // resource name, e.g. "APPICON"; several entries may share one
    std::size_t size;          // byte count of data
    const unsigned char* data; // the file's bytes as stored on disk
};

extern const EmbeddedResource EmbeddedResourceTable[];
extern const std::size_t EmbeddedResourceCount;
