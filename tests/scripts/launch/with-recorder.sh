#!/usr/bin/env bash
# Runs one launch script test with the recording stand-ins of bin/ first on PATH (xdg-open among
# them) and $XK_LAUNCH_LOG naming a fresh file in a temporary folder, which the test leaves in.
# Usage: with-recorder.sh CMAKE XK TEST_FILE SOURCE_DIR
set -u
cmake=$1 xk=$2 test_file=$3 source_dir=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PATH="$(cd "$(dirname "$0")/bin" && pwd):$PATH"
export XK_LAUNCH_LOG="$work/launched.log"
export XK_LAUNCH_FOLDER="$work"
"$cmake" -DXK="$xk" -DTEST_FILE="$test_file" -DSOURCE_DIR="$source_dir" -P "$source_dir/cmake/RunScriptTest.cmake"
