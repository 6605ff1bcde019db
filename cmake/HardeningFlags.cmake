# Optimised Linux builds, which the package is made from, take Debian's
# hardening flags from dpkg-buildflags (hardening=+all: stack protector,
# fortified C library calls, read-only relocations, immediate binding) and map
# the checkout's folder to ".", so that no path of the clone is stored in the
# programs and two clones at different paths build the same bytes.
# Not for Debug builds (fortification needs optimisation, and a debugger wants
# the real source paths) nor with the sanitizers, which bring their own checks.
if(WIN32 OR VOKRA_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug" OR CMAKE_BUILD_TYPE STREQUAL "")
    return()
endif()
find_program(VOKRA_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT VOKRA_DPKG_BUILDFLAGS)
    message(WARNING "dpkg-buildflags not found (package dpkg-dev): building without hardening flags")
    return()
endif()

# The optimisation level and debug information stay the build type's. dpkg's
# own path map is left out: it would be split at a space in the folder's name.
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env
                "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath"
                "DEB_${kind}_MAINT_STRIP=-O2 -g"
                ${VOKRA_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags
        OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    if(kind STREQUAL "LDFLAGS")
        add_link_options(${flags})
    else()
        add_compile_options(${flags})
    endif()
endforeach()
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")
set(VOKRA_HARDENED ON)
