#!/usr/bin/env bash
# The program under Xvfb (run through run-under-xvfb.sh): the example stack opens in a window with
# its title, its start-up put opens the message box, and the window-system options of the command
# line take effect on the example's window.
# Usage: program-windows.sh XK SOURCE_DIR
set -u
xk=$1
stack=$2/examples/hello.xk
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# The id of the first window whose name matches, waiting up to 10 seconds; empty when none.
find_window() {
  for _ in $(seq 100); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
}
started=()
start() { "$@" >/dev/null 2>&1 & started+=($!); }
stop_all() { for p in "${started[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; started=(); }

# -display names the server in place of DISPLAY; the stack's window has its title.
DISPLAY= start "$xk" -display "$XK_TEST_DISPLAY" "$stack"
id=$(find_window '^Hello \*$')
[ -n "$id" ] || fail "no window for the example stack"
[ -n "$id" ] && { xprop -id "$id" _NET_WM_NAME | grep -q '"Hello \*"' || fail "title"; }
# The example's start-up handler puts a text: the message box opens in a window of its own. The
# options below stay the example stack's although the message box's window comes first.
[ -n "$(find_window '^Message Box$')" ] || fail "the start-up put opened no message box"
stop_all

# -iconised: the first stack window opens as an icon; -noxshm and -sync still show it.
start "$xk" -iconised -noxshm -sync "$stack"
id=$(find_window '^Hello \*$')
[ -n "$id" ] && { xprop -id "$id" WM_HINTS | grep -q 'Iconic State' || fail "-iconised: not iconic"; } ||
  fail "-iconised: no window"
stop_all

# -windowid: the first stack adopts another program's window and makes none of its own.
start xmessage -name adopted -geometry 200x100+10+10 adopt
host=$(find_window '^adopted$')
[ -n "$host" ] || fail "xmessage did not start"
if [ -n "$host" ]; then
  start "$xk" -windowid "$((host))" "$stack"
  for _ in $(seq 100); do xprop -id "$host" _NET_WM_NAME 2>/dev/null | grep -q Hello && break; sleep 0.1; done
  xprop -id "$host" _NET_WM_NAME | grep -q '"Hello \*"' || fail "-windowid: the window was not adopted"
  [ "$(xdotool search --name '^Hello' | wc -l)" -eq 1 ] || fail "-windowid: a window of its own was made"
fi
stop_all

# -depth asks for a visual the display lacks: start-up fails with its notice and exit code 255.
err=$("$xk" -depth 8 "$stack" 2>&1 >/dev/null)
code=$?
[ "$code" -eq 255 ] || fail "-depth 8: exit code $code"
echo "$err" | grep -q 'no TrueColor visual of depth 8' || fail "-depth 8: notice '$err'"

[ "$failures" -eq 0 ] && echo "program under Xvfb: all checks passed"
exit $((failures > 0))
