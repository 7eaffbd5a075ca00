# The Debian packages' maintainer, "Name <address>": the packager, as Debian's dch finds them,
# DEBFULLNAME and DEBEMAIL from the environment (DEBEMAIL may hold "Name <address>" itself), else
# NAME and EMAIL; without them the committer of the checked-out commit (the same on every
# machine), and outside a git checkout the login name at the machine's full host name.
# Included by Install.cmake; run alone it prints the result:
#   cmake -P Maintainer.cmake
cmake_policy(VERSION 3.16)
get_filename_component(PELLANDOR_MAINTAINER_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# pellandor_maintainer OUT : the maintainer named by the environment.
function(pellandor_maintainer out)
  set(name "$ENV{DEBFULLNAME}")
  set(address "$ENV{DEBEMAIL}")
  if(address STREQUAL "")
    set(address "$ENV{EMAIL}")
  endif()
  if(name STREQUAL "")
    set(name "$ENV{NAME}")
  endif()
  if(address MATCHES "^(.*[^ ]) *<(.*)>$")
    if(name STREQUAL "")
      set(name "${CMAKE_MATCH_1}")
    endif()
    set(address "${CMAKE_MATCH_2}")
  endif()
  if(address STREQUAL "")
    find_program(PELLANDOR_GIT git)
    set(root "${PELLANDOR_MAINTAINER_ROOT}")
    if(PELLANDOR_GIT AND EXISTS "${root}/.git")
      execute_process(COMMAND "${PELLANDOR_GIT}" -C "${root}" log -1 --format=%cn%n%ce
        OUTPUT_VARIABLE committer OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
      if(rc EQUAL 0 AND committer MATCHES "^([^\n]*)\n([^\n]+)$")
        if(name STREQUAL "")
          set(name "${CMAKE_MATCH_1}")
        endif()
        set(address "${CMAKE_MATCH_2}")
      endif()
    endif()
  endif()
  set(login "$ENV{LOGNAME}")
  if(login STREQUAL "")
    set(login "$ENV{USER}")
  endif()
  if(login STREQUAL "")
    execute_process(COMMAND id -un OUTPUT_VARIABLE login OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(address STREQUAL "")
    cmake_host_system_information(RESULT host QUERY FQDN)
    set(address "${login}@${host}")
  endif()
  if(name STREQUAL "")
    set(name "${login}")
  endif()
  set(${out} "${name} <${address}>" PARENT_SCOPE)
endfunction()

# pellandor_check_maintainer TEXT : stops unless TEXT reads "Name <local@domain>"; warns when
# the address is one that receives no mail.
function(pellandor_check_maintainer text)
  if(NOT text MATCHES "^[^<>]+ <[^<> @]+@[^<> @]+>$")
    message(FATAL_ERROR "The package maintainer '${text}' is not 'Name <address>': "
                        "set DEBFULLNAME and DEBEMAIL, or PELLANDOR_MAINTAINER")
  endif()
  string(TOLOWER "${text}" lower)
  if(lower MATCHES "no-?reply|@localhost|\\.(invalid|example|test|localhost|localdomain)>$")
    message(WARNING "The package maintainer '${text}' receives no mail: set DEBFULLNAME and DEBEMAIL")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  pellandor_maintainer(maintainer)
  pellandor_check_maintainer("${maintainer}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${maintainer}")
endif()
