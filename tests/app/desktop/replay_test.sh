#!/usr/bin/env bash
# A recorded desktop run replayed headless, under Xvfb with Mesa's software OpenGL:
#   replay_test.sh RIDGELINE SCENARIO         plays SCENARIO with --record and --log, replays the
#                                             recording with `ridgeline run --replay` and compares
#                                             the two traces line for line
#   replay_test.sh RIDGELINE SCENARIO --kill  kills the recording run with SIGKILL part way and
#                                             replays what was written: the same trace up to there
#   replay_test.sh RIDGELINE SCENARIO --window records SCENARIO headless and shows the replay in the
#                                             window (play --replay): the same trace, at its pace
# The window's own lines (its size and driver, its sound device) are not the game's and are left
# out of the comparison. Exit 77 (skipped) when xvfb-run is missing.
set -uo pipefail
ridgeline="$1" scenario="$2" mode="${3:-}"

if ! command -v xvfb-run >/dev/null; then
  echo "skipped: xvfb-run is missing (scripts/setup installs xvfb and xauth)"
  exit 77
fi

work="$(mktemp -d)"
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT; echo "work: $work"
cp "$scenario" "$work/play.scenario"
cd "$work"
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data"

game_lines() { grep -v -e '^LOG 0 window: ' -e '^LOG 0 sound: ' "$1"; }

if [ "$mode" = "--window" ]; then
  status=0
  "$ridgeline" run --scene Splash --script play.scenario --record run.replay >headless.txt 2>err.txt || status=$?
  if [ "$status" -ne 0 ]; then echo "ridgeline run --record exited with $status"; cat err.txt; exit 1; fi
  start=$(date +%s.%N)
  xvfb-run -a -s "-screen 0 1280x720x24" "$ridgeline" play --replay run.replay >window.txt 2>err.txt || status=$?
  seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
  if [ "$status" -ne 0 ]; then echo "ridgeline play --replay exited with $status"; cat err.txt window.txt; exit 1; fi
  if ! diff <(game_lines window.txt) headless.txt >diff.txt; then
    echo "the replay in the window differs from the recorded run (< window, > headless):"; cat diff.txt; exit 1
  fi
  # At its pace: the frames' recorded times add up to the game's time at the end.
  game="$(grep -E '^VAL [0-9]+ time:elapsed = ' headless.txt | tail -1 | sed 's/.* = //')"
  [ -n "$game" ] || { echo "the scenario prints no time:elapsed"; exit 1; }
  if awk -v s="$seconds" -v g="$game" 'BEGIN { exit !(s < g) }'; then
    echo "the window played $game s of recorded time in $seconds s: faster than recorded"; exit 1
  fi
  echo "the replay took $seconds s in the window for $game s of recorded frames"
  exit 0
fi

if [ "$mode" != "--kill" ]; then
  status=0
  xvfb-run -a -s "-screen 0 1280x720x24" "$ridgeline" play --script play.scenario --record run.replay --log play.log \
    >desktop.txt 2>err.txt || status=$?
  if [ "$status" -ne 0 ]; then
    echo "ridgeline play exited with $status"; cat err.txt desktop.txt; exit 1
  fi
  status=0
  "$ridgeline" run --replay run.replay --log replay.log >headless.txt 2>err.txt || status=$?
  if [ "$status" -ne 0 ]; then
    echo "ridgeline run --replay exited with $status"; cat err.txt headless.txt; exit 1
  fi
  for want in '^VAL 13 pref:desktop.lookDegreesPerPixel = [0-9]' '^VAL .* audio:plays:FireSound = [1-9]' '^VAL .* time:scale = 0$' \
              '^SCENE .* MainGameScene' '^SCENE .* MainMenu' '^SVC 258 audience ->Interstitial.onClosed' \
              '^SVC 267 dialog answered "no"' '^END 280$'; do
    grep -q -e "$want" desktop.txt || { echo "the desktop run's trace has no line like $want:"; cat -n desktop.txt; exit 1; }
  done
  if ! diff <(game_lines desktop.txt) headless.txt >diff.txt; then
    echo "the replay's trace differs from the desktop run's (< desktop, > replay):"; cat diff.txt; exit 1
  fi
  # The logs name their runs' temporary folders, which differ.
  log_lines() { grep -v -e '^\[info\] window: ' -e '^\[info\] sound: ' -e '^\[info\] prefs: saving to ' "$1"; }
  if ! diff <(log_lines play.log) <(log_lines replay.log) >diff.txt; then
    echo "the replay's log differs from the desktop run's (< desktop, > replay):"; cat diff.txt; exit 1
  fi
  # A frame where nothing changes costs nothing; the frame times that vary are one line each.
  echo "replay: $(wc -c <run.replay) bytes, $(wc -l <run.replay) lines for 280 frames"
  exit 0
fi

# Killed part way: no quit line, the last frame written is whole.
xvfb-run -a -s "-screen 0 1280x720x24" "$ridgeline" play --script play.scenario --record run.replay \
  >desktop.txt 2>err.txt &
runner=$!
for _ in $(seq 600); do
  if grep -q '^3[0-9][0-9] ' run.replay 2>/dev/null; then break; fi
  sleep 0.1
done
# xvfb-run's child is the game: killed by its own id, then xvfb-run ends.
game="$(pgrep -P $runner -x ridgeline || true)"
[ -n "$game" ] || { echo "the recording run was not found"; cat err.txt; exit 1; }
kill -KILL "$game"
wait $runner 2>/dev/null
if grep -q ' quit$' run.replay; then echo "the killed run's replay has a quit line"; exit 1; fi
last="$(grep -E '^[0-9]+ ' run.replay | tail -1 | cut -d' ' -f1)"
[ "${last:-0}" -ge 300 ] || { echo "too little was recorded before the kill (last frame ${last:-none})"; exit 1; }
status=0
"$ridgeline" run --replay run.replay >headless.txt 2>err.txt || status=$?
if [ "$status" -ne 0 ]; then echo "ridgeline run --replay exited with $status"; cat err.txt headless.txt; exit 1; fi
grep -q "^END $last\$" headless.txt || { echo "the replay did not end at frame $last:"; tail -3 headless.txt; exit 1; }
# Every frame before the last whole one, the same.
before() { awk -v last="$last" '$1 != "END" && $2 < last' "$1"; }
if ! diff <(game_lines desktop.txt | before /dev/stdin) <(before headless.txt) >diff.txt; then
  echo "the killed run's replay differs from what the run did up to frame $last (< desktop, > replay):"; cat diff.txt; exit 1
fi
echo "killed after frame $last; the replay plays the same up to there"
