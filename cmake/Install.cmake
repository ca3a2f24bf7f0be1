# Installing like a Linux game: the program in bin/, its content in
# share/velmarch/Resources (found from the program's folder at run time, so the
# prefix can move), the desktop entry, icons and AppStream metainfo; and a
# Debian package of all that (cpack -G DEB).
include(GNUInstallDirs)

install(TARGETS velmarch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/Resources/" DESTINATION "${CMAKE_INSTALL_DATADIR}/velmarch/Resources"
        PATTERN "README.md" EXCLUDE)
install(FILES "${CMAKE_SOURCE_DIR}/dist/org.velmarch.Velmarch.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/dist/org.velmarch.Velmarch.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/dist/icons/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")

set(CPACK_PACKAGE_NAME "velmarch")
set(CPACK_PACKAGE_VENDOR "The Velmarch developers")
set(CPACK_PACKAGE_CONTACT "The Velmarch developers <velmarch@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tower defence game across a campaign map")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# DejaVu Sans is the font texts fall back to. dpkg-shlibdeps (dpkg-dev) lists
# the libraries the program links with, at the versions it needs; without it
# they are named by hand, C and C++ runtimes included.
find_program(VELMARCH_DPKG_SHLIBDEPS dpkg-shlibdeps)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
if(VELMARCH_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libsdl2-2.0-0, libsdl2-image-2.0-0, libsdl2-ttf-2.0-0, "
         "libsdl2-mixer-2.0-0, libpugixml1v5, libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
