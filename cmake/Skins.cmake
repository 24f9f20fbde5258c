# The product skin: the art tool draws every image of both themes at both sizes into the build
# tree; each theme and size is then packed with its GUI document (content/skins/<theme>/<size>/)
# and the font the documents name (DejaVu Sans Bold; the editor's own text uses the fonts compiled
# into the program) into a signed "<size>.zuntskin", laid out as the plug-in's AppData folder
# holds them: <build>/content/Skins/<theme>/<size>.zuntskin. The packer leaves out any file that no
# document names.

set(KORVALIN_SKIN_THEMES Default Dark)
set(KORVALIN_SKIN_SIZES 1180 2360)
set(KORVALIN_SKIN_ART_DIR "${CMAKE_BINARY_DIR}/skin-art")

find_file(KORVALIN_FONT_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
if(NOT KORVALIN_FONT_BOLD)
    message(FATAL_ERROR "The skins need the DejaVu Sans Bold font (Debian: fonts-dejavu-core)")
endif()

file(GLOB KORVALIN_MODEL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/ReverbModels/*.kvrvrb)
set(KORVALIN_SKIN_ART_STAMP "${KORVALIN_SKIN_ART_DIR}/art.stamp")
add_custom_command(
    OUTPUT ${KORVALIN_SKIN_ART_STAMP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${KORVALIN_SKIN_ART_DIR}
    COMMAND korvalin-skin-art art ${CMAKE_SOURCE_DIR}/content/ReverbModels ${KORVALIN_SKIN_ART_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${KORVALIN_SKIN_ART_STAMP}
    DEPENDS korvalin-skin-art ${KORVALIN_MODEL_FILES}
    COMMENT "Drawing the skin art"
    VERBATIM)

set(KORVALIN_SKIN_PACKAGES)
foreach(theme ${KORVALIN_SKIN_THEMES})
    foreach(size ${KORVALIN_SKIN_SIZES})
        set(staging "${KORVALIN_SKIN_ART_DIR}/${theme}/${size}")
        set(document "${CMAKE_SOURCE_DIR}/content/skins/${theme}/${size}/Korvalin.zuntgui")
        set(package "${KORVALIN_CONTENT_DIR}/Skins/${theme}/${size}.zuntskin")
        add_custom_command(
            OUTPUT ${package}
            COMMAND ${CMAKE_COMMAND} -E copy ${document} ${KORVALIN_FONT_BOLD} ${staging}/
            COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVALIN_CONTENT_DIR}/Skins/${theme}
            COMMAND korvalin-packer ${staging} ${package} ${KORVALIN_PRIVATE_KEY}
            DEPENDS ${KORVALIN_SKIN_ART_STAMP} ${document} ${KORVALIN_PRIVATE_KEY} korvalin-packer
            COMMENT "Packing and signing the ${theme} ${size} skin"
            VERBATIM)
        list(APPEND KORVALIN_SKIN_PACKAGES ${package})
    endforeach()
endforeach()

add_custom_target(korvalin_skins ALL DEPENDS ${KORVALIN_SKIN_PACKAGES})
add_dependencies(korvalin_skins korvalin_signing_key)

if(TARGET korvalin_tests)
    add_dependencies(korvalin_tests korvalin_skins korvalin-skin-art)
    target_compile_definitions(korvalin_tests PRIVATE
        KORVALIN_SKINS_DIR="${KORVALIN_CONTENT_DIR}/Skins"
        KORVALIN_SKIN_ART_DIR="${KORVALIN_SKIN_ART_DIR}"
        KORVALIN_SKIN_ART_TOOL="$<TARGET_FILE:korvalin-skin-art>")
endif()
