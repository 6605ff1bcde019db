// Looks at a running program's top-level window the way Windows sees it and
// prints what the tests compare, one "key value" line each (its icon is read
// on the X side: wine keeps icon handles to the process that made them):
//   client WxH           the client area in physical pixels
//   dpi N                the window's DPI
//   message_name NAME    what a screen reader (MSAA) announces for the
//                        multi-line text box
// Usage: window_probe.exe TITLE [SECONDS]   (status 1 if no such window)
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
std::string Utf8(const wchar_t* text, int length = -1)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    if (length == -1 && !result.empty())
        result.pop_back(); // the terminating zero
    return result;
}

std::wstring Wide(const char* utf8)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, result.data(), size);
    result.pop_back();
    return result;
}

UINT WindowDpi(HWND window)
{
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi)
        return getDpi(window);
    HDC dc = GetDC(window);
    const UINT dpi = static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSX));
    ReleaseDC(window, dc);
    return dpi;
}

BOOL CALLBACK FindMultiLineEdit(HWND child, LPARAM result)
{
    wchar_t className[64];
    GetClassNameW(child, className, 64);
    if (lstrcmpiW(className, L"Edit") == 0 && (GetWindowLongW(child, GWL_STYLE) & ES_MULTILINE))
    {
        *reinterpret_cast<HWND*>(result) = child;
        return FALSE;
    }
    return TRUE;
}

std::string AccessibleName(HWND control)
{
    IAccessible* accessible = nullptr;
    // __uuidof, not IID_IAccessible: linked against oleacc's import library,
    // that name is the DLL's export thunk, not the interface identifier.
    const HRESULT found
        = AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                     __uuidof(IAccessible), reinterpret_cast<void**>(&accessible));
    if (FAILED(found) || !accessible)
    {
        char text[64];
        std::snprintf(text, sizeof text, "(no accessible object: 0x%08lx)",
                      static_cast<unsigned long>(found));
        return text;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    const HRESULT result = accessible->get_accName(self, &name);
    accessible->Release();
    if (result != S_OK || !name)
        return "(none)";
    std::string text = Utf8(name, static_cast<int>(SysStringLen(name)));
    SysFreeString(name);
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: window_probe TITLE [SECONDS]\n");
        return 2;
    }
    // Measure in physical pixels, whatever the probe's own DPI awareness.
    using SetContextFn = BOOL(WINAPI*)(HANDLE);
    if (const auto setContext = reinterpret_cast<SetContextFn>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext"))))
        setContext(reinterpret_cast<HANDLE>(-4)); // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    else
        SetProcessDPIAware();

    const std::wstring title = Wide(argv[1]);
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    HWND window = nullptr;
    for (int i = 0; i < seconds * 10 && !window; ++i)
    {
        window = FindWindowW(nullptr, title.c_str());
        if (!window || !IsWindowVisible(window))
        {
            window = nullptr;
            Sleep(100);
        }
    }
    if (!window)
    {
        std::printf("no window\n");
        return 1;
    }

    RECT client{};
    GetClientRect(window, &client);
    std::printf("client %ldx%ld\n", client.right, client.bottom);
    std::printf("dpi %u\n", WindowDpi(window));

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HWND edit = nullptr;
    EnumChildWindows(window, FindMultiLineEdit, reinterpret_cast<LPARAM>(&edit));
    std::printf("message_name %s\n", edit ? AccessibleName(edit).c_str() : "(no text box)");
    CoUninitialize();
    std::fflush(stdout);
    return 0;
}
