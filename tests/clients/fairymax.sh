#!/usr/bin/env bash
# Debian's fairymax as an xboard opponent. It can crash after xboard's "computer" command, so
# that one line is dropped from its input. SIGINT (sent by xboard to the process group when it
# interrupts the engine) is ignored here, or it would kill the filter and leave fairymax without
# input.
trap '' INT
grep --line-buffered -v -x computer | /usr/games/fairymax "$@"
