# Facts that several folders use, each read here once from the file that
# holds it, before any folder is added: values flow down, never up, so the
# order of add_subdirectory does not matter.

# The project's terms: the first line of LICENSE (the programs' version
# information, the installer).
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE VOKRA_LEGAL_COPYRIGHT LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

# Who publishes the product and where it lives (release/identity, KEY=VALUE):
# VOKRA_PUBLISHER, VOKRA_HOMEPAGE, VOKRA_SUPPORT_URL, VOKRA_SUPPORT_EMAIL,
# VOKRA_LICENSE_NAME, VOKRA_LICENSE_URL. Every artefact that names them
# takes them from here.
set(identity_keys PUBLISHER HOMEPAGE SUPPORT_URL SUPPORT_EMAIL LICENSE_NAME LICENSE_URL)
file(STRINGS ${PROJECT_SOURCE_DIR}/release/identity identity_lines REGEX "^[A-Z_]+=")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/release/identity)
foreach(line IN LISTS identity_lines)
    string(FIND "${line}" "=" at)
    string(SUBSTRING "${line}" 0 ${at} key)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${line}" ${at} -1 value)
    set(VOKRA_${key} "${value}")
endforeach()
foreach(key IN LISTS identity_keys)
    if(NOT VOKRA_${key})
        message(FATAL_ERROR "release/identity has no ${key}=")
    endif()
endforeach()
# Who answers for the packages: the Debian package's Maintainer, its
# changelog's signature.
set(VOKRA_MAINTAINER "${VOKRA_PUBLISHER} <${VOKRA_SUPPORT_EMAIL}>")

# The languages with a catalogue in po/ (catalogues, desktop entry,
# metainfo, the Windows staging, the translation tests).
file(STRINGS ${PROJECT_SOURCE_DIR}/po/LINGUAS VOKRA_LANGUAGES REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/LINGUAS)

# Message catalogues: the domain names the .mo files; the program looks for
# them in locale/ beside itself (the build tree) or in share/locale.
set(VOKRA_TEXT_DOMAIN vokra-notice)
set(VOKRA_BUILD_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)

# The sizes the application icon is drawn in (resources/icons/appicon-N.*):
# embedded in the program, installed for the desktop.
set(VOKRA_APPICON_SIZES 16 24 32 48 128)

# vokra-notice-send carries its own copy of the C++ runtime (cli/), so the
# package's copyright file must name its terms too (deb/). Not with the
# sanitizers, whose runtimes want the shared library.
set(VOKRA_SENDER_STATIC_RUNTIME OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT VOKRA_SANITIZE)
    set(VOKRA_SENDER_STATIC_RUNTIME ON)
endif()
