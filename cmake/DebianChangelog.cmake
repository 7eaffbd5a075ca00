# The Debian changelog from NEWS.
#   cmake -DNEWS=FILE -DOUTPUT=FILE -DMAINTAINER="Name <address>" -P DebianChangelog.cmake
#
# NEWS holds one entry per version, newest first: a line "VERSION (YYYY-MM-DD)" and below it
# the entry's lines, indented ("  * ..."), up to the next version line. Lines before the first
# version line are the file's preamble. Each entry becomes
#   pellandor (VERSION) unstable; urgency=medium
#   <the entry's lines>
#    -- MAINTAINER  Www, DD Mmm YYYY 00:00:00 +0000
cmake_policy(VERSION 3.16)

foreach(var NEWS OUTPUT MAINTAINER)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "DebianChangelog: ${var} is not set")
  endif()
endforeach()

# rfc2822_date OUT YEAR MONTH DAY : the day at midnight UTC as Debian's changelog writes dates.
function(rfc2822_date out year month day)
  # Zeller's congruence (Gregorian): 0 = Saturday.
  set(y ${year})
  set(m ${month})
  if(m LESS 3)
    math(EXPR m "${m} + 12")
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR w "(${day} + (13 * (${m} + 1)) / 5 + ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400) % 7")
  set(weekdays Sat Sun Mon Tue Wed Thu Fri)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${w} weekday)
  math(EXPR mi "${month} - 1")
  list(GET months ${mi} monthname)
  if(day LESS 10)
    set(day "0${day}")
  endif()
  set(${out} "${weekday}, ${day} ${monthname} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

file(STRINGS "${NEWS}" lines)
set(text "")
set(entry "")
set(version "")
# close_entry : appends the open entry, if any, to text.
macro(close_entry)
  if(NOT version STREQUAL "")
    string(STRIP "${entry}" body)
    if(body STREQUAL "")
      message(FATAL_ERROR "DebianChangelog: version ${version} in ${NEWS} has no entry")
    endif()
    string(REGEX REPLACE "^\n+" "" entry "${entry}")
    string(REGEX REPLACE "\n+$" "" entry "${entry}")
    if(NOT text STREQUAL "")
      string(APPEND text "\n")
    endif()
    string(APPEND text "pellandor (${version}) unstable; urgency=medium\n\n${entry}\n\n -- ${MAINTAINER}  ${date}\n")
  endif()
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    set(next "${CMAKE_MATCH_1}")
    set(year "${CMAKE_MATCH_2}")
    math(EXPR month "${CMAKE_MATCH_3}")
    math(EXPR day "${CMAKE_MATCH_4}")
    close_entry()
    set(version "${next}")
    rfc2822_date(date ${year} ${month} ${day})
    set(entry "")
  elseif(NOT version STREQUAL "")
    if(NOT line STREQUAL "" AND NOT line MATCHES "^  ")
      message(FATAL_ERROR "DebianChangelog: unindented line in the entry of ${version}: ${line}")
    endif()
    string(APPEND entry "${line}\n")
  endif()
endforeach()
close_entry()
if(text STREQUAL "")
  message(FATAL_ERROR "DebianChangelog: no version line in ${NEWS}")
endif()
file(WRITE "${OUTPUT}" "${text}")
