// Prints a file's or folder's access list as Windows reads it back, in SDDL
// ("D:PAI(A;OICI;FA;;;SY)...").
// Usage: access_probe.exe PATH   (status 1 if the list cannot be read)
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(argv[1], SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              nullptr, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return 1;
    wchar_t* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr))
        return 1;
    std::wprintf(L"%ls\n", text);
    LocalFree(text);
    LocalFree(descriptor);
    return 0;
}
