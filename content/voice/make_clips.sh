#!/usr/bin/env bash
# Makes the game's voice clips data/vt2.dts .. data/vt6.dts from content/voice/clips.txt:
# espeak-ng's Hebrew voice speaks each clip's phonemes, sox trims the silence around the
# speech, evens out its loudness and, when it is longer than a clip holds, speeds it up
# slightly; milim-voice turns it into the one-bit clip. Every clip is then decoded again and
# checked with sox: not silent, and within the 54 records the game reads.
#
# Usage: content/voice/make_clips.sh [MILIM_VOICE [DATA_DIR]]
#   MILIM_VOICE  the milim-voice program (default: build/tools/voice/milim-voice)
#   DATA_DIR     where the clips go (default: data)
# Needs espeak-ng and sox (both in scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."

TOOL=${1:-build/tools/voice/milim-voice}
DATA=${2:-data}
TEXTS=content/voice/clips.txt
VOICE=he    # espeak-ng's Hebrew voice
SPEED=175   # words a minute (espeak-ng's default)
PITCH=50
LIMIT=0.86  # seconds of speech a clip may hold (54 records are 0.867 s)
MAX_TEMPO=1.35  # faster than this and the speech gets hard to follow
MIN_RMS=0.02    # a decoded clip quieter than this counts as silent

for program in espeak-ng sox soxi; do
  command -v "$program" >/dev/null || { echo "make_clips: $program is missing" >&2; exit 1; }
done
[ -x "$TOOL" ] || { echo "make_clips: $TOOL is missing; build it first" >&2; exit 1; }
espeak-ng --voices="$VOICE" | grep -q " $VOICE " ||
  { echo "make_clips: espeak-ng has no voice \"$VOICE\"" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

trim() { sed 's/^[[:space:]]*//; s/[[:space:]]*$//' <<<"$1"; }
longer() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

made=0
while IFS='|' read -r clip words meaning phonemes; do
  clip=$(trim "$clip")
  if [ -z "$clip" ] || [ "${clip:0:1}" = "#" ]; then continue; fi
  phonemes=$(trim "$phonemes")
  meaning=$(trim "$meaning")

  espeak-ng -v "$VOICE" -s "$SPEED" -p "$PITCH" -w "$work/spoken.wav" "[[$phonemes]]"
  # Trim the silence at both ends, drop the low end a small speaker cannot give, raise the
  # quiet sounds a little so the consonants stand out of the one-bit noise, and normalise.
  sox -D "$work/spoken.wav" "$work/even.wav" gain -6 \
    silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse \
    highpass 150 compand 0.005,0.1 -70,-70,-40,-25,-20,-10,0,-4 -2 norm -1
  length=$(soxi -D "$work/even.wav")
  if longer "$length" "$LIMIT"; then
    tempo=$(awk -v l="$length" -v m="$LIMIT" 'BEGIN { printf "%.3f", l / m * 1.01 }')
    if longer "$tempo" "$MAX_TEMPO"; then
      echo "make_clips: $clip: $length s of speech would need tempo $tempo; say less" >&2
      exit 1
    fi
    sox -D "$work/even.wav" "$work/fit.wav" tempo -s "$tempo" norm -1
    echo "$clip: $length s of speech sped up by $tempo"
  else
    cp "$work/even.wav" "$work/fit.wav"
  fi
  "$TOOL" --strict "$work/fit.wav" "$DATA/$clip"

  # Check what the game will play.
  "$TOOL" "$DATA/$clip" "$work/check.wav" >/dev/null
  stats=$(sox "$work/check.wav" -n stat 2>&1)
  rms=$(echo "$stats" | awk '/RMS +amplitude/ { print $3 }')
  seconds=$(echo "$stats" | awk '/Length \(seconds\)/ { print $3 }')
  size=$(stat -c %s "$DATA/$clip")
  if ! longer "$rms" "$MIN_RMS"; then
    echo "make_clips: $clip is silent (RMS $rms)" >&2
    exit 1
  fi
  if [ $((size % 128)) -ne 0 ] || [ "$size" -gt 6912 ]; then
    echo "make_clips: $clip has $size bytes, not whole records within 54" >&2
    exit 1
  fi
  echo "$clip ($meaning): $((size / 128)) records, $seconds s, RMS $rms"
  made=$((made + 1))
done <"$TEXTS"
echo "make_clips: $made clips in $DATA"
