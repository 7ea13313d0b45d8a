#!/bin/sh
# in_xvfb.sh SCREEN COMMAND [ARG...]: runs COMMAND with DISPLAY set to a fresh Xvfb of one
# screen SCREEN (WIDTHxHEIGHTxDEPTH) and ends the server after it; exits with COMMAND's code,
# or 125 when the server did not start.
#
# The server chooses its own free display (-displayfd) and says which once it accepts
# connections, so runs started at the same moment, in this tree or another, never race for a
# display number, and nothing connects before the server is ready. -noreset: otherwise the
# server starts over each time its last client leaves and refuses connections meanwhile.
set -u
screen=$1
shift
work=$(mktemp -d)
server=
command=
# The server and the command end with this script, also when a time bound ends it first.
trap 'for p in $command $server; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" \
  2>"$work/xvfb.err" &
server=$!
# Blocks until the server writes its number, or ends without writing it.
read -r number <"$work/display" || number=
if [ -z "$number" ]; then
  echo "in_xvfb.sh: Xvfb did not start: $(cat "$work/xvfb.err")" >&2
  exit 125
fi
# In the background, so that a signal to this script is acted on at once.
DISPLAY=":$number" "$@" &
command=$!
wait "$command"
code=$?
command=
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
server=
exit "$code"
