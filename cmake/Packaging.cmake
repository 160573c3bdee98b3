# Installation rules and the Debian packages built from them by `cpack` (scripts/package).
#
# Every program is a package of its own, named after its target, so a user installs the application
# without the command-line tools and a server without the desktop stack. A program joins the packages
# with one line next to its add_executable():
#
#     corvanta_install_program(<target> SUMMARY "<one line>" [RUNTIME <group>...] [RECOMMENDS "<debian list>"])
#
# Shared libraries are found by dpkg-shlibdeps. What a program loads by name at run time is invisible
# to it; those packages are listed here once, in groups a program names with RUNTIME.
include(GNUInstallDirs)

set(CORVANTA_APP_ID com.corvanta.app)
# The packages install under /usr; programs that find each other by path are built with these paths.
set(CORVANTA_PACKAGE_PREFIX /usr)
set(CORVANTA_INSTALL_UPDATE_HELPER
    ${CORVANTA_PACKAGE_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/corvanta/corvanta-install-update)
set(CORVANTA_PACKAGE_MAINTAINER "Corvanta developers <packaging@corvanta.invalid>"
    CACHE STRING "Maintainer field of the Debian packages")

# The QML modules the views import (the Corvanta modules are compiled into the program).
set(CORVANTA_RUNTIME_qml
    "qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, qml6-module-qtquick-templates, qml6-module-qtquick-dialogs")
# The Qt SQL driver for the local stores.
set(CORVANTA_RUNTIME_sqlite "libqt6sql6-sqlite")
# The theme's CJK fallback and the emoji the device cards show; the scenes draw Chinese text too.
set(CORVANTA_RUNTIME_fonts "fonts-wqy-microhei | fonts-noto-cjk, fonts-noto-color-emoji")

function(corvanta_install_program target)
    cmake_parse_arguments(ARG "" "SUMMARY;RECOMMENDS" "RUNTIME" ${ARGN})
    if(NOT ARG_SUMMARY)
        message(FATAL_ERROR "corvanta_install_program(${target}): a SUMMARY line is needed for the package")
    endif()
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${target})
    set(depends)
    foreach(group IN LISTS ARG_RUNTIME)
        if(NOT DEFINED CORVANTA_RUNTIME_${group})
            message(FATAL_ERROR "corvanta_install_program(${target}): unknown runtime group \"${group}\"")
        endif()
        list(APPEND depends "${CORVANTA_RUNTIME_${group}}")
    endforeach()
    list(JOIN depends ", " depends)
    corvanta_install_man_page(${target} "${ARG_SUMMARY}")
    set_property(GLOBAL APPEND PROPERTY CORVANTA_PACKAGES ${target})
    set_property(GLOBAL PROPERTY CORVANTA_PACKAGE_${target}_SUMMARY "${ARG_SUMMARY}")
    set_property(GLOBAL PROPERTY CORVANTA_PACKAGE_${target}_DEPENDS "${depends}")
    set_property(GLOBAL PROPERTY CORVANTA_PACKAGE_${target}_RECOMMENDS "${ARG_RECOMMENDS}")
endfunction()

# The program's manual page, made by help2man from its --help and --version (so it never drifts from
# them) and shipped in its package. The program runs by its bare name, so the page shows that name.
find_program(CORVANTA_HELP2MAN help2man)
function(corvanta_install_man_page target summary)
    if(NOT CORVANTA_HELP2MAN)
        message(WARNING "help2man not found: the packages carry no manual page for ${target}")
        return()
    endif()
    set(page ${PROJECT_BINARY_DIR}/man/${target}.1)
    add_custom_command(OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 "PATH=$<TARGET_FILE_DIR:${target}>:$ENV{PATH}"
            QT_QPA_PLATFORM=offscreen ${CORVANTA_HELP2MAN} --no-info --locale=C.UTF-8 --name ${summary} --output ${page} ${target}
        COMMAND gzip -9nf ${page}
        DEPENDS ${target}
        COMMENT "Writing the manual page of ${target}"
        VERBATIM)
    add_custom_target(${target}_man ALL DEPENDS ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${target})
    if(CORVANTA_BUILD_TESTS)
        # A usage text out of the GNU form ("Usage: …", "  or:  …") leaves the page without a synopsis.
        add_test(NAME packaging_man_page_${target} COMMAND sh -c
            "zcat \"$1\" | grep -q '^\\.SH SYNOPSIS' && zcat \"$1\" | grep -q '^\\.SH DESCRIPTION'" sh ${page}.gz)
        set_tests_properties(packaging_man_page_${target} PROPERTIES LABELS unit)
    endif()
endfunction()

# The root side of the desktop updater, in the application's package: the helper where the application
# looks for it and the polkit action that lets pkexec run exactly that program.
function(corvanta_install_update_helper target)
    get_filename_component(directory ${CORVANTA_INSTALL_UPDATE_HELPER} DIRECTORY)
    file(RELATIVE_PATH directory ${CORVANTA_PACKAGE_PREFIX} ${directory})
    install(TARGETS ${target} RUNTIME DESTINATION ${directory} COMPONENT corvanta)
    set(policy ${PROJECT_BINARY_DIR}/packaging/${CORVANTA_APP_ID}.install-update.policy)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/${CORVANTA_APP_ID}.install-update.policy.in ${policy} @ONLY)
    install(FILES ${policy} DESTINATION ${CMAKE_INSTALL_DATADIR}/polkit-1/actions COMPONENT corvanta)
endfunction()

# The desktop entry, the AppStream metainfo and the icon of the application, in its package. The PNG
# sizes are rendered from the SVG at build time so that the two never drift apart.
function(corvanta_install_desktop_integration target)
    set(source_dir ${PROJECT_SOURCE_DIR}/packaging)
    install(FILES ${source_dir}/linux/${CORVANTA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${target})
    install(FILES ${source_dir}/linux/${CORVANTA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT ${target})
    install(FILES ${source_dir}/icons/${CORVANTA_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT ${target})
    if(CORVANTA_BUILD_TESTS)
        find_program(CORVANTA_APPSTREAMCLI appstreamcli)
        find_program(CORVANTA_DESKTOP_FILE_VALIDATE desktop-file-validate)
        if(CORVANTA_APPSTREAMCLI)
            add_test(NAME packaging_metainfo_valid COMMAND ${CORVANTA_APPSTREAMCLI} validate --no-net --pedantic
                ${source_dir}/linux/${CORVANTA_APP_ID}.metainfo.xml)
            set_tests_properties(packaging_metainfo_valid PROPERTIES LABELS unit)
        endif()
        if(CORVANTA_DESKTOP_FILE_VALIDATE)
            add_test(NAME packaging_desktop_entry_valid COMMAND ${CORVANTA_DESKTOP_FILE_VALIDATE}
                ${source_dir}/linux/${CORVANTA_APP_ID}.desktop)
            set_tests_properties(packaging_desktop_entry_valid PROPERTIES LABELS unit)
        endif()
    endif()

    find_program(CORVANTA_RSVG_CONVERT rsvg-convert)
    if(NOT CORVANTA_RSVG_CONVERT)
        message(WARNING "rsvg-convert (Debian package librsvg2-bin) not found: the icon's PNG sizes are not built "
                        "and the package carries the SVG only")
        return()
    endif()
    set(pngs)
    foreach(size 16 24 32 48 64 128 256 512)
        set(png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/${CORVANTA_APP_ID}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
            COMMAND ${CORVANTA_RSVG_CONVERT} --width ${size} --height ${size} --output ${png}
                ${source_dir}/icons/${CORVANTA_APP_ID}.svg
            DEPENDS ${source_dir}/icons/${CORVANTA_APP_ID}.svg
            COMMENT "Rendering the ${size} px application icon"
            VERBATIM)
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            COMPONENT ${target})
        list(APPEND pngs ${png})
    endforeach()
    add_custom_target(${target}_icons ALL DEPENDS ${pngs})
endfunction()

# Called once at the end of the top-level CMakeLists.txt, after every program has been declared.
macro(corvanta_configure_packages)
    get_property(CPACK_COMPONENTS_ALL GLOBAL PROPERTY CORVANTA_PACKAGES)
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGE_NAME corvanta)
    set(CPACK_PACKAGE_VENDOR Corvanta)
    set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
    set(CPACK_PACKAGE_CONTACT "${CORVANTA_PACKAGE_MAINTAINER}")
    set(CPACK_PACKAGING_INSTALL_PREFIX ${CORVANTA_PACKAGE_PREFIX})
    set(CPACK_STRIP_FILES ON)
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_SECTION misc)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    foreach(_corvanta_package IN LISTS CPACK_COMPONENTS_ALL)
        string(TOUPPER ${_corvanta_package} _corvanta_upper)
        get_property(_corvanta_summary GLOBAL PROPERTY CORVANTA_PACKAGE_${_corvanta_package}_SUMMARY)
        get_property(_corvanta_depends GLOBAL PROPERTY CORVANTA_PACKAGE_${_corvanta_package}_DEPENDS)
        get_property(_corvanta_recommends GLOBAL PROPERTY CORVANTA_PACKAGE_${_corvanta_package}_RECOMMENDS)
        set(CPACK_DEBIAN_${_corvanta_upper}_PACKAGE_NAME ${_corvanta_package})
        set(CPACK_DEBIAN_${_corvanta_upper}_DESCRIPTION
            "${_corvanta_summary}\nPart of Corvanta (科梵达), active wrist training with the QM-RT57 Bluetooth LE motion sensor.")
        set(CPACK_DEBIAN_${_corvanta_upper}_PACKAGE_DEPENDS "${_corvanta_depends}")
        set(CPACK_DEBIAN_${_corvanta_upper}_PACKAGE_RECOMMENDS "${_corvanta_recommends}")
    endforeach()
    include(CPack)
endmacro()
