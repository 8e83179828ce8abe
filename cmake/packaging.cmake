# Installation (the programs, the desktop entry, the AppStream metainfo, the
# icons, the man page, the licences) and the Debian package made by CPack.
include(GNUInstallDirs)

set(ORBELIA_APP_ID org.example.orbelia)
set(ORBELIA_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
set(ORBELIA_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/orbelia)

install(TARGETS orbelia orbelia-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ORBELIA_DATA_DIR}/${ORBELIA_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
# The metainfo's release is the project's version.
set(ORBELIA_METAINFO ${CMAKE_BINARY_DIR}/data/${ORBELIA_APP_ID}.metainfo.xml)
configure_file(${ORBELIA_DATA_DIR}/${ORBELIA_APP_ID}.metainfo.xml.in ${ORBELIA_METAINFO} @ONLY)
install(FILES ${ORBELIA_METAINFO} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(DIRECTORY ${ORBELIA_DATA_DIR}/icons/hicolor
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons)
install(FILES
  ${PROJECT_SOURCE_DIR}/assets/fonts/LICENSE.liberation.txt
  ${PROJECT_SOURCE_DIR}/assets/fonts/LICENSE.tahoma.txt
  ${PROJECT_SOURCE_DIR}/assets/source/PROVENANCE.md
  ${ORBELIA_DATA_DIR}/copyright
  DESTINATION ${ORBELIA_DOC_DIR})

# The man page is made from the tool's own --help texts, so it cannot drift.
if(NOT CMAKE_CROSSCOMPILING)
  set(ORBELIA_MAN_PAGE ${CMAKE_BINARY_DIR}/man/orbelia-cli.1)
  add_custom_command(OUTPUT ${ORBELIA_MAN_PAGE}
    COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:orbelia-cli> -DOUT=${ORBELIA_MAN_PAGE}
            -DVERSION=${PROJECT_VERSION} -DDATE=2026-12-12
            -P ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
    DEPENDS orbelia-cli ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
    COMMENT "Writing the orbelia-cli man page from its --help")
  set(ORBELIA_WINDOW_MAN_PAGE ${CMAKE_BINARY_DIR}/man/orbelia.1)
  add_custom_command(OUTPUT ${ORBELIA_WINDOW_MAN_PAGE}
    COMMAND ${CMAKE_COMMAND} -DWINDOW=ON -DCLI=$<TARGET_FILE:orbelia> -DOUT=${ORBELIA_WINDOW_MAN_PAGE}
            -DVERSION=${PROJECT_VERSION} -DDATE=2026-12-12
            -P ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
    DEPENDS orbelia ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
    COMMENT "Writing the orbelia man page from its --help")
  add_custom_target(orbelia-man-page ALL DEPENDS ${ORBELIA_MAN_PAGE} ${ORBELIA_WINDOW_MAN_PAGE})
  install(FILES ${ORBELIA_MAN_PAGE} ${ORBELIA_WINDOW_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)  # build/package/orbelia_VERSION_ARCH.deb
set(CPACK_PACKAGE_NAME orbelia)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orbelia developers")
set(CPACK_PACKAGE_CONTACT "Orbelia maintainers <orbelia@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "world map of where the Sun and the Moon are overhead")
set(CPACK_PACKAGE_DESCRIPTION
  "Orbelia shows on a world map where the Sun and the Moon stand overhead at a
chosen instant: the sub-solar and sub-lunar points, the day/night terminator
and the Moon's phase, with their right ascension, declination, equation of
time and distance, Greenwich sidereal time and the Julian date. orbelia-cli
prints the same values and draws the map without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.example.org/orbelia/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugins (xcb for the window, offscreen for the tool)
# at run time, where dpkg-shlibdeps cannot see them; nor can it see the
# Swiss Ephemeris's data files, which libswe (found by it) reads, nor the tz
# database that the places' clocks read.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, swe-basic-data, tzdata")
include(CPack)
