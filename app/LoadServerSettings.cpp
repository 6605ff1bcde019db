#include "LoadServerSettings.h"

#include "SettingsParser.h"

#include <wx/filefn.h>
#include <wx/wfstream.h>

#include <sys/stat.h>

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
} // namespace

bool LoadServerSettings(ServerSettings& settings, const wxString& path)
{
    // A FIFO would hold the open (and start-up) for ever; a directory or a
    // device is no settings file either.
    // Following links, as the open would. A path that is not there goes on to
    // the open, whose failure the toolkit reports.
    wxStructStat status;
    if (wxStat(path, &status) == 0 && (status.st_mode & S_IFMT) != S_IFREG)
        return false;

    wxFileInputStream stream(path);
    FileStreamByteSource source(stream);
    return ParseServerSettings(source, settings);
}
