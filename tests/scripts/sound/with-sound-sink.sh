#!/usr/bin/env bash
# Runs one sound script test with ALSA's default PCM chosen by a HOME of its own (no setting of
# xk's): its .asoundrc makes the default PCM ALSA's file plugin over the null PCM, so that what
# plays is written raw to $XK_SOUND_OUT; a script named nodevice-*.xks gets a default PCM on a
# card that is missing instead. A script named record-*.xks captures from the default PCM: the
# file plugin reads $XK_SOUND_DIR/in.raw as its input, the slave pinned to that file's 16-bit
# stereo at 8000 Hz so that ALSA's plug layer converts. Sound files sox makes, in $XK_SOUND_DIR:
#   stereo16.wav  0.25 s of 16-bit stereo at 8000 Hz
#   mulaw.au      0.25 s of mono mu-law at 8000 Hz
#   mono8.aiff    0.5 s of mono signed 8-bit at 11025 Hz
#   mulaw-s16.raw mulaw.au's samples as sox expands them: signed 16-bit, most significant byte first
#   in.raw        1 s of loud 16-bit stereo at 8000 Hz, least significant byte first (the input)
#   in8.raw       in.raw's high bytes (signed 8-bit)
#   in-ulaw.raw   in.raw as sox encodes it in mu-law and decodes it again (16-bit, as in.raw)
# $XK_PROGRAM names the program under test, for scripts that run it again; $TMPDIR is empty.
# Usage: with-sound-sink.sh CMAKE XK TEST_FILE SOURCE_DIR. Exits 77 (skipped) when sox is missing.
set -u
cmake=$1 xk=$2 test_file=$3 source_dir=$4
command -v sox >/dev/null 2>&1 || { echo "sox is not installed: skipped" >&2; exit 77; }

home=$(mktemp -d /tmp/xk-sound-XXXXXX)
trap 'rm -rf "$home"' EXIT
export XK_SOUND_DIR=$home/sounds XK_SOUND_OUT=$home/played.raw XK_PROGRAM=$xk TMPDIR=$home/tmp
mkdir -p "$XK_SOUND_DIR" "$TMPDIR"
case $(basename "$test_file") in
  nodevice-*) echo 'pcm.!default { type hw card 31 }' >"$home/.asoundrc" ;;
  record-*) printf 'pcm.!default {\n type plug\n slave { pcm "source"\n format S16_LE\n rate 8000\n channels 2 }\n}\npcm.source {\n type file\n slave.pcm "null"\n file "%s"\n infile "%s"\n format "raw"\n}\n' \
       "$XK_SOUND_OUT" "$XK_SOUND_DIR/in.raw" >"$home/.asoundrc" ;;
  *) printf 'pcm.!default {\n type file\n slave.pcm "null"\n file "%s"\n format "raw"\n}\n' \
       "$XK_SOUND_OUT" >"$home/.asoundrc" ;;
esac
sox -n -r 8000 -c 2 -b 16 -e signed "$XK_SOUND_DIR/stereo16.wav" synth 0.25 sine 440 sine 660 &&
  sox -n -r 8000 -c 1 -e mu-law "$XK_SOUND_DIR/mulaw.au" synth 0.25 sine 440 &&
  sox -n -r 11025 -c 1 -b 8 -e signed "$XK_SOUND_DIR/mono8.aiff" synth 0.5 sine 440 &&
  sox "$XK_SOUND_DIR/mulaw.au" -t raw -e signed -b 16 -B "$XK_SOUND_DIR/mulaw-s16.raw" &&
  sox -n -r 8000 -c 2 -b 16 -e signed -L "$XK_SOUND_DIR/in.raw" synth 1 sine 440 sine 660 gain -1 &&
  perl -e 'local $/; print map { substr($_, 1, 1) } unpack("(a2)*", <STDIN>)' \
    <"$XK_SOUND_DIR/in.raw" >"$XK_SOUND_DIR/in8.raw" &&
  sox -D -t raw -r 8000 -c 2 -b 16 -e signed -L "$XK_SOUND_DIR/in.raw" -t au -e mu-law - |
    sox -t au - -t raw -b 16 -e signed -L "$XK_SOUND_DIR/in-ulaw.raw" ||
  { echo "sox could not make the sound files" >&2; exit 1; }

HOME=$home "$cmake" -DXK="$xk" -DTEST_FILE="$test_file" -DSOURCE_DIR="$source_dir" \
  -P "$source_dir/cmake/RunScriptTest.cmake"
