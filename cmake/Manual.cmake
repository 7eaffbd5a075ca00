# The user's manual as the release files carry it: README.md without its pictures.
#   cmake -DINPUT=README.md -DOUTPUT=FILE -P Manual.cmake
#
# The pictures (screenshots of the web page) stay in the source tree: every block of lines
# between empty lines that shows a Markdown image, a picture on its own or a table of them, is
# left out with the empty line after it, so the manual refers to no file that a release file lacks.
cmake_policy(VERSION 3.16)

foreach(var INPUT OUTPUT)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "Manual: ${var} is not set")
  endif()
endforeach()

file(READ "${INPUT}" text)
# A block: lines that are not empty, here one of them with an image. A pass removes every other
# one of two blocks in a row (the empty line between them is matched once): repeat.
set(line "[^\n]+\n")
set(picture_line "[^\n]*!\\[[^]\n]*\\]\\([^)\n]*\\)[^\n]*\n")
set(before "")
while(NOT before STREQUAL text)
  set(before "${text}")
  string(REGEX REPLACE "(^|\n\n)(${line})*${picture_line}(${line})*(\n|$)" "\\1" text "${text}")
endwhile()
file(WRITE "${OUTPUT}" "${text}")
