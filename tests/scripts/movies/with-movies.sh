#!/usr/bin/env bash
# Runs one movie script test with the test movies that ffmpeg makes in $XK_MOVIE_DIR (see
# tests/support/make-test-movies.sh) and ALSA's default PCM on a card that is missing, chosen by a
# HOME of its own: the movie layer then plays the sound into its syncing fake sink, so that movies
# play in real time and silently (over the null PCM, whose clock runs as fast as it is fed, a
# movie ends almost at once). Exits 77 (skipped) when ffmpeg is missing.
# Usage: with-movies.sh CMAKE XK TEST_FILE SOURCE_DIR
set -u
cmake=$1 xk=$2 test_file=$3 source_dir=$4
home=$(mktemp -d /tmp/xk-movies-XXXXXX)
trap 'rm -rf "$home"' EXIT
export XK_MOVIE_DIR=$home/movies
"$source_dir/tests/support/make-test-movies.sh" "$XK_MOVIE_DIR" || exit $?
echo 'pcm.!default { type hw card 99 }' >"$home/.asoundrc"
HOME=$home "$cmake" -DXK="$xk" -DTEST_FILE="$test_file" -DSOURCE_DIR="$source_dir" \
  -P "$source_dir/cmake/RunScriptTest.cmake"
