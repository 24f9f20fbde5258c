# The factory content: a package signing key pair, the two signed content packages and the public key
# embedded in the plug-in and the test runner.
#
# The private key never enters the source tree. By default the build makes a fresh pair in the build
# tree with korvalin-keygen; a release build points KORVALIN_SIGNING_KEY_DIR at a folder holding its
# own "package.key" (private) and "package.pub" (public), so its packages and its plug-in agree
# across builds.

set(KORVALIN_SIGNING_KEY_DIR "" CACHE PATH
    "Folder with the package signing key pair package.key / package.pub; empty makes a pair in the build tree")

if(KORVALIN_SIGNING_KEY_DIR)
    set(KORVALIN_PRIVATE_KEY "${KORVALIN_SIGNING_KEY_DIR}/package.key")
    set(KORVALIN_PUBLIC_KEY "${KORVALIN_SIGNING_KEY_DIR}/package.pub")
    foreach(key_file ${KORVALIN_PRIVATE_KEY} ${KORVALIN_PUBLIC_KEY})
        if(NOT EXISTS "${key_file}")
            message(FATAL_ERROR "KORVALIN_SIGNING_KEY_DIR has no ${key_file}")
        endif()
    endforeach()
else()
    set(KORVALIN_PRIVATE_KEY "${CMAKE_BINARY_DIR}/signing/package.key")
    set(KORVALIN_PUBLIC_KEY "${CMAKE_BINARY_DIR}/signing/package.pub")
    # The key generator never overwrites a key; a half-made pair is removed so that it can run again.
    add_custom_command(
        OUTPUT ${KORVALIN_PRIVATE_KEY} ${KORVALIN_PUBLIC_KEY}
        COMMAND ${CMAKE_COMMAND} -E rm -f ${KORVALIN_PRIVATE_KEY} ${KORVALIN_PUBLIC_KEY}
        COMMAND korvalin-keygen ${KORVALIN_PRIVATE_KEY} ${KORVALIN_PUBLIC_KEY}
        COMMENT "Making the package signing key pair"
        VERBATIM)
endif()

# The key files are made by this one target; the embedded key and the packages wait for it, so a
# parallel build never runs the key generator twice and signs with a key the plug-in does not hold.
add_custom_target(korvalin_signing_key DEPENDS ${KORVALIN_PRIVATE_KEY} ${KORVALIN_PUBLIC_KEY})

# The public key as a C++ source, compiled into an object library. Object files are always linked,
# so its definition replaces the shared code's weak empty one (core/content/PackagePublicKey.cpp).
set(KORVALIN_PUBLIC_KEY_SOURCE "${CMAKE_BINARY_DIR}/generated/PackagePublicKeyText.cpp")
add_custom_command(
    OUTPUT ${KORVALIN_PUBLIC_KEY_SOURCE}
    COMMAND ${CMAKE_COMMAND} -DPUBLIC_KEY_FILE=${KORVALIN_PUBLIC_KEY} -DOUTPUT_FILE=${KORVALIN_PUBLIC_KEY_SOURCE}
            -P ${CMAKE_CURRENT_LIST_DIR}/WritePublicKeySource.cmake
    DEPENDS ${KORVALIN_PUBLIC_KEY} ${CMAKE_CURRENT_LIST_DIR}/WritePublicKeySource.cmake
    COMMENT "Embedding the package public key"
    VERBATIM)
add_library(korvalin_package_key OBJECT ${KORVALIN_PUBLIC_KEY_SOURCE})
add_dependencies(korvalin_package_key korvalin_signing_key)
target_link_libraries(Korvalin_VST3 PRIVATE korvalin_package_key)

# The packages, laid out as the plug-in's AppData folder holds them (both in its "Presets" folder),
# so KORVALIN_APPDATA_DIR=<build>/content lets a plug-in from this build find them.
set(KORVALIN_CONTENT_DIR "${CMAKE_BINARY_DIR}/content")
set(KORVALIN_FACTORY_PACKAGES)

function(korvalin_add_content_package source_folder package_name)
    file(GLOB item_files CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/content/${source_folder}/*
        ${CMAKE_SOURCE_DIR}/content/${source_folder}/.filter)
    list(REMOVE_DUPLICATES item_files)
    set(package "${KORVALIN_CONTENT_DIR}/Presets/${package_name}")
    add_custom_command(
        OUTPUT ${package}
        COMMAND korvalin-packer ${CMAKE_SOURCE_DIR}/content/${source_folder} ${package} ${KORVALIN_PRIVATE_KEY}
        DEPENDS ${item_files} ${KORVALIN_PRIVATE_KEY} korvalin-packer
        COMMENT "Packing and signing ${package_name}"
        VERBATIM)
    list(APPEND KORVALIN_FACTORY_PACKAGES ${package})
    set(KORVALIN_FACTORY_PACKAGES ${KORVALIN_FACTORY_PACKAGES} PARENT_SCOPE)
endfunction()

korvalin_add_content_package(ReverbModels ReverbModel.zuntpkg)
korvalin_add_content_package(Presets Presets.zuntpkg)
add_custom_target(korvalin_content ALL DEPENDS ${KORVALIN_FACTORY_PACKAGES})
add_dependencies(korvalin_content korvalin_signing_key)

foreach(test_target korvalin_tests korvalin_unit_tests)
    if(TARGET ${test_target})
        target_link_libraries(${test_target} PRIVATE korvalin_package_key)
        add_dependencies(${test_target} korvalin_content)
        target_compile_definitions(${test_target} PRIVATE
            KORVALIN_FACTORY_CONTENT_DIR="${KORVALIN_CONTENT_DIR}/Presets"
            KORVALIN_CONTENT_SOURCE_DIR="${CMAKE_SOURCE_DIR}/content")
    endif()
endforeach()

# The skin probe checks packages against the key built into the plug-in.
if(TARGET korvalin-skin-probe)
    target_link_libraries(korvalin-skin-probe PRIVATE korvalin_package_key)
    if(TARGET korvalin_tests)
        add_dependencies(korvalin_tests korvalin-skin-probe)
    endif()
endif()
