#!/usr/bin/env bash
# What the mixer plays, as written by SDL's disk audio driver during scripted desktop runs under
# Xvfb (a small range: the player and the rifle, nothing else that sounds):
#   sound_test.sh RIDGELINE SCENE_FILE FIRE_SOUND_WAV
# Two shots bring two bursts of sound, each about as long as the rifle's clip; no shot brings
# none; with the game's volume at 0, or the player's volume setting at 0, both shots are still
# played (the trace counts them) and the file stays silent. Exit 77 (skipped) without xvfb-run.
set -uo pipefail
ridgeline="$1" scene="$2" wav="$3"
if ! command -v xvfb-run >/dev/null; then
  echo "skipped: xvfb-run is missing (scripts/setup installs xvfb and xauth)"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "sound test: $*"; exit 1; }

# play NAME SCRIPT: the scripted run; its samples land in NAME.raw, its trace in NAME.txt.
play() {
  printf '%s\n' "$2" >"$work/$1.scenario"
  LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$1.raw" \
    xvfb-run -a -s "-screen 0 1280x720x24" "$ridgeline" play --scene-file "$scene" --script "$work/$1.scenario" \
    >"$work/$1.txt" 2>"$work/$1.err" || { cat "$work/$1.err" "$work/$1.txt"; fail "$1: ridgeline play failed"; }
  grep -q "^LOG 0 sound:" "$work/$1.txt" && { cat "$work/$1.txt"; fail "$1: the game found no sound device"; }
  [ -s "$work/$1.raw" ] || fail "$1: the disk driver wrote nothing"
}

# bursts NAME: "BURSTS PEAK SECONDS LONGEST": runs of sound apart by at least 0.05 s of silence in
# the file (16-bit stereo at 44.1 kHz, as the mixer opens the device), the loudest sample, the
# file's length and the longest run's, in seconds.
bursts() {
  python3 - "$work/$1.raw" <<'PY'
import array, sys
samples = array.array("h")
with open(sys.argv[1], "rb") as f:
    data = f.read()
samples.frombytes(data[: len(data) // 2 * 2])
if sys.byteorder == "big":
    samples.byteswap()
rate = 44100 * 2
gap = int(0.05 * rate)
runs, start, last = [], None, None
for i, v in enumerate(samples):
    if v != 0:
        if start is None or i - last > gap:
            if start is not None:
                runs.append((start, last))
            start = i
        last = i
if start is not None:
    runs.append((start, last))
peak = max((abs(v) for v in samples), default=0)
longest = max(((b - a) / rate for a, b in runs), default=0.0)
print(len(runs), peak, round(len(samples) / rate, 3), round(longest, 3))
PY
}

clip="$(python3 -c "import wave, sys; w = wave.open(sys.argv[1]); print(w.getnframes() / w.getframerate())" "$wav")" ||
  fail "cannot read $wav"

shots=$'100 key Mouse0\n400 key Mouse0\n402 print audio:plays:FireSound\n600 quit'
play shots "$shots"
read -r n peak seconds longest < <(bursts shots)
grep -q '^VAL 402 audio:plays:FireSound = 2$' "$work/shots.txt" || fail "shots: the rifle did not fire twice: $(grep VAL "$work/shots.txt")"
[ "$n" -eq 2 ] || fail "shots: two shots brought $n bursts of sound (file of $seconds s)"
[ "$peak" -gt 1000 ] || fail "shots: the loudest sample is $peak of 32767"
python3 -c "import sys; c, l = float(sys.argv[1]), float(sys.argv[2]); sys.exit(0 if 0.5 * c <= l <= 1.5 * c + 0.05 else 1)" \
  "$clip" "$longest" || fail "shots: a burst lasts $longest s, the rifle's clip $clip s"

play quiet $'300 print audio:plays\n600 quit'
read -r n peak seconds longest < <(bursts quiet)
[ "$n" -eq 0 ] || fail "quiet: without a shot the file has $n bursts of sound (loudest $peak)"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) >= 0.5 else 1)" "$seconds" ||
  fail "quiet: only $seconds s of samples were written"

# The game's own volume at 0 (the sound setting off mutes it so), and the player's volume setting.
for muted in "game:1 set audio:volume 0" "player:0 set pref:desktop.volume 0"; do
  name="${muted%%:*}"
  play "$name" "${muted#*:}"$'\n'"$shots"
  read -r n peak seconds longest < <(bursts "$name")
  grep -q '^VAL 402 audio:plays:FireSound = 2$' "$work/$name.txt" || fail "$name volume 0: the rifle did not fire twice"
  [ "$n" -eq 0 ] || fail "$name volume 0: the file has $n bursts of sound (loudest $peak)"
done
echo "sound test: two shots, two bursts of ${clip} s clips; silent without a shot and at volume 0"
