# The Debian dependency of a cross-built engine that links glibc dynamically (and libstdc++ and
# libgcc statically), for a build machine whose dpkg-shlibdeps cannot read the target's libraries.
#
# Included by CPack at package time (CPACK_PROJECT_CONFIG_FILE) with PELLANDOR_DEPENDS_BINARY and
# PELLANDOR_DEPENDS_READELF set; sets CPACK_DEBIAN_PACKAGE_DEPENDS to "libc6 (>= X)".
# Also runs alone: cmake -DPELLANDOR_DEPENDS_BINARY=F -DPELLANDOR_DEPENDS_READELF=R -P GlibcDepends.cmake
#
# Method: every glibc symbol that the binary imports carries a symbol version GLIBC_x.y, recorded
# in the binary's version needs (.gnu.version_r, `readelf -V`). Debian's libc6 symbols file maps
# each GLIBC_x.y to the minimum version "libc6 (>= x.y)" (see /var/lib/dpkg/info/libc6:*.symbols),
# so the dependency that dpkg-shlibdeps would compute is the highest x.y among them.
# The binary must need no library outside glibc (a libstdc++.so or libgcc_s.so would need
# dependencies of their own): anything else stops the packaging.

foreach(var PELLANDOR_DEPENDS_BINARY PELLANDOR_DEPENDS_READELF)
  if(NOT ${var})
    message(FATAL_ERROR "GlibcDepends: ${var} is not set")
  endif()
endforeach()
if(NOT EXISTS "${PELLANDOR_DEPENDS_BINARY}")
  message(FATAL_ERROR "GlibcDepends: ${PELLANDOR_DEPENDS_BINARY} is not built yet")
endif()

# glibc's libraries (package libc6), the dynamic loader included.
set(glibc_sonames "^(libc\\.so\\.6|libm\\.so\\.6|libpthread\\.so\\.0|libdl\\.so\\.2|librt\\.so\\.1|libresolv\\.so\\.2|libutil\\.so\\.1|libanl\\.so\\.1|ld-linux[-a-z0-9_]*\\.so\\.[0-9]+)$")

# pellandor_readelf OUT ARGS... : the output of readelf ARGS on the binary, one list item a line.
function(pellandor_readelf out)
  execute_process(COMMAND "${PELLANDOR_DEPENDS_READELF}" ${ARGN} "${PELLANDOR_DEPENDS_BINARY}"
                  OUTPUT_VARIABLE text RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "GlibcDepends: ${PELLANDOR_DEPENDS_READELF} ${ARGN}: ${err}")
  endif()
  # Square brackets would group list items: readelf prints the library names in them.
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "<" text "${text}")
  string(REPLACE "]" ">" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

pellandor_readelf(dynamic --wide -d)
set(needed_count 0)
foreach(line IN LISTS dynamic)
  if(line MATCHES "\\(NEEDED\\).*<(.*)>")
    set(lib "${CMAKE_MATCH_1}")
    math(EXPR needed_count "${needed_count} + 1")
    if(NOT lib MATCHES "${glibc_sonames}")
      message(FATAL_ERROR "GlibcDepends: the engine needs ${lib}, which is not glibc's "
                          "(link libstdc++ and libgcc statically: -static-libstdc++ -static-libgcc)")
    endif()
  endif()
endforeach()
if(needed_count EQUAL 0)
  message(FATAL_ERROR "GlibcDepends: ${PELLANDOR_DEPENDS_BINARY} needs no shared library (a static binary)")
endif()

# Version needs: "File: libc.so.6 ..." opens a library's entries, "Name: GLIBC_2.34 ..." follows.
pellandor_readelf(versions --wide -V)
set(in_needs OFF)
set(file "")
set(glibc_min "")
foreach(line IN LISTS versions)
  if(line MATCHES "^Version needs section")
    set(in_needs ON)
  elseif(line MATCHES "^Version (symbols|definition) section")
    set(in_needs OFF)
  elseif(in_needs AND line MATCHES "File: ([^ ]+)")
    set(file "${CMAKE_MATCH_1}")
  elseif(in_needs AND line MATCHES "Name: ([^ ]+)")
    set(name "${CMAKE_MATCH_1}")
    if(NOT file MATCHES "${glibc_sonames}")
      message(FATAL_ERROR "GlibcDepends: the engine needs version ${name} of ${file}, which is not glibc's")
    endif()
    if(NOT name MATCHES "^GLIBC_([0-9]+(\\.[0-9]+)+)$")
      message(FATAL_ERROR "GlibcDepends: the engine needs version ${name} of ${file}, not a GLIBC_x.y")
    endif()
    set(version "${CMAKE_MATCH_1}")
    if(glibc_min STREQUAL "" OR version VERSION_GREATER glibc_min)
      set(glibc_min "${version}")
    endif()
  endif()
endforeach()
if(glibc_min STREQUAL "")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${glibc_min})")
endif()
if(CMAKE_SCRIPT_MODE_FILE)
  message("${CPACK_DEBIAN_PACKAGE_DEPENDS}")
endif()
