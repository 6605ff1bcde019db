#include "NoticeConnection.h"

#include "LocalText.h"

#include <wx/log.h>

#include <algorithm>
#include <chrono>

NoticeConnection::NoticeConnection(long waitSeconds) : waitSeconds(waitSeconds)
{
    socket.SetTimeout(waitSeconds);
}

bool NoticeConnection::Connect(const std::string& host, std::uint32_t port)
{
    if (host.empty())
    {
        // The toolkit's own words for this case, shown through its log.
        wxLogWarning("Trying to solve a NULL hostname: giving up");
        return false;
    }

    // The resolver gets the host's bytes back through the toolkit's string;
    // if they would not come back unchanged, it would look up another name.
    const wxString name = FromLocalBytes(host);
    if (ToLocalBytes(name).bytes != host)
        return false;

    wxIPV4address address;
    if (!address.Hostname(name))
        return false;
    address.Service(static_cast<unsigned short>(port & 0xFFFFu));

    // The toolkit's waiting connect blocks in select() and lets no event
    // through for up to the whole wait, so a close could not be heard.
    // Connect without waiting, then wait the toolkit's way, which keeps the
    // event loop turning and can be interrupted.
    if (!socket.Connect(address, false))
    {
        if (socket.LastError() != wxSOCKET_WOULDBLOCK || interrupted)
            return false; // refused at once: nothing is in progress
        socket.WaitOnConnect(waitSeconds, 0);
    }
    return socket.IsConnected() && !interrupted;
}

bool NoticeConnection::WriteAll(const std::string& bytes)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(waitSeconds);

    std::size_t written = 0;
    while (written < bytes.size())
    {
        const auto left = std::chrono::ceil<std::chrono::seconds>(deadline - Clock::now()).count();
        if (interrupted || left <= 0)
            return false;
        socket.SetTimeout(static_cast<long>(std::min<long long>(left, waitSeconds)));

        socket.Write(bytes.data() + written, static_cast<wxUint32>(bytes.size() - written));
        const wxUint32 count = socket.LastWriteCount();
        if (socket.Error() || count == 0)
            return false;
        written += count;
    }
    return !interrupted;
}

void NoticeConnection::Close()
{
    socket.Close();
}

void NoticeConnection::Interrupt()
{
    interrupted = true;
    socket.InterruptWait();
}
