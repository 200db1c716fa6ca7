#!/usr/bin/env bash
# Runs one TLS script test beside `openssl s_server -rev` peers on free loopback ports, with a CA
# and certificates made here by `openssl`. The script finds them in environment variables (globals
# $XK_...):
#   XK_TLS_PORT        a peer for "localhost" and 127.0.0.1, signed by the CA
#   XK_TLS_OTHER_PORT  a peer whose certificate names only other.example.test
#   XK_TLS_SNI_PORT    the other.example.test certificate, and the localhost one for that SNI name
#   XK_TLS_OLD_PORT    a peer held to TLS 1.1
#   XK_TLS_CA          the CA's certificate file; XK_TLS_DIR the folder of the files
#   XK_TLS_NOT_CERT    a file that holds no certificates
# Usage: with-tls-peers.sh CMAKE XK TEST_FILE SOURCE_DIR. Exits 77 (skipped) without openssl.
set -u
cmake=$1 xk=$2 test_file=$3 source_dir=$4
command -v openssl >/dev/null 2>&1 || { echo "openssl is not installed: skipped" >&2; exit 77; }

dir=$(mktemp -d)
. "$(dirname "$0")/../peer-ports.sh"
trap 'stop_peers; rm -rf "$dir"' EXIT

quiet() { "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }; }
# A key and a certificate signed by the CA: certify NAME SUBJECT [SAN]
certify() {
  local name=$1 subject=$2 san=${3:-}
  quiet openssl req -newkey rsa:2048 -nodes -keyout "$dir/$name.key" -out "$dir/$name.csr" -subj "$subject"
  local extensions=()
  if [ -n "$san" ]; then
    printf 'subjectAltName=%s\n' "$san" >"$dir/$name.ext"
    extensions=(-extfile "$dir/$name.ext")
  fi
  quiet openssl x509 -req -in "$dir/$name.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -CAcreateserial \
    -days 2 -out "$dir/$name.pem" "${extensions[@]}"
}
quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout "$dir/ca.key" -out "$dir/ca.pem" -days 2 \
  -subj "/CN=xk test CA"
certify localhost /CN=localhost "DNS:localhost,IP:127.0.0.1"
certify other /CN=other.example.test "DNS:other.example.test"
printf 'these are not certificates\n' >"$dir/not-certificates.txt"

# Starts s_server on a free port with the given options; sets started_port.
start_peer() {
  start_on_free_port "an s_server peer" openssl s_server -rev -quiet -accept "127.0.0.1:{PORT}" "$@"
}

start_peer -cert "$dir/localhost.pem" -key "$dir/localhost.key"
export XK_TLS_PORT=$started_port
start_peer -cert "$dir/other.pem" -key "$dir/other.key"
export XK_TLS_OTHER_PORT=$started_port
start_peer -cert "$dir/other.pem" -key "$dir/other.key" -servername localhost \
  -cert2 "$dir/localhost.pem" -key2 "$dir/localhost.key"
export XK_TLS_SNI_PORT=$started_port
start_peer -cert "$dir/localhost.pem" -key "$dir/localhost.key" -tls1_1 -cipher DEFAULT@SECLEVEL=0
export XK_TLS_OLD_PORT=$started_port
export XK_TLS_CA="$dir/ca.pem" XK_TLS_DIR="$dir" XK_TLS_NOT_CERT="$dir/not-certificates.txt"

"$cmake" -DXK="$xk" -DTEST_FILE="$test_file" -DSOURCE_DIR="$source_dir" -P "$source_dir/cmake/RunScriptTest.cmake"
