# Installation and the Debian package.
#
# Laid out as Debian lays out a game engine, under any prefix:
#   <prefix>/games/pellandor                                   the engine
#   <prefix>/share/man/man6/pellandor.6.gz                     its manual page
#   <prefix>/share/games/plugins/xboard/pellandor.eng          the plugin that xboard's engine list reads
#   <prefix>/share/games/plugins/logos/pellandor.png           the logo xboard shows beside the clock
#   <prefix>/share/doc/pellandor/{README.md.gz,copyright,changelog.gz}
#                                                              the manual, the notices, the changes
# The engine is installed unstripped (cmake --install --strip and CPack strip it).
# xboard scans /usr/share/games/plugins and /usr/local/share/games/plugins, so the plugin is found
# for the prefixes /usr (the package) and /usr/local (the default of cmake --install).
# The perft and book tools are development tools and are not installed.

include(GNUInstallDirs)

set(PELLANDOR_INSTALL_GAMESDIR "games" CACHE STRING
    "Directory of the engine binary, relative to the prefix (Debian: games)")
set(PELLANDOR_INSTALL_PLUGINDIR "${CMAKE_INSTALL_DATAROOTDIR}/games/plugins/xboard" CACHE STRING
    "Directory of the xboard plugin file, relative to the prefix")
set(PELLANDOR_INSTALL_LOGODIR "${CMAKE_INSTALL_DATAROOTDIR}/games/plugins/logos")
set(PELLANDOR_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/pellandor")
# A Debian source build installs debian/changelog and NEWS with debhelper instead.
option(PELLANDOR_INSTALL_CHANGELOG "Install the changelog made from NEWS, signed by the package maintainer" ON)

set(PELLANDOR_PACKAGING_DIR "${CMAKE_SOURCE_DIR}/packaging")
set(PELLANDOR_PKG_DIR "${CMAKE_BINARY_DIR}/pkg")
file(MAKE_DIRECTORY "${PELLANDOR_PKG_DIR}")

# Debian wants the manual page and the changelog compressed with gzip -9n (no name or time stamp).
find_program(PELLANDOR_GZIP gzip)
if(NOT PELLANDOR_GZIP)
  message(FATAL_ERROR "gzip is needed to install the manual page")
endif()

# The package's maintainer: PELLANDOR_MAINTAINER, else the packager named by the environment
# (cmake/Maintainer.cmake), read when CMake configures the tree.
include("${CMAKE_CURRENT_LIST_DIR}/Maintainer.cmake")
if(NOT PELLANDOR_MAINTAINER)
  pellandor_maintainer(PELLANDOR_MAINTAINER)
endif()
pellandor_check_maintainer("${PELLANDOR_MAINTAINER}")
# Rewritten only when the maintainer changes: the changelog depends on it.
file(WRITE "${PELLANDOR_PKG_DIR}/maintainer.new" "${PELLANDOR_MAINTAINER}\n")
configure_file("${PELLANDOR_PKG_DIR}/maintainer.new" "${PELLANDOR_PKG_DIR}/maintainer" COPYONLY)

set(PELLANDOR_CHANGELOG "${PELLANDOR_PKG_DIR}/changelog")
set(PELLANDOR_MAN_GZ "${PELLANDOR_PKG_DIR}/pellandor.6.gz")
set(PELLANDOR_CHANGELOG_GZ "${PELLANDOR_PKG_DIR}/changelog.gz")
set(PELLANDOR_MANUAL "${PELLANDOR_PKG_DIR}/README.md")
set(PELLANDOR_README_GZ "${PELLANDOR_PKG_DIR}/README.md.gz")
add_custom_command(
  OUTPUT "${PELLANDOR_MANUAL}"
  COMMAND "${CMAKE_COMMAND}" -DINPUT=${CMAKE_SOURCE_DIR}/README.md -DOUTPUT=${PELLANDOR_MANUAL}
          -P "${CMAKE_SOURCE_DIR}/cmake/Manual.cmake"
  DEPENDS "${CMAKE_SOURCE_DIR}/README.md" "${CMAKE_SOURCE_DIR}/cmake/Manual.cmake"
  COMMENT "Making the manual from README.md"
  VERBATIM)
add_custom_command(
  OUTPUT "${PELLANDOR_CHANGELOG}"
  COMMAND "${CMAKE_COMMAND}" -DNEWS=${CMAKE_SOURCE_DIR}/NEWS -DOUTPUT=${PELLANDOR_CHANGELOG}
          "-DMAINTAINER=${PELLANDOR_MAINTAINER}" -P "${CMAKE_SOURCE_DIR}/cmake/DebianChangelog.cmake"
  DEPENDS "${CMAKE_SOURCE_DIR}/NEWS" "${CMAKE_SOURCE_DIR}/cmake/DebianChangelog.cmake"
          "${PELLANDOR_PKG_DIR}/maintainer"
  COMMENT "Making the Debian changelog from NEWS"
  VERBATIM)
# pellandor_gzip OUTPUT INPUT : OUTPUT is INPUT compressed as Debian wants it.
function(pellandor_gzip output input)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${PELLANDOR_GZIP}" -9 -n -c "${input}" > "${output}"
    DEPENDS "${input}"
    COMMENT "Compressing ${input}"
    VERBATIM)
endfunction()
pellandor_gzip("${PELLANDOR_MAN_GZ}" "${CMAKE_SOURCE_DIR}/doc/pellandor.6")
pellandor_gzip("${PELLANDOR_README_GZ}" "${PELLANDOR_MANUAL}")
set(PELLANDOR_INSTALL_FILES "${PELLANDOR_MAN_GZ}" "${PELLANDOR_README_GZ}")
if(PELLANDOR_INSTALL_CHANGELOG)
  pellandor_gzip("${PELLANDOR_CHANGELOG_GZ}" "${PELLANDOR_CHANGELOG}")
  list(APPEND PELLANDOR_INSTALL_FILES "${PELLANDOR_CHANGELOG_GZ}")
endif()
add_custom_target(pellandor-install-files ALL DEPENDS ${PELLANDOR_INSTALL_FILES})

install(TARGETS pellandor RUNTIME DESTINATION "${PELLANDOR_INSTALL_GAMESDIR}")
# The engine is installed as built, symbols and debug information included: stripping is the
# packager's step (Debian's dh_strip, which keeps them in the -dbgsym package). cmake --install
# --strip and CPack strip it as dh_strip does: no symbols, no .comment and .note sections.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
    --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${PELLANDOR_INSTALL_GAMESDIR}/$<TARGET_FILE_NAME:pellandor>\"
    COMMAND_ERROR_IS_FATAL ANY)
endif()")
install(FILES "${PELLANDOR_MAN_GZ}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${PELLANDOR_PACKAGING_DIR}/pellandor.eng" DESTINATION "${PELLANDOR_INSTALL_PLUGINDIR}")
install(FILES "${PELLANDOR_PACKAGING_DIR}/pellandor.png" DESTINATION "${PELLANDOR_INSTALL_LOGODIR}")
install(FILES "${PELLANDOR_PACKAGING_DIR}/copyright" "${PELLANDOR_README_GZ}" DESTINATION "${PELLANDOR_INSTALL_DOCDIR}")
if(PELLANDOR_INSTALL_CHANGELOG)
  install(FILES "${PELLANDOR_CHANGELOG_GZ}" DESTINATION "${PELLANDOR_INSTALL_DOCDIR}")
endif()
# xboard adds the engines whose plugin file is newer than its saved settings: date the file
# to the installation, not to the source.
install(CODE "file(TOUCH \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${PELLANDOR_INSTALL_PLUGINDIR}/pellandor.eng\")")

# ---- Debian package: cpack -G DEB in the build folder ----
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "pellandor")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "the Pellandor authors")
set(CPACK_PACKAGE_CONTACT "${PELLANDOR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard and UCI interfaces")
set(CPACK_PACKAGE_DESCRIPTION
"Pellandor is a small chess engine that plays for a graphical chess interface
or for a person at a terminal. It speaks the xboard protocol (Chess Engine
Communication Protocol) and UCI, searches with alpha-beta and a capture
search, and can open from a built-in book of several thousand lines.
The package registers the engine in xboard's list of installed engines.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# Stripped by the install code above (CPack runs it as cmake --install --strip).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# A GUI to play in, as Debian's chess engines suggest.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xboard | polyglot")
# The binary's shared libraries decide the dependencies. Natively dpkg-shlibdeps (from dpkg-dev)
# reads them; for a cross build, which it cannot read, cmake/GlibcDepends.cmake works out
# "libc6 (>= X)" from the engine's glibc symbol versions when CPack runs. That engine must link
# glibc only: configure it with -DCMAKE_EXE_LINKER_FLAGS="-static-libstdc++ -static-libgcc".
# A static engine (-static) needs nothing, but lintian rejects a static binary in a package
# (statically-linked-binary): the packages are made from dynamic engines.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "armhf")
elseif(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR MATCHES "^aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "arm64")
endif()
if(CMAKE_EXE_LINKER_FLAGS MATCHES "(^| )-static( |$)")
  # No dependencies.
elseif(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  if(NOT CMAKE_READELF)
    message(FATAL_ERROR "the package's dependencies need the target's readelf")
  endif()
  file(GENERATE OUTPUT "${PELLANDOR_PKG_DIR}/cpack-depends.cmake" CONTENT
"set(PELLANDOR_DEPENDS_BINARY \"$<TARGET_FILE:pellandor>\")
set(PELLANDOR_DEPENDS_READELF \"${CMAKE_READELF}\")
include(\"${CMAKE_SOURCE_DIR}/cmake/GlibcDepends.cmake\")
")
  set(CPACK_PROJECT_CONFIG_FILE "${PELLANDOR_PKG_DIR}/cpack-depends.cmake")
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# The package's files keep their packaging date: postinst dates the plugin file again.
set(PELLANDOR_PACKAGE_PLUGIN "${CPACK_PACKAGING_INSTALL_PREFIX}/${PELLANDOR_INSTALL_PLUGINDIR}/pellandor.eng")
configure_file("${PELLANDOR_PACKAGING_DIR}/postinst.in" "${PELLANDOR_PKG_DIR}/postinst" @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PELLANDOR_PKG_DIR}/postinst")
# Control files with the modes dpkg-deb and lintian expect (0644, scripts 0755).
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
