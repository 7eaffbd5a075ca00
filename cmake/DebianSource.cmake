# The debian/ folder of Pellandor's Debian source package, from packaging/debian/.
#   cmake -DDEST=DIR [-DMAINTAINER="Name <address>"] [-DREVISION=-1] -P DebianSource.cmake
#
# Copies packaging/debian/ into DIR/debian/ (DIR: an unpacked source tarball, or a checkout),
# with debian/control naming the maintainer, debian/copyright from packaging/copyright and
# debian/changelog made from NEWS (cmake/DebianChangelog.cmake, each version with the Debian
# revision REVISION, -1 unless given). The maintainer: MAINTAINER, else the packager that the
# environment names (cmake/Maintainer.cmake). Then, in DIR: dpkg-buildpackage -us -uc.
cmake_policy(VERSION 3.16)
get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

if(NOT DEFINED DEST OR DEST STREQUAL "")
  message(FATAL_ERROR "DebianSource: DEST is not set")
endif()
if(NOT DEFINED REVISION)
  set(REVISION "-1")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/Maintainer.cmake")
if(NOT DEFINED MAINTAINER OR MAINTAINER STREQUAL "")
  pellandor_maintainer(MAINTAINER)
endif()
pellandor_check_maintainer("${MAINTAINER}")

set(debian "${DEST}/debian")
file(REMOVE_RECURSE "${debian}")
# Modes as in the git tree, whatever the checkout's umask.
set(modes FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
          DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
          WORLD_READ WORLD_EXECUTE)
file(COPY "${root}/packaging/debian/" DESTINATION "${debian}" ${modes} PATTERN "control.in" EXCLUDE)
file(COPY "${root}/packaging/debian/rules" DESTINATION "${debian}" FILE_PERMISSIONS OWNER_READ
     OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(PELLANDOR_MAINTAINER "${MAINTAINER}")
configure_file("${root}/packaging/debian/control.in" "${debian}/control" @ONLY NO_SOURCE_PERMISSIONS)
configure_file("${root}/packaging/copyright" "${debian}/copyright" COPYONLY NO_SOURCE_PERMISSIONS)
execute_process(COMMAND "${CMAKE_COMMAND}" -DNEWS=${root}/NEWS -DOUTPUT=${debian}/changelog
                        "-DMAINTAINER=${MAINTAINER}" -DREVISION=${REVISION}
                        -P "${CMAKE_CURRENT_LIST_DIR}/DebianChangelog.cmake"
                COMMAND_ERROR_IS_FATAL ANY)
