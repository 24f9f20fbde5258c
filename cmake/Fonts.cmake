# The editor's typefaces, DejaVu Sans, DejaVu Sans Bold and DejaVu Sans Mono, are compiled into the program from the
# system's copies (Debian's fonts-dejavu-core), so the repository holds no font binaries and the
# editor looks the same on a machine without them.
set(KORVALIN_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Folder holding DejaVuSans.ttf")
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono.ttf)
    if(NOT EXISTS "${KORVALIN_FONT_DIR}/${font}")
        message(FATAL_ERROR "${KORVALIN_FONT_DIR}/${font} is missing: install fonts-dejavu-core")
    endif()
endforeach()
juce_add_binary_data(korvalin_fonts NAMESPACE KorvalinFonts HEADER_NAME KorvalinFonts.h
    SOURCES "${KORVALIN_FONT_DIR}/DejaVuSans.ttf" "${KORVALIN_FONT_DIR}/DejaVuSans-Bold.ttf"
            "${KORVALIN_FONT_DIR}/DejaVuSansMono.ttf")
