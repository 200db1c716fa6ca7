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

peers=()
stop_peers() {
  for pid in "${peers[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
}
trap stop_peers EXIT

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
random_port() { echo $((20000 + (RANDOM * 32768 + RANDOM) % 40000)); }

# Starts socat listening on a free port with the given far side; prints the port.
start_peer() {
  local far=$1 port pid
  for _ in $(seq 20); do
    port=$(random_port)
    listening "$port" && continue
    socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr,fork" "$far" 2>/dev/null &
    pid=$!
    for _ in $(seq 100); do
      if listening "$port"; then
        peers+=("$pid")
        started_port=$port
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.02
    done
    kill "$pid" 2>/dev/null
  done
  echo "no free port for a socat peer" >&2
  exit 1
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
