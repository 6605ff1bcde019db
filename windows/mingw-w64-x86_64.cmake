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
# No link time in the header either, so that the same sources give the same
# bytes (the checksum then follows the content alone).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# Where the checkout, this build and the toolkit happen to be stays out of the
# objects (__FILE__ in assertions, debug paths): two clones build the same.
# The flags are one command-line string: each option is quoted, as the paths
# may hold spaces. The build folder comes last, so that it wins inside the
# checkout.
get_filename_component(VOKRA_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(VOKRA_PATH_MAP "\"-ffile-prefix-map=${VOKRA_SOURCE_ROOT}=/usr/src/vokra-notice\"")
if(VOKRA_WX_PREFIX)
    string(APPEND VOKRA_PATH_MAP " \"-ffile-prefix-map=${VOKRA_WX_PREFIX}=/usr/${VOKRA_MINGW_HOST}/wxmsw\"")
endif()
if(CMAKE_BINARY_DIR)
    string(APPEND VOKRA_PATH_MAP " \"-ffile-prefix-map=${CMAKE_BINARY_DIR}=/usr/src/vokra-notice/build\"")
endif()
set(CMAKE_C_FLAGS_INIT "${VOKRA_PATH_MAP}")
set(CMAKE_CXX_FLAGS_INIT "${VOKRA_PATH_MAP}")
