#!/usr/bin/env bash
# Runs one sound script test with ALSA's default PCM chosen by a HOME of its own (no setting of
# xk's): its .asoundrc makes the default PCM ALSA's file plugin over the null PCM, so that what
# plays is written raw to $XK_SOUND_OUT; a script named nodevice-*.xks gets a default PCM on a
# card that is missing instead. Sound files sox makes, in $XK_SOUND_DIR:
#   stereo16.wav  0.25 s of 16-bit stereo at 8000 Hz
#   mulaw.au      0.25 s of mono mu-law at 8000 Hz
#   mono8.aiff    0.5 s of mono signed 8-bit at 11025 Hz
#   mulaw-s16.raw mulaw.au's samples as sox expands them: signed 16-bit, most significant byte first
# Usage: with-sound-sink.sh CMAKE XK TEST_FILE SOURCE_DIR. Exits 77 (skipped) when sox is missing.
set -u
cmake=$1 xk=$2 test_file=$3 source_dir=$4
command -v sox >/dev/null 2>&1 || { echo "sox is not installed: skipped" >&2; exit 77; }

home=$(mktemp -d /tmp/xk-sound-XXXXXX)
trap 'rm -rf "$home"' EXIT
export XK_SOUND_DIR=$home/sounds XK_SOUND_OUT=$home/played.raw
mkdir -p "$XK_SOUND_DIR"
case $(basename "$test_file") in
  nodevice-*) echo 'pcm.!default { type hw card 31 }' >"$home/.asoundrc" ;;
  *) printf 'pcm.!default {\n type file\n slave.pcm "null"\n file "%s"\n format "raw"\n}\n' \
       "$XK_SOUND_OUT" >"$home/.asoundrc" ;;
esac
sox -n -r 8000 -c 2 -b 16 -e signed "$XK_SOUND_DIR/stereo16.wav" synth 0.25 sine 440 sine 660 &&
  sox -n -r 8000 -c 1 -e mu-law "$XK_SOUND_DIR/mulaw.au" synth 0.25 sine 440 &&
  sox -n -r 11025 -c 1 -b 8 -e signed "$XK_SOUND_DIR/mono8.aiff" synth 0.5 sine 440 &&
  sox "$XK_SOUND_DIR/mulaw.au" -t raw -e signed -b 16 -B "$XK_SOUND_DIR/mulaw-s16.raw" ||
  { echo "sox could not make the sound files" >&2; exit 1; }

HOME=$home "$cmake" -DXK="$xk" -DTEST_FILE="$test_file" -DSOURCE_DIR="$source_dir" \
  -P "$source_dir/cmake/RunScriptTest.cmake"
