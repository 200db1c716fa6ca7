#!/usr/bin/env bash
# Runs a command under a fresh Xvfb server (24-bit TrueColor, a free display number chosen by the
# server), with DISPLAY and XK_TEST_DISPLAY naming it, and stops the server afterwards. Exits 77,
# which the test runner counts as skipped, when Xvfb is not installed.
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: the window-system tests are skipped (scripts/deps installs xvfb)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1
  fi
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not report its display"; kill "$server"; exit 1
fi
display=":$(head -n1 "$work/display")"
DISPLAY="$display" XK_TEST_DISPLAY="$display" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
