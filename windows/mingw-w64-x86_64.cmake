# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix thread model).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=windows/mingw-w64-x86_64.cmake \
#         -DVOKRA_WX_PREFIX=$(windows/build-wxwidgets.sh)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VOKRA_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VOKRA_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VOKRA_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${VOKRA_MINGW_HOST}-windres)

# The static toolkit built by windows/build-wxwidgets.sh. FindwxWidgets looks
# for wx-config only under the find root, so the prefix has to be one.
set(VOKRA_WX_PREFIX "" CACHE PATH "Prefix of the static wxMSW build")
set(CMAKE_FIND_ROOT_PATH /usr/${VOKRA_MINGW_HOST} ${VOKRA_WX_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No MinGW DLL beside the program: libstdc++, libgcc and winpthread go in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
