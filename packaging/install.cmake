# Install rules. Included by the top-level CMakeLists.txt when the program is built. The
# Debian package is built from debian/ (packaging/build-deb), whose debhelper runs this install.
include(GNUInstallDirs)

# The project's addresses, in one place; a build sets its own with -D. They are placeholders
# until the project has a public home: software centres and online validation need real ones.
set(SOMOREA_HOMEPAGE "https://somorea.example.org/"
    CACHE STRING "The project's home page (AppStream)")
set(SOMOREA_SCREENSHOTS_URL "${SOMOREA_HOMEPAGE}docs/"
    CACHE STRING "Where the README's screenshots are published, ending in /")
# The AppStream component's identity: software centres remember a program by it, so it stays.
set(SOMOREA_APPSTREAM_ID org.example.somorea)

# The launcher finds the program beside itself, so a staged install (cmake --install <build>
# --prefix <dir>) works as well as /usr.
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

configure_file(${CMAKE_CURRENT_LIST_DIR}/somorea.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/packaging/${SOMOREA_APPSTREAM_ID}.metainfo.xml @ONLY)

add_custom_target(somorea_install_files ALL
  DEPENDS ${SOMOREA_ICON_FILES} ${SOMOREA_MAN_FILES})

install(TARGETS somorea RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/packaging/somorea-launch
        DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/somorea.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${SOMOREA_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/help.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/somorea)
install(FILES ${SOMOREA_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${SOMOREA_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
