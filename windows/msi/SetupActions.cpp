// The MSI's own custom actions (vokra-notice.wxs schedules them):
//   CheckServerSettings  NOTICE_HOST and NOTICE_PORT are both empty, or both
//                        make a notice.ini the program reads back as given;
//   CheckProgramsClosed  neither program runs from the installation folder;
//   ProtectSettingsFolder (deferred, as the system) lets only administrators
//                        and the system write in the settings folder;
//   WriteServerSettings  (deferred, as the system) writes notice.ini.
// The checks run before anything changes: a refusal ends the installation
// with msiexec's failure status and nothing installed.
#include "LocalText.h"
#include "OptionNumbers.h"
#include "SettingsWriter.h"

#include <windows.h>

#include <aclapi.h>
#include <msi.h>
#include <msiquery.h>
#include <sddl.h>

#include <optional>
#include <string>

namespace
{
// Windows Installer's string getters: asked once for the size, then for the text.
template <typename Getter>
std::wstring InstallerString(Getter get)
{
    DWORD size = 0;
    wchar_t none[1] = L"";
    if (get(none, &size) != ERROR_MORE_DATA)
        return {};
    std::wstring value(size + 1, L'\0');
    size = static_cast<DWORD>(value.size());
    if (get(value.data(), &size) != ERROR_SUCCESS)
        return {};
    value.resize(size);
    return value;
}

std::wstring Property(MSIHANDLE install, const wchar_t* name)
{
    return InstallerString(
        [&](wchar_t* buffer, DWORD* size) { return MsiGetPropertyW(install, name, buffer, size); });
}

// Shows `text` (in the log always; in a box when there is a user interface)
// and returns the button pressed, or 0 without a user interface.
int Tell(MSIHANDLE install, INSTALLMESSAGE kind, const std::wstring& text)
{
    PMSIHANDLE record = MsiCreateRecord(1);
    MsiRecordSetStringW(record, 0, L"[1]");
    MsiRecordSetStringW(record, 1, text.c_str());
    return MsiProcessMessage(install, kind, record);
}

void Log(MSIHANDLE install, const std::wstring& text)
{
    Tell(install, INSTALLMESSAGE_INFO, L"Vokra Notice Tool: " + text);
}

UINT Refuse(MSIHANDLE install, const std::wstring& why)
{
    Log(install, why);
    Tell(install, static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_ERROR | MB_OK | MB_ICONERROR),
         L"Vokra Notice Tool cannot be installed: " + why);
    return ERROR_INSTALL_FAILURE;
}

// Why NOTICE_HOST and NOTICE_PORT cannot be written, or "" when they can;
// `text` is then notice.ini's content.
std::wstring SettingsProblem(const std::wstring& host, const std::wstring& port, std::string& text)
{
    if (host.empty() != port.empty())
        return L"NOTICE_HOST and NOTICE_PORT must be given together";
    // In the ANSI code page, as the program reads notice.ini; a character
    // without bytes of its own there would make the host another one.
    const auto hostBytes = ToLocalBytesExactly(host);
    if (!hostBytes)
        return L"NOTICE_HOST has a character this computer's code page cannot hold";
    const auto portBytes = ToLocalBytesExactly(port);
    const std::string problem = ServerSettingsProblem(*hostBytes, portBytes.value_or("?"));
    if (!problem.empty())
        return (problem.rfind("the port", 0) == 0 ? L"NOTICE_PORT: " : L"NOTICE_HOST: ")
               + FromLocalBytes(problem); // the host's bytes are the code page's
    text = ServerSettingsText(*hostBytes, *ParsePortNumber(*portBytes));
    return {};
}

// Windows lets nobody open a running program's file for writing.
bool Running(const std::wstring& program)
{
    const HANDLE file = CreateFileW(program.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
    {
        CloseHandle(file);
        return false;
    }
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

std::wstring TargetPath(MSIHANDLE install, const wchar_t* folder)
{
    return InstallerString([&](wchar_t* buffer, DWORD* size) {
        return MsiGetTargetPathW(install, folder, buffer, size);
    });
}
} // namespace

extern "C" __declspec(dllexport) UINT __stdcall CheckServerSettings(MSIHANDLE install)
{
    const std::wstring host = Property(install, L"NOTICE_HOST");
    const std::wstring port = Property(install, L"NOTICE_PORT");
    if (host.empty() && port.empty())
    {
        Log(install, L"no NOTICE_HOST and NOTICE_PORT: notice.ini is left as it is");
        return ERROR_SUCCESS;
    }
    std::string text;
    const std::wstring problem = SettingsProblem(host, port, text);
    if (!problem.empty())
        return Refuse(install, problem);
    Log(install, L"NOTICE_HOST and NOTICE_PORT accepted for notice.ini");
    return ERROR_SUCCESS;
}

extern "C" __declspec(dllexport) UINT __stdcall CheckProgramsClosed(MSIHANDLE install)
{
    const std::wstring folder = TargetPath(install, L"INSTALLDIR"); // ends in '\'
    const std::wstring shown = folder.empty() ? folder : folder.substr(0, folder.size() - 1);
    for (;;)
    {
        std::wstring running;
        for (const wchar_t* program : {L"vokra-notice.exe", L"vokra-notice-send.exe"})
            if (running.empty() && Running(folder + program))
                running = program;
        if (running.empty())
            return ERROR_SUCCESS;
        const std::wstring text = running + L" is running from " + shown
                                  + L".\r\n\r\nClose it, then choose Retry. Cancel leaves "
                                    L"everything as it is.";
        Log(install, running + L" is running from " + shown);
        const int answer = Tell(
            install,
            static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_USER | MB_RETRYCANCEL | MB_ICONWARNING),
            text);
        if (answer == IDRETRY)
            continue;
        // Cancel, or no one to ask (a silent installation): change nothing.
        return answer == IDCANCEL ? ERROR_INSTALL_USEREXIT : ERROR_INSTALL_FAILURE;
    }
}

// Every user's window reads notice.ini from this folder, and %ProgramData%
// lets every user create files in its subfolders: so the folder gets an access
// list of its own, inherited by what is in it. SYSTEM and administrators may
// do everything, users read; the owner of a file gets no more than users
// (OWNER RIGHTS), so a file a user put there earlier is not theirs to change.
extern "C" __declspec(dllexport) UINT __stdcall ProtectSettingsFolder(MSIHANDLE install)
{
    std::wstring folder = Property(install, L"CustomActionData");
    if (folder.empty())
        return Refuse(install, L"the settings folder did not reach the installation step");
    // Protected (P): nothing inherited from %ProgramData%. 0x1200a9 is read
    // and execute; S-1-3-4 is OWNER RIGHTS.
    const std::wstring access
        = L"D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)(A;OICI;0x1200a9;;;S-1-3-4)";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(access.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return Refuse(install, L"cannot make the settings folder's access list (error "
                                   + std::to_wstring(GetLastError()) + L")");
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL acl = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted);
    const DWORD error = SetNamedSecurityInfoW(
        folder.data(), SE_FILE_OBJECT,
        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
        nullptr);
    LocalFree(descriptor);
    if (error != ERROR_SUCCESS)
        return Refuse(install, L"cannot set the access list of " + folder + L" (error "
                                   + std::to_wstring(error) + L")");
    Log(install, L"only administrators may change " + folder + L" (" + access + L")");
    return ERROR_SUCCESS;
}

extern "C" __declspec(dllexport) UINT __stdcall WriteServerSettings(MSIHANDLE install)
{
    // port TAB host TAB folder (vokra-notice.wxs).
    const std::wstring data = Property(install, L"CustomActionData");
    const std::size_t first = data.find(L'\t');
    const std::size_t second = first == std::wstring::npos ? first : data.find(L'\t', first + 1);
    if (second == std::wstring::npos)
        return Refuse(install, L"the settings did not reach the installation step");
    const std::wstring port = data.substr(0, first);
    const std::wstring host = data.substr(first + 1, second - first - 1);
    std::wstring folder = data.substr(second + 1);
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';

    std::string text;
    const std::wstring problem = SettingsProblem(host, port, text);
    if (!problem.empty())
        return Refuse(install, problem);

    // Whole or not at all: a new file, then put in place of the old one.
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring target = folder + L"notice.ini";
    const std::wstring partial = target + L".new";
    const HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const bool ok
        = file != INVALID_HANDLE_VALUE
          && WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)
          && written == text.size() && FlushFileBuffers(file);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (!ok
        || !MoveFileExW(partial.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        const DWORD error = GetLastError();
        DeleteFileW(partial.c_str());
        return Refuse(install,
                      L"cannot write " + target + L" (error " + std::to_wstring(error) + L")");
    }
    Log(install, L"wrote " + target);
    return ERROR_SUCCESS;
}
