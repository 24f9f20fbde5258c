# The build's warnings: our own sources at JUCE's recommended level and quiet, JUCE itself silent.
#
# - JUCE's module folders are system include folders, so what its headers do is not reported in
#   our translation units; JUCE's own module sources (compiled once, in the shared code) build
#   with warnings off: they are not ours to mend.
# - KORVALIN_WERROR (scripts/test.sh turns it on) makes a warning in our own sources an error,
#   with GCC 12, the compiler of the Debian release the README names. Another compiler or
#   version warns differently, so there it stays a warning and the build goes on.
option(KORVALIN_WERROR "Warnings in the project's own sources are errors (GCC 12)" OFF)

set(KORVALIN_OWN_WARNING_OPTIONS "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # The note that GCC 4.6 changed how 32-byte vector arguments are passed: our vector helpers
    # are never called across a library built by an older compiler.
    list(APPEND KORVALIN_OWN_WARNING_OPTIONS -Wno-psabi)
endif()
if(KORVALIN_WERROR)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        list(APPEND KORVALIN_OWN_WARNING_OPTIONS -Werror)
    else()
        message(STATUS "KORVALIN_WERROR: warnings stay warnings with ${CMAKE_CXX_COMPILER_ID} "
                       "${CMAKE_CXX_COMPILER_VERSION} (errors with GCC 12 only)")
    endif()
endif()

# Every target that includes JUCE sees its module folders as system folders.
function(korvalin_juce_headers_as_system target)
    target_include_directories(${target} SYSTEM PRIVATE
        ${JUCE_MODULES_DIR}
        ${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK)
endfunction()

# Call once every target exists: the options go to the sources, so JUCE's own do not get them.
function(korvalin_apply_warning_options)
    file(GLOB_RECURSE own_sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/core/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/effect/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/skin/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/widgets/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/editor/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/browser/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/windows/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/plugin/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tools/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/benchmarks/*.cpp)
    if(own_sources AND KORVALIN_OWN_WARNING_OPTIONS)
        set_source_files_properties(${own_sources} PROPERTIES COMPILE_OPTIONS "${KORVALIN_OWN_WARNING_OPTIONS}")
    endif()

    file(GLOB juce_module_units ${JUCE_MODULES_DIR}/*/juce_*.cpp)
    set_source_files_properties(${juce_module_units} PROPERTIES COMPILE_OPTIONS -w)
endfunction()
