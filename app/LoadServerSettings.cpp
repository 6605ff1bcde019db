#include "LoadServerSettings.h"

#include "FileByteSource.h"
#include "SettingsParser.h"

#include <wx/wfstream.h>

#include <string>

namespace
{
// Raw bytes straight from the file stream: the toolkit's text stream would
// decode them and stop at byte 0x04.
class FileStreamByteSource final : public ByteSource
{
public:
    explicit FileStreamByteSource(wxFileInputStream& stream) : stream(stream) {}

    std::size_t ReadSome(char* buffer, std::size_t capacity) override
    {
        if (!stream.IsOk() || stream.Eof())
            return 0;
        return stream.Read(buffer, capacity).LastRead();
    }

private:
    wxFileInputStream& stream;
};

// The path as the settings library takes file names: the file system's bytes
// here, UTF-8 on Windows.
std::string FileName(const wxString& path)
{
#ifdef _WIN32
    return path.utf8_string();
#else
    return std::string(path.fn_str());
#endif
}
} // namespace

bool LoadServerSettings(ServerSettings& settings, const wxString& path)
{
    // A FIFO would hold the open (and start-up) for ever; a directory or a
    // device is no settings file either. A path that is not there goes on to
    // the open, whose failure the toolkit reports.
    if (IsNonRegularFile(FileName(path)))
        return false;

    wxFileInputStream stream(path);
    FileStreamByteSource source(stream);
    return ParseServerSettings(source, settings);
}
