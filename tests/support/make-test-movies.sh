#!/usr/bin/env bash
# Makes the movie tests' files in the folder given: 2 s at 64 x 48 and 25 frames a second, red for
# the first second and blue for the second, with a 440 Hz tone; movie.avi (MJPEG and PCM),
# movie.ogv (Theora and Vorbis) and tone.wav (the tone alone). Exits 77 when ffmpeg is missing.
set -eu
dir=$1
command -v ffmpeg >/dev/null 2>&1 || { echo "ffmpeg is not installed" >&2; exit 77; }
mkdir -p "$dir"
make() {
  ffmpeg -loglevel error -y -f lavfi -i "color=c=red:s=64x48:r=25:d=1" -f lavfi -i "color=c=blue:s=64x48:r=25:d=1" \
    -f lavfi -i "sine=frequency=440:duration=2:sample_rate=22050" \
    -filter_complex "[0:v][1:v]concat=n=2:v=1:a=0[v]" -map "[v]" -map 2:a "$@"
}
make -c:v mjpeg -q:v 3 -c:a pcm_s16le "$dir/movie.avi"
make -c:v libtheora -q:v 7 -c:a libvorbis "$dir/movie.ogv"
ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=440:duration=2:sample_rate=22050" "$dir/tone.wav"
