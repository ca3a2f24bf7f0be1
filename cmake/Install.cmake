# Installing like a Debian game: the game and its tools in games/ (Debian keeps
# games' programs there; /usr/games and /usr/local/games are on its PATH), their
# manual pages in section 6, the content in share/velmarch/Resources (found from
# the program's folder at run time, so the prefix can move), the desktop entry,
# icons, AppStream metainfo, copyright and changelog; and a Debian package of
# all that (cpack -G DEB), which lintian passes.
include(GNUInstallDirs)

set(VELMARCH_INSTALL_BINDIR "games" CACHE STRING "Where the game and its tools are installed, under the prefix")
set(VELMARCH_PACKAGE_MAINTAINER "" CACHE STRING
    "The Debian package's maintainer, \"Name <address>\" (default: DEBFULLNAME and DEBEMAIL, else the project's)")
set(velmarch_doc_dir "${CMAKE_INSTALL_DATADIR}/doc/velmarch")
set(velmarch_programs velmarch velmarch-check velmarch-sim velmarch-pack)

install(TARGETS ${velmarch_programs} RUNTIME DESTINATION "${VELMARCH_INSTALL_BINDIR}")
# The licences of the fonts are in the copyright file.
install(DIRECTORY "${CMAKE_SOURCE_DIR}/Resources/" DESTINATION "${CMAKE_INSTALL_DATADIR}/velmarch/Resources"
        PATTERN "README.md" EXCLUDE PATTERN "LICENSES.md" EXCLUDE)
install(FILES "${CMAKE_SOURCE_DIR}/dist/org.velmarch.Velmarch.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/dist/org.velmarch.Velmarch.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/dist/icons/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
install(FILES "${CMAKE_SOURCE_DIR}/dist/copyright" DESTINATION "${velmarch_doc_dir}")

# Compressed without a time stamp, so the same sources give the same package.
find_program(VELMARCH_GZIP gzip REQUIRED)
set(velmarch_changelog "${CMAKE_BINARY_DIR}/dist/changelog.gz")
add_custom_command(OUTPUT "${velmarch_changelog}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/dist"
  COMMAND ${VELMARCH_GZIP} -9nc "${CMAKE_SOURCE_DIR}/dist/changelog" > "${velmarch_changelog}"
  DEPENDS "${CMAKE_SOURCE_DIR}/dist/changelog" VERBATIM)

# Manual pages, made from each program's --help and --version by help2man,
# dated by the changelog's last entry.
find_program(VELMARCH_HELP2MAN help2man)
find_program(VELMARCH_DPKG_PARSECHANGELOG dpkg-parsechangelog)
set(velmarch_release_time "")
if(VELMARCH_DPKG_PARSECHANGELOG)
  execute_process(COMMAND ${VELMARCH_DPKG_PARSECHANGELOG} -l "${CMAKE_SOURCE_DIR}/dist/changelog" -STimestamp
                  OUTPUT_VARIABLE velmarch_release_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/dist/changelog")
set(velmarch_manuals "")
if(VELMARCH_HELP2MAN)
  set(velmarch_name_velmarch "tower defence game across a campaign map")
  set(velmarch_name_velmarch-check "check the game's descriptions the way the game reads them")
  set(velmarch_name_velmarch-sim "play levels of the game without a screen")
  set(velmarch_name_velmarch-pack "look into and write the game's packed files")
  foreach(program ${velmarch_programs})
    set(page "${CMAKE_BINARY_DIR}/dist/${program}.6")
    add_custom_command(OUTPUT "${page}.gz"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/dist"
      COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${velmarch_release_time}
              ${VELMARCH_HELP2MAN} --no-info --no-discard-stderr --section=6 "--name=${velmarch_name_${program}}"
              "--include=${CMAKE_SOURCE_DIR}/dist/manual.h2m" --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${VELMARCH_GZIP} -9nf "${page}"
      DEPENDS ${program} "${CMAKE_SOURCE_DIR}/dist/manual.h2m" VERBATIM)
    list(APPEND velmarch_manuals "${page}.gz")
  endforeach()
  install(FILES ${velmarch_manuals} DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
else()
  message(STATUS "help2man not found: no manual pages (scripts/bootstrap installs it)")
endif()
add_custom_target(velmarch_dist_files ALL DEPENDS "${velmarch_changelog}" ${velmarch_manuals})
install(FILES "${velmarch_changelog}" DESTINATION "${velmarch_doc_dir}")

set(CPACK_PACKAGE_NAME "velmarch")
set(CPACK_PACKAGE_VENDOR "The Velmarch developers")
if(VELMARCH_PACKAGE_MAINTAINER)
  set(CPACK_PACKAGE_CONTACT "${VELMARCH_PACKAGE_MAINTAINER}")
elseif(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(CPACK_PACKAGE_CONTACT "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(CPACK_PACKAGE_CONTACT "Velmarch developers <developers@velmarch.org>")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tower defence game across a campaign map")
# The long description's lines as the control file shows them (at most 80 characters).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Build, upgrade and sell towers on fixed places to stop waves of enemies"
    "walking their roads, lead a knight to where the fight is, win up to three"
    "stars a level, open the campaign map level by level and play each level"
    "again in a hard mode."
    ""
    "The package also holds the game's tools: velmarch-check checks the game's"
    "descriptions the way the game reads them, velmarch-sim plays levels without"
    "a screen for balancing, and velmarch-pack looks into the packed saves and"
    "descriptions.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velmarch.org/")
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
