# The user's manual as the release files carry it: README.md without its pictures.
#   cmake -DINPUT=README.md -DOUTPUT=FILE -P Manual.cmake
#
# The pictures stay in the source tree (doc/web-screenshot.png shows board pieces under a
# non-commercial licence), so a line that is only a Markdown image, and one blank line after it,
# are left out; the manual then refers to no file that a release file lacks.
cmake_policy(VERSION 3.16)

foreach(var INPUT OUTPUT)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "Manual: ${var} is not set")
  endif()
endforeach()

file(READ "${INPUT}" text)
string(REGEX REPLACE "(^|\n)!\\[[^]\n]*\\]\\([^)\n]*\\)\n\n?" "\\1" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
