# The toolkit (wxWidgets) as one target, vokra_toolkit: its include
# directories, definitions, flags and libraries reach only the targets that
# link it (the window and what builds on it), never the core, the command-line
# sender or the demo listener. Set VOKRA_TOOLKIT_COMPONENTS first for fewer
# than the window's components.
if(NOT VOKRA_TOOLKIT_COMPONENTS)
    set(VOKRA_TOOLKIT_COMPONENTS core base net)
endif()
find_package(wxWidgets 3.2 REQUIRED COMPONENTS ${VOKRA_TOOLKIT_COMPONENTS})

add_library(vokra_toolkit INTERFACE)
target_include_directories(vokra_toolkit SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(vokra_toolkit INTERFACE ${wxWidgets_DEFINITIONS})
foreach(definition IN LISTS wxWidgets_DEFINITIONS_DEBUG)
    target_compile_definitions(vokra_toolkit INTERFACE $<$<CONFIG:Debug>:${definition}>)
endforeach()
# Compiler flags such as -pthread are for C++ only, not for the resource compiler.
foreach(flag IN LISTS wxWidgets_CXX_FLAGS)
    target_compile_options(vokra_toolkit INTERFACE $<$<COMPILE_LANGUAGE:CXX>:${flag}>)
endforeach()
target_link_directories(vokra_toolkit INTERFACE ${wxWidgets_LIBRARY_DIRS})
target_link_libraries(vokra_toolkit INTERFACE ${wxWidgets_LIBRARIES})
