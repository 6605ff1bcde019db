#include "LoadServerSettings.h"

#include "SettingsParser.h"

#include <wx/wfstream.h>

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
    wxFileInputStream stream(path);
    FileStreamByteSource source(stream);
    return ParseServerSettings(source, settings);
}
