#include "MessageOutput.h"

#include "LocalText.h"

#include <algorithm>

#include <io.h>
#include <windows.h>

namespace
{
// The console `stream` writes to, or nullptr when it is a file, a pipe or
// nothing: only a console answers GetConsoleMode.
HANDLE ConsoleOf(std::FILE* stream)
{
    const intptr_t handle = _get_osfhandle(_fileno(stream));
    DWORD mode = 0;
    if (handle == -1 || !GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode))
        return nullptr;
    return reinterpret_cast<HANDLE>(handle);
}
} // namespace

std::string ArgumentInMessage(const std::string& argument) { return argument; }

std::string LocalBytesInMessage(const std::string& bytes)
{
    return Utf8FromWide(FromLocalBytes(bytes));
}

void WriteMessage(std::FILE* stream, const std::string& text)
{
    const std::wstring wide = WideFromUtf8(text);
    if (HANDLE console = ConsoleOf(stream))
    {
        std::fflush(stream); // whatever stdio still holds comes first
        // In pieces: older consoles refuse one write much over 64 KB.
        constexpr std::size_t piece = 8192;
        std::size_t at = 0;
        while (at < wide.size())
        {
            DWORD written = 0;
            const auto count = static_cast<DWORD>(std::min(piece, wide.size() - at));
            if (!WriteConsoleW(console, wide.data() + at, count, &written, nullptr) || written == 0)
                break;
            at += written;
        }
        if (at == wide.size())
            return;
        // A console that refuses the rest gets it as bytes: stdio then
        // notes a failure there for the exit status.
        std::fputs(ToLocalBytes(std::wstring_view(wide).substr(at)).bytes.c_str(), stream);
        return;
    }
    std::fputs(ToLocalBytes(wide).bytes.c_str(), stream);
}
