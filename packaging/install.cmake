# Install rules and the Debian package. Included by the top-level CMakeLists.txt when the
# program is built.
include(GNUInstallDirs)

# The project's addresses, in one place; a build sets its own with -D. A packager's usual
# DEBFULLNAME and DEBEMAIL name the maintainer when both are set.
set(SOMOREA_HOMEPAGE "https://somorea.example.org/"
    CACHE STRING "The project's home page (package Homepage, AppStream, copyright Source)")
set(SOMOREA_SCREENSHOTS_URL "${SOMOREA_HOMEPAGE}docs/"
    CACHE STRING "Where the README's screenshots are published, ending in /")
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(somorea_default_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(somorea_default_maintainer "ソモレア developers <developers@somorea.example.org>")
endif()
set(SOMOREA_MAINTAINER "${somorea_default_maintainer}"
    CACHE STRING "The Debian package's Maintainer field and the upstream contact")
# The AppStream component's identity: software centres remember a program by it, so it stays.
set(SOMOREA_APPSTREAM_ID org.example.somorea)

# The launcher, like the program, finds the shipped help.txt relative to itself
# (SOMOREA_BIN_TO_DATA), so a staged install (cmake --install <build> --prefix <dir>) works as
# well as /usr.
configure_file(${CMAKE_CURRENT_LIST_DIR}/somorea-launch.in
               ${CMAKE_CURRENT_BINARY_DIR}/packaging/somorea-launch @ONLY)

# The icon theme's pictures, painted at build time from the drawing of the program's own icon.
add_executable(somorea_icons ${CMAKE_CURRENT_LIST_DIR}/icons.cpp)
target_link_libraries(somorea_icons PRIVATE somorea_qt)
set(SOMOREA_ICON_SIZES 16 22 24 32 48 64 128 256)
set(SOMOREA_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/packaging/icons)
set(SOMOREA_ICON_FILES ${SOMOREA_ICON_DIR}/hicolor/scalable/apps/somorea.svg)
foreach(size ${SOMOREA_ICON_SIZES})
  list(APPEND SOMOREA_ICON_FILES ${SOMOREA_ICON_DIR}/hicolor/${size}x${size}/apps/somorea.png)
endforeach()
add_custom_command(OUTPUT ${SOMOREA_ICON_FILES}
  COMMAND somorea_icons ${SOMOREA_ICON_DIR}
  DEPENDS somorea_icons
  COMMENT "Painting the icon theme's pictures")

# Manual pages, compressed as Debian wants them (no name or time stamp in the gzip header).
find_program(SOMOREA_GZIP gzip REQUIRED)
set(SOMOREA_MAN_FILES)
foreach(page somorea somorea-launch)
  set(page_file ${CMAKE_CURRENT_BINARY_DIR}/packaging/${page}.1)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${page}.1.in ${page_file} @ONLY)
  set(out ${page_file}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${SOMOREA_GZIP} -9nc ${page_file} > ${out}
    DEPENDS ${page_file}
    VERBATIM)
  list(APPEND SOMOREA_MAN_FILES ${out})
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog
               @ONLY)
set(SOMOREA_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${SOMOREA_CHANGELOG}
  COMMAND ${SOMOREA_GZIP} -9nc ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog > ${SOMOREA_CHANGELOG}
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog
  VERBATIM)

configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/copyright
               @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/somorea.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/packaging/${SOMOREA_APPSTREAM_ID}.metainfo.xml @ONLY)

add_custom_target(somorea_install_files ALL
  DEPENDS ${SOMOREA_ICON_FILES} ${SOMOREA_MAN_FILES} ${SOMOREA_CHANGELOG})

install(TARGETS somorea RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/packaging/somorea-launch
        DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/somorea.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${SOMOREA_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/help.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/somorea)
install(FILES ${SOMOREA_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${SOMOREA_CHANGELOG} ${CMAKE_CURRENT_BINARY_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${SOMOREA_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME somorea)

# The Debian package: cpack -G DEB in the build directory (make package). Values reach
# CPack's configuration as written.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME somorea)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SOMOREA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photo frames on the desktop")
set(CPACK_PACKAGE_DESCRIPTION
    "ソモレア (somorea) hangs up to five photographs on the desktop as
borderless frames. Drag a frame with the left mouse button; a right click
pins it above all windows, and a pinned frame vanishes while the pointer is
over it. A small settings window (in Japanese) chooses the pictures (BMP,
JPEG, GIF); the tray icon opens the operations menu. The layout is saved in
photo.ini and restored at the next start.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SOMOREA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Japanese texts need a font with Japanese in it (without one every label is boxes): any of
# those the program looks for (platform/qt/qt_controls.cpp). 使い方 opens help.txt with the
# desktop's program for text through xdg-open (without one the program shows it itself).
set(SOMOREA_JAPANESE_FONTS
    "fonts-noto-cjk | fonts-ipafont-gothic | fonts-vlgothic | fonts-takao-gothic")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${SOMOREA_JAPANESE_FONTS}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SOMOREA_HOMEPAGE}")
# make package_source in the build directory: the source tree without builds or test outputs.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build[^/]*/" "__pycache__/" "/tests/desktop/out/"
    "/bench/out/")
include(CPack)
