#!/usr/bin/env bash
# The .exe (or .dll) must run on a bare Windows: every DLL it imports is part of the
# system (no libstdc++, libgcc, libwinpthread or toolkit DLL beside it).
set -uo pipefail
exe=$1
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
system_dlls=(advapi32.dll comctl32.dll comdlg32.dll gdi32.dll imm32.dll kernel32.dll msi.dll msvcrt.dll
             ole32.dll oleacc.dll oleaut32.dll rpcrt4.dll shell32.dll shlwapi.dll user32.dll
             uxtheme.dll version.dll winmm.dll winspool.drv ws2_32.dll)

imports=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || { echo "FAIL: no imports read from $exe"; exit 1; }
status=0
for dll in $imports; do
    if printf '%s\n' "${system_dlls[@]}" | grep -qxF "$dll"; then
        echo "ok: $dll"
    else
        echo "FAIL: imports $dll, which Windows does not have"; status=1
    fi
done
exit $status
