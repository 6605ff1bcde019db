# NEWS holds the release notes; version/release-notes prints them in the
# forms the package's changelog and the metainfo need. The newest release in
# NEWS must be the version being built, so that both describe what is built.
set(VOKRA_NEWS ${PROJECT_SOURCE_DIR}/NEWS)
set(VOKRA_RELEASE_NOTES ${PROJECT_SOURCE_DIR}/version/release-notes)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VOKRA_NEWS} ${VOKRA_RELEASE_NOTES})

# vokra_release_notes(FORMAT OUTPUT_VARIABLE [ARGS...]): NEWS in one of the
# forms release-notes prints.
function(vokra_release_notes format output)
    execute_process(COMMAND sh ${VOKRA_RELEASE_NOTES} ${format} ${VOKRA_NEWS} ${ARGN}
                    OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "NEWS cannot be read: ${error}")
    endif()
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

vokra_release_notes(version news_version)
string(STRIP "${news_version}" news_version)
if(NOT news_version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "NEWS describes ${news_version} as the newest release, but this is "
                        "${PROJECT_VERSION}: add its release notes to NEWS first")
endif()
