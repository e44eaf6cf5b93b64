#!/usr/bin/env bash
# A person's run in the window, under Xvfb with Mesa's software OpenGL, recorded into the data
# folder as every such run is: xdotool clicks through the main menu into level 1, turns the view
# with the mouse, fires, walks, pauses with the back key, and the run is stopped by SIGTERM.
# `ridgeline replays` must name its replay, which must hold the person's start (ads that wait for
# their close) and frame times of its own, and `ridgeline run --replay` must play it headless
# with the same trace, line for line (but for the window's own lines and the one naming the saves).
#   replay_person_test.sh RIDGELINE
# Exit 77 (skipped) when xvfb-run or xdotool is missing.
set -uo pipefail
ridgeline="$1"

for tool in xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is missing (scripts/setup installs xvfb, xauth and xdotool)"
    exit 77
  fi
done

work="$(mktemp -d)"
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
cd "$work"
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" RIDGELINE="$ridgeline"

# Inside the X server: the game, and a person's hand on its window.
cat >person.sh <<'EOF'
set -u
"$RIDGELINE" play --scene MainMenu --now 2026-01-01T10:00:00 >desktop.txt 2>err.txt &
game=$!
wait_for() {  # a line of the trace like $1, for at most $2 tenths of a second
  for _ in $(seq "$2"); do grep -q -e "$1" desktop.txt 2>/dev/null && return 0; sleep 0.1; done
  echo "no line like $1 in the trace" >>person.log
  return 1
}
wid=""
for _ in $(seq 200); do
  wid="$(xdotool search --name '^Ridgeline$' 2>/dev/null | head -1)"
  [ -n "$wid" ] && break
  sleep 0.1
done
click() { xdotool mousemove --window "$wid" "$1" "$2"; sleep 0.5; xdotool click 1; sleep 1.5; }
if [ -n "$wid" ] && wait_for '^SVC .* playgames Activate' 300; then
  xdotool windowfocus "$wid"
  sleep 1
  click 640 320                                   # Play
  wait_for '^SCENE .* LevelSelection' 200 && click 240 300 && click 790 640   # level 1, its Play
  if wait_for '^SCENE .* MainGameScene' 600; then
    sleep 1.5
    for dx in 40 40 -25 60 -80 30; do xdotool mousemove_relative -- "$dx" 0; sleep 0.15; done
    xdotool click 1; sleep 0.5
    xdotool keydown w; sleep 0.8; xdotool keyup w
    xdotool click 1; sleep 0.5
    xdotool key Escape; sleep 1
  fi
else
  echo "the game's window did not come up" >>person.log
fi
kill -TERM "$game"
wait "$game"
echo "game ended with $?" >>person.log
EOF
xvfb-run -a -s "-screen 0 1280x720x24" bash person.sh
cat person.log
if ! grep -q "game ended with 143" person.log; then
  echo "the run did not end by its SIGTERM"; cat err.txt; tail -5 desktop.txt; exit 1
fi
for want in '^SCENE .* MainGameScene' '^CALL .* ShowSequence'; do
  grep -q -e "$want" desktop.txt || { echo "the person's run has no line like $want:"; cat -n desktop.txt | tail -40; exit 1; }
done

replay="$("$ridgeline" replays | head -1)"
[ -n "$replay" ] && [ -f "$replay" ] || { echo "ridgeline replays names no replay:"; ls -R data; exit 1; }
for want in '^0 ads stay$' '^[0-9]* dt [0-9.e-]* on$' '^[0-9]* button Canvas/MainPanel/Play$' '^[0-9]* look ' \
            '^[0-9]* keydown W$' '^[0-9]* keydown Escape$' '^[0-9]* quit$'; do
  grep -q -e "$want" "$replay" || { echo "the replay has no line like $want:"; cat "$replay"; exit 1; }
done
status=0
"$ridgeline" run --replay "$replay" >headless.txt 2>err.txt || status=$?
if [ "$status" -ne 0 ]; then echo "ridgeline run --replay exited with $status"; cat err.txt; exit 1; fi
# The person's saves are the real ones, the replay's a temporary store: the line naming them differs.
if ! diff <(grep -v -e '^LOG 0 window: ' -e '^LOG 0 sound: ' -e '^LOG 0 prefs: saving to ' desktop.txt) \
          <(grep -v -e '^LOG 0 prefs: saving to ' headless.txt) >diff.txt; then
  echo "the replay's trace differs from the person's run (< desktop, > replay):"; head -40 diff.txt; exit 1
fi
echo "a person's run of $(tail -1 headless.txt | cut -d' ' -f2) frames: its replay of $(wc -c <"$replay") bytes plays the same"
