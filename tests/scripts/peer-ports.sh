# Sourced by the network test drivers: peers started on free loopback ports, stopped at exit.
# start_on_free_port WHAT COMMAND... runs COMMAND in the background with each {PORT} in its words
# replaced by a free port until the port listens, and sets started_port; it exits 1 when no port
# takes it. stop_peers stops every peer started so far.
peers=()
stop_peers() {
  for pid in "${peers[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
}

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
random_port() { echo $((20000 + (RANDOM * 32768 + RANDOM) % 40000)); }

start_on_free_port() {
  local what=$1 port pid
  shift
  for _ in $(seq 20); do
    port=$(random_port)
    listening "$port" && continue
    "${@//\{PORT\}/$port}" </dev/null >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 200); do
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
  echo "no free port for $what" >&2
  exit 1
}
