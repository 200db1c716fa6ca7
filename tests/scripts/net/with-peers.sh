#!/usr/bin/env bash
# Runs one network script test beside socat peers on free loopback ports, passed to the script
# as environment variables (globals $XK_...):
#   XK_ECHO_PORT     a TCP peer that sends back what it gets
#   XK_CLOSING_PORT  a TCP peer that sends "abc" LF "de" and closes
#   XK_FREE_PORT     a port nothing listens on, for the script's own listeners
# Usage: with-peers.sh CMAKE XK TEST_FILE SOURCE_DIR. Exits 77 (skipped) when socat is missing.
set -u
cmake=$1 xk=$2 test_file=$3 source_dir=$4
command -v socat >/dev/null 2>&1 || { echo "socat is not installed: skipped" >&2; exit 77; }

. "$(dirname "$0")/../peer-ports.sh"
trap stop_peers EXIT

# Starts socat listening on a free port with the given far side; sets started_port.
start_peer() {
  start_on_free_port "a socat peer" socat "TCP-LISTEN:{PORT},bind=127.0.0.1,reuseaddr,fork" "$1"
}

start_peer PIPE
export XK_ECHO_PORT=$started_port
start_peer "SYSTEM:echo abc; printf de"
export XK_CLOSING_PORT=$started_port
for _ in $(seq 20); do
  XK_FREE_PORT=$(random_port)
  listening "$XK_FREE_PORT" || break
done
export XK_FREE_PORT

"$cmake" -DXK="$xk" -DTEST_FILE="$test_file" -DSOURCE_DIR="$source_dir" -P "$source_dir/cmake/RunScriptTest.cmake"
