// Looks at a running program's top-level window the way Windows sees it and
// prints what the tests compare, one "key value" line each:
//   client WxH           the client area in physical pixels
//   dpi N                the window's DPI
//   icon_big WxH, icon_small WxH, icon_is_appicon yes|no
//   message_name NAME    what a screen reader (MSAA) announces for the
//                        multi-line text box
// Usage: window_probe.exe TITLE [SECONDS]   (status 1 if no such window)
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
    const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi)
        return getDpi(window);
    HDC dc = GetDC(window);
    const UINT dpi = static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSX));
    ReleaseDC(window, dc);
    return dpi;
}

SIZE IconSize(HICON icon)
{
    SIZE size{0, 0};
    ICONINFO info{};
    if (icon && GetIconInfo(icon, &info))
    {
        BITMAP bitmap{};
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
        size.cx = bitmap.bmWidth;
        size.cy = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    return size;
}

// The icon drawn into a 32-bit bitmap, so two icons can be compared pixel by pixel.
std::vector<DWORD> IconPixels(HICON icon, SIZE size)
{
    std::vector<DWORD> pixels(static_cast<std::size_t>(size.cx * size.cy));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DrawIconEx(dc, 0, 0, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
    GdiFlush();
    std::memcpy(pixels.data(), bits, pixels.size() * sizeof(DWORD));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

// The "APPICON" resource of the executable that owns `window`, at `size`.
HICON ResourceIcon(HWND window, SIZE size)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return nullptr;
    wchar_t path[MAX_PATH];
    DWORD length = MAX_PATH;
    const BOOL found = QueryFullProcessImageNameW(process, 0, path, &length);
    CloseHandle(process);
    if (!found)
        return nullptr;
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return nullptr;
    HICON icon = static_cast<HICON>(LoadImageW(module, L"APPICON", IMAGE_ICON, size.cx, size.cy, 0));
    FreeLibrary(module);
    return icon;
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
    const HRESULT found = AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                                     IID_IAccessible, reinterpret_cast<void**>(&accessible));
    if (FAILED(found) || !accessible)
    {
        char text[64];
        std::snprintf(text, sizeof text, "(no accessible object: 0x%08lx)", static_cast<unsigned long>(found));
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

    DWORD_PTR big = 0;
    DWORD_PTR small = 0;
    SendMessageTimeoutW(window, WM_GETICON, ICON_BIG, 0, SMTO_ABORTIFHUNG, 5000, &big);
    SendMessageTimeoutW(window, WM_GETICON, ICON_SMALL, 0, SMTO_ABORTIFHUNG, 5000, &small);
    const SIZE bigSize = IconSize(reinterpret_cast<HICON>(big));
    const SIZE smallSize = IconSize(reinterpret_cast<HICON>(small));
    std::printf("icon_big %ldx%ld\nicon_small %ldx%ld\n", bigSize.cx, bigSize.cy, smallSize.cx,
                smallSize.cy);
    bool isAppIcon = false;
    if (big && bigSize.cx > 0)
    {
        if (HICON resource = ResourceIcon(window, bigSize))
        {
            isAppIcon = IconPixels(reinterpret_cast<HICON>(big), bigSize) == IconPixels(resource, bigSize);
            DestroyIcon(resource);
        }
    }
    std::printf("icon_is_appicon %s\n", isAppIcon ? "yes" : "no");

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HWND edit = nullptr;
    EnumChildWindows(window, FindMultiLineEdit, reinterpret_cast<LPARAM>(&edit));
    std::printf("message_name %s\n", edit ? AccessibleName(edit).c_str() : "(no text box)");
    CoUninitialize();
    std::fflush(stdout);
    return 0;
}
